// Entry of every test program: tests run headless and keep their record
// stores in a registry file of their own process in the test folder, never
// the user's own and never one that a test running beside it writes.
// Values already set (by a test that starts a child program) are kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QUORVIA_SOURCE_DIR", QUORVIA_SOURCE_DIR, 0);
    std::string ownRegistry;
    if (getenv("QUORVIA_REGISTRY") == nullptr) {
        ownRegistry = std::string(QUORVIA_TEST_DIR) + "/registry-" + std::to_string(getpid()) + ".sqlite";
        setenv("QUORVIA_REGISTRY", ownRegistry.c_str(), 1);
    }
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    if (!ownRegistry.empty()) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            std::remove((ownRegistry + suffix).c_str());
        }
    }
    return result;
}
