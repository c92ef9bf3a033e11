// The question bar of the flag questions (280 to 411 counted from 1): the
// flag picture numbered one higher while the question is open, its text
// once answered, and the text in place of a missing picture.
#include "PlayFixture.h"

#include <algorithm>

using playtest::rgb565;
namespace colour = playtest::colour;
using quorvia::GameLogic;

namespace {

playtest::Options flagLevels(bool withFlags)
{
    playtest::Options o;
    o.perLevel = 20;
    o.flags = withFlags;
    // level 1 holds questions 279 to 285, level 2 questions 406 to 412
    o.levels = {{"B1_L", "279"}, {"B1_R", "285"}, {"B2_L", "406"}, {"B2_R", "412"}};
    return o;
}

const int FLAG_X = 120;
const int FLAG_Y = 320 - (playtest::BAR_HEIGHT >> 2);  // inside the bar

class FlagQuestions : public playtest::PlayTest {
protected:
    FlagQuestions() : PlayTest("play_flags", flagLevels(true)) {}

    // Plays the level's seven questions; for each, paints the open
    // question and then its wrong answer.
    void playLevel(int level, std::vector<int>& numbersSeen)
    {
        startLevel(level);
        for (int asked = 0; asked < GameLogic::QUESTIONS_PER_LEVEL; asked++) {
            int number = logic->currentQuestion + 1;
            numbersSeen.push_back(number);
            view->paintPlay(g, 0);
            bool flag = number >= 280 && number <= 411;
            if (flag) {
                // the picture is shown, and clear of the screen's bottom edge
                std::uint16_t picture = rgb565(colour::flag(number + 1));
                EXPECT_GT(count(colour::flag(number + 1)), 0) << "question " << number;
                for (int x = 0; x < 240; x++) {
                    ASSERT_NE(picture, pixel(x, 319)) << "question " << number << " flush on the edge at x " << x;
                }
                EXPECT_EQ(0, count(colour::FONT[1])) << "question " << number;
                EXPECT_EQ(logic->currentQuestion, view->flagIndex);
            } else {
                EXPECT_EQ(rgb565(colour::BAR), pixel(FLAG_X, FLAG_Y)) << "question " << number;
                EXPECT_GT(count(colour::FONT[1]), 0) << "question " << number;
                EXPECT_EQ(-1, view->flagIndex);
            }
            if (number == 280) {
                savePng("play_flag_240x320");
            }

            logic->choose(wrongSegment());
            ASSERT_EQ(GameLogic::RESULT_WRONG, logic->resultState);
            view->paintPlay(g, GameLogic::PLAY_NEXT_QUESTION);
            EXPECT_GT(count(colour::FONT[1]), 0) << "answered question " << number << " shows its text";
            EXPECT_TRUE(view->flagImage.isNull());
            logic->resultState = 0;
            view->prepareMapImage();
        }
    }
};

TEST_F(FlagQuestions, FlagsFromQuestion280To411AndTextOutside)
{
    std::vector<int> seen;
    playLevel(0, seen);
    playLevel(1, seen);
    std::sort(seen.begin(), seen.end());
    std::vector<int> expected{279, 280, 281, 282, 283, 284, 285, 406, 407, 408, 409, 410, 411, 412};
    EXPECT_EQ(expected, seen);
}

TEST_F(FlagQuestions, FlagPictureIsDecodedOncePerQuestion)
{
    startLevel(0);
    while (logic->currentQuestion + 1 < 280) {
        logic->choose(wrongSegment());
        logic->resultState = 0;
    }
    view->paintPlay(g, 0);
    zdr::microedition::lcdui::ZImage* first = view->flagImage.get();
    ASSERT_NE(nullptr, first);
    view->paintPlay(g, 0);
    EXPECT_EQ(first, view->flagImage.get());

    // the controller fades the bar: at alpha 0 the flag is not drawn
    view->questionBarAlpha = 0;
    view->paintPlay(g, 0);
    EXPECT_EQ(rgb565(colour::BAR), pixel(FLAG_X, FLAG_Y));
}

class MissingFlags : public playtest::PlayTest {
protected:
    MissingFlags() : PlayTest("play_no_flags", flagLevels(false)) {}
};

TEST_F(MissingFlags, QuestionTextStandsInForAMissingFlagPicture)
{
    startLevel(1);
    int flagQuestions = 0;
    for (int asked = 0; asked < GameLogic::QUESTIONS_PER_LEVEL; asked++) {
        int number = logic->currentQuestion + 1;
        view->paintPlay(g, 0);
        EXPECT_GT(count(colour::FONT[1]), 0) << "question " << number;
        EXPECT_TRUE(view->flagImage.isNull());
        flagQuestions += number <= 411 ? 1 : 0;
        logic->choose(wrongSegment());
        logic->resultState = 0;
        view->prepareMapImage();
    }
    EXPECT_EQ(6, flagQuestions);
}

}  // namespace
