// Archives written byte by byte, for headers no 7-Zip program writes: counts
// beyond what the reader takes, coders that disagree on a block's size, a
// packed header whose checksum does not match.
#include "PlatformArchive.h"
#include "SevenZipFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <lzma.h>
#include <string>
#include <unistd.h>
#include <vector>

using platform::archive::kMostItems;
using platform::archive::SevenZipArchive;

namespace {

using Bytes = std::string;

// The header's variable-length number.
Bytes number(std::uint64_t v) {
    if (v < 0x80) {
        return Bytes(1, static_cast<char>(v));
    }
    Bytes out(1, static_cast<char>(0xFF));
    for (int i = 0; i < 8; ++i) {
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    return out;
}

Bytes littleEndian(std::uint64_t value, int bytes) {
    Bytes out;
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return out;
}

std::uint32_t crcOf(const Bytes& b) {
    return lzma_crc32(reinterpret_cast<const std::uint8_t*>(b.data()), b.size(), 0);
}

// The signature header, the packed streams and the header.
Bytes archiveOf(const Bytes& packed, const Bytes& header) {
    Bytes start = littleEndian(packed.size(), 8) + littleEndian(header.size(), 8) + littleEndian(crcOf(header), 4);
    return Bytes("7z\xBC\xAF\x27\x1C\x00\x04", 8) + littleEndian(crcOf(start), 4) + start + packed + header;
}

// Raw LZMA2 of the bytes, and the coder's one property byte.
Bytes lzma2Of(const Bytes& plain, Bytes* property) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 1);
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::uint32_t size = 0;
    lzma_properties_size(&size, filters);
    std::vector<std::uint8_t> props(size);
    lzma_properties_encode(filters, props.data());
    property->assign(props.begin(), props.end());
    std::vector<std::uint8_t> out(plain.size() + 1024);
    size_t used = 0;
    lzma_raw_buffer_encode(filters, nullptr, reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size(),
                           out.data(), &used, out.size());
    return Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(used));
}

// A Copy block of `size` bytes, from pack stream 0 of the given size.
Bytes copyStreams(std::uint64_t size, std::uint64_t checksum = 0, bool withChecksum = false) {
    Bytes s = "\x06" + number(0) + number(1) + "\x09" + number(size) + Bytes(1, '\0');
    s += Bytes("\x07\x0B", 2) + number(1) + Bytes(1, '\0');   // one block, described here
    s += Bytes("\x01\x01\x00", 3);                            // one coder: Copy
    s += "\x0C" + number(size);
    if (withChecksum) {
        s += Bytes("\x0A\x01", 2) + littleEndian(checksum, 4);
    }
    return s + Bytes(1, '\0');
}

// A name property of the given names.
Bytes namesOf(const std::vector<std::u16string>& names) {
    Bytes body(1, '\0');
    for (const std::u16string& n : names) {
        for (char16_t u : n) {
            body += littleEndian(u, 2);
        }
        body += Bytes(2, '\0');
    }
    return "\x11" + number(body.size()) + body;
}

class HostileHeaderTest : public ::testing::Test {
protected:
    void TearDown() override { ::unlink(path().c_str()); }

    std::string path() const {
        return std::string(QUORVIA_BINARY_DIR) + "/tests/platform_archive/hostile_" + std::to_string(::getpid()) + ".7z";
    }

    // Opens the bytes as an archive file.
    bool open(SevenZipArchive& archive, const Bytes& bytes) {
        std::ofstream(path(), std::ios::binary | std::ios::trunc) << bytes;
        return archive.open(path());
    }
};

// A name property of n empty names.
Bytes emptyNames(std::uint64_t n) {
    return "\x11" + number(1 + 2 * n) + Bytes(static_cast<size_t>(1 + 2 * n), '\0');
}

// A header of n folders (directories only).
Bytes directories(std::uint64_t n) {
    Bytes flags((n + 7) / 8, static_cast<char>(0xFF));
    return Bytes("\x01\x05", 2) + number(n) + "\x0E" + number(flags.size()) + flags + emptyNames(n) +
           Bytes(2, '\0');
}

// n empty files in one stored block of no bytes: each costs a byte of sizes.
Bytes filesInOneBlock(std::uint64_t n) {
    Bytes h = Bytes("\x01\x04", 2) + copyStreams(0);
    h += "\x08\x0D" + number(n) + "\x09" + Bytes(static_cast<size_t>(n - 1), '\0') + Bytes(1, '\0');
    h += Bytes(1, '\0');  // end of the streams
    return h + "\x05" + number(n) + emptyNames(n) + Bytes(2, '\0');
}

// n blocks of no bytes, each its own empty pack stream, and no items.
Bytes emptyBlocks(std::uint64_t n) {
    Bytes h = Bytes("\x01\x04\x06", 3) + number(0) + number(n) + "\x09" + Bytes(static_cast<size_t>(n), '\0') +
              Bytes(1, '\0');
    h += Bytes("\x07\x0B", 2) + number(n) + Bytes(1, '\0');
    for (std::uint64_t i = 0; i < n; ++i) {
        h += Bytes("\x01\x01\x00", 3);
    }
    h += "\x0C" + Bytes(static_cast<size_t>(n), '\0') + Bytes(1, '\0');
    return h + Bytes(2, '\0');
}

TEST_F(HostileHeaderTest, CountsBeyondTheLargestListAreRefused) {
    struct Case {
        const char* what;
        Bytes (*header)(std::uint64_t);
    };
    const Case cases[] = {
        {"items", directories},
        {"files in a block", filesInOneBlock},
        {"blocks", emptyBlocks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SevenZipArchive archive;
        EXPECT_TRUE(open(archive, archiveOf("", c.header(kMostItems))));
        EXPECT_FALSE(open(archive, archiveOf("", c.header(kMostItems + 1))));
        EXPECT_TRUE(archive.members().empty());
    }
}

TEST_F(HostileHeaderTest, CodersOfOneBlockMustAnnounceTheSameSize) {
    const Bytes plain(5000, 'x');
    Bytes property;
    const Bytes packed = lzma2Of(plain, &property);
    // Delta (out 0) fed by LZMA2 (out 1) fed from the file.
    auto withInnerSize = [&](std::uint64_t inner) {
        Bytes h = Bytes("\x01\x04\x06", 3) + number(0) + number(1) + "\x09" + number(packed.size()) + Bytes(1, '\0');
        h += Bytes("\x07\x0B", 2) + number(1) + Bytes(1, '\0') + number(2);
        h += Bytes("\x21\x03\x01\x00", 4);                   // Delta, distance 1
        h += Bytes("\x21\x21\x01", 3) + property;            // LZMA2
        h += number(0) + number(1);                          // in 0 from out 1
        h += "\x0C" + number(plain.size()) + number(inner) + Bytes(1, '\0');
        h += Bytes(1, '\0');
        return h + "\x05" + number(1) + namesOf({u"a"}) + Bytes(2, '\0');
    };
    for (std::uint64_t inner : {std::uint64_t(5000), std::uint64_t(5001), std::uint64_t(4999),
                                std::uint64_t(1) << 40}) {
        SCOPED_TRACE(inner);
        SevenZipArchive archive;
        ASSERT_TRUE(open(archive, archiveOf(packed, withInnerSize(inner))));
        ASSERT_EQ(1u, archive.members().size());
        std::vector<std::uint8_t> out;
        EXPECT_EQ(inner == plain.size(), archive.extract(0, &out));
    }
}

TEST_F(HostileHeaderTest, PackedHeaderIsCheckedAgainstItsChecksum) {
    const Bytes header =
        Bytes("\x01\x04", 2) + copyStreams(4) + Bytes(1, '\0') + "\x05" + number(1) + namesOf({u"a"}) + Bytes(2, '\0');
    const Bytes packed = "data" + header;
    auto encoded = [&](std::uint32_t checksum) {
        Bytes s = "\x17\x06" + number(4) + number(1) + "\x09" + number(header.size()) + Bytes(1, '\0');
        s += Bytes("\x07\x0B", 2) + number(1) + Bytes(1, '\0') + Bytes("\x01\x01\x00", 3);
        s += "\x0C" + number(header.size()) + Bytes("\x0A\x01", 2) + littleEndian(checksum, 4) + Bytes(1, '\0');
        return s + Bytes(1, '\0');
    };
    SevenZipArchive archive;
    ASSERT_TRUE(open(archive, archiveOf(packed, encoded(crcOf(header)))));
    ASSERT_EQ(1u, archive.members().size());
    EXPECT_EQ("a", archive.members()[0].name);
    EXPECT_FALSE(open(archive, archiveOf(packed, encoded(crcOf(header) ^ 1))));
}

// The peak of the process's address space (VmPeak), in bytes; 0 when unknown.
std::uint64_t addressSpacePeak() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 7, "VmPeak:") == 0) {
            return std::stoull(line.substr(7)) * 1024;
        }
    }
    return 0;
}

// An LZMA2 block of 5000 bytes whose header asks for the largest window and
// announces `announced` bytes: the window is cut to the block, and a block
// announcing more than its packed bytes could give is refused before the
// decoder reserves anything.
TEST_F(HostileHeaderTest, WindowIsBoundByWhatThePackedBytesCanGive) {
    const Bytes plain(5000, 'x');
    Bytes property;
    const Bytes packed = lzma2Of(plain, &property);
    ASSERT_LT(packed.size(), 2000u);
    auto announcing = [&](std::uint64_t announced) {
        Bytes h = Bytes("\x01\x04\x06", 3) + number(0) + number(1) + "\x09" + number(packed.size()) + Bytes(1, '\0');
        h += Bytes("\x07\x0B", 2) + number(1) + Bytes(1, '\0') + number(1);
        h += Bytes("\x21\x21\x01\x28", 4);  // LZMA2, window property 40: 4 GiB
        h += "\x0C" + number(announced) + Bytes(1, '\0');
        h += Bytes(1, '\0');
        return h + "\x05" + number(1) + namesOf({u"a"}) + Bytes(2, '\0');
    };
    SevenZipArchive archive;
    ASSERT_TRUE(open(archive, archiveOf(packed, announcing(plain.size()))));
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(archive.extract(0, &out));
    EXPECT_EQ(plain, Bytes(out.begin(), out.end()));

    const std::uint64_t most = packed.size() * platform::archive::kMostRatio;
    for (std::uint64_t announced : {most + 1, std::uint64_t(0x7FFFFFFF)}) {
        SCOPED_TRACE(announced);
        ASSERT_TRUE(open(archive, archiveOf(packed, announcing(announced))));
        std::uint64_t before = addressSpacePeak();
        EXPECT_FALSE(archive.extract(0, &out));
        EXPECT_EQ(platform::archive::Failure::damaged, archive.lastFailure());
        EXPECT_LT(addressSpacePeak() - before, std::uint64_t(256) << 20);
    }
}

}  // namespace
