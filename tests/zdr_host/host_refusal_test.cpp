// The real program, headless, started on a data set that cannot carry it: no
// game.dat, a damaged one, one without a core member, or a screen size with
// no profile. Each start is refused with its reason on standard error (the
// error box's line) and a failure status; a data set without link files
// still starts.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    bool exited = false;
    int status = -1;
    bool timedOut = false;
    std::string errors;
};

std::string sevenZip()
{
    for (const char* tool : {"/usr/bin/7zz", "/usr/bin/7z", "/usr/bin/7za"}) {
        if (fs::exists(tool)) {
            return tool;
        }
    }
    return "";
}

// Runs argv to its end; true when it ended with status 0.
bool runTool(std::vector<std::string> argv)
{
    std::vector<char*> args;
    for (std::string& a : argv) {
        args.push_back(&a[0]);
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int rc = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return rc == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class ProgramRefusal : public ::testing::Test {
protected:
    fs::path folder;
    fs::path program = fs::path(QUORVIA_GAME_DIR) / "quorvia";
    fs::path data = fs::path(QUORVIA_GAME_DIR) / "game.dat";

    void SetUp() override
    {
        if (!fs::exists(program) || !fs::exists(data)) {
            GTEST_SKIP() << "the program or its data set is not built: " << program << ", " << data;
        }
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::current_path() / ("refusal_" + std::string(info->name()));
        fs::remove_all(folder);
    }

    // A program folder of its own, with a copy of the data set less members
    // (none: a link to the data set itself).
    fs::path newFolder(const std::string& name, const std::vector<std::string>& without)
    {
        fs::path dir = folder / name;
        fs::create_directories(dir);
        fs::copy_file(program, dir / "quorvia");
        if (without.empty()) {
            fs::create_symlink(data, dir / "game.dat");
            return dir;
        }
        fs::copy_file(data, dir / "game.dat");
        std::vector<std::string> argv = {sevenZip(), "d", (dir / "game.dat").string()};
        argv.insert(argv.end(), without.begin(), without.end());
        EXPECT_TRUE(runTool(argv)) << "cannot take members out of " << dir / "game.dat";
        return dir;
    }

    Outcome run(const fs::path& dir, const std::string& script, const std::string& screen = "240x320")
    {
        std::ofstream(dir / "input.txt") << script;
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; e++) {
            std::string entry(*e);
            if (entry.rfind("QUORVIA_", 0) != 0 && entry.rfind("SDL_", 0) != 0) {
                env.push_back(entry);
            }
        }
        env.push_back("SDL_VIDEODRIVER=dummy");
        env.push_back("SDL_AUDIODRIVER=dummy");
        env.push_back("QUORVIA_SCREEN=" + screen);
        env.push_back("QUORVIA_REGISTRY=" + (dir / "registry.sqlite").string());
        env.push_back("QUORVIA_INPUT_SCRIPT=" + (dir / "input.txt").string());
        env.push_back("QUORVIA_SHOT_DIR=" + dir.string());
        env.push_back("QUORVIA_INSTANCE=refusal" + std::to_string(getpid()) + dir.filename().string());
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(&e[0]);
        }
        envp.push_back(nullptr);
        std::string path = (dir / "quorvia").string();
        std::string errors = (dir / "stderr.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char* argv[] = {&path[0], nullptr};
        pid_t child = 0;
        Outcome outcome;
        int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << path;
            return outcome;
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                outcome.timedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        outcome.exited = !outcome.timedOut && WIFEXITED(status);
        outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
        std::ifstream in(errors);
        outcome.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return outcome;
    }
};

// Every case ends the start by itself: the script's exit is never reached.
const char* const kWaitThenExit = "wait 20000\nexit\n";

TEST_F(ProgramRefusal, StartWithoutAUsableDataSetIsRefusedWithItsReason)
{
    if (sevenZip().empty()) {
        GTEST_SKIP() << "no 7z tool to take members out of the data set";
    }
    struct Case {
        const char* name;
        std::vector<std::string> without;
        std::vector<std::string> reason;  // every piece appears on the error line
        const char* screen;
    };
    const Case cases[] = {
        {"levels", {"levels.dat"}, {"levels.dat", "missing"}, "240x320"},
        {"texts", {"res_en.dat"}, {"res_en.dat", "missing"}, "240x320"},
        {"languages", {"lang.dat"}, {"lang.dat", "missing"}, "240x320"},
        {"points", {"points.bin"}, {"points.bin", "missing"}, "240x320"},
        {"font", {"p240/menu_0.png", "p240/menu_0"}, {"menu", "font", "missing"}, "240x320"},
        {"menu_images", {"p480/img/Menu.bin", "p480/img/Menu.png"}, {"img/Menu", "missing"}, "480x640"},
        {"play_images", {"p240/img/Game.bin", "p240/img/Game.png"}, {"img/Game", "missing"}, "240x320"},
        {"screen_size", {}, {"200x300", "not supported", "240x320", "480x640"}, "200x300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = newFolder(c.name, c.without);
        Outcome outcome = run(dir, kWaitThenExit, c.screen);
        ASSERT_FALSE(outcome.timedOut) << "the refused start did not end; see " << dir;
        EXPECT_TRUE(outcome.exited);
        EXPECT_NE(0, outcome.status) << "a refused start reports a failure";
        size_t line = outcome.errors.find("Error!");
        ASSERT_NE(std::string::npos, line) << "no error box: " << outcome.errors;
        std::string box = outcome.errors.substr(line);
        for (const std::string& piece : c.reason) {
            EXPECT_NE(std::string::npos, box.find(piece)) << piece << " not in: " << box;
        }
    }
}

TEST_F(ProgramRefusal, MissingOrDamagedGameDatIsNamed)
{
    fs::path none = folder / "none";
    fs::create_directories(none);
    fs::copy_file(program, none / "quorvia");
    fs::path damaged = folder / "damaged";
    fs::create_directories(damaged);
    fs::copy_file(program, damaged / "quorvia");
    std::ofstream(damaged / "game.dat") << "7z? not really, just some bytes";

    for (const fs::path& dir : {none, damaged}) {
        SCOPED_TRACE(dir.filename().string());
        Outcome outcome = run(dir, kWaitThenExit);
        ASSERT_FALSE(outcome.timedOut);
        EXPECT_TRUE(outcome.exited);
        EXPECT_NE(0, outcome.status);
        size_t line = outcome.errors.find("Error!");
        ASSERT_NE(std::string::npos, line) << outcome.errors;
        std::string box = outcome.errors.substr(line);
        EXPECT_NE(std::string::npos, box.find("game.dat")) << box;
        EXPECT_NE(std::string::npos, box.find(dir == none ? "missing" : "damaged")) << box;
    }
}

TEST_F(ProgramRefusal, DataSetWithoutLinkFilesStartsWithEmptyLinks)
{
    if (sevenZip().empty()) {
        GTEST_SKIP() << "no 7z tool to take members out of the data set";
    }
    fs::path dir = newFolder("no_links", {"url_en.dat", "url_de.dat"});
    Outcome outcome = run(dir, "wait 6000\nshot running\nexit\n");
    ASSERT_FALSE(outcome.timedOut);
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(0, outcome.status) << outcome.errors;
    EXPECT_EQ(std::string::npos, outcome.errors.find("Error!")) << outcome.errors;
    EXPECT_TRUE(fs::exists(dir / "running.bmp")) << "the game ran until the script's end";
}

}  // namespace
