// Runs the player and manager tests once more under valgrind: no invalid
// access and no lost block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "TestSoundFiles.h"

namespace {

// A program built with a sanitizer cannot run under valgrind; the sanitizer
// does the checking then.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
const bool kSanitizerBuild = true;
#else
const bool kSanitizerBuild = false;
#endif
#else
const bool kSanitizerBuild = false;
#endif

using testprograms::onPath;

TEST(MediaMemcheck, PlayerTestsRunCleanUnderValgrind) {
    if (std::getenv("QUORVIA_UNDER_VALGRIND") != nullptr) GTEST_SKIP() << "already under valgrind";
    if (!onPath("valgrind")) GTEST_SKIP() << "valgrind is not installed";
    if (kSanitizerBuild) GTEST_SKIP() << "built with a sanitizer, which checks memory itself";
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    setenv("QUORVIA_UNDER_VALGRIND", "1", 1);
    bool clean = testsound::runProgram({"valgrind", "-q", "--error-exitcode=9", "--leak-check=full",
                                        "--errors-for-leak-kinds=definite", self,
                                        "--gtest_filter=PlayerTest.*:Sequences/StateMachineTest.*:ManagerTest.*"});
    unsetenv("QUORVIA_UNDER_VALGRIND");
    EXPECT_TRUE(clean) << "valgrind found errors or a test failed (run the filter above under valgrind)";
}

} // namespace
