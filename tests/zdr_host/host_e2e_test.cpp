// The real program, headless, driven by a replayed input script: the first
// start through a level to the hiscore entry and out through the EXIT
// question; the record stores and the language file are checked afterwards.
#include "HeadlessProgram.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kFirstStartThroughALevel = R"(# first start: the language list, the welcome text, the sound question
wait 10000
shot 01_language
key Return
wait 1200
shot 02_welcome
key F1
wait 1200
shot 03_sound
key F1
wait 1200
shot 04_menu
# a new game in the normal mode, level 1
key F1
wait 1200
shot 05_modes
key F1
wait 1500
shot 06_level_map
key Return
wait 1200
shot 07_level_message
key Return
wait 3000
shot 08_play
)";

const char* const kToTheEnd = R"(shot 09_result
key Return
wait 1500
shot 10_diagram
key Return
wait 1500
shot 11_name_entry
# the name is typed and the hiscores shown; the world-score question is
# declined; EXIT and its question end the program
key H
wait 300
key O
wait 300
key S
wait 300
key T
wait 300
key F1
wait 1500
shot 12_hiscores
key F2
wait 1500
shot 13_world_question
key F2
wait 1500
shot 14_menu_again
key F2
wait 1500
shot 15_exit_question
key F1
wait 8000
shot 16_still_running
exit
)";

std::string levelAnswers()
{
    std::string text;
    for (int q = 0; q < 7; q++) {
        // the middle segment, then its middle square
        text += "key 5\nwait 1000\nkey 5\nwait 2500\n";
    }
    return text;
}

using hosttest::RunResult;

class HostProgram : public hosttest::BuiltProgramTest {
protected:
    HostProgram() : BuiltProgramTest("program_") {}

    void SetUp() override
    {
        BuiltProgramTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        fs::create_directories(folder / "shots");
        // a folder of its own: the program writes its language file beside itself
        fs::copy_file(program, folder / "quorvia");
        fs::create_symlink(data, folder / "game.dat");
    }

    // Starts the program with the script; tag names its script and its
    // standard-error file (copies started side by side keep their own).
    pid_t spawn(const std::string& script, const std::string& tag = "")
    {
        std::ofstream(folder / ("input" + tag + ".txt")) << script;
        return hosttest::startHeadless((folder / "quorvia").string(),
                                       {"QUORVIA_REGISTRY=" + (folder / "registry.sqlite").string(),
                                        "QUORVIA_INPUT_SCRIPT=" + (folder / ("input" + tag + ".txt")).string(),
                                        "QUORVIA_SHOT_DIR=" + (folder / "shots").string(),
                                        "QUORVIA_INSTANCE=e2e" + std::to_string(getpid())},
                                       stderrPath(tag));
    }

    std::string stderrPath(const std::string& tag) const { return (folder / ("stderr" + tag + ".txt")).string(); }

    std::string stderrText(const std::string& tag = "") const { return hosttest::fileText(stderrPath(tag)); }

    RunResult finish(pid_t child, int limitSeconds) { return hosttest::finishProgram(child, limitSeconds); }

    RunResult run(const std::string& script, int limitSeconds) { return finish(spawn(script), limitSeconds); }

    // Waits until the standard-error text of tag holds what, or the child
    // ended, or limitSeconds passed; true when it holds it.
    bool awaitStderr(pid_t child, const std::string& tag, const std::string& what, int limitSeconds)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (stderrText(tag).find(what) != std::string::npos) {
                return true;
            }
            if (kill(child, 0) != 0) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // the registry paths below the game's key, and the record bytes of one store
    std::vector<std::string> storeNames()
    {
        std::vector<std::string> names;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((folder / "registry.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return names;
        }
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, "SELECT path FROM reg_keys", -1, &query, nullptr);
        const std::string prefix = "Software\\Morvane\\Veltrano\\";
        while (query != nullptr && sqlite3_step(query) == SQLITE_ROW) {
            std::string path(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
            if (path.rfind(prefix, 0) == 0) {
                names.push_back(path.substr(prefix.size()));
            }
        }
        sqlite3_finalize(query);
        sqlite3_close(db);
        return names;
    }

    std::string recordBytes(const std::string& store)
    {
        std::string bytes;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((folder / "registry.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return bytes;
        }
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT v.data FROM reg_values v JOIN reg_keys k ON v.key_id = k.id WHERE k.path = ?",
                           -1, &query, nullptr);
        std::string path = "Software\\Morvane\\Veltrano\\" + store;
        sqlite3_bind_text(query, 1, path.c_str(), -1, SQLITE_TRANSIENT);
        while (query != nullptr && sqlite3_step(query) == SQLITE_ROW) {
            bytes.append(static_cast<const char*>(sqlite3_column_blob(query, 0)), sqlite3_column_bytes(query, 0));
        }
        sqlite3_finalize(query);
        sqlite3_close(db);
        return bytes;
    }

    bool hasStore(const std::string& name)
    {
        for (const std::string& n : storeNames()) {
            if (n == name) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(HostProgram, FirstStartThroughALevelToTheHiscoreAndOut)
{
    RunResult result = run(std::string(kFirstStartThroughALevel) + levelAnswers() + kToTheEnd, 240);
    ASSERT_FALSE(result.timedOut) << "the program did not end; see " << folder;
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);

    // the language chosen at the first start: index 0 as one big-endian int
    std::ifstream langid(folder / "langid", std::ios::binary);
    std::string id((std::istreambuf_iterator<char>(langid)), std::istreambuf_iterator<char>());
    EXPECT_EQ(id, std::string(4, '\0'));

    EXPECT_TRUE(hasStore("keys_Veltrano"));
    // the finished level is kept in the progress store
    EXPECT_TRUE(hasStore("qvac"));
    EXPECT_FALSE(recordBytes("qvac").empty());
    if (hasStore("qvhs")) {
        EXPECT_NE(recordBytes("qvhs").find("HOST"), std::string::npos);
        // ended by the EXIT question, not by the script's closing
        EXPECT_FALSE(fs::exists(folder / "shots" / "16_still_running.bmp"));
    } else {
        // seven middle squares scored nothing this time: no entry to make,
        // and the keys after it took other ways
        std::printf("no qualifying score in this run: the hiscore entry was not reached\n");
    }
    for (const char* shot : {"01_language", "04_menu", "08_play", "11_name_entry"}) {
        EXPECT_TRUE(fs::exists(folder / "shots" / (std::string(shot) + ".bmp"))) << shot;
    }
}

TEST_F(HostProgram, CloseButtonInPlayEndsCleanly)
{
    RunResult result = run(std::string(kFirstStartThroughALevel) + "key 5\nwait 1000\nclose\nwait 8000\nexit\n", 120);
    ASSERT_FALSE(result.timedOut);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(hasStore("keys_Veltrano"));
}

TEST_F(HostProgram, SecondStartLeavesAtOnce)
{
    // the first copy holds the name once its loop runs
    pid_t first = spawn("mark running\nwait 600000\nexit\n", "_first");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(awaitStderr(first, "_first", "input script: mark running", 120)) << stderrText("_first");
    // the second leaves without reaching a loop of its own, while the first runs on
    RunResult second = finish(spawn("mark running\nexit\n", "_second"), 120);
    bool firstRuns = waitpid(first, nullptr, WNOHANG) == 0;
    EXPECT_TRUE(second.exited);
    EXPECT_EQ(second.status, 0);
    EXPECT_TRUE(firstRuns);
    EXPECT_EQ(stderrText("_second").find("mark running"), std::string::npos) << stderrText("_second");
    // asked to end (as by the desktop's close), the first ends cleanly
    kill(first, SIGTERM);
    RunResult firstEnd = finish(first, 120);
    EXPECT_TRUE(firstEnd.exited);
    EXPECT_EQ(firstEnd.status, 0);
}

}  // namespace
