// Allocation failures in the archive's static operations reach the caller
// as IOException, and a failed open leaves no archive open.
#include "FailingAllocation.h"
#include "PlatformFs.h"
#include "SevenZipTool.h"
#include "Z7zipInputStream.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

using namespace zdr::lang;
using namespace zdr::io;

namespace {

class ArchiveAllocationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(sevenzip::program().empty()) << "the 7-Zip program is not installed";
        folder_ = std::string(QUORVIA_BINARY_DIR) + "/tests/zdr_runtime/archive_allocation_" +
                  std::to_string(::getpid());
        sevenzip::removeTree(folder_);
        // Member i has 2000 + i bytes, so a size tells which member was opened: m/3 has 2003.
        for (int i = 0; i < 5; ++i)
            sevenzip::writeFile(folder_ + "/src", "m/" + std::to_string(i), sevenzip::filler(i, 2000 + i));
        ASSERT_TRUE(sevenzip::makeArchive(folder_ + "/game.dat", folder_ + "/src", {"m"}, {"-ms=on"}));
        platform::fs::setApplicationFolder(folder_);
    }
    void TearDown() override
    {
        Z7zipInputStream::closeArchive();
        platform::fs::setApplicationFolder("");
        sevenzip::removeTree(folder_);
    }

    std::string folder_;
};

// The code op throws: -1 for none, -2 for anything that is not ours.
template<class F>
int codeOf(F op)
{
    // An exception that thrownCode does not handle, such as a bare std::bad_alloc, becomes -2 and
    // fails the checks, which accept -1 and IOException.
    try {
        return ztest::thrownCode(op);
    } catch (...) {
        return -2;
    }
}

TEST_F(ArchiveAllocationTest, OpeningTheArchiveAndAMemberThrowIOException)
{
    ZStringPtr name = new ZString(L"game.dat");
    ZStringPtr password = new ZString(L"");
    ZStringPtr member = new ZString(L"m/3");
    long n = 0;
    // Each round lets a later allocation fail, from number 0 on. When the operation finishes
    // before reaching number n, withFailure returns false and the loop ends; n above 0 then proves
    // that at least one failure was tried.
    for (int code = 0;; ++n) {
        // Starts each round closed, so isArchiveOpen speaks for this attempt and not for an
        // earlier one.
        Z7zipInputStream::closeArchive();
        if (!failingalloc::withFailure(n, [&]() {
                code = codeOf([&]() { Z7zipInputStream::openArchive(name, password); });
            }))
            break;
        EXPECT_TRUE(code == -1 || code == ZExceptionBase::IOException) << n << " threw " << code;
        EXPECT_EQ(code == -1, Z7zipInputStream::isArchiveOpen()) << n;
    }
    EXPECT_GT(n, 0);

    Z7zipInputStream::openArchive(name, password);
    for (n = 0;; ++n) {
        int code = 0;
        Z7zipInputStreamPtr stream;
        if (!failingalloc::withFailure(n, [&]() {
                code = codeOf([&]() { stream = Z7zipInputStream::open(member); });
            }))
            break;
        EXPECT_TRUE(code == -1 || code == ZExceptionBase::IOException) << n << " threw " << code;
        // Opens the same member again without a failure, to show that the failed attempt left the
        // archive usable and the member whole.
        EXPECT_EQ(2003, Z7zipInputStream::open(member)->available()) << n;
    }
    EXPECT_GT(n, 0);
}

} // namespace
