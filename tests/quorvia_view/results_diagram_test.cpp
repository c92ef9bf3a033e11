// The progress diagram: axes, scales, tour bands, the three reference
// curves of "diagram.dat", the player's curve from the rules and the legend.
#include "PlayFixture.h"

#include "Z7zipInputStream.h"
#include "ZStringArray.h"
#include "ZTestSupport.h"

using playtest::rgb565;
namespace colour = playtest::colour;
using gamelib::GameLib;
using gamelib::ScreenCanvas;
using quorvia::GameLogic;
using quorvia::GameView;
using zdr::lang::ZStringArray;
using zdr::lang::ZStringArrayPtr;
using zdr::lang::ZStringPtr;

namespace {

// 240 x 320: x0 30, x1 210, y0 64, y1 214, sx 15, sy 18; curves from x0 + 3
const int X0 = 30;
const int Y0 = 64;
const int Y1 = 214;
const int SX = 15;
const int CURVE_X = X0 + 3;
// three lines from x - 6 to x - 30 - 6
const int LEGEND_LINE_PIXELS = 3 * ((240 >> 3) + 1);

const std::uint32_t BEGINNER = 0x7A03E9;
const std::uint32_t ADVANCED = 0xE72829;
const std::uint32_t EXPERT = 0xF46F03;
const std::uint32_t PLAYER = 0x0ED511;
const std::uint32_t BANDS = 0xF9CF86;

int curveY(int v) { return Y1 - std::max(v - 20, 0) * 18 / 10; }

class Diagram : public playtest::PlayTest {
protected:
    Diagram() : PlayTest("results_diagram") {}

    void playLevelRight(int n)
    {
        logic->startLevel(n);
        logic->resultState = 0;
        for (int asked = 0; asked < GameLogic::QUESTIONS_PER_LEVEL; asked++) {
            logic->choose(rightSegment());
            if (logic->nextPlayState == GameLogic::PLAY_ZOOM) {
                logic->choose(rightSegment());
            }
        }
    }
};

TEST_F(Diagram, FirstGameShowsTheReferenceCurvesAndNoPlayerCurve)
{
    logic->newGame();
    view->menuBackground = GameLib::openImage(ZStringPtr(L"img/back_menu"));
    ASSERT_EQ("", logic->getDiagramString(false)->toUtf8());
    view->paintPlay(g, GameView::STATE_DIAGRAM_IQ);
    savePng("results_diagram_empty_240x320");

    EXPECT_EQ(rgb565(colour::BACK_MENU), pixel(2, 2));
    // axes, three pixels thick
    EXPECT_EQ(0, pixel(X0 + 2, 150));
    EXPECT_EQ(0, pixel(150, Y1 + 2));
    // tour bands and their outlines
    EXPECT_EQ(rgb565(BANDS), pixel(CURVE_X + 5, 114));
    EXPECT_EQ(0, pixel(CURVE_X + 3 * SX, 100));
    EXPECT_EQ(0, pixel(CURVE_X + 7 * SX, 100));
    // "beginner": 100 at point 7 reaches y0 + 6 (150 is no multiple of 8)
    EXPECT_EQ(rgb565(BEGINNER), pixel(CURVE_X + 7 * SX, curveY(100)));
    EXPECT_EQ(rgb565(BEGINNER), pixel(CURVE_X + 7 * SX - 1, curveY(100))) << "two pixels wide";
    // 20 and 10 lie on the axis, which is drawn again over the curves
    EXPECT_EQ(0, pixel(CURVE_X + 8 * SX, Y1));
    EXPECT_EQ(0, pixel(CURVE_X + 9 * SX, Y1));
    // "advanced": two points, one line
    EXPECT_EQ(rgb565(ADVANCED), pixel(CURVE_X + SX, curveY(50)));
    // "expert" has one value: no line, only its legend line
    int legend = count(EXPERT);
    EXPECT_GE(legend, LEGEND_LINE_PIXELS - 3);
    EXPECT_LE(legend, LEGEND_LINE_PIXELS);
    EXPECT_EQ(legend, count(PLAYER)) << "legend only, no player curve";
    // title in font 5, scale labels in font 2, band labels in font 1
    EXPECT_GT(count(colour::FONT[5]), 0);
    EXPECT_GT(count(colour::FONT[2]), 0);
    EXPECT_GT(count(colour::FONT[1]), 0);
    EXPECT_EQ(2, ScreenCanvas::currentFont) << "font 2 stays selected";
}

TEST_F(Diagram, PlayerCurveFollowsTheLastScores)
{
    logic->newGame();
    playLevelRight(0);
    playLevelRight(1);
    std::string values = logic->getDiagramString(false)->toUtf8();
    ASSERT_NE(std::string::npos, values.find(';')) << values;
    view->paintPlay(g, GameView::STATE_DIAGRAM);
    savePng("results_diagram_player_240x320");
    EXPECT_GE(count(PLAYER), count(EXPERT) + SX) << "a line over one step of the scale";

    int first = std::stoi(values.substr(0, values.find(';')));
    ASSERT_GT(first, 20);
    EXPECT_EQ(rgb565(PLAYER), pixel(CURVE_X, curveY(first))) << "the player's curve is drawn last of the curves";
}

// "diagram.dat" is read on the first diagram only: with the resources
// closed the next frames draw the same.
TEST_F(Diagram, ReferenceCurvesAreReadOnce)
{
    logic->newGame();
    view->menuBackground = GameLib::openImage(ZStringPtr(L"img/back_menu"));
    view->paintPlay(g, GameView::STATE_DIAGRAM);
    const int curves[] = {count(BEGINNER), count(ADVANCED), count(EXPERT)};
    ASSERT_GT(curves[0], LEGEND_LINE_PIXELS);
    zdr::io::Z7zipInputStream::closeArchive();
    view->paintPlay(g, GameView::STATE_DIAGRAM);
    EXPECT_EQ(curves[0], count(BEGINNER));
    EXPECT_EQ(curves[1], count(ADVANCED));
    EXPECT_EQ(curves[2], count(EXPERT));
}

TEST_F(Diagram, ListPieceThatIsNoNumberThrows)
{
    ZStringArrayPtr values = new ZStringArray(3);
    values->set(0, ZStringPtr(L"30"));
    values->set(1, ZStringPtr(L""));
    values->set(2, ZStringPtr(L"40"));
    EXPECT_ZTHROW(view->paintDiagramCurve(g, values, BEGINNER, CURVE_X, Y1, SX, 18),
                  zdr::lang::ZExceptionBase::NumberFormatException);
}

TEST_F(Diagram, CurvePointsClampBelowTwentyAndScaleAbove)
{
    struct Case {
        const wchar_t* value;
        int y;
    } cases[] = {{L"0", Y1}, {L"20", Y1}, {L"21", Y1 - 1}, {L"25", Y1 - 9}, {L"100", Y1 - 144}, {L"120", Y1 - 180}};
    for (const Case& c : cases) {
        g->setColor(0xFFFFFF);
        g->fillRect(0, 0, 240, 320);
        ZStringArrayPtr values = new ZStringArray(2);
        values->set(0, ZStringPtr(c.value));
        values->set(1, ZStringPtr(c.value));
        view->paintDiagramCurve(g, values, BEGINNER, 50, Y1, 20, 18);
        EXPECT_EQ(rgb565(BEGINNER), pixel(60, c.y)) << "y " << c.y;
        EXPECT_EQ(rgb565(BEGINNER), pixel(49, c.y)) << "the shifted copy";
        EXPECT_NE(rgb565(BEGINNER), pixel(60, c.y - 1));
    }
}

}  // namespace
