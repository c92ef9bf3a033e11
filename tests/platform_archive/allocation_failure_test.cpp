// Allocation failures while an archive opens and its members unpack: the
// reader answers false (or succeeds), never lets std::bad_alloc out, and is
// left closed or whole.
#include "FailingAllocation.h"
#include "PlatformArchive.h"
#include "SevenZipTool.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

using platform::archive::SevenZipArchive;

namespace {

class AllocationFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(sevenzip::program().empty()) << "the 7-Zip program is not installed";
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = std::string(QUORVIA_BINARY_DIR) + "/tests/platform_archive/allocation_" + std::to_string(::getpid());
        sevenzip::removeTree(dir_);
        // Seeds and lengths differ, so mixed-up members would show. Member 3 has 3000 + 300 = 3300
        // bytes, which the unpacking test relies on.
        for (int i = 0; i < 6; ++i) {
            sevenzip::writeFile(dir_ + "/src", "m/" + std::to_string(i), sevenzip::filler(i, 3000 + 100 * i));
        }
        path_ = dir_ + "/solid.7z";
        ASSERT_TRUE(sevenzip::makeArchive(path_, dir_ + "/src", {"m"}, {"-ms=on"}));
    }
    void TearDown() override { sevenzip::removeTree(dir_); }

    std::string dir_;
    std::string path_;
};

TEST_F(AllocationFailureTest, OpeningAnswersFalseAndStaysClosed) {
    int n = 0;
    // Each round makes a later allocation fail, on a new reader, until withFailure() answers
    // false. The final check on n ensures that at least one round really ran.
    for (;; ++n) {
        SevenZipArchive archive;
        bool opened = false;
        if (!failingalloc::withFailure(n, [&]() { EXPECT_NO_THROW(opened = archive.open(path_)) << n; })) {
            break;
        }
        // Opening may succeed in spite of the failure. What counts is that the answer and isOpen()
        // agree.
        EXPECT_EQ(opened, archive.isOpen()) << n;
        if (!opened) {
            EXPECT_TRUE(archive.members().empty()) << n;
        }
        // The same reader must open normally afterwards, so a failed try may leave nothing behind
        // that blocks it.
        EXPECT_TRUE(archive.open(path_)) << n;
    }
    EXPECT_GT(n, 0);
}

TEST_F(AllocationFailureTest, UnpackingAnswersFalseAndTheNextTrySucceeds) {
    SevenZipArchive archive;
    ASSERT_TRUE(archive.open(path_));
    int position = -1;
    for (size_t p = 0; p < archive.members().size(); ++p) {
        if (archive.members()[p].name == "m/3") {
            position = static_cast<int>(p);
        }
    }
    ASSERT_GE(position, 0);
    const std::string expected = sevenzip::filler(3, 3300);
    int n = 0;
    for (;; ++n) {
        // Without dropping the kept block, later rounds would be served from it and never reach
        // the allocations of unpacking.
        archive.setCacheLimit(0);  // unpack afresh, and keep the block again
        archive.setCacheLimit(SevenZipArchive::kDefaultCacheLimit);
        std::vector<std::uint8_t> out;
        bool done = false;
        if (!failingalloc::withFailure(n, [&]() { EXPECT_NO_THROW(done = archive.extract(position, &out)) << n; })) {
            break;
        }
        if (done) {
            EXPECT_EQ(expected, std::string(out.begin(), out.end())) << n;
        }
        // Runs without a forced failure on the same reader, so a half-unpacked block left from the
        // failed try would show up as wrong bytes.
        std::vector<std::uint8_t> again;
        EXPECT_TRUE(archive.extract(position, &again)) << n;
        EXPECT_EQ(expected, std::string(again.begin(), again.end())) << n;
    }
    EXPECT_GT(n, 0);
}

}  // namespace
