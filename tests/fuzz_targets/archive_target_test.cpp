// The archive target makes the two header checksums of its input match, so
// that a mutated header reaches the reader's parser instead of its checksum.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unistd.h>

#include "FuzzTargets.h"
#include "PlatformArchive.h"
#include "SevenZipTool.h"

namespace {

TEST(ArchiveTarget, MutatedHeaderGetsChecksumsThatMatch)
{
    ASSERT_FALSE(sevenzip::program().empty());
    std::string dir = std::string(QUORVIA_BINARY_DIR) + "/tests/fuzz_targets/header_" + std::to_string(::getpid());
    sevenzip::writeFile(dir + "/src", "abc.txt", "some text");
    ASSERT_TRUE(sevenzip::makeArchive(dir + "/a.7z", dir + "/src", {"abc.txt"}, {"-mhc=off", "-m0=Copy"}));
    std::string bytes = sevenzip::readFile(dir + "/a.7z");
    const std::string name("a\0b\0c\0", 6);  // the name as the plain header stores it
    size_t at = bytes.rfind(name);
    ASSERT_NE(std::string::npos, at);
    bytes[at + 2] = 'x';
    const struct {
        std::string input;
        bool opens;
    } cases[] = {
        {bytes, false},  // the header no longer matches its checksum
        {fuzz::archive::withHeaderChecksums(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), true},
        {fuzz::archive::withHeaderChecksums(reinterpret_cast<const std::uint8_t*>(bytes.data()), 20), false},
    };
    for (const auto& c : cases) {
        sevenzip::writeFile(dir, "b.7z", c.input);
        platform::archive::SevenZipArchive archive;
        EXPECT_EQ(c.opens, archive.open(dir + "/b.7z")) << c.input.size();
        if (c.opens) {
            ASSERT_EQ(1u, archive.members().size());
            EXPECT_EQ("axc.txt", archive.members()[0].name);
        }
    }
    sevenzip::removeTree(dir);
}

}  // namespace
