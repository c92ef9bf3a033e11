// A writer process killed with SIGKILL at random moments while it saves;
// each fresh start afterwards must read the old or the new record, whole.
#include "StoreFixture.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using namespace zdr::lang;
using gametest::bareGame;
using quorvia::Game;
using quorvia::GamePtr;

namespace {

const char* const CHILD_VARIABLE = "QUORVIA_STORE_KILL_CHILD";
const char* const START_VARIABLE = "QUORVIA_STORE_KILL_START";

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

pid_t spawnWriter(int start)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; e++) {
        env.push_back(*e);
    }
    env.push_back(std::string(CHILD_VARIABLE) + "=" + platform::fs::applicationFolder());
    env.push_back(std::string(START_VARIABLE) + "=" + std::to_string(start));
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
    for (int k = std::atoi(std::getenv(START_VARIABLE)); std::chrono::steady_clock::now() < end; k++) {
        fillFrom(game->logic.get(), k);
        game->saveGame();
        game->saveLanguageId(k);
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
    std::uniform_int_distribution<int> delay(0, 40000);  // microseconds after the start
    int last = 0;
    int lastLanguage = 0;
    int advanced = 0;
    for (int round = 0; round < 100; round++) {
        platform::registry::closeStore();
        pid_t pid = spawnWriter(last + 1);
        ASSERT_GT(pid, 0);
        ::usleep(useconds_t(20000 + delay(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself in round " << round;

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
    // the writer got to save in most rounds
    EXPECT_GT(advanced, 50);
}
