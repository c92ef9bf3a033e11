// The real program, headless, started on a data set that cannot carry it: no
// game.dat, a damaged one, one without a core member, or a screen size with
// no profile. Each start is refused with its reason on standard error (the
// error box's line) and a failure status; a data set without link files
// still starts.
#include "HeadlessProgram.h"
#include "SevenZipTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome : hosttest::RunResult {
    std::string errors;  // the standard error text
};

class ProgramRefusal : public hosttest::BuiltProgramTest {
protected:
    ProgramRefusal() : BuiltProgramTest("refusal_") {}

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
        std::vector<std::string> argv = {sevenzip::program(), "d", (dir / "game.dat").string()};
        argv.insert(argv.end(), without.begin(), without.end());
        EXPECT_EQ(0, sevenzip::run(argv, "")) << "cannot take members out of " << dir / "game.dat";
        return dir;
    }

    Outcome run(const fs::path& dir, const std::string& script, const std::string& screen = "240x320")
    {
        std::ofstream(dir / "input.txt") << script;
        std::string errors = (dir / "stderr.txt").string();
        pid_t child = hosttest::startHeadless(
            (dir / "quorvia").string(),
            {"QUORVIA_SCREEN=" + screen, "QUORVIA_REGISTRY=" + (dir / "registry.sqlite").string(),
             "QUORVIA_INPUT_SCRIPT=" + (dir / "input.txt").string(), "QUORVIA_SHOT_DIR=" + dir.string(),
             "QUORVIA_INSTANCE=refusal" + std::to_string(getpid()) + dir.filename().string()},
            errors);
        // a braced list runs left to right: the text is read once the program ended
        return Outcome{hosttest::finishProgram(child, 60), hosttest::fileText(errors)};
    }
};

// Every case ends the start by itself: the script's exit is never reached.
const char* const kWaitThenExit = "wait 20000\nexit\n";

TEST_F(ProgramRefusal, StartWithoutAUsableDataSetIsRefusedWithItsReason)
{
    if (sevenzip::program().empty()) {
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
    if (sevenzip::program().empty()) {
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
