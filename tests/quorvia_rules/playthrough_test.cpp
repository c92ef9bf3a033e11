/*
 * Plays whole games through the rules engine without a screen: a player function makes the
 * choices, playLevel drives the seven questions of a level, and the tests then compare states,
 * points, rating and open levels. The parameterised tests run with three random seeds, so their
 * expectations must not depend on which questions are drawn. The last test carries progress and
 * hiscores through record stores into newly built objects. A level must be started before a player
 * runs, because both players read currentQuestion.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "GameLogic.h"
#include "HiscoreTable.h"
#include "QuizData.h"
#include "ZByteArrayInputStream.h"
#include "ZByteArrayOutputStream.h"
#include "ZDataInputStream.h"
#include "ZDataOutputStream.h"
#include "ZRecordStore.h"

using quiztest::QuizData;
using quiztest::QuizFolder;
using quiztest::utf8;
using quorvia::Answer;
using quorvia::GameLogic;
using quorvia::GameLogicPtr;
using quorvia::HiscoreTable;
using quorvia::HiscoreTablePtr;
using zdr::lang::ZStringPtr;

namespace {

// Answers the current question right: the segment, then the sub-segment.
void answerRight(GameLogic& logic)
{
    // The pointer is taken once, before the first choice, so both choices refer to the same answer
    // even though the logic changes state in between.
    Answer* a = logic.questionAt(logic.currentQuestion)->answerAt(0);
    logic.choose(a->getSegment(false));
    // A failed ASSERT leaves only this helper, so the second choice is skipped while the calling
    // test goes on.
    ASSERT_EQ(logic.nextPlayState, GameLogic::PLAY_ZOOM);
    logic.choose(a->getSegment(true));
}

// Answers the current question with a segment that holds no answer.
void answerWrong(GameLogic& logic)
{
    Answer* a = logic.questionAt(logic.currentQuestion)->answerAt(0);
    // The remainder steps to the next segment number and wraps: 4 gives 5, and 9 gives 1. The
    // result stays within 1 to 9 and differs from the segment of answer 0.
    logic.choose(a->getSegment(false) % 9 + 1);
}

// Plays one level with the player; answers the questions asked, in order.
std::vector<int> playLevel(GameLogic& logic, int lvl, void (*player)(GameLogic&))
{
    std::vector<int> asked;
    logic.startLevel(lvl);
    for (int i = 0; i < 7; i++) {
        // Noted before the player runs, since answering moves the logic on to the next question.
        asked.push_back(logic.currentQuestion);
        if (logic.hardcore) {
            // Refilling the clock before each question makes the player answer at once, so the
            // time bonus is paid in full.
            logic.timeLeft = logic.getThinkingTimeMs();
        }
        player(logic);
        // The seventh answer ends the level. Its state depends on the test (finished, failed or
        // game completed), so the caller checks it.
        if (i < 6) {
            EXPECT_EQ(logic.nextPlayState, GameLogic::PLAY_NEXT_QUESTION);
        }
    }
    return asked;
}

// The highest open level before each level when the levels are passed in
// order: passing a level of the newest group opens the next group at once.
const int kGroupEnd[21] = {0, 3, 5, 5, 5, 6, 6, 7, 10, 12, 12, 12, 13, 13, 14, 17, 19, 19, 19, 20, 20};

class PlayThrough : public ::testing::TestWithParam<long long> {
protected:
    QuizFolder folder{"play"};
};

TEST_P(PlayThrough, PerfectPlayerPassesEveryLevel)
{
    GameLogicPtr logic = folder.load(QuizData(10), GetParam());
    logic->newGame();
    // From 80, eighteen ordinary levels at 5 and three tour finals at 10 lead to the 200 checked
    // after the loop.
    int expectedRating = 80;
    for (int lvl = 0; lvl < 21; lvl++) {
        ASSERT_TRUE(logic->isLevelOpen(lvl)) << lvl;
        EXPECT_EQ(logic->openHigh, kGroupEnd[lvl]) << "levels open before level " << lvl;
        bool tourFinal = (lvl == 6 || lvl == 13 || lvl == 20);
        std::vector<int> asked = playLevel(*logic, lvl, answerRight);
        std::set<int> distinct(asked.begin(), asked.end());
        EXPECT_EQ(distinct.size(), 7u) << "a question asked twice in level " << lvl;
        for (int q : asked) {
            // Ten questions belong to each level, numbered from lvl * 10: level 3 may ask 30 to
            // 39.
            EXPECT_GE(q, lvl * 10);
            EXPECT_LT(q, lvl * 10 + 10);
        }
        EXPECT_EQ(logic->nextPlayState, lvl == 20 ? GameLogic::PLAY_GAME_COMPLETED : GameLogic::PLAY_LEVEL_FINISHED);
        // A right answer earns 30, so seven earn 210, and the level bonus of 30 brings the stored
        // score to 240.
        EXPECT_EQ(logic->levelPoints, 7 * 30);
        EXPECT_EQ(logic->levelBonus, 30);
        EXPECT_EQ(logic->gameScores->data[lvl], 240);
        EXPECT_EQ(logic->rightCount, 7);
        expectedRating += tourFinal ? 10 : 5;
        EXPECT_EQ(logic->rating, expectedRating) << lvl;
    }
    EXPECT_EQ(logic->rating, 200);
    EXPECT_EQ(logic->openLow, 20);
    EXPECT_EQ(logic->openHigh, 20);
    EXPECT_EQ(logic->levelsPlayed, 21);
    // The points of the level just played are not in total yet, so they are added here: 20 * 240 +
    // 210 + 30 = 5040.
    EXPECT_EQ(logic->total + logic->levelPoints + logic->levelBonus, 21 * 240);
    EXPECT_EQ(utf8(logic->getDiagramString(true)), "100;100;100;100;100;100;100;100;100;100;100;100");
}

TEST_P(PlayThrough, PlayerWhoAlwaysMissesFailsTheFirstLevel)
{
    GameLogicPtr logic = folder.load(QuizData(10), GetParam());
    logic->newGame();
    playLevel(*logic, 0, answerWrong);
    EXPECT_EQ(logic->nextPlayState, GameLogic::PLAY_LEVEL_FAILED);
    EXPECT_EQ(logic->wrongCount, 7);
    EXPECT_EQ(logic->gameScores->data[0], 0);
    // One point below the 85 that a perfect first level leaves.
    EXPECT_EQ(logic->rating, 84);
    EXPECT_FALSE(logic->isLevelOpen(1));
    EXPECT_EQ(utf8(logic->getDiagramString(true)), "0");
}

TEST_P(PlayThrough, HardcorePlayerAnsweringAtOnceEarnsTheWholeTimeBonus)
{
    GameLogicPtr logic = folder.load(QuizData(10), GetParam());
    // Set before newGame so that the hardcore rules hold from the first question. A full clock
    // adds half of 30, which makes 45 a question; the level bonus stays at 30.
    logic->hardcore = true;
    logic->newGame();
    playLevel(*logic, 0, answerRight);
    EXPECT_EQ(logic->levelPoints, 7 * 45);
    EXPECT_EQ(logic->gameScores->data[0], 7 * 45 + 30);
    EXPECT_EQ(utf8(logic->getDiagramString(true)), "95");  // 345 of 360
}

TEST_P(PlayThrough, TheSameSeedAsksTheSameQuestions)
{
    GameLogicPtr first = folder.load(QuizData(10), GetParam());
    first->newGame();
    std::vector<int> a = playLevel(*first, 0, answerRight);
    // The second game gets a generator of its own on the same seed, because the first game has
    // already advanced its generator.
    GameLogicPtr second = new GameLogic();
    QuizData data(10);
    second->init(QuizData::table(data.tours), QuizData::table(data.levels), new zdr::util::ZRandom(GetParam()));
    second->newGame();
    EXPECT_EQ(playLevel(*second, 0, answerRight), a);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PlayThrough, ::testing::Values(1LL, 42LL, 20261218LL));

// Progress in the layout the game keeps it in, through a record store.
void saveProgress(GameLogic& logic, ZStringPtr store)
{
    zdr::io::ZByteArrayOutputStreamPtr bytes = new zdr::io::ZByteArrayOutputStream();
    zdr::io::ZDataOutputStreamPtr out = new zdr::io::ZDataOutputStream(bytes);
    // The order is the format: openHigh, openLow, then 21 scores, 23 integers in all. loadProgress
    // must read them back in exactly this order.
    out->writeInt(logic.openHigh);
    out->writeInt(logic.openLow);
    for (int i = 0; i < 21; i++) {
        out->writeInt(logic.lastScores->data[i]);
    }
    zdr::lang::ZbyteArrayPtr data = bytes->toByteArray();
    // Adds a record and replaces none, so the store has to be new for this data to become record
    // 1, the one loadProgress reads.
    zdr::microedition::rms::ZRecordStore::openRecordStore(store, true)->addRecord(data, 0, data->length);
}

void loadProgress(GameLogic& logic, ZStringPtr store)
{
    zdr::lang::ZbyteArrayPtr data = zdr::microedition::rms::ZRecordStore::openRecordStore(store, false)->getRecord(1);
    zdr::io::ZDataInputStreamPtr in = new zdr::io::ZDataInputStream(new zdr::io::ZByteArrayInputStream(data));
    logic.openHigh = in->readInt();
    logic.openLow = in->readInt();
    for (int i = 0; i < 21; i++) {
        logic.lastScores->data[i] = in->readInt();
    }
}

TEST(StoredState, ProgressAndHiscoresReloadEqual)
{
    // The process id in the store names keeps test runs going on at the same time apart.
    std::string tag = std::to_string(::getpid());
    ZStringPtr progressStore = zdr::lang::ZString::fromUtf8("quiz_progress_" + tag);
    ZStringPtr hiscoreStore = zdr::lang::ZString::fromUtf8("quiz_hiscores_" + tag);
    for (ZStringPtr s : {progressStore, hiscoreStore}) {
        // Removes what an earlier run with the same id may have left. Deleting a store that does
        // not exist throws, which is the normal case here; the exception arrives as a pointer, so
        // the handler frees it.
        try {
            zdr::microedition::rms::ZRecordStore::deleteRecordStore(s);
        } catch (zdr::lang::ZExceptionBase* e) {
            delete e;
        }
    }
    QuizFolder folder("stored");
    GameLogicPtr logic = folder.load(QuizData(10), 7);
    logic->newGame();
    for (int lvl = 0; lvl < 4; lvl++) {
        playLevel(*logic, lvl, answerRight);
    }
    playLevel(*logic, 4, answerWrong);
    saveProgress(*logic, progressStore);
    int score = logic->total + logic->levelPoints + logic->levelBonus;
    HiscoreTablePtr table = new HiscoreTable();
    table->init(hiscoreStore, 10, ZStringPtr(L"NONAME"), 27, ZStringPtr(L"zennik_1"));
    ASSERT_TRUE(table->qualifies(score));
    table->addScore(ZStringPtr(L"PERFECT FOUR"), score);
    table->setName(ZStringPtr(L"PERFECT FOUR"));
    table->save();

    QuizData data(10);
    // Built from scratch and with another seed, so that equal open levels and scores can only come
    // from the loaded progress.
    GameLogicPtr again = new GameLogic();
    again->init(QuizData::table(data.tours), QuizData::table(data.levels), new zdr::util::ZRandom(8));
    again->newGame();
    loadProgress(*again, progressStore);
    for (int lvl = 0; lvl < 21; lvl++) {
        EXPECT_EQ(again->isLevelOpen(lvl), logic->isLevelOpen(lvl)) << lvl;
        EXPECT_EQ(again->lastScores->data[lvl], logic->lastScores->data[lvl]) << lvl;
    }
    EXPECT_EQ(utf8(again->getDiagramString(false)), utf8(logic->getDiagramString(false)));
    // The literal keeps the comparison above from passing on two strings that are equal but wrong.
    EXPECT_EQ(utf8(logic->getDiagramString(false)), "100;100;80");

    HiscoreTablePtr reloaded = new HiscoreTable();
    reloaded->init(hiscoreStore, 10, ZStringPtr(L"NONAME"), 27, ZStringPtr(L"zennik_1"));
    reloaded->load();
    EXPECT_EQ(utf8(reloaded->getSubmitUrl()), utf8(table->getSubmitUrl()));
    EXPECT_EQ(utf8(reloaded->names->get(0)), "PERFECT FOUR");
    EXPECT_EQ(reloaded->scores->get(0)->data[0], score);
    EXPECT_EQ(utf8(reloaded->getName()), "PERFECT FOUR");
    for (ZStringPtr s : {progressStore, hiscoreStore}) {
        zdr::microedition::rms::ZRecordStore::deleteRecordStore(s);
    }
}

}  // namespace
