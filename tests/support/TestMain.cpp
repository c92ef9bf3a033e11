// Entry of every test program: tests run headless and keep their record
// stores in a registry file of the test folder, never the user's own.
// Values already set (by a test that starts a child program) are kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QUORVIA_SOURCE_DIR", QUORVIA_SOURCE_DIR, 0);
    const std::string registry = std::string(QUORVIA_TEST_DIR) + "/registry.sqlite";
    setenv("QUORVIA_REGISTRY", registry.c_str(), 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
