// Test helper: starts the real program headless (SDL's dummy drivers, and
// none of the caller's own QUORVIA_ and SDL_ settings) with its standard
// error in a file, and waits for it to end; a fixture for tests of it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace hosttest {

struct RunResult {
    bool exited = false;
    int status = -1;  // the exit status, when exited
    bool timedOut = false;
};

// Starts program with settings ("NAME=value") added to a headless
// environment and standard error written to errorsFile; answers the child,
// or -1 (a test failure) when it cannot start.
inline pid_t startHeadless(const std::string& program, const std::vector<std::string>& settings,
                           const std::string& errorsFile)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; e++) {
        std::string entry(*e);
        if (entry.rfind("QUORVIA_", 0) != 0 && entry.rfind("SDL_", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.insert(env.end(), settings.begin(), settings.end());
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(&e[0]);
    }
    envp.push_back(nullptr);
    std::string path = program;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* argv[] = {&path[0], nullptr};
    pid_t child = 0;
    int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << path;
        return -1;
    }
    return child;
}

// Waits for the child to end, killing it after limitSeconds.
inline RunResult finishProgram(pid_t child, int limitSeconds)
{
    RunResult result;
    if (child <= 0) {
        return result;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            result.timedOut = true;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : -1;
    return result;
}

// The whole text of a file; empty when it cannot be read.
inline std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A test of the built program: skipped when the program or its data set is
// not built; folder is the test's own (prefix and the test's name), empty.
class BuiltProgramTest : public ::testing::Test {
protected:
    explicit BuiltProgramTest(const std::string& prefix) : prefix_(prefix) {}

    void SetUp() override
    {
        if (!std::filesystem::exists(program) || !std::filesystem::exists(data)) {
            GTEST_SKIP() << "the program or its data set is not built: " << program << ", " << data;
        }
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::current_path() / (prefix_ + info->name());
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    const std::filesystem::path program = std::filesystem::path(QUORVIA_GAME_DIR) / "quorvia";
    const std::filesystem::path data = std::filesystem::path(QUORVIA_GAME_DIR) / "game.dat";

private:
    std::string prefix_;
};

}  // namespace hosttest
