/*
 * Exercises the on-screen keyboard: its grid layout, cursor, typing, taps, caret and finishing.
 * Most tests set a key or pointer state on the canvas, call the keyboard's update once and then
 * look at its fields; the last one sends keys through the canvas queue instead. The grid has no
 * rows until the first paint, so tests that move or tap in it paint first. Time stands still
 * unless a test advances it, which makes the tap delay and the caret's blinking exact.
 */
#include "AppFixture.h"

#include "VirtualKeyboard.h"

using namespace zdr::lang;
using apptest::TestClock;
using gamelib::ScreenCanvas;
using gamelib::VirtualKeyboard;
using gamelib::VirtualKeyboardPtr;

namespace {

// 0x55 is 85: 85 >> 3 = 10 for red and blue, 85 >> 2 = 21 for green, and 10 << 11 | 21 << 5 | 10 =
// 0x52AA.
const std::uint16_t FRAME = 0x52AA;  // 0x555555 in RGB565

class KeyboardTest : public ::testing::Test {
protected:
    TestClock clock{10000, 0};
    apptest::HostStandIn host{240, 320};
    apptest::AppFolder folder{"keyboard"};
    VirtualKeyboardPtr kb;

    void SetUp() override
    {
        ScreenCanvas::instance = new ScreenCanvas();
        apptest::writeSixFonts(folder.res());
        folder.open();
        ScreenCanvas::initFonts(ZStringPtr(L""));
        ScreenCanvas::resetKeys();
        ScreenCanvas::lastKeyCode = 0;
        kb = new VirtualKeyboard();
        kb->init(ZStringPtr());
    }
    void TearDown() override { ScreenCanvas::fonts = nullptr; }

    void paint()
    {
        ScreenCanvas::graphics->setColor(0xFFFFFF);
        ScreenCanvas::graphics->fillRect(0, 0, 239, 319);
        kb->paint(ScreenCanvas::graphics, zdr::microedition::lcdui::ZImagePtr());
    }
    // one key as the frame tick hands it over, then the keyboard's update
    void key(int code)
    {
        // Goes round the queue. The update has to run between press and release, while the key's
        // state is still set.
        ScreenCanvas::keyState(code, true);
        kb->update();
        ScreenCanvas::keyState(code, false);
    }
    void tap(int x, int y)
    {
        ScreenCanvas::instance->pointerPressed(x, y);
        kb->update();
        ScreenCanvas::instance->pointerReleased(x, y);
    }
    // the middle of cell (c, r) on the screen
    int cellX(int c) { return kb->gridX + c * kb->cellWidth + kb->cellWidth / 2; }
    int cellY(int r) { return kb->gridY + r * kb->cellHeight + kb->cellHeight / 2; }
    std::string text() { return kb->text->toUtf8(); }
};

}  // namespace

TEST_F(KeyboardTest, FirstPaintLaysTheGridOut)
{
    // With a 240 x 320 screen gridX is 57, textX 62 and topY 130; these are known before any
    // paint, unlike the rows.
    EXPECT_EQ((240 - 21 * 6) / 2, kb->gridX);
    EXPECT_EQ(kb->gridX + 5, kb->textX);
    EXPECT_EQ((320 - (20 + 40)) / 2, kb->topY);
    EXPECT_EQ(0, kb->rows);
    paint();
    EXPECT_EQ(5, kb->rows);
    EXPECT_EQ(6, kb->lastRowCells);
    EXPECT_EQ(kb->topY, kb->gridY);
    EXPECT_EQ(kb->topY - 8 - 3, kb->textY);
    EXPECT_EQ(126, kb->gridWidth);
    EXPECT_EQ(95, kb->gridHeight);
    // the frame of the selected cell
    EXPECT_EQ(FRAME, ScreenCanvas::graphics->getSurface()->pixel(kb->gridX + 2, kb->gridY + 4));
}

TEST_F(KeyboardTest, CursorMovesWrapInRowsAndColumns)
{
    paint();
    // The steps build on each other. selected is row * 6 + col: up from A at (0, 0) wraps to row
    // 4, cell 24. Letters take cells 0 to 25, OK is 28 and "<-" is 29.
    struct {
        int key;
        int col, row, selected;
    } steps[] = {
        {37, 5, 0, 5},     // left from A wraps to F
        {39, 0, 0, 0},     // right wraps back
        {38, 0, 4, 24},    // up from the top row: the last row (Y)
        {37, 5, 4, 29},    // left from Y: "<-"
        {39, 0, 4, 24},    // right from "<-" wraps to Y
        {40, 0, 0, 0},     // down from the last row wraps to the top
        {'2', 0, 4, 24},   // a digit types nothing and acts as its action (up)
    };
    for (auto& s : steps) {
        key(s.key);
        EXPECT_EQ(s.col, kb->col) << s.key;
        EXPECT_EQ(s.row, kb->row) << s.key;
        EXPECT_EQ(s.selected, kb->selected) << s.key;
    }
    // selected is left stale on purpose of the check: the move works from col and row and
    // recomputes it as 4 * 6 + 5 = 29.
    kb->col = 5;
    kb->row = 3;
    key(40);
    EXPECT_EQ(29, kb->selected) << "down from column 5 of row 3 reaches <-";
}

TEST_F(KeyboardTest, TypingLettersUpperCasedAndLimited)
{
    paint();
    key('a');
    key('B');
    key('-');
    key(' ');
    EXPECT_EQ("AB- ", text());
    // The limit is 9 characters. Four are there already, so five of the ten letters fit and the
    // rest are dropped.
    for (int i = 0; i < 10; i++) {
        key('z');
    }
    EXPECT_EQ("AB- ZZZZZ", text());
    EXPECT_EQ(9, kb->text->length());
    key(10001);
    EXPECT_EQ("AB- ZZZZ", text());
    key(8);
    EXPECT_EQ("AB- ZZZ", text());
    EXPECT_FALSE(kb->finished);
}

TEST_F(KeyboardTest, EnterFinishesOrFallsToFire)
{
    paint();
    kb->col = 2;
    kb->selected = 2;
    key(13);
    EXPECT_EQ("C", text()) << "empty text: Enter is fire and types the selected letter";
    EXPECT_FALSE(kb->finished);
    key(13);
    EXPECT_TRUE(kb->finished);
}

TEST_F(KeyboardTest, FireOnOkAndDelete)
{
    paint();
    kb->col = 4;
    kb->row = 4;
    kb->selected = 28;
    key(53);
    EXPECT_FALSE(kb->finished) << "OK with an empty text";
    kb->col = 0;
    kb->row = 0;
    kb->selected = 0;
    key(53);
    key(53);
    EXPECT_EQ("AA", text());
    kb->col = 5;
    kb->row = 4;
    // Setting col and row by hand does not update selected. Right wraps to cell 24 and left wraps
    // back, which brings selected to 29 before fire is pressed.
    key(39);
    key(37);
    EXPECT_EQ(29, kb->selected);
    key(53);
    EXPECT_EQ("A", text());
    key(10000);
    EXPECT_TRUE(kb->finished);
}

TEST_F(KeyboardTest, TapsChooseCellsNotTooQuickly)
{
    paint();
    TestClock::time += 300;
    tap(cellX(2), cellY(1));
    EXPECT_EQ(8, kb->selected);
    EXPECT_EQ("I", text());
    EXPECT_EQ(0, ScreenCanvas::keyStates.fire);
    TestClock::time += 150;
    tap(cellX(0), cellY(0));
    EXPECT_EQ("I", text()) << "150 ms after the last tap";
    // The delay counts from the last accepted tap, not from the ignored one: this tap comes 250 ms
    // after the first and 100 ms after the second, and it is taken.
    TestClock::time += 100;
    tap(cellX(0), cellY(0));
    EXPECT_EQ("IA", text());
    TestClock::time += 300;
    // The nearest points outside: one pixel left of the grid, and the first row below it, as gridY
    // + gridHeight is already past the last cell.
    tap(kb->gridX - 1, cellY(0));
    tap(cellX(0), kb->gridY + kb->gridHeight);
    EXPECT_EQ("IA", text()) << "taps outside the grid";
    TestClock::time += 300;
    tap(cellX(4), cellY(4));
    EXPECT_TRUE(kb->finished) << "a tap on OK";
}

TEST_F(KeyboardTest, KeysBeforeTheFirstPaintDoNotBreakTheLayout)
{
    key(37);
    key(38);
    key(37);
    EXPECT_EQ(0, kb->col);
    EXPECT_EQ(0, kb->row);
    EXPECT_EQ(0, kb->selected);
    TestClock::time += 300;
    // Once painted, the grid covers x 57 to 182 and y 130 to 224, so this same point would hit a
    // cell; with 0 rows it must select nothing.
    tap(120, 200);
    EXPECT_EQ(0, kb->selected) << "the grid is empty before the first paint";
    paint();
    EXPECT_EQ(5, kb->rows);
    key(37);
    EXPECT_EQ(5, kb->selected);
}

TEST_F(KeyboardTest, CaretBlinksEveryHalfSecond)
{
    kb->init(ZStringPtr(L"AB"));
    // "AB" is 9 wide; the caret stands one pixel after it at textY + fh - 4
    auto caretPixel = [&] {
        return ScreenCanvas::graphics->getSurface()->pixel(kb->textX + 9 + 1, kb->textY + 8 - 4);
    };
    paint();
    EXPECT_FALSE(kb->caretOn);
    EXPECT_NE(FRAME, caretPixel());
    TestClock::time += 501;
    paint();
    EXPECT_TRUE(kb->caretOn);
    EXPECT_EQ(FRAME, caretPixel());
    // The caret changes during a paint, once more than 500 ms have passed since its last change.
    // 400 ms is too early; the next 101 make 501 and turn it off.
    TestClock::time += 400;
    paint();
    EXPECT_TRUE(kb->caretOn);
    TestClock::time += 101;
    paint();
    EXPECT_FALSE(kb->caretOn);
}

TEST_F(KeyboardTest, InitKeepsTheSelectionAndTakesTheText)
{
    paint();
    key(39);
    kb->finished = true;
    // A new text clears finished but leaves the cursor where it was; a null text, as below, keeps
    // the current one.
    kb->init(ZStringPtr(L"NAME"));
    EXPECT_EQ("NAME", text());
    EXPECT_FALSE(kb->finished);
    EXPECT_EQ(1, kb->selected);
    kb->init(ZStringPtr());
    EXPECT_EQ("NAME", text());
}

// Keys as the canvas queues them, one event handed over per frame tick: a
// key's release is never typed, also when the press of the next key has set
// the any-key flag before the release is handed over.
TEST_F(KeyboardTest, ReleasesOfQueuedKeysTypeNothing)
{
    struct Case {
        const char* name;
        const char* start;
        std::vector<std::pair<int, bool>> events;  // (key, pressed), in order
        const char* typed;
    };
    const Case cases[] = {
        {"one letter after another", "", {{'h', true}, {'h', false}, {'o', true}, {'o', false}}, "HO"},
        {"a letter pressed twice", "", {{'h', true}, {'h', false}, {'h', true}, {'h', false}}, "HH"},
        {"backspace, then a letter", "AB", {{8, true}, {8, false}, {'c', true}, {'c', false}}, "AC"},
        {"rolled over: the next press before the release", "", {{'h', true}, {'o', true}, {'h', false}, {'o', false}},
         "HO"},
    };
    paint();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kb->text = ZString::fromUtf8(c.start);
        ScreenCanvas::clearKeyQueue();
        ScreenCanvas::resetKeys();
        // every event of a case arrives before the next tick, but the first
        for (std::size_t i = 0; i < c.events.size(); i++) {
            if (c.events[i].second) {
                ScreenCanvas::instance->keyPressed(c.events[i].first);
            } else {
                ScreenCanvas::instance->keyReleased(c.events[i].first);
            }
            // One tick runs after the first event, and the rest pile up behind it. In the first
            // case the press of o has then already set anyKey when the release of h is handed
            // over; taking that release for a key would give "HHO".
            if (i == 0) {
                ScreenCanvas::processKey();
                kb->update();
            }
        }
        // At most three events are left, so the later ticks find an empty queue and must type
        // nothing either.
        for (int tick = 0; tick < 6; tick++) {
            ScreenCanvas::processKey();
            kb->update();
        }
        EXPECT_EQ(c.typed, text());
    }
}
