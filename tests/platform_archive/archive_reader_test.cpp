/*
 * Checks the 7z reader against archives that the 7-Zip program packs during the run, so that
 * program has to be installed. The fixture writes a source tree into a directory of its own,
 * make() packs it with a test's switches, and the reader's list and unpacked bytes are compared
 * with the strings the files were written from. Further tests feed it cut files, altered bytes and
 * a rewritten header whose checksums are computed here. Members are looked up by name or by listed
 * position, so no test depends on the order the packer chose.
 */
#include "PlatformArchive.h"
#include "SevenZipTool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using platform::archive::Member;
using platform::archive::SevenZipArchive;

namespace {

// The files of every test archive: folders, an empty member, a binary one.
std::map<std::string, std::string> contents() {
    std::string binary;
    // 7 shares no factor with 256, so every byte value, zero included, appears once in each run of
    // 256. Handling that stops at a zero byte or alters line ends would be noticed.
    for (int i = 0; i < 3000; ++i) {
        binary += static_cast<char>((i * 7) & 0xFF);
    }
    // The map is sorted by name, so loops over it start with empty.txt, not in the order written
    // here.
    return {
        {"img/a.png", sevenzip::filler(1, 5000)},
        {"img/sub/b.bin", binary},
        {"text/hello.txt", "hello\n"},
        {"empty.txt", ""},
        {"top.dat", sevenzip::filler(2, 70000)},
    };
}

class ArchiveReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test goes on
        // without the packer.
        ASSERT_FALSE(sevenzip::program().empty()) << "the 7-Zip program is not installed";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::string(QUORVIA_BINARY_DIR) + "/tests/platform_archive/" + info->name() + "_" +
               std::to_string(::getpid());
        sevenzip::removeTree(dir_);
        for (const auto& file : contents()) {
            sevenzip::writeFile(dir_ + "/src", file.first, file.second);
        }
    }
    void TearDown() override { sevenzip::removeTree(dir_); }

    // Each call within a test uses the same path, so a caller finishes with one archive before
    // making the next.
    std::string make(const std::vector<std::string>& switches) {
        std::string archive = dir_ + "/test.7z";
        // ASSERT_TRUE cannot be used in a function that returns a value. A failure is recorded
        // here, and the caller's own check of open() then stops the test.
        EXPECT_TRUE(sevenzip::makeArchive(archive, dir_ + "/src",
                                          {"img", "text", "empty.txt", "top.dat"}, switches));
        return archive;
    }

    std::string dir_;
};

// CRC-32 as the 7z headers use it (the zlib polynomial).
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    // Reading the bytes as unsigned keeps values above 0x7F from spreading their sign bit over the
    // upper 24 bits of the checksum.
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) {
            // The subtraction turns the lowest bit into a mask of all zeros or all ones, so the
            // polynomial is applied only when the bit shifted out was 1.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Puts out the lowest byte first and drops whatever does not fit: 0x1234 in 4 bytes becomes 34 12
// 00 00.
std::string littleEndian(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return out;
}

// Takes eight bytes from the highest address down, so the last one read ends up lowest. The string
// must reach at least to at + 7, since the index is not checked.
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
    // The fixed start of a 7z file is 32 bytes long, with the list's offset at 12 and its length
    // at 20. The offset counts from the end of those 32 bytes, hence 32 + offset below.
    std::uint64_t offset = readLittleEndian(archive, 12);
    std::uint64_t length = readLittleEndian(archive, 20);
    std::string header = archive.substr(32 + offset, length);
    size_t at = header.find(std::string("\x0c\x64", 2));  // unpack size 100
    // The empty string tells the caller that the size was not found, which the test reports before
    // it uses the result.
    if (at == std::string::npos) {
        return "";
    }
    // In the 7z number format a first byte of 0xFF means that eight plain bytes follow. One size
    // byte becomes nine, so the list grows by 8 and its length has to be written anew.
    header = header.substr(0, at) + "\x0c\xff" + littleEndian(size, 8) + header.substr(at + 2);
    // The order matters: the checksum of the list is part of these 20 bytes, and the checksum of
    // the 20 bytes is taken afterwards. The packed data itself is copied unchanged.
    std::string start = littleEndian(offset, 8) + littleEndian(header.size(), 8) + littleEndian(crc32(header), 4);
    return archive.substr(0, 8) + littleEndian(crc32(start), 4) + start + archive.substr(32, offset) + header;
}

// Answers -1 for a name that is not listed, a position that extract() is expected to refuse.
int positionOf(const SevenZipArchive& archive, const std::string& name) {
    const std::vector<Member>& members = archive.members();
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A failed extract is recorded but does not stop the test; the caller's comparison then works on
// whatever was unpacked.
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
    };
    for (const auto& kind : kinds) {
        // Every kind needs at least two switches, because the first two are read without a check;
        // only the third is optional.
        SCOPED_TRACE(kind[0] + " " + kind[1] + (kind.size() > 2 ? " " + kind[2] : ""));
        SevenZipArchive archive;
        ASSERT_TRUE(archive.open(make(kind)));
        std::map<std::string, std::string> expected = contents();
        int files = 0;
        for (const Member& m : archive.members()) {
            if (m.directory) {
                // Folders may be listed as members of their own. They are checked by name and left
                // out of the count of five files.
                EXPECT_TRUE(m.name == "img" || m.name == "img/sub" || m.name == "text") << m.name;
                continue;
            }
            ++files;
            // This check has to come before expected[m.name], which would quietly insert an empty
            // entry for an unknown name.
            ASSERT_EQ(1u, expected.count(m.name)) << m.name;
            EXPECT_EQ(static_cast<std::int64_t>(expected[m.name].size()), m.size) << m.name;
        }
        EXPECT_EQ(5, files);
        // in archive order, backwards and again: each member reads its own bytes
        std::vector<int> order;
        // Follows the map, so the positions come in order of the names. Going through them
        // forwards, backwards and forwards again makes the reader return to members it has already
        // passed.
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
        // The size of the list is one past the last valid position, the nearest wrong value at the
        // upper end.
        EXPECT_FALSE(archive.extract(static_cast<int>(archive.members().size()), &out));
    }
}

TEST_F(ArchiveReaderTest, MethodsThisReaderDoesNotKnowListButDoNotUnpack) {
    const std::vector<std::vector<std::string>> kinds = {
        {"-m0=BZip2"}, {"-m0=PPMd"}, {"-m0=Deflate"}, {"-m0=BCJ2", "-m1=LZMA"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind[0]);
        SevenZipArchive archive;
        ASSERT_TRUE(archive.open(make(kind)));
        for (const Member& m : archive.members()) {
            std::vector<std::uint8_t> out;
            // An empty file has no packed data, so no method is needed and extract() succeeds with
            // no bytes. Folders and files with content must be refused, also leaving the output
            // empty.
            bool empty = !m.directory && m.size == 0;
            EXPECT_EQ(empty, archive.extract(positionOf(archive, m.name), &out)) << m.name;
            EXPECT_TRUE(out.empty());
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
    // The block holds all 30 members unpacked: 30 * 4000 + 13 * 435 = 125655 bytes.
    size_t blockSize = 0;
    for (const auto& m : many) {
        blockSize += m.second.size();
    }
    const int order[] = {29, 0, 15, 14, 28, 1, 7, 7, 20, 3};
    // blockSize is the smallest limit that still keeps the block, and one byte less is the largest
    // that does not, so the pair pins the comparison to "fits exactly".
    for (size_t limit : {SevenZipArchive::kDefaultCacheLimit, blockSize, blockSize - 1, size_t(0)}) {
        SCOPED_TRACE(limit);
        SevenZipArchive archive;
        ASSERT_TRUE(archive.open(path));
        archive.setCacheLimit(limit);
        for (int k : order) {
            std::string name = "m/" + std::to_string(100 + k);
            EXPECT_EQ(many[name], extractText(archive, positionOf(archive, name))) << name;
            // The block is kept whole or not at all, after every single extract. The bytes handed
            // out must be right in both cases.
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
    // The folder may be listed or the list may be empty; only an entry that is not a folder would
    // be wrong.
    for (const Member& m : reader.members()) {
        EXPECT_TRUE(m.directory);
    }
}

TEST_F(ArchiveReaderTest, MissingGarbageAndTruncatedFilesAreRefusedOrFailCleanly) {
    SevenZipArchive reader;
    EXPECT_FALSE(reader.open(dir_ + "/absent.7z"));
    EXPECT_FALSE(reader.isOpen());

    std::string good = sevenzip::readFile(make({"-ms=on", "-m0=LZMA2"}));
    // Also keeps good.size() - 40 below from wrapping around to a huge value.
    ASSERT_GT(good.size(), 100u);
    std::string garbage = sevenzip::filler(9, 5000);
    // The 32-byte start is genuine, so the reader gets past it and has to find out that the list
    // it points to is not there.
    std::string fakeHeader = good.substr(0, 32) + garbage;
    std::vector<std::string> broken = {garbage, fakeHeader, "", good.substr(0, 5)};
    // The list lies at the end of the file, so losing even the last byte must be enough for a
    // refusal.
    for (size_t cut : {good.size() / 4, good.size() / 2, good.size() - 40, good.size() - 1}) {
        broken.push_back(good.substr(0, cut));
    }
    // One reader serves all cases, so each refusal must leave it closed and ready for the next
    // file.
    for (size_t i = 0; i < broken.size(); ++i) {
        sevenzip::writeFile(dir_, "broken.7z", broken[i]);
        EXPECT_FALSE(reader.open(dir_ + "/broken.7z")) << "case " << i;
        EXPECT_FALSE(reader.isOpen());
    }
}

TEST_F(ArchiveReaderTest, DamagedPackedDataNeverCrashes) {
    std::string good = sevenzip::readFile(make({"-ms=on", "-m0=LZMA"}));
    // Offset 40 lies 8 bytes behind the 32-byte start, so the damage begins in the packed data.
    // Flipping with a value other than zero changes every byte touched.
    for (size_t at : {size_t(40), good.size() / 3, good.size() / 2}) {
        std::string bad = good;
        for (size_t k = at; k < at + 64 && k < bad.size(); ++k) {
            bad[k] = static_cast<char>(bad[k] ^ 0x5A);
        }
        sevenzip::writeFile(dir_, "bad.7z", bad);
        SevenZipArchive reader;
        // Being refused at this point is a valid outcome too; the test goes on to unpack only what
        // could be opened.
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
    // Stored data and a plain list are both needed: in a packed list the size could not be found
    // and replaced as bytes.
    ASSERT_TRUE(sevenzip::makeArchive(archive, dir_ + "/one", {"one.bin"}, {"-m0=Copy", "-mhc=off"}));
    std::string good = sevenzip::readFile(archive);
    const std::int64_t largest = INT64_MAX;
    // The sizes sit around the limits of the integer types: 0x7FFFFFFF and 0x80000000 on both
    // sides of the signed 32-bit one, 1 << 63 just past the signed 64-bit one.
    for (std::uint64_t size : {std::uint64_t(1) << 40, std::uint64_t(0x80000000u), std::uint64_t(0x7FFFFFFF),
                               std::uint64_t(1) << 63, UINT64_MAX}) {
        std::string bad = withAnnouncedSize(good, size);
        ASSERT_FALSE(bad.empty()) << "the header has no unpack size of 100";
        sevenzip::writeFile(dir_, "announced.7z", bad);
        SevenZipArchive reader;
        // Opening reads only the list, whose checksums match, so it succeeds. The lack of data
        // shows in extract(), where 100 bytes are all there is.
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
    // Mixes neighbours (0, 1, 2), long jumps forwards (2 to 39) and backwards (39 to 3), and the
    // same member twice in a row (5, 5).
    const int order[] = {0, 1, 2, 39, 3, 20, 21, 38, 5, 5, 30, 31, 32, 10, 0, 39, 25, 26, 11};
    // A solid archive packs the members together, so reaching one means unpacking those before it;
    // otherwise each has a block of its own.
    for (const char* solid : {"-ms=on", "-ms=off"}) {
        SCOPED_TRACE(solid);
        std::string archive = dir_ + "/many.7z";
        ASSERT_TRUE(sevenzip::makeArchive(archive, dir_ + "/many", {"m"}, {solid}));
        SevenZipArchive reader;
        ASSERT_TRUE(reader.open(archive));
        // The numbers in order index this list, not the member list, where a folder entry would
        // shift them. Exactly 40 files are required because order goes up to 39.
        std::vector<int> files;
        for (size_t p = 0; p < reader.members().size(); ++p) {
            if (!reader.members()[p].directory) {
                files.push_back(static_cast<int>(p));
            }
        }
        ASSERT_EQ(40u, files.size());
        for (int k : order) {
            int position = files[static_cast<size_t>(k)];
            EXPECT_EQ(many[reader.members()[position].name], extractText(reader, position)) << k;
        }
    }
}

}  // namespace
