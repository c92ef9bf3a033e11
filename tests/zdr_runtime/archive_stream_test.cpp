/*
 * Packs a small set of known members with the 7-Zip program, then reads them back through
 * Z7zipInputStream and compares sizes, bytes and exceptions. The open archive is static state of
 * Z7zipInputStream, so a test calls openArchive first, then getMemberSize or open, and the fixture
 * closes the archive after the test. Archive names are resolved in the application folder, which
 * the fixture points at a scratch folder of its own. The tests cover name matching, hash
 * collisions, stream reads, the life of a stream after its archive closes, and damaged archives or
 * members.
 */
#include "PlatformFs.h"
#include "SevenZipTool.h"
#include "Z7zipInputStream.h"
#include "ZDataInputStream.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

using namespace zdr::lang;
using namespace zdr::io;

namespace {

// These two names sit on either side of the length limit: 2 + 253 = 255 characters can be looked
// up, 2 + 254 = 256 cannot. Both are packed, so a failed lookup of the longer one comes from the
// limit and not from a missing member.
const std::string kLong255 = "d/" + std::string(253, 'n');  // 255 characters
const std::string kLong256 = "d/" + std::string(254, 'n');  // 256 characters

// Serves both as the source of the files SetUp writes and as the expected contents in the tests. A
// new top-level file or folder must also be named in make(), or it is never packed and the lookups
// fail.
std::map<std::string, std::string> members()
{
    return {
        {"img/a.png", sevenzip::filler(1, 4000)},
        {"img/b.png", sevenzip::filler(2, 3000)},
        {"ten.bin", "0123456789"},
        {"empty.txt", ""},
        {"Aa", "first of two equal hashes"},  // "Aa" and "BB" hash alike
        {"BB", "second of two equal hashes"},
        {"lone", "only member with this hash"},
        {kLong255, "255"},
        {kLong256, "256"},
    };
}

// An application folder with archives made by 7-Zip for the test.
class ArchiveStreamTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running. The folder name joins test name and
    // process id, so tests running at the same time do not share files; removeTree clears what an
    // earlier process with the same id may have left.
    void SetUp() override
    {
        ASSERT_FALSE(sevenzip::program().empty()) << "the 7-Zip program is not installed";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::string(QUORVIA_BINARY_DIR) + "/tests/zdr_runtime/archive_" + info->name() +
                  "_" + std::to_string(::getpid());
        sevenzip::removeTree(folder_);
        sevenzip::makeDirs(folder_);
        for (const auto& m : members())
            sevenzip::writeFile(folder_ + "/src", m.first, m.second);
        platform::fs::setApplicationFolder(folder_);
    }
    // The archive is closed before its folder is removed, and the application folder is reset
    // because both settings are static and would carry over into the next test.
    void TearDown() override
    {
        Z7zipInputStream::closeArchive();
        platform::fs::setApplicationFolder("");
        sevenzip::removeTree(folder_);
    }

    // Makes folder/<name> from the test members with 7-Zip switches.
    void make(const std::string& name, const std::vector<std::string>& switches)
    {
        // ASSERT_TRUE needs a function returning void and, on failure, leaves only make(), not the
        // test that called it. The folders img and d are passed by name and 7-Zip packs what is
        // below them.
        ASSERT_TRUE(sevenzip::makeArchive(folder_ + "/" + name, folder_ + "/src",
                                          {"img", "ten.bin", "empty.txt", "Aa", "BB", "lone", "d"},
                                          switches));
    }

    std::string folder_;
};

// Reads byte by byte until the first negative answer, so it relies on read() giving bytes as 0 to
// 255; a 0xFF byte handed out as -1 would cut the text short.
std::string readAll(Z7zipInputStreamPtr in)
{
    std::string text;
    for (int b = in->read(); b >= 0; b = in->read())
        text += static_cast<char>(b);
    return text;
}

ZStringPtr text(const std::string& s)
{
    return ZString::fromUtf8(s);
}

TEST_F(ArchiveStreamTest, EveryMemberReadsItsOwnBytesInEveryKindOfArchive)
{
    // With -ms=on members share one packed block, so reaching a later one means decoding past
    // those before it; with -ms=off each is packed by itself. Both layouts are tried with both
    // decoders.
    const std::vector<std::vector<std::string>> kinds = {
        {"-ms=on", "-m0=LZMA"}, {"-ms=off", "-m0=LZMA"}, {"-ms=on", "-m0=LZMA2"}, {"-ms=off", "-m0=LZMA2"},
    };
    for (size_t k = 0; k < kinds.size(); ++k) {
        SCOPED_TRACE(kinds[k][0] + " " + kinds[k][1]);
        std::string name = "game" + std::to_string(k) + ".dat";
        make(name, kinds[k]);
        // From the second round on, the previous archive is still open here, and opening the next
        // one replaces it.
        Z7zipInputStream::openArchive(text(name), new ZString(L""));
        for (const auto& m : members()) {
            if (m.first == kLong256)
                continue;
            EXPECT_EQ(static_cast<int>(m.second.size()), Z7zipInputStream::getMemberSize(text(m.first)));
            EXPECT_EQ(m.second, readAll(Z7zipInputStream::open(text(m.first)))) << m.first;
        }
    }
}

TEST_F(ArchiveStreamTest, NameRules)
{
    make("game.dat", {"-ms=on"});
    Z7zipInputStream::openArchive(new ZString(L"game.dat"), new ZString(L""));
    // One leading slash or backslash is dropped and a backslash counts as a slash, so these four
    // spellings reach the same 4000 bytes.
    for (const wchar_t* name : {L"img/a.png", L"/img/a.png", L"img\\a.png", L"\\img\\a.png"})
        EXPECT_EQ(4000, Z7zipInputStream::getMemberSize(new ZString(name)));
    // Only one leading slash is dropped, case matters, a prefix is no match, and a folder is not a
    // member. getMemberSize answers -1 for such names, while open throws.
    for (const wchar_t* name : {L"//img/a.png", L"IMG/A.PNG", L"img/a.pn", L"img", L"", L"/"}) {
        EXPECT_EQ(-1, Z7zipInputStream::getMemberSize(new ZString(name)));
        EXPECT_ZTHROW(Z7zipInputStream::open(new ZString(name)), ZExceptionBase::IOException);
    }
    // a unit counts whole, not by its low byte
    EXPECT_EQ(-1, Z7zipInputStream::getMemberSize(new ZString(L"ten.\u0162in")));
    // names of 256 characters or more are not found, not cut
    EXPECT_EQ(3, Z7zipInputStream::getMemberSize(text(kLong255)));
    // The leading slash does not count towards the limit: 256 characters are passed in, 255
    // remain, and the member is found.
    EXPECT_EQ(3, Z7zipInputStream::getMemberSize(text("/" + kLong255)));
    EXPECT_EQ(-1, Z7zipInputStream::getMemberSize(text(kLong256)));
    // Cut to 255 characters, this name would equal kLong255 and answer 3 instead of -1.
    EXPECT_EQ(-1, Z7zipInputStream::getMemberSize(text(kLong255 + "x")));
    EXPECT_ZTHROW(Z7zipInputStream::open(text(kLong256)), ZExceptionBase::IOException);
    EXPECT_ZTHROW(Z7zipInputStream::getMemberSize(nullptr), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(Z7zipInputStream::open(nullptr), ZExceptionBase::NullPointerException);
}

// Names beyond ASCII are read from the archive's own UTF-16, whatever the
// locale, and match unit for unit.
TEST_F(ArchiveStreamTest, NamesBeyondAsciiAreFoundExactlyInTheCLocale)
{
    const std::map<std::string, std::string> wide = {
        {"caf\u00e9.txt", "cafe"},
        {"\u65e5\u672c.dat", "nihon"},
        {"dossier/\u00e9t\u00e9/\u00fc.bin", "u"},
        {"plain.txt", "ascii"},
    };
    for (const auto& m : wide)
        sevenzip::writeFile(folder_ + "/wide", m.first, m.second);
    // 7-Zip reads the file names as UTF-8 only in a UTF-8 locale
    const char* before = std::getenv("LC_ALL");
    // The value is copied because the setenv below may invalidate the pointer from getenv.
    // Afterwards the pointer is only compared with null, to choose between restoring the variable
    // and removing it.
    std::string kept = before != nullptr ? before : "";
    ::setenv("LC_ALL", "C.UTF-8", 1);
    bool made = sevenzip::makeArchive(folder_ + "/wide.dat", folder_ + "/wide",
                                      {"caf\u00e9.txt", "\u65e5\u672c.dat", "dossier", "plain.txt"}, {});
    if (before != nullptr)
        ::setenv("LC_ALL", kept.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    // Checked only after LC_ALL is restored, so a failed packing does not leave the changed
    // variable to later tests.
    ASSERT_TRUE(made);
    // Changing the environment variable does not change the locale of this process; the lookups
    // below must therefore work without any UTF-8 locale.
    ASSERT_STREQ("C", std::setlocale(LC_ALL, nullptr));

    Z7zipInputStream::openArchive(new ZString(L"wide.dat"), new ZString(L""));
    for (const auto& m : wide) {
        EXPECT_EQ(static_cast<int>(m.second.size()), Z7zipInputStream::getMemberSize(text(m.first))) << m.first;
        EXPECT_EQ(m.second, readAll(Z7zipInputStream::open(text(m.first)))) << m.first;
    }
    EXPECT_EQ("nihon", readAll(Z7zipInputStream::open(text("/\u65e5\u672c.dat"))));
    EXPECT_EQ("u", readAll(Z7zipInputStream::open(text("dossier\\\u00e9t\u00e9\\\u00fc.bin"))));
    // no name stands for another: not the empty one, not one of the same
    // low bytes, not one that differs in case or accent
    for (const char* absent : {"", "cafe.txt", "caf\u00c9.txt", "caf\u01e9.txt", "\u00e5,.dat", "dossier/ete/u.bin"}) {
        EXPECT_EQ(-1, Z7zipInputStream::getMemberSize(text(absent))) << absent;
        EXPECT_ZTHROW(Z7zipInputStream::open(text(absent)), ZExceptionBase::IOException);
    }
}

TEST_F(ArchiveStreamTest, EqualHashesNeedEqualNames)
{
    // Checks the test's own premise. The hash is h * 31 + byte: "Aa" gives 65 * 31 + 97 = 2112 and
    // "BB" gives 66 * 31 + 66 = 2112. In "lone" and "looF" the last two letters balance out: 110 *
    // 31 + 101 = 111 * 31 + 70 = 3511.
    ASSERT_EQ(Z7zipInputStream::hashName("Aa"), Z7zipInputStream::hashName("BB"));
    ASSERT_EQ(Z7zipInputStream::hashName("lone"), Z7zipInputStream::hashName("looF"));
    make("game.dat", {"-ms=on"});
    Z7zipInputStream::openArchive(new ZString(L"game.dat"), new ZString(L""));
    EXPECT_EQ("first of two equal hashes", readAll(Z7zipInputStream::open(new ZString(L"Aa"))));
    EXPECT_EQ("second of two equal hashes", readAll(Z7zipInputStream::open(new ZString(L"BB"))));
    // absent names that share a member's hash find nothing
    EXPECT_EQ(-1, Z7zipInputStream::getMemberSize(new ZString(L"looF")));
    EXPECT_ZTHROW(Z7zipInputStream::open(new ZString(L"looF")), ZExceptionBase::IOException);
    // "C#" hashes to 67 * 31 + 35 = 2112 as well, so the lookup has to reject two members with
    // that hash by comparing names.
    EXPECT_EQ(-1, Z7zipInputStream::getMemberSize(new ZString(L"C#")));
    // the hash takes bytes as signed values
    EXPECT_EQ(-128, Z7zipInputStream::hashName("\x80"));
    EXPECT_EQ(31 * 'a' + 'b', Z7zipInputStream::hashName("ab"));
}

TEST_F(ArchiveStreamTest, StreamReadsAndEnds)
{
    make("game.dat", {"-ms=on", "-m0=LZMA"});
    // A leading slash is accepted in the archive name too, and the second argument may be null.
    Z7zipInputStream::openArchive(new ZString(L"/game.dat"), nullptr);
    Z7zipInputStreamPtr in = Z7zipInputStream::open(new ZString(L"ten.bin"));
    EXPECT_EQ(10, in->available());
    ZbyteArrayPtr sixteen = new ZbyteArray(16);
    EXPECT_EQ(10, in->read(sixteen));
    EXPECT_EQ('9', sixteen->at(9));
    EXPECT_EQ(-1, in->read(sixteen));
    EXPECT_EQ(-1, in->read());
    unsigned char raw[4];
    EXPECT_EQ(-1, in->read(static_cast<void*>(raw), 4));
    // A read of zero bytes answers 0 even at the end, where a read of four answers -1.
    EXPECT_EQ(0, in->read(static_cast<void*>(raw), 0));
    in->reset();
    // Traced on "0123456789": skip(3) passes 012, the negative skip moves nothing, the read takes
    // 3456, and skip(100) is limited to the 3 bytes left.
    EXPECT_EQ(3, in->skip(3));
    EXPECT_EQ(0, in->skip(-1));
    EXPECT_EQ(4, in->read(static_cast<void*>(raw), 4));
    EXPECT_EQ('6', raw[3]);
    EXPECT_EQ(3, in->skip(100));
    EXPECT_EQ(0, in->available());
    // bulk reads are checked against the array
    in->reset();
    ZbyteArrayPtr four = new ZbyteArray(4);
    // Offset 2 plus 3 bytes would end at 5 in an array of 4.
    EXPECT_ZTHROW(in->read(four, 2, 3), ZExceptionBase::IndexOutOfBoundsException);
    EXPECT_ZTHROW(in->read(four, -1, 1), ZExceptionBase::IndexOutOfBoundsException);
    EXPECT_ZTHROW(in->read(four, 0, -1), ZExceptionBase::IndexOutOfBoundsException);
    EXPECT_ZTHROW(in->read(nullptr, 0, 1), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(in->read(static_cast<void*>(raw), -1), ZExceptionBase::IndexOutOfBoundsException);
    // The refused reads consumed nothing; the stream still stands at its start.
    EXPECT_EQ(10, in->available());
    // an empty member ends at once
    Z7zipInputStreamPtr empty = Z7zipInputStream::open(new ZString(L"empty.txt"));
    EXPECT_EQ(0, Z7zipInputStream::getMemberSize(new ZString(L"empty.txt")));
    EXPECT_EQ(-1, empty->read());
    EXPECT_EQ(-1, empty->read(sixteen, 0, 16));
    // close frees the bytes; reads then end
    in->close();
    EXPECT_EQ(-1, in->read());
    EXPECT_EQ(0, in->available());
}

TEST_F(ArchiveStreamTest, MembersOutliveTheArchiveAndStateChangesAreSafe)
{
    make("one.dat", {"-ms=on"});
    make("two.dat", {"-ms=off"});
    // With no archive open even getMemberSize throws, unlike the -1 it gives for an unknown name
    // in an open archive.
    EXPECT_ZTHROW(Z7zipInputStream::open(new ZString(L"ten.bin")), ZExceptionBase::IOException);
    EXPECT_ZTHROW(Z7zipInputStream::getMemberSize(new ZString(L"ten.bin")), ZExceptionBase::IOException);
    Z7zipInputStream::openArchive(new ZString(L"one.dat"), new ZString(L""));
    Z7zipInputStreamPtr kept = Z7zipInputStream::open(new ZString(L"img/b.png"));
    Z7zipInputStream::openArchive(new ZString(L"two.dat"), new ZString(L""));  // closes one.dat
    EXPECT_TRUE(Z7zipInputStream::isArchiveOpen());
    EXPECT_EQ(10, Z7zipInputStream::getMemberSize(new ZString(L"ten.bin")));
    Z7zipInputStream::closeArchive();
    Z7zipInputStream::closeArchive();
    EXPECT_FALSE(Z7zipInputStream::isArchiveOpen());
    // This stream came from one.dat, which has since been replaced and closed, so its 3000 bytes
    // must not depend on the open archive.
    EXPECT_EQ(sevenzip::filler(2, 3000), readAll(kept));
    EXPECT_ZTHROW(Z7zipInputStream::getMemberSize(new ZString(L"ten.bin")), ZExceptionBase::IOException);
    EXPECT_ZTHROW(Z7zipInputStream::openArchive(nullptr, nullptr), ZExceptionBase::NullPointerException);
}

TEST_F(ArchiveStreamTest, ArchiveWithoutFilesFindsNothing)
{
    sevenzip::makeDirs(folder_ + "/src/only/folders");
    ASSERT_TRUE(sevenzip::makeArchive(folder_ + "/folders.dat", folder_ + "/src", {"only"}, {}));
    Z7zipInputStream::openArchive(new ZString(L"folders.dat"), new ZString(L""));
    EXPECT_TRUE(Z7zipInputStream::isArchiveOpen());
    for (const wchar_t* name : {L"only", L"only/folders", L"x"}) {
        EXPECT_EQ(-1, Z7zipInputStream::getMemberSize(new ZString(name)));
        EXPECT_ZTHROW(Z7zipInputStream::open(new ZString(name)), ZExceptionBase::IOException);
    }
}

TEST_F(ArchiveStreamTest, MissingGarbageAndTruncatedArchivesThrowIOException)
{
    make("good.dat", {"-ms=on", "-m0=LZMA2"});
    std::string good = sevenzip::readFile(folder_ + "/good.dat");
    sevenzip::writeFile(folder_, "garbage.dat", sevenzip::filler(5, 4096));
    // A 7z file starts with a 32-byte header that points to the member list near the end.
    // header.dat keeps that start but has filler behind it; half.dat and short.dat lose the end
    // instead.
    sevenzip::writeFile(folder_, "header.dat", good.substr(0, 32) + sevenzip::filler(6, 4096));
    sevenzip::writeFile(folder_, "half.dat", good.substr(0, good.size() / 2));
    sevenzip::writeFile(folder_, "short.dat", good.substr(0, good.size() - 10));
    sevenzip::writeFile(folder_, "empty.dat", "");
    for (const wchar_t* name : {L"absent.dat", L"garbage.dat", L"header.dat", L"half.dat", L"short.dat",
                                L"empty.dat", L"src"}) {
        // A good archive is opened first in each round, to show that a failed openArchive also
        // leaves the earlier one closed.
        Z7zipInputStream::openArchive(new ZString(L"good.dat"), new ZString(L""));
        EXPECT_ZTHROW(Z7zipInputStream::openArchive(new ZString(name), new ZString(L"")),
                      ZExceptionBase::IOException);
        EXPECT_FALSE(Z7zipInputStream::isArchiveOpen());
    }
}

TEST_F(ArchiveStreamTest, DamagedMemberDataIsAnIOExceptionOrItsBytes)
{
    // Offset 40 lies just behind the 32-byte start header, in packed data. The flips stop at the
    // middle of the file at the latest, so the member list near the end stays whole and
    // openArchive still succeeds.
    const struct {
        std::vector<std::string> switches;
        size_t from, to;  // the bytes flipped
    } cases[] = {
        {{"-ms=off", "-m0=LZMA"}, 40, 0},  // to 0: up to the middle of the file
        {{"-ms=off", "-m0=Copy"}, 40, 41},
        {{"-ms=on", "-m0=Copy"}, 3100, 3101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switches[0] + " " + c.switches[1]);
        make("good.dat", c.switches);
        std::string bad = sevenzip::readFile(folder_ + "/good.dat");
        for (size_t i = c.from; i < (c.to == 0 ? bad.size() / 2 : c.to); ++i)
            bad[i] = static_cast<char>(bad[i] ^ 0x33);
        sevenzip::writeFile(folder_, "bad.dat", bad);
        Z7zipInputStream::openArchive(new ZString(L"bad.dat"), new ZString(L""));
        int failed = 0;
        std::string why;
        for (const auto& m : members()) {
            if (Z7zipInputStream::getMemberSize(text(m.first)) < 0)
                continue;  // a name too long to be found
            std::string got;
            // Opening and reading are both inside the call, so an exception from either counts. A
            // code of -1 means nothing was thrown, and then the bytes must match completely.
            int code = ztest::thrownCode([&]() { got = readAll(Z7zipInputStream::open(text(m.first))); });
            if (code == -1) {
                EXPECT_EQ(m.second, got) << m.first;
                continue;
            }
            ++failed;
            EXPECT_EQ(ZExceptionBase::IOException, code) << m.first;
            why = Z7zipInputStream::lastFailure()->toUtf8();
            EXPECT_NE("", why) << m.first;
        }
        EXPECT_GE(failed, 1);
        // Stored data has no decoder that could stumble, so one flipped byte spoils exactly one
        // member and only the checksum reveals it.
        if (c.switches[1] == "-m0=Copy") {
            EXPECT_EQ(1, failed);
            EXPECT_EQ("its bytes do not match their checksum", why);
        }
        // After an open that succeeds, lastFailure no longer gives the earlier reason. ten.bin
        // must lie outside the flipped bytes in each case, because an exception here would fail
        // the test.
        Z7zipInputStream::open(text("ten.bin"));
        EXPECT_EQ("", Z7zipInputStream::lastFailure()->toUtf8());
    }
}

} // namespace
