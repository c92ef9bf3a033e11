/*
 * Starts the quiz rules on damaged or extreme data and checks what the load reports or keeps. A
 * test takes a fresh QuizData, alters it in memory and has a QuizFolder load it into a GameLogic;
 * one test calls GameLogic::init itself to leave points.bin out. A refusal arrives as a thrown
 * ZExceptionBase pointer, whose code and message are compared and which the catching code deletes.
 * The later tests cover unusual data that must still load, down to single questions and limits.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DataError.h"
#include "GameLogic.h"
#include "QuizData.h"

using quiztest::QuizData;
using quiztest::QuizFolder;
using quorvia::GameLogic;
using quorvia::GameLogicPtr;
using zdr::lang::ZExceptionBase;

namespace {

// The defaults remain when nothing is thrown, so a load that wrongly succeeds shows as code -1
// with an empty message, and no row of the table below expects an empty message.
struct Outcome {
    int code = -1;
    std::string message;
};

// Turns the exception of a refused load into a plain value, so that the caller can compare it with
// a table row. The loaded logic is dropped, because the callers only ask how the load failed.
Outcome loadFails(const QuizData& data)
{
    QuizFolder folder("data");
    Outcome out;
    try {
        folder.load(data);
    } catch (ZExceptionBase* e) {
        out.code = e->code;
        // The text has to be taken before the delete, since the exception object belongs to this
        // handler.
        out.message = quorvia::messageOf(e);
        delete e;
    }
    return out;
}

// Broken data is refused at load with a message naming the place.
TEST(DataFiles, BrokenDataIsRefusedWithAClearMessage)
{
    // One row: damage alters otherwise good data, and code and message are what the load must then
    // report. The name only labels a failed expectation.
    struct Case {
        const char* name;
        std::function<void(QuizData&)> damage;
        int code;
        const char* message;
    };
    // The messages carry numbers worked out from the damage. B3_R=19 leaves 15..19, which is 19 -
    // 15 + 1 = 5 questions, while the reversed range 22..1 is reported as 0 and not as a negative
    // count. With 100 records left, question 101 is the first one missing.
    const Case cases[] = {
        {"points.bin cut short", [](QuizData& d) { d.declaredCount = 147; d.questions.resize(100); },
         ZExceptionBase::IOException, "points.bin: question 101 of level B15 is missing"},
        {"last record cut inside its points", [](QuizData& d) { d.cutBytes = 2; },
         ZExceptionBase::IOException, "points.bin: question 147 of level B21 is missing"},
        {"fewer records than the levels use", [](QuizData& d) { d.questions.resize(140); },
         ZExceptionBase::IOException, "points.bin: question 141 of level B21 is missing"},
        {"tour value not a number", [](QuizData& d) { d.tours["2_POINTS1"] = "ten"; },
         ZExceptionBase::NumberFormatException, "tours_params.dat: 2_POINTS1=ten is not a number"},
        {"tour key missing", [](QuizData& d) { d.tours.erase("3_MAX_POINTS"); },
         ZExceptionBase::IOException, "tours_params.dat: key 3_MAX_POINTS is missing"},
        {"level key missing", [](QuizData& d) { d.levels.erase("B5_R"); },
         ZExceptionBase::IOException, "levels.dat: key B5_R is missing"},
        {"level value not a number", [](QuizData& d) { d.levels["B2_MAP"] = "x"; },
         ZExceptionBase::NumberFormatException, "levels.dat: B2_MAP=x is not a number"},
        {"level range below seven", [](QuizData& d) { d.levels["B3_R"] = "19"; },
         ZExceptionBase::IOException, "levels.dat: level B3 has 5 questions (15..19), needs at least 7"},
        {"level range reversed", [](QuizData& d) { d.levels["B4_R"] = "1"; },
         ZExceptionBase::IOException, "levels.dat: level B4 has 0 questions (22..1), needs at least 7"},
        {"level range past the questions", [](QuizData& d) { d.levels["B21_R"] = "709"; },
         ZExceptionBase::IOException, "levels.dat: level B21 asks questions 141..709, outside 1..708"},
        {"no thinking time", [](QuizData& d) { d.tours["1_THINKING_TIME"] = "0"; },
         ZExceptionBase::IOException, "tours_params.dat: tour 1 needs a positive THINKING_TIME"},
        {"no maximum", [](QuizData& d) { d.tours["2_MAX_POINTS"] = "-5"; },
         ZExceptionBase::IOException, "tours_params.dat: tour 2 needs a positive MAX_POINTS"},
        {"no hardcore maximum", [](QuizData& d) { d.tours["1_LOST_POINTS"] = "-100"; },
         ZExceptionBase::IOException,
         "tours_params.dat: 1_LOST_POINTS=-100 with 1_MAX_POINTS=240 leaves no hardcore maximum"},
        {"hardcore maximum truncated to 0",
         [](QuizData& d) { d.tours["3_MAX_POINTS"] = "1"; d.tours["3_LOST_POINTS"] = "-1"; },
         ZExceptionBase::IOException,
         "tours_params.dat: 3_LOST_POINTS=-1 with 3_MAX_POINTS=1 leaves no hardcore maximum"},
        {"lost points below -100", [](QuizData& d) { d.tours["2_LOST_POINTS"] = "-2147483648"; },
         ZExceptionBase::IOException, "tours_params.dat: 2_LOST_POINTS=-2147483648 is outside -100..1000"},
        {"absurd points", [](QuizData& d) { d.tours["1_POINTS1"] = "2147483647"; },
         ZExceptionBase::IOException, "tours_params.dat: 1_POINTS1=2147483647 is outside 0..100000"},
        {"negative bonus", [](QuizData& d) { d.tours["3_BONUS3"] = "-1"; },
         ZExceptionBase::IOException, "tours_params.dat: 3_BONUS3=-1 is outside 0..100000"},
        {"absurd maximum", [](QuizData& d) { d.tours["2_MAX_POINTS"] = "2000000000"; },
         ZExceptionBase::IOException, "tours_params.dat: 2_MAX_POINTS=2000000000 is outside 1..100000"},
        {"thinking time past an hour", [](QuizData& d) { d.tours["1_THINKING_TIME"] = "3601"; },
         ZExceptionBase::IOException, "tours_params.dat: 1_THINKING_TIME=3601 is outside 1..3600"},
        {"map too narrow", [](QuizData& d) { d.mapWidth = 8; },
         ZExceptionBase::IOException, "points.bin: missing, or map width 8 below 9"},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so that one row's damage cannot reach the next.
        QuizData data;
        c.damage(data);
        Outcome out = loadFails(data);
        EXPECT_EQ(out.code, c.code) << c.name;
        EXPECT_EQ(out.message, c.message) << c.name;
    }
}

// No rule reads the bonus pass points: any int is kept, and the start goes
// on.
TEST(DataFiles, BonusPassPointsOfAnyValueAreKept)
{
    // Both ends of the int range, a negative value, and 100001, which is one above the limit the
    // table shows for other points.
    for (const char* value : {"2147483647", "-2147483648", "-1", "100001"}) {
        QuizData data;
        data.tours["2_BONUS_PASS_POINTS"] = value;
        QuizFolder folder("bonuspass");
        GameLogicPtr logic;
        try {
            logic = folder.load(data);
        } catch (ZExceptionBase* e) {
            ADD_FAILURE() << value << " refused: " << quorvia::messageOf(e);
            delete e;
            // Without this the expectation below would read through a logic that was never
            // assigned.
            continue;
        }
        // tourAt counts from 0 while the keys count from 1, so the value set under "2_" is read
        // from tourAt(1).
        EXPECT_EQ(std::to_string(logic->tourAt(1)->bonusPassPoints), value);
    }
}

TEST(DataFiles, MissingPointsFile)
{
    QuizFolder folder("nopoints");
    // Opens the archive without folder.load, so the tables given to init are good and points.bin
    // alone is absent.
    folder.openArchive();
    GameLogicPtr logic = new GameLogic();
    QuizData data;
    try {
        logic->init(QuizData::table(data.tours), QuizData::table(data.levels), new zdr::util::ZRandom(1));
        FAIL() << "loaded without points.bin";
    } catch (ZExceptionBase* e) {
        // An absent file gives the same message as a map that is too narrow, with width 0 in it.
        EXPECT_EQ(quorvia::messageOf(e), "points.bin: missing, or map width 0 below 9");
        delete e;
    }
}

TEST(DataFiles, PointsFileLimits)
{
    QuizData data;
    data.mapWidth = 500;
    // 200 answers do not fit a signed byte, so a count read that way would come back negative.
    data.questions[3] = std::vector<quiztest::Point>(200, quiztest::Point(10, 10));
    data.questions[4].clear();
    data.questions.resize(708 + 5, {quiztest::Point(1, 1)});  // records past 708 are not read
    QuizFolder folder("limits");
    GameLogicPtr logic = folder.load(data);
    // A third of the width, rounded down: 500 / 3 = 166, with 2 units left over.
    EXPECT_EQ(GameLogic::segmentSize, 166);
    EXPECT_EQ(logic->mapWidth, 500);
    EXPECT_EQ(logic->questionAt(3)->answerCount, 200);
    EXPECT_EQ(logic->questionAt(3)->answers->length, 200);
    EXPECT_EQ(logic->questionAt(4)->answers->length, 0);
    EXPECT_FALSE(logic->questionAt(707) == nullptr);
}

TEST(DataFiles, ShortPointsFileOutsideTheLevelsStillLoads)
{
    QuizData data;
    data.declaredCount = 300;  // says more than it holds
    QuizFolder folder("short");
    GameLogicPtr logic = folder.load(data);
    // The data holds 147 questions, indexes 0..146, so index 147 is the first empty one. The
    // levels end at question 147, which is why the load accepts the shortage.
    EXPECT_FALSE(logic->questionAt(146) == nullptr);
    EXPECT_TRUE(logic->questionAt(147) == nullptr);
    logic->newGame();  // absent questions are skipped by the reset
    logic->startLevel(20);
    EXPECT_EQ(logic->lastQuestion, 146);
}

}  // namespace
