// The play screen at each state the painter tells apart, with the rules put
// into that state by their own calls, on the fixture data set at 240 x 320.
#include "PlayFixture.h"

#include "GUIText.h"

using playtest::rgb565;
namespace colour = playtest::colour;
using quorvia::GameLogic;
using quorvia::GameView;

namespace {

const int MAP_X = 7;   // (240 - 225) >> 1
// The integer sum is 20 + 320 - 225 - 60 - 16 = 39, halved to 19 and added to 16, which gives 35.
// The pixel positions on the map below are all counted from this corner, so a change of layout has
// to be made here first.
const int MAP_Y = 35;  // 16 + ((60 / 3 + 320 - 225 - 60 - 16) >> 1)
const int CELL = 75;

// top-left pixel of segment s (1 to 9) on the screen
int cellX(int s) { return MAP_X + ((s - 1) % 3) * CELL; }
// Segments run row by row: segment 6 is column 5 % 3 = 2 and row 5 / 3 = 1, so its corner is (157,
// 110). Pass 1 to 9 only; 0 would give column -1 and x = -68, left of the screen.
int cellY(int s) { return MAP_Y + ((s - 1) / 3) * CELL; }

class PlayStates : public playtest::PlayTest {
protected:
    PlayStates() : PlayTest("play_states") {}

    // the first stage answered right, the zoom run to its end and the
    // zoomed map prepared, as the controller's states 12, 11 and 0 do
    void zoomIntoRightSegment()
    {
        int s = rightSegment();
        // The cursor is put on the segment before it is chosen, so the cursor frame marks the
        // choice in the paints that follow.
        logic->cursor = s;
        logic->choose(s);
        ASSERT_EQ(GameLogic::RESULT_ZOOM, logic->resultState);
        ASSERT_EQ(GameLogic::PLAY_ZOOM, logic->nextPlayState);
        view->startZoom(200);
        // Four steps reach the full width from any segment. With a zoomStep of 30 the centre
        // segment grows by 60 a step (75, 135, 195, then the limit of 222), the others by 120.
        for (int tick = 0; tick < 4; tick++) {
            view->stepZoom();
        }
        // Cleared so that the paints after this show an open question on the zoomed map and not a
        // result that is still pending.
        logic->resultState = 0;
        view->prepareMapImage();
    }
};

TEST_F(PlayStates, QuestionShowsMapGridBorderBarsAndCorner)
{
    startLevel(0);
    view->paintPlay(g, 0);
    savePng("play_question_240x320");

    EXPECT_EQ(playtest::MAP_SIDE, view->mapSide);
    EXPECT_EQ(MAP_X, view->mapX);
    EXPECT_EQ(MAP_Y, view->mapY);
    // map, and the sea through its lake
    EXPECT_EQ(rgb565(colour::LAND), pixel(MAP_X + 30, MAP_Y + 30));
    EXPECT_EQ(rgb565(colour::SEA), pixel(MAP_X + 110, MAP_Y + 110));
    // outside the map square: the menu backdrop
    EXPECT_EQ(rgb565(colour::BACK_MENU), pixel(120, MAP_Y - 3));
    // grid lines and outline
    EXPECT_EQ(rgb565(GameView::COLOUR_GRID), pixel(MAP_X + 10, MAP_Y + CELL - 1));
    // The inner grid lines lie on the last pixel column and row of a cell, here x = 7 + 74 = 81,
    // while the outline checked next lies on the map's first row.
    EXPECT_EQ(rgb565(GameView::COLOUR_GRID), pixel(MAP_X + CELL - 1, MAP_Y + 10));
    EXPECT_EQ(rgb565(GameView::COLOUR_GRID), pixel(MAP_X + 40, MAP_Y));
    // border strips, half off the screen, the top strip and its corner
    EXPECT_EQ(rgb565(colour::LEFT_STRIP), pixel(1, 150));
    EXPECT_EQ(rgb565(colour::RIGHT_STRIP), pixel(238, 150));
    EXPECT_EQ(rgb565(colour::TOP_LEFT), pixel(2, 2));
    EXPECT_EQ(rgb565(colour::TOP_STRIP), pixel(200, 14));
    // segment numbers: the first column kept clear of the left strip
    EXPECT_EQ(rgb565(colour::number(0)), pixel(4 + 1, MAP_Y + 1));
    EXPECT_EQ(rgb565(colour::number(1)), pixel(MAP_X + CELL + 1, MAP_Y + 1));
    // The colour index is the segment less one, so number(8) belongs to segment 9, whose corner is
    // (157, 185).
    EXPECT_EQ(rgb565(colour::number(8)), pixel(MAP_X + 2 * CELL + 1, MAP_Y + 2 * CELL + 1));
    // top bar with the score "0" in font 3 at its middle
    EXPECT_EQ(rgb565(colour::TOP_BAR), pixel(62, 2));
    EXPECT_EQ(rgb565(colour::FONT[3]), pixel(120, 8));
    // question bar (frame 0) with the question text in font 1
    EXPECT_EQ(rgb565(colour::BAR), pixel(3, 318));
    // Only the presence of the text is asked here; its place in the bar is measured by
    // QuestionTextIsCentredInTheBarOnEveryLine.
    EXPECT_GT(count(colour::FONT[1]), 0);
    // the normal-mode corner, no pause corner without a touch screen
    EXPECT_EQ(rgb565(colour::NORMAL_CORNER), pixel(236, 5));
    EXPECT_EQ(0, count(colour::PAUSE_CORNER));
    EXPECT_EQ(0, count(GameView::COLOUR_CURSOR));
}

TEST_F(PlayStates, QuestionBarAnimatesAndScoreFollowsTheRules)
{
    startLevel(0);
    view->paintPlay(g, 0);
    // questionBarFrame holds the frame the next paint will draw: after frame 0 is drawn it is 1,
    // and after the second frame it wraps to 0.
    EXPECT_EQ(1, view->questionBarFrame);
    view->paintPlay(g, 0);
    EXPECT_EQ(rgb565(colour::BAR_2), pixel(3, 318));
    EXPECT_EQ(0, view->questionBarFrame);
    EXPECT_EQ(playtest::BAR_HEIGHT, view->questionBarHeight);

    int wide = count(colour::FONT[3]);
    // The score on the bar is the sum of both fields, 1200 + 34 = 1234. Its ink is compared with
    // that of the single "0" counted before, so the first count has to be taken before these
    // fields change.
    logic->total = 1200;
    logic->levelPoints = 34;
    view->paintPlay(g, 0);
    EXPECT_GT(count(colour::FONT[3]), 3 * wide) << "four digits of 1234 against one of 0";
}

// The question's text is looked up once per question and table: the frames
// of one question draw it without the table, a new table of texts (another
// language) is read again.
TEST_F(PlayStates, QuestionTextIsLookedUpOncePerQuestionAndTable)
{
    startLevel(0);
    // The texts are keyed by the question's number counted from 1, written as a decimal string:
    // question 0 has the key "1".
    const int number = logic->currentQuestion + 1;
    view->paintPlay(g, 0);
    const int drawn = count(colour::FONT[1]);
    ASSERT_GT(drawn, 0);
    zdr::lang::ZStringPtr key = zdr::lang::ZStringPtr(L"") + number;
    // With its entry gone, a second lookup would yield the key itself, as the last check of this
    // test shows for a missing text, and the ink count would change.
    strings->table->remove(key);
    view->paintPlay(g, 0);
    EXPECT_EQ(drawn, count(colour::FONT[1])) << "the text of the first frame is kept";

    // A new table object is what makes the view read again; the change made inside the old table
    // above went unnoticed.
    strings->table = new zdr::util::ZHashtable();
    strings->table->put(key, zdr::lang::ZStringPtr(L"Q"));
    view->paintPlay(g, 0);
    EXPECT_LT(count(colour::FONT[1]), drawn) << "the new table's shorter text";
    EXPECT_EQ("Q", view->questionText(number)->toUtf8());
    EXPECT_EQ(std::to_string(number + 1), view->questionText(number + 1)->toUtf8()) << "another question: its key";
}

// The question stands centred in the bar's text box (40 pixels from y 270)
// however many lines of font 1 (8 pixels) it takes: one line, lines cut at
// blanks, or a word too wide to cut.
TEST_F(PlayStates, QuestionTextIsCentredInTheBarOnEveryLine)
{
    struct Case {
        const wchar_t* text;
        int lines;
    };
    // The last text has no blank to cut at, so it stays on one line although it is wider than the
    // box.
    const Case cases[] = {
        {L"Where is it", 1},
        {L"Which of these countries lies between the two rivers", 2},
        {L"Which of these countries lies between the two great rivers of the north and the sea", 3},
        {L"Whichofthesecountrieslieswestofthetworivers", 1},
    };
    startLevel(0);
    const int number = logic->currentQuestion + 1;
    zdr::lang::ZStringPtr key = zdr::lang::ZStringPtr(L"") + number;
    const std::uint16_t ink = rgb565(colour::FONT[1]);
    for (const Case& c : cases) {
        // Each case needs a table of its own, because the view keeps the text it has read for the
        // same question and table.
        strings->table = new zdr::util::ZHashtable();
        strings->table->put(key, zdr::lang::ZStringPtr(c.text));
        view->paintPlay(g, 0);
        int first = -1;
        int last = -1;
        // Finds the top and bottom rows with ink. The break leaves only the scan of the current
        // row, so last moves on to the lowest row found, and -1 means that no ink was seen.
        for (int y = 320 - playtest::BAR_HEIGHT; y < 320; y++) {
            for (int x = 0; x < 240; x++) {
                if (pixel(x, y) == ink) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
            }
        }
        const std::string text = zdr::lang::ZStringPtr(c.text)->toUtf8();
        ASSERT_GE(first, 0) << text;
        // Two lines give 16 rows of ink, say 282 to 297. That leaves 282 - 270 = 12 pixels above
        // and 310 - 298 = 12 below, which the next check compares.
        EXPECT_EQ(8 * c.lines, last + 1 - first) << text;
        EXPECT_EQ(first - 270, 310 - (last + 1)) << text;
        // The text's length is part of the name because two cases have one line and would
        // otherwise write to the same picture.
        savePng("play_question_bar_" + std::to_string(c.lines) + "_" + std::to_string(text.size()));
    }
}

TEST_F(PlayStates, KeyboardCursorIsFramedOnEveryFrameAndInThePreparedMap)
{
    startLevel(0);
    logic->cursor = 5;
    view->paintPlay(g, 6);
    savePng("play_cursor_240x320");
    EXPECT_TRUE(framed(5, GameView::COLOUR_CURSOR));
    // The frame straddles the cell's edge from one pixel outside to one inside, so offset 1 is its
    // last pixel and offset 2 already shows the map.
    EXPECT_EQ(rgb565(GameView::COLOUR_CURSOR), pixel(cellX(5) + 1, cellY(5) + 1));
    EXPECT_NE(rgb565(GameView::COLOUR_CURSOR), pixel(cellX(5) + 2, cellY(5) + 10)) << "three pixels thick";

    // prepared with the cursor set, the frame is in playImage too
    view->prepareMapImage();
    // With the cursor cleared after the preparation, a frame seen in the next paint can only come
    // from the prepared picture.
    logic->cursor = 0;
    view->paintPlay(g, 0);
    EXPECT_TRUE(framed(5, GameView::COLOUR_CURSOR));
}

TEST_F(PlayStates, ZoomRectangleGrowsFromTheChosenSegment)
{
    startLevel(0);
    int s = rightSegment();
    logic->cursor = s;
    logic->choose(s);
    ASSERT_EQ(GameLogic::RESULT_ZOOM, logic->resultState);
    view->startZoom(200);
    // 42 * 75 = 3150, divided by 200 gives 15 with the remainder dropped, doubled to 30.
    // Multiplying first matters: 42 / 200 would be 0 in integers.
    EXPECT_EQ(2 * ((42 * CELL) / 200), view->zoomStep);
    EXPECT_EQ(cellX(s), view->zoomX);
    EXPECT_EQ(CELL, view->zoomWidth);
    view->paintPlay(g, GameView::STATE_ZOOM);
    savePng("play_zoom_start_240x320");
    EXPECT_EQ(0, pixel(view->zoomX, view->zoomY + 20));
    EXPECT_EQ(0, pixel(view->zoomX + 20, view->zoomY));

    view->stepZoom();
    view->paintPlay(g, GameView::STATE_ZOOM);
    savePng("play_zoom_step_240x320");
    // From the centre each side moves by one zoomStep, from any other segment by two. One step
    // thus gives a width of 75 + 60 = 135 or 75 + 120 = 195, both under the limit of 222.
    int d = s == 5 ? view->zoomStep : 2 * view->zoomStep;
    EXPECT_EQ(std::min(CELL + 2 * d, playtest::MAP_SIDE - 3), view->zoomWidth);
    EXPECT_GE(view->zoomX, MAP_X);
    EXPECT_GE(view->zoomY, MAP_Y);
    // the zoom clips to the map square: nothing black above it
    for (int x = 0; x < 240; x++) {
        EXPECT_NE(0, pixel(x, MAP_Y - 2)) << x;
    }
}

TEST_F(PlayStates, ZoomEdgesFromTheCentreAndFromACorner)
{
    // The left edge moves out by 32 a step from segment 5 and by 64 from 1 and 9, but stops at
    // MAP_X + 1. Segment 1 would reach 7 - 64 = -57 and is held at 8; segment 9 goes from 157 to
    // 93 and then to 29. The width stops at MAP_SIDE - 3.
    struct Case {
        int segment;
        int steps;  // with zoomStep 32
        int width;
        int x;
    } cases[] = {{5, 1, CELL + 64, MAP_X + CELL - 32},
                 {1, 1, CELL + 128, MAP_X + 1},
                 {9, 1, CELL + 128, MAP_X + 2 * CELL - 64},
                 {9, 2, playtest::MAP_SIDE - 3, MAP_X + 2 * CELL - 128},
                 {5, 3, playtest::MAP_SIDE - 3, MAP_X + 1}};
    startLevel(0);
    for (const Case& c : cases) {
        // Setting the segment directly lets each case start from a chosen cell without a question
        // that has its answer there.
        logic->zoomSegment = c.segment;
        view->startZoom(200);
        // Has to follow startZoom, which works out a step of its own (30 for an argument of 200).
        view->zoomStep = 32;
        for (int i = 0; i < c.steps; i++) {
            view->stepZoom();
        }
        EXPECT_EQ(c.width, view->zoomWidth) << "segment " << c.segment;
        EXPECT_EQ(c.x, view->zoomX) << "segment " << c.segment;
    }
}

TEST_F(PlayStates, RightAnswerBlinksGreenAndShowsTheMarker)
{
    startLevel(0);
    zoomIntoRightSegment();
    int zoomed = logic->zoomSegment;
    view->paintPlay(g, 0);
    EXPECT_EQ(rgb565(colour::zoomLand(zoomed)), pixel(MAP_X + 30, MAP_Y + 30)) << "the zoomed map";

    // Asked again after the zoom, this is the right segment within the zoomed map, not the one
    // chosen first.
    int sub = rightSegment();
    logic->cursor = sub;
    logic->choose(sub);
    ASSERT_EQ(GameLogic::RESULT_RIGHT, logic->resultState);
    // blink 1 is the lit phase, in which the coloured result frame is drawn; with 0 only the
    // cursor's frame remains.
    view->blink = 1;
    view->paintPlay(g, GameLogic::PLAY_NEXT_QUESTION);
    savePng("play_right_blink_240x320");
    EXPECT_TRUE(framed(sub, GameView::COLOUR_RIGHT));

    gamelib::GUIPoint p;
    ASSERT_TRUE(logic->getAnswerPoint(p));
    // The answer point counts 480 units to the map's side: p.x = 240 lands on 7 + 225 * 240 / 480
    // = 7 + 112 = 119.
    int mx = MAP_X + playtest::MAP_SIDE * p.x / 480;
    int my = MAP_Y + playtest::MAP_SIDE * p.y / 480;
    // Paints without a result switch between the two marker sets, so the expected colour is taken
    // from the toggle and not fixed.
    std::uint32_t marker = view->markerToggle == 0 ? colour::MARKER : colour::MARKER_2;
    // marker frame 0 was drawn: 6 x 6 centred on the point; the next frame is due
    EXPECT_EQ(rgb565(marker), pixel(mx, my));
    // Six pixels centred on the point run from mx - 3 to mx + 2, so this is the marker's top-left
    // pixel.
    EXPECT_EQ(rgb565(marker), pixel(mx - 3, my - 3));
    EXPECT_EQ(1, view->markerFrame);

    // the question bar shows the answered question's text, not the next one's
    EXPECT_GT(count(colour::FONT[1]), 0);

    view->blink = 0;
    view->paintPlay(g, GameLogic::PLAY_NEXT_QUESTION);
    savePng("play_right_dark_240x320");
    EXPECT_TRUE(framed(sub, GameView::COLOUR_CURSOR)) << "the dark frame of the choice stays";
    EXPECT_EQ(0, count(GameView::COLOUR_RIGHT));
    EXPECT_EQ(0, view->markerFrame) << "two-frame marker wraps";
}

TEST_F(PlayStates, WrongAnswerFramesTheRightSegmentInRed)
{
    startLevel(0);
    int wrong = wrongSegment();
    logic->cursor = wrong;
    logic->choose(wrong);
    ASSERT_EQ(GameLogic::RESULT_WRONG, logic->resultState);
    int right = logic->getRightSegment();
    // Segment 0 stands for no segment, and the frame check below needs a real one.
    ASSERT_NE(0, right);
    view->blink = 1;
    view->paintPlay(g, GameLogic::PLAY_NEXT_QUESTION);
    savePng("play_wrong_240x320");
    EXPECT_TRUE(framed(right, GameView::COLOUR_WRONG));
    EXPECT_TRUE(framed(wrong, GameView::COLOUR_CURSOR));

    gamelib::GUIPoint p;
    ASSERT_TRUE(logic->getAnswerPoint(p));
    std::uint32_t marker = view->markerToggle == 0 ? colour::MARKER : colour::MARKER_2;
    EXPECT_EQ(rgb565(marker), pixel(MAP_X + playtest::MAP_SIDE * p.x / 480, MAP_Y + playtest::MAP_SIDE * p.y / 480));

    view->blink = 0;
    view->paintPlay(g, GameLogic::PLAY_NEXT_QUESTION);
    EXPECT_EQ(0, count(GameView::COLOUR_WRONG));
}

TEST_F(PlayStates, MarkerSetAlternatesFromQuestionToQuestion)
{
    startLevel(0);
    view->paintPlay(g, 0);
    int toggleAtFirst = view->markerToggle;
    view->paintPlay(g, 0);
    // The set in use therefore depends on how many question paints came before the answer, not on
    // the question's number.
    EXPECT_NE(toggleAtFirst, view->markerToggle) << "flipped by every paint without a result";

    logic->choose(wrongSegment());
    int toggle = view->markerToggle;
    view->paintPlay(g, GameLogic::PLAY_NEXT_QUESTION);
    view->paintPlay(g, GameLogic::PLAY_NEXT_QUESTION);
    EXPECT_EQ(toggle, view->markerToggle) << "kept while the result shows";
}

TEST_F(PlayStates, TimeOutWithoutCursorDrawsNoFrameForSegmentZero)
{
    startLevel(0);
    logic->hardcore = true;
    logic->timeLeft = 0;
    // A choice of 0 is an answer without a segment. It counts as wrong, and lastChoice and cursor
    // both stay 0.
    logic->choose(0);
    ASSERT_EQ(GameLogic::RESULT_WRONG, logic->resultState);
    ASSERT_EQ(0, logic->lastChoice);
    ASSERT_EQ(0, logic->cursor);
    view->blink = 0;
    view->paintPlay(g, GameLogic::PLAY_NEXT_QUESTION);
    savePng("play_timeout_240x320");
    // A frame worked out for segment 0 would have its right edge at x = 7, within the screen, so a
    // stray one would show up in this count.
    EXPECT_EQ(0, count(GameView::COLOUR_CURSOR));
    view->blink = 1;
    view->paintPlay(g, GameLogic::PLAY_NEXT_QUESTION);
    EXPECT_TRUE(framed(logic->getRightSegment(), GameView::COLOUR_WRONG));
}

TEST_F(PlayStates, HardcoreCornerTimerDigitAndPauseCorner)
{
    startLevel(0);
    logic->hardcore = true;
    // The time is rounded up to steps of 2000 ms: (12000 + 1999) / 2000 = 6, so the digit is 6 and
    // its animation 6 + 6 = 12.
    logic->timeLeft = 12000;
    view->touchScreen = 1;
    view->paintPlay(g, 0);
    savePng("play_hardcore_240x320");
    EXPECT_EQ(rgb565(colour::digit(6)), pixel(235, 5)) << "6 + 13999 / 2000 = animation 12";
    EXPECT_EQ(rgb565(colour::PAUSE_CORNER), pixel(222, 5)) << "at W - width of animation 5";
    EXPECT_EQ(rgb565(colour::HARDCORE_CORNER), pixel(235, 14)) << "below the digit";
    EXPECT_EQ(0, count(colour::NORMAL_CORNER));
}

TEST(TimerDigit, StaysInsideTheDigitsThatExist)
{
    // The rows sit on the edges of the rounding and of the range 6 to 21: 2000 gives 7 but 2001
    // gives 8, and 31000 would give 22 and is held at 21. 1LL << 40 has to be limited before any
    // narrowing, as its low 32 bits are 0 and would read as no time left.
    struct Case {
        long long ms;
        int animation;
    } cases[] = {{12000, 12}, {2000, 7}, {2001, 8}, {1, 7}, {0, 6}, {-1, 6}, {-2500, 6},
                 {-100000, 6}, {30000, 21}, {31000, 21}, {45000, 21}, {1LL << 40, 21}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.animation, GameView::timerDigitAnimation(c.ms)) << c.ms << " ms";
    }
}

class AlmostState : public playtest::PlayTest {
protected:
    // The nearEdge option is switched on for this fixture alone, so that a choice beside the right
    // segment can count as almost right.
    AlmostState() : PlayTest("play_almost", playtest::optionsWith(&playtest::Options::nearEdge, true)) {}
};

TEST_F(AlmostState, AlmostAnswerFramesTheRightSubSegmentInYellow)
{
    startLevel(0);
    int s = rightSegment();
    logic->cursor = s;
    logic->choose(s);
    ASSERT_EQ(GameLogic::RESULT_ZOOM, logic->resultState);
    view->startZoom(200);
    // No zoom steps are run here: the zoomed map is prepared straight after startZoom, as only the
    // second answer matters.
    logic->resultState = 0;
    view->prepareMapImage();

    int right = rightSegment();
    // In the third column right + 1 would be the first cell of the next row and not a neighbour;
    // after 3 comes 4, at the left edge.
    ASSERT_NE(0, right % 3) << "a right neighbour exists";
    logic->cursor = right + 1;
    logic->choose(right + 1);
    ASSERT_EQ(GameLogic::RESULT_ALMOST, logic->resultState);
    view->blink = 1;
    view->paintPlay(g, GameLogic::PLAY_NEXT_QUESTION);
    savePng("play_almost_240x320");
    EXPECT_EQ(right, logic->getRightSegment());
    EXPECT_TRUE(framed(right, GameView::COLOUR_ALMOST));
    EXPECT_TRUE(framed(right + 1, GameView::COLOUR_CURSOR));
}

class EmptyStrip : public playtest::PlayTest {
protected:
    EmptyStrip()
        : PlayTest("play_empty_strip", playtest::optionsWith(&playtest::Options::emptyBorderStrip, true))
    {
    }
};

TEST_F(EmptyStrip, StripOfNoSizeIsSkipped)
{
    startLevel(0);
    view->paintPlay(g, 0);
    // Confirms that the strip really has no width, so the missing colour below comes from skipping
    // it.
    EXPECT_EQ(0, view->gameImages->getAnimationWidth(1));
    EXPECT_EQ(0, count(colour::LEFT_STRIP));
    EXPECT_EQ(rgb565(colour::RIGHT_STRIP), pixel(238, 150)) << "the other strips are drawn";
}

}  // namespace

// A pin whose point lies at the map's left or right edge is drawn on the
// map as a whole, its middle as near the point as that allows.
TEST_F(PlayStates, PinNearAMapEdgeStaysOnTheMap)
{
    struct Case {
        const char* name;
        int x;  // of the answer, in map units (three times 480 to the map's side)
        int drawnMiddle;
    };
    // The pin is 6 pixels wide, so its middle stays 3 from either edge: x = 0 maps to 7 and is
    // drawn at 10, x = 1439 maps to 231 and is drawn at 229. The inside case stays on its own
    // point, 119.
    const Case cases[] = {
        {"left edge", 0, MAP_X + 3},
        {"right edge", 3 * 480 - 1, MAP_X + playtest::MAP_SIDE - 3},
        {"inside", 3 * 240, MAP_X + playtest::MAP_SIDE * 240 / 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startLevel(0);
        quorvia::Question* q = logic->questionAt(logic->currentQuestion);
        // All answers of the question get the same x, so the point lies there whichever of them is
        // used.
        for (int i = 0; i < q->answers->length; i++) {
            q->answerAt(i)->x = c.x;
        }
        // A wrong first answer gives its result without a zoom, so the whole map is on show and
        // 1440 units span its side.
        logic->choose(wrongSegment());
        ASSERT_EQ(GameLogic::RESULT_WRONG, logic->resultState);
        // The paint of the case before moved the marker on to its other frame; the widths expected
        // here are those of frame 0.
        view->markerFrame = 0;
        view->paintPlay(g, GameLogic::PLAY_NEXT_QUESTION);
        std::uint16_t marker = rgb565(view->markerToggle == 0 ? colour::MARKER : colour::MARKER_2);
        int left = -1;
        int right = -1;
        // Columns are walked from left to right, so the first hit is the pin's left edge and the
        // last one its right edge.
        for (int x = 0; x < 240; x++) {
            for (int y = MAP_Y; y < MAP_Y + playtest::MAP_SIDE; y++) {
                if (pixel(x, y) == marker) {
                    left = left < 0 ? x : left;
                    right = x;
                }
            }
        }
        ASSERT_GE(left, 0) << "no pin drawn";
        EXPECT_GE(left, MAP_X) << "the pin runs off the map's left edge";
        EXPECT_LT(right, MAP_X + playtest::MAP_SIDE) << "the pin runs off the map's right edge";
        // Comparing doubled middles avoids halves. An even width has no middle pixel: columns 7 to
        // 12 add up to 19 against 2 * 10, hence the tolerance of 1.
        EXPECT_NEAR(left + right, 2 * c.drawnMiddle, 1);
    }
}
