/*
 * Packs known files with the 7-Zip program and checks that SevenZipArchive lists them and hands
 * back the same bytes, or refuses them with the right failure. The fixture writes the source files
 * into a directory of its own, a test packs them with chosen switches, and the reader opens the
 * result. Some tests then change the archive on disk, either by writing a damaged copy or by
 * overwriting it under an open reader. File contents come from seeded generators, so an expected
 * value can be made again instead of being stored.
 */
#include "PlatformArchive.h"
#include "SevenZipTool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using platform::archive::Failure;
using platform::archive::Member;
using platform::archive::SevenZipArchive;

namespace {

// The files of every test archive: folders, an empty member, a binary one.
std::map<std::string, std::string> contents() {
    std::string binary;
    for (int i = 0; i < 3000; ++i) {
        // 7 and 256 share no factor, so the values run through all 256 bytes before they repeat:
        // 0, 7, 14 and so on. The member thus holds zero bytes, line ends and bytes above 0x7F,
        // which a reader treating it as text would spoil.
        binary += static_cast<char>((i * 7) & 0xFF);
    }
    return {
        {"img/a.png", sevenzip::filler(1, 5000)},
        {"img/sub/b.bin", binary},
        {"text/hello.txt", "hello\n"},
        {"empty.txt", ""},
        {"top.dat", sevenzip::filler(2, 70000)},
    };
}

// Gives a test its own directory with the files of contents() under src. Tests that need other
// files write them into sibling folders, so they stay out of the archives that make() packs.
class ArchiveReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so a machine without the program
        // reports this one reason and not a row of failed archives.
        ASSERT_FALSE(sevenzip::program().empty()) << "the 7-Zip program is not installed";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name keeps tests of one run apart, and the process id keeps apart runs that go
        // on at the same time.
        dir_ = std::string(QUORVIA_BINARY_DIR) + "/tests/platform_archive/" + info->name() + "_" +
               std::to_string(::getpid());
        // Process ids come round again, so a run that was killed may have left a directory of this
        // very name. Stale files in it would be packed along with the new ones.
        sevenzip::removeTree(dir_);
        for (const auto& file : contents()) {
            sevenzip::writeFile(dir_ + "/src", file.first, file.second);
        }
    }
    void TearDown() override { sevenzip::removeTree(dir_); }

    // Packs the fixture's source files and returns the path of the archive. The path is the same
    // for each call, so a test must be done with one archive before it makes the next.
    std::string make(const std::vector<std::string>& switches) {
        std::string archive = dir_ + "/test.7z";
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns a string. If packing fails, the caller's own open or size check
        // stops the test.
        EXPECT_TRUE(sevenzip::makeArchive(archive, dir_ + "/src",
                                          {"img", "text", "empty.txt", "top.dat"}, switches));
        return archive;
    }

    std::string dir_;
};

// CRC-32 as the 7z headers use it (the zlib polynomial).
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) {
            // Subtracting the low bit from 0 gives a mask: bit 1 wraps to 0xFFFFFFFF and lets the
            // polynomial through, bit 0 gives 0 and leaves the plain shift. Unsigned arithmetic
            // makes the wrap well defined.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Lowest byte first: the value 100 in 8 bytes is 0x64 and then seven zeros. At most 8 bytes may be
// asked for, since a shift by 64 or more is undefined.
std::string littleEndian(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return out;
}

// Reads eight bytes from the highest down, so at + 8 must not pass the end of the string. The cast
// to unsigned char matters: a byte above 0x7F in a signed char would otherwise fill the upper bits
// with ones.
std::uint64_t readLittleEndian(const std::string& bytes, size_t at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// A stored archive of one 100-byte member with a plain header, rewritten so
// that its list announces another unpacked size; both checksums are made
// again, so the reader takes the list as it stands.
std::string withAnnouncedSize(const std::string& archive, std::uint64_t size) {
    // The offset counts from the end of the 32-byte signature header, hence the 32 added wherever
    // it is used to find the list.
    std::uint64_t offset = readLittleEndian(archive, 12);
    std::uint64_t length = readLittleEndian(archive, 20);
    std::string header = archive.substr(32 + offset, length);
    size_t at = header.find(std::string("\x0c\x64", 2));  // unpack size 100
    if (at == std::string::npos) {
        return "";
    }
    // The first byte 0xFF says that the number follows in eight full bytes. Two bytes give way to
    // ten, so the header grows by 8, and its length below has to be taken after this line.
    header = header.substr(0, at) + "\x0c\xff" + littleEndian(size, 8) + header.substr(at + 2);
    // The order is fixed: the list's checksum is part of the 20 start bytes, and the checksum of
    // those is taken last. With either one out of date the reader would refuse the archive before
    // it came to the announced size.
    std::string start = littleEndian(offset, 8) + littleEndian(header.size(), 8) + littleEndian(crc32(header), 4);
    return archive.substr(0, 8) + littleEndian(crc32(start), 4) + start + archive.substr(32, offset) + header;
}

// Returns -1 for a name that is not listed, a position that extract() is expected to refuse.
int positionOf(const SevenZipArchive& archive, const std::string& name) {
    const std::vector<Member>& members = archive.members();
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string extractText(SevenZipArchive& archive, int position) {
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(archive.extract(position, &out)) << position;
    return std::string(out.begin(), out.end());
}

TEST_F(ArchiveReaderTest, ListsAndUnpacksEveryKindOfArchive) {
    const std::vector<std::vector<std::string>> kinds = {
        {"-ms=on", "-m0=LZMA"},  {"-ms=off", "-m0=LZMA"},  {"-ms=on", "-m0=LZMA2"},
        {"-ms=off", "-m0=LZMA2"}, {"-ms=on", "-m0=Copy"},
        // the filters 7-Zip puts before LZMA for programs and sound, and a plain header
        {"-ms=on", "-m0=BCJ", "-m1=LZMA"}, {"-ms=off", "-m0=Delta:2", "-m1=LZMA2"},
        {"-ms=on", "-m0=ARM64", "-m1=LZMA2"}, {"-ms=on", "-m0=LZMA2", "-mhc=off"},
        // a filter over stored bytes
        {"-ms=on", "-m0=BCJ", "-m1=Copy"}, {"-ms=off", "-m0=Delta:1", "-m1=Copy"},
        {"-ms=on", "-m0=ARM64", "-m1=Copy"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind[0] + " " + kind[1] + (kind.size() > 2 ? " " + kind[2] : ""));
        SevenZipArchive archive;
        ASSERT_TRUE(archive.open(make(kind)));
        std::map<std::string, std::string> expected = contents();
        int files = 0;
        for (const Member& m : archive.members()) {
            if (m.directory) {
                EXPECT_TRUE(m.name == "img" || m.name == "img/sub" || m.name == "text") << m.name;
                continue;
            }
            ++files;
            // Must stop the test before the next line, as operator[] would add an empty entry for
            // an unknown name and the later passes would then look for it.
            ASSERT_EQ(1u, expected.count(m.name)) << m.name;
            EXPECT_EQ(static_cast<std::int64_t>(expected[m.name].size()), m.size) << m.name;
        }
        // The loop above checks only what is listed, so a member missing from the list shows up in
        // this count alone.
        EXPECT_EQ(5, files);
        // in archive order, backwards and again: each member reads its own bytes
        std::vector<int> order;
        for (const auto& file : expected) {
            order.push_back(positionOf(archive, file.first));
        }
        std::vector<int> backwards(order.rbegin(), order.rend());
        for (const std::vector<int>& pass : {order, backwards, order}) {
            for (int position : pass) {
                ASSERT_GE(position, 0);
                EXPECT_EQ(expected[archive.members()[position].name], extractText(archive, position));
            }
        }
        std::vector<std::uint8_t> out;
        EXPECT_FALSE(archive.extract(positionOf(archive, "img"), &out));
        EXPECT_FALSE(archive.extract(-1, &out));
        EXPECT_FALSE(archive.extract(static_cast<int>(archive.members().size()), &out));
    }
}

TEST_F(ArchiveReaderTest, MethodsThisReaderDoesNotKnowListButDoNotUnpack) {
    const std::vector<std::vector<std::string>> kinds = {
        {"-m0=BZip2"}, {"-m0=PPMd"}, {"-m0=Deflate"}, {"-m0=BCJ2", "-m1=LZMA"},
        // liblzma decodes LZMA only with lc + lp <= 4
        {"-m0=LZMA:lc4:lp1"}, {"-m0=LZMA:lc8"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind[0]);
        SevenZipArchive archive;
        ASSERT_TRUE(archive.open(make(kind)));
        for (const Member& m : archive.members()) {
            std::vector<std::uint8_t> out;
            // A file without bytes needs no decoder, so it unpacks whatever the method is. A
            // folder has no bytes either but counts as not empty here: extracting it must fail as
            // unsupported, like a packed member.
            bool empty = !m.directory && m.size == 0;
            EXPECT_EQ(empty, archive.extract(positionOf(archive, m.name), &out)) << m.name;
            EXPECT_TRUE(out.empty());
            if (!empty) {
                EXPECT_EQ(Failure::unsupported, archive.lastFailure()) << m.name;
            }
        }
    }
}

TEST_F(ArchiveReaderTest, SolidBlockStaysUnpackedOnlyWithinTheCacheLimit) {
    std::map<std::string, std::string> many;
    for (int i = 0; i < 30; ++i) {
        std::string name = "m/" + std::to_string(100 + i);
        many[name] = sevenzip::filler(300 + i, 4000 + 13 * i);
        sevenzip::writeFile(dir_ + "/many", name, many[name]);
    }
    std::string path = dir_ + "/solid.7z";
    ASSERT_TRUE(sevenzip::makeArchive(path, dir_ + "/many", {"m"}, {"-ms=on"}));
    size_t blockSize = 0;
    for (const auto& m : many) {
        blockSize += m.second.size();
    }
    const int order[] = {29, 0, 15, 14, 28, 1, 7, 7, 20, 3};
    // The sizes add up to 30 * 4000 + 13 * 435 = 125655 bytes. A limit of exactly that keeps the
    // block, and one byte less keeps nothing.
    for (size_t limit : {SevenZipArchive::kDefaultCacheLimit, blockSize, blockSize - 1, size_t(0)}) {
        SCOPED_TRACE(limit);
        SevenZipArchive archive;
        ASSERT_TRUE(archive.open(path));
        archive.setCacheLimit(limit);
        for (int k : order) {
            std::string name = "m/" + std::to_string(100 + k);
            EXPECT_EQ(many[name], extractText(archive, positionOf(archive, name))) << name;
            // The block is kept whole or not at all, whichever member was asked for. The bytes
            // handed out must be right in both cases.
            EXPECT_EQ(limit >= blockSize ? blockSize : 0, archive.cachedBytes());
        }
        archive.setCacheLimit(0);  // a smaller limit drops what no longer fits
        EXPECT_EQ(0u, archive.cachedBytes());
    }
}

TEST_F(ArchiveReaderTest, ArchiveOfOnlyAFolderHasNoFiles) {
    sevenzip::makeDirs(dir_ + "/src/nothing");
    std::string archive = dir_ + "/folder.7z";
    ASSERT_TRUE(sevenzip::makeArchive(archive, dir_ + "/src", {"nothing"}, {}));
    SevenZipArchive reader;
    ASSERT_TRUE(reader.open(archive));
    for (const Member& m : reader.members()) {
        EXPECT_TRUE(m.directory);
    }
}

TEST_F(ArchiveReaderTest, MissingGarbageAndTruncatedFilesAreRefusedOrFailCleanly) {
    SevenZipArchive reader;
    EXPECT_FALSE(reader.open(dir_ + "/absent.7z"));
    EXPECT_FALSE(reader.isOpen());

    std::string good = sevenzip::readFile(make({"-ms=on", "-m0=LZMA2"}));
    // Keeps the cuts below meaningful, and keeps size - 40 from wrapping round to a huge length.
    ASSERT_GT(good.size(), 100u);
    std::string garbage = sevenzip::filler(9, 5000);
    // The first 32 bytes are genuine, so the reader gets past the signature and must notice that
    // the list they point to is not there.
    std::string fakeHeader = good.substr(0, 32) + garbage;
    std::vector<std::string> broken = {garbage, fakeHeader, "", good.substr(0, 5)};
    // The list stands at the end of the archive, so losing even the last byte damages it. The same
    // reader is used for all the cases and must stay closed after each refusal.
    for (size_t cut : {good.size() / 4, good.size() / 2, good.size() - 40, good.size() - 1}) {
        broken.push_back(good.substr(0, cut));
    }
    for (size_t i = 0; i < broken.size(); ++i) {
        sevenzip::writeFile(dir_, "broken.7z", broken[i]);
        EXPECT_FALSE(reader.open(dir_ + "/broken.7z")) << "case " << i;
        EXPECT_FALSE(reader.isOpen());
    }
}

TEST_F(ArchiveReaderTest, DamagedPackedDataNeverCrashes) {
    std::string good = sevenzip::readFile(make({"-ms=on", "-m0=LZMA"}));
    for (size_t at : {size_t(40), good.size() / 3, good.size() / 2}) {
        std::string bad = good;
        for (size_t k = at; k < at + 64 && k < bad.size(); ++k) {
            // XOR with a value other than zero changes each byte it touches, while writing a fixed
            // value could by chance leave some as they were.
            bad[k] = static_cast<char>(bad[k] ^ 0x5A);
        }
        sevenzip::writeFile(dir_, "bad.7z", bad);
        SevenZipArchive reader;
        if (!reader.open(dir_ + "/bad.7z")) {
            continue;
        }
        std::vector<std::uint8_t> out;
        for (size_t p = 0; p < reader.members().size(); ++p) {
            reader.extract(static_cast<int>(p), &out);  // may fail; must not crash
        }
    }
}

TEST_F(ArchiveReaderTest, AnnouncedSizeBeyondTheDataFailsWithoutTakingTheMemory) {
    sevenzip::writeFile(dir_ + "/one", "one.bin", sevenzip::filler(3, 100));
    std::string archive = dir_ + "/one.7z";
    // Storing the member and leaving the header plain lets withAnnouncedSize() find the size as
    // bytes in the list. The list then stays consistent, so opening succeeds and only the
    // extraction can fail.
    ASSERT_TRUE(sevenzip::makeArchive(archive, dir_ + "/one", {"one.bin"}, {"-m0=Copy", "-mhc=off"}));
    std::string good = sevenzip::readFile(archive);
    const std::int64_t largest = INT64_MAX;
    for (std::uint64_t size : {std::uint64_t(1) << 40, std::uint64_t(0x80000000u), std::uint64_t(0x7FFFFFFF),
                               std::uint64_t(1) << 63, UINT64_MAX}) {
        std::string bad = withAnnouncedSize(good, size);
        ASSERT_FALSE(bad.empty()) << "the header has no unpack size of 100";
        sevenzip::writeFile(dir_, "announced.7z", bad);
        SevenZipArchive reader;
        ASSERT_TRUE(reader.open(dir_ + "/announced.7z")) << size;
        ASSERT_EQ(1u, reader.members().size());
        // a size beyond the signed range reads as the largest one, never as a negative
        EXPECT_EQ(size > std::uint64_t(largest) ? largest : static_cast<std::int64_t>(size),
                  reader.members()[0].size);
        std::vector<std::uint8_t> out;
        EXPECT_FALSE(reader.extract(0, &out)) << size;
        EXPECT_TRUE(out.empty());
    }
}

// Members taken in any order, with short and long jumps both ways, read
// their own bytes whether the reader goes on or starts over.
TEST_F(ArchiveReaderTest, AnyOrderOfAccessReadsTheRightBytes)
{
    std::map<std::string, std::string> many;
    for (int i = 0; i < 40; ++i) {
        std::string name = "m/" + std::to_string(100 + i);
        many[name] = sevenzip::filler(100 + i, 9000 + 37 * i);
        sevenzip::writeFile(dir_ + "/many", name, many[name]);
    }
    const int order[] = {0, 1, 2, 39, 3, 20, 21, 38, 5, 5, 30, 31, 32, 10, 0, 39, 25, 26, 11};
    for (const char* solid : {"-ms=on", "-ms=off"}) {
        SCOPED_TRACE(solid);
        std::string archive = dir_ + "/many.7z";
        ASSERT_TRUE(sevenzip::makeArchive(archive, dir_ + "/many", {"m"}, {solid}));
        SevenZipArchive reader;
        ASSERT_TRUE(reader.open(archive));
        std::vector<int> files;
        for (size_t p = 0; p < reader.members().size(); ++p) {
            if (!reader.members()[p].directory) {
                files.push_back(static_cast<int>(p));
            }
        }
        ASSERT_EQ(40u, files.size());
        // The numbers count files, not members, because the list may hold the folder m as well.
        // The repeated 5 asks for a member again right after it was read.
        for (int k : order) {
            int position = files[static_cast<size_t>(k)];
            EXPECT_EQ(many[reader.members()[position].name], extractText(reader, position)) << k;
        }
    }
}

// Bytes that 7-Zip hardly packs: filler with every seventh byte random.
std::string lessCompressible(int seed, int n) {
    std::string bytes = sevenzip::filler(seed, n);
    unsigned x = static_cast<unsigned>(seed) + 17;
    for (int k = 0; k < n; k += 7) {
        x = x * 1664525u + 1013904223u;
        // Takes the top byte because the low bits of such a generator are poor: multiplier and
        // increment are both odd, so the lowest bit merely alternates.
        bytes[static_cast<size_t>(k)] = static_cast<char>(x >> 24);
    }
    return bytes;
}

std::string randomBytes(int seed, int n) {
    std::string bytes(static_cast<size_t>(n), '\0');
    unsigned x = static_cast<unsigned>(seed) * 2654435761u + 7;
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

void overwrite(const std::string& path, size_t at, const std::string& bytes) {
    // Opening for reading as well as writing keeps the rest of the file, where writing alone would
    // cut it to nothing. The stream closes on return, so the new bytes are in the file before the
    // caller reads on.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(at));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Where the header starts: the packed bytes lie between the signature header and it.
size_t headerStart(const std::string& archive) {
    return 32 + static_cast<size_t>(readLittleEndian(archive, 12));
}

// One flipped byte anywhere in the packed bytes of stored, incompressible or
// packed members: each member reads its own bytes or fails, never hands
// back other bytes; stored bytes that changed always fail their checksum.
TEST_F(ArchiveReaderTest, FlippedPackedByteNeverReadsAsGoodBytes) {
    std::map<std::string, std::string> files = {
        {"r/a", randomBytes(1, 3000)}, {"r/b", randomBytes(2, 9000)},
        {"r/c", sevenzip::filler(3, 4000)}, {"r/d", randomBytes(4, 700)},
    };
    for (const auto& f : files) {
        sevenzip::writeFile(dir_ + "/flip", f.first, f.second);
    }
    const std::vector<std::vector<std::string>> kinds = {
        {"-ms=on", "-m0=Copy"}, {"-ms=off", "-m0=Copy"}, {"-ms=off", "-m0=LZMA2"}, {"-ms=on", "-m0=LZMA"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind[0] + " " + kind[1]);
        // Looks at the second switch, so the method has to stay in that place in each entry of
        // kinds.
        bool stored = kind[1] == "-m0=Copy";
        std::string path = dir_ + "/flip.7z";
        std::vector<std::string> switches = kind;
        switches.push_back("-mhc=off");  // a plain header: everything before it is the members' bytes
        ASSERT_TRUE(sevenzip::makeArchive(path, dir_ + "/flip", {"r"}, switches));
        const std::string good = sevenzip::readFile(path);
        // Stored, the four files take 16700 bytes, so the header starts at 16732 and steps of 61
        // from 32 try 274 places.
        for (size_t at = 32; at < headerStart(good); at += 61) {
            std::string bad = good;
            bad[at] = static_cast<char>(bad[at] ^ 0x01);
            sevenzip::writeFile(dir_, "flipped.7z", bad);
            SevenZipArchive archive;
            ASSERT_TRUE(archive.open(dir_ + "/flipped.7z")) << at;
            int failed = 0;
            for (size_t p = 0; p < archive.members().size(); ++p) {
                const Member& m = archive.members()[p];
                if (m.directory) {
                    continue;
                }
                std::vector<std::uint8_t> out;
                if (archive.extract(static_cast<int>(p), &out)) {
                    EXPECT_EQ(files[m.name], std::string(out.begin(), out.end())) << m.name << " at " << at;
                } else {
                    ++failed;
                    EXPECT_TRUE(archive.lastFailure() == Failure::checksum ||
                                archive.lastFailure() == Failure::damaged) << m.name << " at " << at;
                    if (stored) {
                        EXPECT_EQ(Failure::checksum, archive.lastFailure()) << m.name << " at " << at;
                    }
                }
            }
            if (stored) {
                // Stored members do not depend on each other, so one changed byte spoils exactly
                // one. In a packed solid block it may spoil later members too, so no count is
                // expected there.
                EXPECT_EQ(1, failed) << at;
            }
        }
    }
}

// A member that failed fails again without being unpacked, even when the
// file is mended behind the reader's back, until the archive opens again;
// the other members of its block still read.
TEST_F(ArchiveReaderTest, FailureIsRememberedUntilTheArchiveOpensAgain) {
    sevenzip::writeFile(dir_ + "/one", "s/a", sevenzip::filler(5, 6000));
    sevenzip::writeFile(dir_ + "/one", "s/b", sevenzip::filler(6, 6000));
    const struct {
        std::vector<std::string> switches;
        // Only the stored case is solid. Damage in a packed solid block could reach s/b through
        // the shared stream, and s/b has to stay readable.
        std::string damage;
    } cases[] = {
        {{"-ms=on", "-m0=Copy"}, "#"},  // stored: fails the member's own checksum
        {{"-ms=off", "-m0=Copy"}, "#"},
        {{"-ms=off", "-m0=LZMA2"}, std::string(40, '\xEE')},  // packed bytes that unpack wrong or not at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switches[0] + " " + c.switches[1]);
        std::string path = dir_ + "/one.7z";
        ASSERT_TRUE(sevenzip::makeArchive(path, dir_ + "/one", {"s"}, c.switches));
        const std::string good = sevenzip::readFile(path);
        // the first bytes hold s/a (and, packed, the start of its stream)
        overwrite(path, 40, c.damage);
        SevenZipArchive archive;
        ASSERT_TRUE(archive.open(path));
        int a = positionOf(archive, "s/a");
        int b = positionOf(archive, "s/b");
        std::vector<std::uint8_t> out;
        EXPECT_FALSE(archive.extract(a, &out));
        Failure first = archive.lastFailure();
        EXPECT_TRUE(first == Failure::checksum || (c.damage.size() > 1 && first == Failure::damaged));
        // With the good bytes back, a reader that tried again would succeed. The second failure
        // therefore shows that the result was remembered, and the same reason must be given for
        // it.
        overwrite(path, 40, good.substr(40, c.damage.size()));
        EXPECT_FALSE(archive.extract(a, &out));
        EXPECT_EQ(first, archive.lastFailure());
        EXPECT_EQ(sevenzip::filler(6, 6000), extractText(archive, b));
        ASSERT_TRUE(archive.open(path));
        EXPECT_EQ(sevenzip::filler(5, 6000), extractText(archive, a));
    }
}

// A solid block larger than the cache: members read forward go on from
// where the last one ended (the block's first packed bytes are not read
// again: damaging them on disk does not matter), and any order reads the
// right bytes, also for members across the pieces the block is kept in.
TEST_F(ArchiveReaderTest, LargeSolidBlockIsReadForwardWithoutStartingAgain) {
    std::map<std::string, std::string> many;
    for (int i = 0; i < 40; ++i) {
        std::string name = "m/" + std::to_string(100 + i);
        many[name] = lessCompressible(i, 90000 + 997 * i);
        sevenzip::writeFile(dir_ + "/big", name, many[name]);
    }
    std::string path = dir_ + "/big.7z";
    ASSERT_TRUE(sevenzip::makeArchive(path, dir_ + "/big", {"m"}, {"-ms=on", "-m0=LZMA2"}));
    const std::string good = sevenzip::readFile(path);
    std::vector<std::string> names;
    for (const auto& m : many) {
        names.push_back(m.first);
    }
    SevenZipArchive archive;
    ASSERT_TRUE(archive.open(path));
    archive.setCacheLimit(3 * SevenZipArchive::kPieceSize / 2);  // the block is about 5 MB
    EXPECT_EQ(many[names[0]], extractText(archive, positionOf(archive, names[0])));
    // Wipes the start of the packed block once the first member has been read. A reader that began
    // again for a later member would meet these zeros and fail.
    overwrite(path, 32, std::string(64, '\0'));
    for (size_t k = 1; k < names.size(); ++k) {
        EXPECT_EQ(many[names[k]], extractText(archive, positionOf(archive, names[k]))) << names[k];
    }
    EXPECT_LE(archive.cachedBytes(), 3 * SevenZipArchive::kPieceSize / 2);

    // The orders below jump backwards, which may need the block from its start, so the first bytes
    // must be good again.
    overwrite(path, 32, good.substr(32, 64));
    const int order[] = {39, 0, 20, 21, 5, 38, 11, 11, 30, 2, 31, 17, 1, 39};
    for (size_t limit : {size_t(0), 3 * SevenZipArchive::kPieceSize}) {
        ASSERT_TRUE(archive.open(path));
        archive.setCacheLimit(limit);
        for (int k : order) {
            const std::string& name = names[static_cast<size_t>(k)];
            EXPECT_EQ(many[name], extractText(archive, positionOf(archive, name))) << name << " limit " << limit;
        }
    }
}

// The legal side of the bound on what a packed byte may unpack to: zeros,
// packed as tightly as 7-Zip packs, and a window far larger than the data.
TEST_F(ArchiveReaderTest, TightlyPackedDataAndLargeWindowsExtract) {
    const std::string zeros(48 << 20, '\0');
    sevenzip::writeFile(dir_ + "/z", "zeros.bin", zeros);
    sevenzip::writeFile(dir_ + "/w", "small.txt", sevenzip::filler(8, 100000));
    const struct {
        const char* folder;
        const char* item;
        std::vector<std::string> switches;
        const std::string* expected;
    } cases[] = {
        {"z", "zeros.bin", {"-m0=LZMA2", "-mx=9"}, &zeros},
        {"z", "zeros.bin", {"-m0=LZMA:fb=273:lc=0:lp=0:pb=0"}, &zeros},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switches[0]);
        std::string path = dir_ + "/tight.7z";
        // For 50331648 zeros a ratio above 5000 means an archive of at most 10064 bytes. This
        // confirms that the case really is extreme before extraction is judged.
        ASSERT_TRUE(sevenzip::makeArchive(path, dir_ + "/" + c.folder, {c.item}, c.switches));
        // the bound must be far beyond what 7-Zip reaches
        EXPECT_GT(c.expected->size() / sevenzip::readFile(path).size(), 5000u);
        SevenZipArchive archive;
        ASSERT_TRUE(archive.open(path));
        std::vector<std::uint8_t> out;
        ASSERT_TRUE(archive.extract(0, &out));
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both strings of 48 MB on a
        // mismatch.
        EXPECT_TRUE(std::string(out.begin(), out.end()) == *c.expected);
    }
    // A window of 1536 MB is asked for 100000 bytes of data, some 16000 times as much. Its size
    // alone must not make the reader refuse the member.
    for (const char* window : {"-m0=LZMA:d=1536m", "-m0=LZMA2:d=1536m"}) {
        SCOPED_TRACE(window);
        std::string path = dir_ + "/window.7z";
        ASSERT_TRUE(sevenzip::makeArchive(path, dir_ + "/w", {"small.txt"}, {window, "-mmt=1"}));
        SevenZipArchive archive;
        ASSERT_TRUE(archive.open(path));
        EXPECT_EQ(sevenzip::filler(8, 100000), extractText(archive, 0));
    }
}

}  // namespace
