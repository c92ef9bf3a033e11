// A writer process killed with SIGKILL at random moments while it saves;
// each fresh start afterwards must read the old or the new record, whole.
#include "StoreFixture.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace zdr::lang;
using gametest::bareGame;
using quorvia::Game;
using quorvia::GamePtr;

namespace {

const char* const CHILD_VARIABLE = "QUORVIA_STORE_KILL_CHILD";
const char* const START_VARIABLE = "QUORVIA_STORE_KILL_START";
// the pipe on which the writer says that it has saved once and goes on saving
const char* const READY_VARIABLE = "QUORVIA_STORE_KILL_READY";

// Every stored field follows from one number k, so a record mixed from two
// saves shows.
void fillFrom(quorvia::GameLogic* l, int k)
{
    l->level = k % 21;
    l->tourIndex = k % 3;
    l->total = k;
    l->levelPoints = 0;
    l->levelBonus = 0;
    l->levelsPlayed = k % 22;
    l->rating = 80 + k % 50;
    for (int i = 0; i < 21; i++) {
        l->gameScores->data[i] = k + i;
    }
}

// The k the saved game was written from; -1 when it is not whole and consistent.
int savedK(Game* game)
{
    if (!game->loadSavedGame()) {
        return -1;
    }
    quorvia::GameLogic* l = game->logic.get();
    int k = l->total;
    bool consistent = l->level == k % 21 && l->tourIndex == k % 3 && l->levelsPlayed == k % 22 &&
                      l->rating == 80 + k % 50;
    for (int i = 0; i < 21; i++) {
        consistent = consistent && l->gameScores->data[i] == k + i;
    }
    return consistent ? k : -1;
}

// A writer that saves from start on; readyFd is the write end of the pipe
// on which it says that it is saving.
pid_t spawnWriter(int start, int readyFd)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; e++) {
        env.push_back(*e);
    }
    env.push_back(std::string(CHILD_VARIABLE) + "=" + platform::fs::applicationFolder());
    env.push_back(std::string(START_VARIABLE) + "=" + std::to_string(start));
    env.push_back(std::string(READY_VARIABLE) + "=" + std::to_string(readyFd));
    std::vector<char*> envp;
    for (std::string& s : env) {
        envp.push_back(&s[0]);
    }
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe";
    std::string filter = "--gtest_filter=StoreKillWriter.SavesUntilKilled";
    char* argv[] = {&exe[0], &filter[0], nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int failed = posix_spawn(&pid, "/proc/self/exe", &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    return failed != 0 ? -1 : pid;
}

// Waits until the writer says it is saving; false when it ended or stayed
// silent for a minute.
bool waitUntilSaving(int readyFd)
{
    pollfd ready{readyFd, POLLIN, 0};
    char byte = 0;
    return ::poll(&ready, 1, 60000) == 1 && ::read(readyFd, &byte, 1) == 1;
}

}  // namespace

// The writer: run only as the child of the test below.
TEST(StoreKillWriter, SavesUntilKilled)
{
    const char* folder = std::getenv(CHILD_VARIABLE);
    if (folder == nullptr) {
        GTEST_SKIP() << "runs only as the writer process of StoreKill";
    }
    platform::fs::setApplicationFolder(folder);
    GamePtr game = bareGame();
    // bounded: a writer whose parent is gone ends by itself
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int ready = std::atoi(std::getenv(READY_VARIABLE));
    int start = std::atoi(std::getenv(START_VARIABLE));
    for (int k = start; std::chrono::steady_clock::now() < end; k++) {
        fillFrom(game->logic.get(), k);
        game->saveGame();
        game->saveLanguageId(k);
        if (k == start) {
            // the first save is done, however long the start took (a build
            // with sanitizers starts slowly): the kill may come from now on
            ASSERT_EQ(1, ::write(ready, "s", 1));
            ::close(ready);
        }
    }
}

TEST(StoreKill, KilledWhileSavingLeavesTheOldOrTheNewRecord)
{
    gametest::ProgramFolder folder("kill");
    {
        GamePtr first = bareGame();
        fillFrom(first->logic.get(), 0);
        first->saveGame();
        first->saveLanguageId(0);
    }
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay(0, 20000);  // microseconds after the first save
    int last = 0;
    int lastLanguage = 0;
    int advanced = 0;
    for (int round = 0; round < 100; round++) {
        platform::registry::closeStore();
        int ready[2];
        ASSERT_EQ(0, ::pipe(ready));
        ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        pid_t pid = spawnWriter(last + 1, ready[1]);
        ::close(ready[1]);
        ASSERT_GT(pid, 0);
        bool saving = waitUntilSaving(ready[0]);
        ::close(ready[0]);
        if (saving) {
            ::usleep(useconds_t(delay(random)));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself in round " << round;
        ASSERT_TRUE(saving) << "the writer never said it was saving in round " << round;

        // a fresh start over the same registry and folder
        platform::registry::closeStore();
        GamePtr fresh = bareGame();
        int k = savedK(fresh.get());
        ASSERT_GE(k, last) << "round " << round;
        int language = fresh->readLanguageId();
        ASSERT_GE(language, lastLanguage) << "round " << round;
        // the index is written after the record of the same k; a round
        // killed before its first index keeps the last round's one
        ASSERT_LE(language, k) << "round " << round;
        if (language != lastLanguage) {
            ASSERT_GE(language, k - 1) << "round " << round;
        }
        advanced += k > last ? 1 : 0;
        last = k;
        lastLanguage = language;
    }
    // the writer saved at least once in every round
    EXPECT_EQ(100, advanced);
}
