// The results panels at a level's end, a game over and a completed game,
// reached by playing levels through the rules, on the fixture data set.
#include "PlayFixture.h"

#include "GUIText.h"

#include <algorithm>
#include "ZTestSupport.h"

using playtest::rgb565;
using zdr::lang::ZStringPtr;
namespace colour = playtest::colour;
using gamelib::ScreenCanvas;
using quorvia::GameLogic;
using quorvia::GameView;

namespace {

class ResultsPanels : public playtest::PlayTest {
protected:
    ResultsPanels() : PlayTest("results_panels") {}

    // A question takes one choice, or two when the first one leads to a zoom. The zoom result is
    // cleared before the second choice, and rightSegment is asked again because the right
    // sub-segment need not have the same number.
    void answerRight()
    {
        logic->choose(rightSegment());
        if (logic->nextPlayState == GameLogic::PLAY_ZOOM) {
            logic->resultState = 0;
            logic->choose(rightSegment());
        }
    }

    // Plays level n with the answers given (true: right) and paints the
    // last result, as the controller's states 8 to 10 do.
    void playLevel(int n, bool right)
    {
        logic->startLevel(n);
        logic->resultState = 0;
        view->prepareMapImage();
        for (int asked = 0; asked < GameLogic::QUESTIONS_PER_LEVEL; asked++) {
            if (right) {
                answerRight();
            } else {
                logic->choose(wrongSegment());
            }
            view->paintPlay(g, logic->nextPlayState);
            // The last result is left standing, so the rules stay at the level's end and the
            // caller can read from nextPlayState whether the level was passed, failed or the last
            // of the game.
            if (asked < GameLogic::QUESTIONS_PER_LEVEL - 1) {
                logic->resultState = 0;
                view->prepareMapImage();
            }
        }
    }

    // The panel's badges at x - t (t = panelWidth / 3), each centred on the
    // line of its count: the last three of the text's eight lines.
    void expectBadges(int titleY)
    {
        const int x = 120 - 150 / 3;
        int lineHeight = view->resultsText->getHeight(2 * (150 / 3)) / 8;
        // A height of 0 would put the three lines in the same place and make the comparison below
        // meaningless.
        ASSERT_GT(lineHeight, 0);
        for (int i = 0; i < 3; i++) {
            int first = -1;
            int last = -1;
            for (int row = titleY; row < 320; row++) {
                if (pixel(x + 2, row) == rgb565(colour::badge(i))) {
                    first = first < 0 ? row : first;
                    last = row;
                }
            }
            ASSERT_GE(first, 0) << "badge " << i << " not drawn";
            int lineTop = titleY + (5 + i) * lineHeight;
            // Sums are compared instead of halves, to avoid rounding: a line of 12 rows from 100
            // covers 100 to 111, and 2 * 100 + 12 - 1 = 211 = 100 + 111. The tolerance of 2 on the
            // sum allows the middle to be one pixel off.
            EXPECT_NEAR(first + last, 2 * lineTop + lineHeight - 1, 2) << "badge " << i << " beside its count";
        }
    }

    // Gives the markup as it was set, before layout, so tags and figures can be compared exactly.
    std::string resultsMarkup() const { return view->resultsText->source->toUtf8(); }

    // The title in font 4 and its sign (a 10 x 10 block in the fixture) are
    // centred together on the panel, a blank apart: answers the x where the
    // sign is drawn.
    int expectTitleAndSignCentred(const std::string& title, int y, int signY, int frame)
    {
        ScreenCanvas::setFont(4);
        int tw = ScreenCanvas::stringWidth(zdr::lang::ZString::fromUtf8(title));
        int gap = ScreenCanvas::stringWidth(ZStringPtr(L" "));
        int signX = ((240 - (tw + gap + 10)) >> 1) + tw + gap;
        int inkLeft = -1;
        int inkRight = -1;
        for (int x = 0; x < 240; x++) {
            for (int row = std::min(y - 8, signY); row < std::max(y + 8, signY + 10); row++) {
                std::uint16_t p = pixel(x, row);
                if (p == rgb565(colour::FONT[4]) || p == rgb565(colour::sign(frame))) {
                    inkLeft = inkLeft < 0 ? x : inkLeft;
                    inkRight = x;
                }
            }
        }
        EXPECT_EQ(rgb565(colour::sign(frame)), pixel(signX + 5, signY + 5)) << "the sign a blank after the title";
        EXPECT_GE(inkLeft, 0);
        EXPECT_NEAR(inkLeft + inkRight, 239, 4) << "title and sign from " << inkLeft << " to " << inkRight;
        return signX;
    }
};

TEST_F(ResultsPanels, LevelPassedPanelWithFiguresSignAndBadges)
{
    logic->newGame();
    playLevel(0, true);
    ASSERT_EQ(GameLogic::PLAY_LEVEL_FINISHED, logic->nextPlayState);
    view->paintPlay(g, GameView::STATE_LEVEL_PASSED);
    savePng("results_level_passed_240x320");

    EXPECT_EQ(1, view->resultsPrepared);
    EXPECT_EQ(150, view->panelWidth);
    EXPECT_EQ(240, view->playImage->getWidth());
    EXPECT_EQ(rgb565(colour::RESULTS_BACK), pixel(3, 160));
    EXPECT_EQ(rgb565(colour::PANEL), pixel(120 - 74, 160 + 99));

    int points = logic->total + logic->levelPoints + logic->levelBonus;
    std::string expected = "<BR><BR><ALIGN ALIGN=LEFT>POINTS<ALIGN ALIGN=RIGHT>" + std::to_string(logic->levelPoints) +
                           "<BR><ALIGN ALIGN=LEFT>BONUS<ALIGN ALIGN=RIGHT>" + std::to_string(logic->levelBonus) +
                           "<BR><FONT FACE=%FONT_MENU_RED%><ALIGN ALIGN=LEFT>TOTAL<ALIGN ALIGN=RIGHT>" +
                           std::to_string(points) + "<BR><FONT FACE=%FONT_MENU%>" +
                           "<ALIGN ALIGN=LEFT><ALIGN ALIGN=RIGHT>7<BR>" +
                           "<ALIGN ALIGN=LEFT><ALIGN ALIGN=RIGHT>0<BR>" + "<ALIGN ALIGN=LEFT><ALIGN ALIGN=RIGHT>0<BR>";
    EXPECT_EQ(expected, resultsMarkup());

    // title "LEVEL 1-1" in font 4 at y = (H - 8 fh4) / 2, centred with its sign
    ScreenCanvas::setFont(4);
    int y = (320 - 8 * ScreenCanvas::getFontHeight()) >> 1;
    int signY = y + 10 / 5 - (10 >> 1);
    int signX = expectTitleAndSignCentred("LEVEL 1-1", y, signY, 0);
    // the text's figures are drawn in the panel's column (font 0 and 4)
    int drawn = 0;
    for (int row = y; row < y + 60; row++) {
        for (int x = 70; x < 170; x++) {
            drawn += pixel(x, row) == rgb565(colour::FONT[0]) ? 1 : 0;
        }
    }
    EXPECT_GT(drawn, 0);
    expectBadges(y);

    // the sign: frames 0, 1, 2, then it stays on its last frame
    for (int frame = 1; frame < 5; frame++) {
        view->paintPlay(g, GameView::STATE_LEVEL_PASSED);
        EXPECT_EQ(rgb565(colour::sign(std::min(frame, 2))), pixel(signX + 5, signY + 5)) << "paint " << frame;
    }
    EXPECT_EQ(2, view->signFrame);
}

// The panel's pictures are prepared a piece per frame of the wait after the
// last answer (states 8 to 10); the panel then composes exactly as one
// prepared at once, and a set of signs prepared for another end is not used.
TEST_F(ResultsPanels, PanelPreparedOverTheEndWaitComposesTheSame)
{
    auto screenPixels = [this] {
        std::vector<std::uint16_t> out;
        for (int y = 0; y < 320; y++) {
            for (int x = 0; x < 240; x++) {
                out.push_back(pixel(x, y));
            }
        }
        return out;
    };
    logic->newGame();
    playLevel(0, true);
    view->paintPlay(g, GameView::STATE_LEVEL_PASSED);
    const std::vector<std::uint16_t> atOnce = screenPixels();

    const struct {
        int wait;
        int shown;
        bool preparedSignsUsed;
    } cases[] = {
        {GameView::STATE_LEVEL_END, GameView::STATE_LEVEL_PASSED, true},
        {GameView::STATE_FAILED_END, GameView::STATE_GAME_OVER, true},
        {GameView::STATE_COMPLETE_END, GameView::STATE_GAME_COMPLETED, true},
        {GameView::STATE_LEVEL_END, GameView::STATE_GAME_OVER, false},
    };
    for (const auto& c : cases) {
        logic->newGame();
        playLevel(0, true);
        for (int frame = 0; frame < 5; frame++) {
            view->paintPlay(g, c.wait);
        }
        EXPECT_FALSE(view->prepareResultsStep(c.wait)) << "every piece was prepared over the wait";
        gamelib::ImageManagerPtr signs = view->resultsSigns;
        ASSERT_FALSE(signs.isNull());
        view->paintPlay(g, c.shown);
        EXPECT_EQ(c.preparedSignsUsed, signs.get() == view->signImages.get()) << c.wait << " to " << c.shown;
        EXPECT_FALSE(view->resultsBackdrop.isStarted()) << "the pieces are handed over";
        if (c.shown == GameView::STATE_LEVEL_PASSED) {
            EXPECT_TRUE(screenPixels() == atOnce);
        }
        view->paintPlay(g, 0);
    }
}

// The level map follows a passed level: its shelves picture decodes over
// the end wait instead of in the tick that shows the map. Other ends go to
// the main menu and decode nothing.
TEST_F(ResultsPanels, LevelMapShelvesDecodeOverAPassedLevelsEndWait)
{
    for (int wait : {GameView::STATE_LEVEL_END, GameView::STATE_FAILED_END, GameView::STATE_COMPLETE_END}) {
        logic->newGame();
        view->releaseLevelMapImages();  // as a level's start does
        playLevel(0, true);
        for (int frame = 0; frame < 5; frame++) {
            view->paintPlay(g, wait);
        }
        EXPECT_EQ(wait == GameView::STATE_LEVEL_END, view->shelvesLoader.isStarted()) << wait;
    }
    view->loadShelves();
    EXPECT_FALSE(view->shelvesLoader.isStarted()) << "the decoded picture is taken";
    ASSERT_FALSE(view->shelvesImage.isNull());
    EXPECT_EQ(720, view->shelvesImage->getWidth());
    EXPECT_EQ(320, view->shelvesImage->getHeight());
}

TEST_F(ResultsPanels, NextLevelReplaysTheSignAndDrawsItsMapOnTheResultsBackground)
{
    logic->newGame();
    playLevel(0, true);
    view->paintPlay(g, GameView::STATE_LEVEL_PASSED);
    view->paintPlay(g, GameView::STATE_LEVEL_PASSED);
    ASSERT_EQ(2, view->signFrame);

    // state 3: the next level starts; any other state drops the panel
    logic->startLevel(1);
    logic->resultState = 0;
    view->prepareMapImage();
    view->paintPlay(g, GameView::STATE_LEVEL_START);
    EXPECT_EQ(0, view->resultsPrepared);
    EXPECT_EQ(0, view->signFrame);
    EXPECT_EQ(rgb565(colour::LAND), pixel(40, 60)) << "the map is drawn into the results background";

    playLevel(1, true);
    view->paintPlay(g, GameView::STATE_LEVEL_PASSED);
    EXPECT_EQ(1, view->signFrame) << "played again from its first frame";
    // Still 7 after two levels answered right, not 14: the counts belong to one level.
    EXPECT_NE(std::string::npos, resultsMarkup().find("<ALIGN ALIGN=RIGHT>7<BR>"));
}

TEST_F(ResultsPanels, GameOverCountsTheFailedLevel)
{
    logic->newGame();
    for (int level = 0; level < 3; level++) {
        playLevel(level, true);
        ASSERT_EQ(GameLogic::PLAY_LEVEL_FINISHED, logic->nextPlayState);
        logic->total += logic->levelPoints + logic->levelBonus;
    }
    playLevel(3, false);
    ASSERT_EQ(GameLogic::PLAY_LEVEL_FAILED, logic->nextPlayState);
    view->paintPlay(g, GameView::STATE_GAME_OVER);
    savePng("results_game_over_240x320");

    EXPECT_EQ(4, logic->levelsPlayed);
    int points = logic->total + logic->levelPoints + logic->levelBonus;
    std::string expected = "<BR><BR><ALIGN ALIGN=LEFT>LEVELS<ALIGN ALIGN=RIGHT>4<BR>"
                           "<ALIGN ALIGN=LEFT>POINTS<ALIGN ALIGN=RIGHT>" +
                           std::to_string(points) + "<BR><ALIGN ALIGN=LEFT>IQ<ALIGN ALIGN=RIGHT>" +
                           std::to_string(logic->rating) + "<BR>" + "<ALIGN ALIGN=LEFT><ALIGN ALIGN=RIGHT>" +
                           std::to_string(logic->rightCount) + "<BR>" + "<ALIGN ALIGN=LEFT><ALIGN ALIGN=RIGHT>" +
                           std::to_string(logic->almostCount) + "<BR>" + "<ALIGN ALIGN=LEFT><ALIGN ALIGN=RIGHT>" +
                           std::to_string(logic->wrongCount) + "<BR>";
    EXPECT_EQ(expected, resultsMarkup());
    EXPECT_EQ(0, logic->rightCount) << "counts of the failed level";
    EXPECT_EQ(7, logic->wrongCount);

    ScreenCanvas::setFont(0);
    int fh = ScreenCanvas::getFontHeight();
    int y = (320 - 8 * fh) >> 1;
    int title = 0;
    for (int x = 80; x < 160; x++) {
        title += pixel(x, y) == rgb565(colour::FONT[4]) ? 1 : 0;
    }
    EXPECT_GT(title, 20) << "the title in font 4";
    expectBadges(y);
    // the game-over sign a blank after the title, the two centred together
    expectTitleAndSignCentred("GAME OVER", y, y - 5 + 2, 0);
}

TEST_F(ResultsPanels, GameCompletedAfterTheLastLevel)
{
    logic->newGame();
    // Level 20 is the last one, counted from 0. It is started directly, so the panel reports 1
    // level played: it shows how many were played, not the level's number.
    playLevel(20, true);
    ASSERT_EQ(GameLogic::PLAY_GAME_COMPLETED, logic->nextPlayState);
    view->paintPlay(g, GameLogic::PLAY_GAME_COMPLETED);
    view->paintPlay(g, GameView::STATE_GAME_COMPLETED);
    savePng("results_game_complete_240x320");
    EXPECT_EQ(1, view->resultsPrepared);
    EXPECT_NE(std::string::npos, resultsMarkup().find("<ALIGN ALIGN=LEFT>LEVELS<ALIGN ALIGN=RIGHT>1<BR>"));
    EXPECT_EQ(rgb565(colour::RESULTS_BACK), pixel(3, 3));
}

TEST_F(ResultsPanels, OtherStatesLeaveTheResultsTextAlone)
{
    logic->newGame();
    // A marker text that no panel produces, so that any rewrite by the states below would show.
    view->resultsText->setText(ZStringPtr(L"kept"));
    for (int state : {0, 3, 7, 11, 13, 14}) {
        view->buildResultsText(state);
        EXPECT_EQ("kept", resultsMarkup()) << "state " << state;
    }
}

class MissingPanel : public playtest::PlayTest {
protected:
    MissingPanel()
        : PlayTest("results_missing", playtest::optionsWith(&playtest::Options::resultsBackground, false))
    {
    }
};

TEST_F(MissingPanel, MissingBackgroundThrowsAndLeavesThePanelUnprepared)
{
    startLevel(0);
    EXPECT_ZTHROW(view->paintPlay(g, GameView::STATE_LEVEL_PASSED), zdr::lang::ZExceptionBase::NullPointerException);
    // The flag stays 0 when preparing fails, so a later paint does not take a half-made panel for
    // a finished one.
    EXPECT_EQ(0, view->resultsPrepared);
}

}  // namespace
