/*
 * Drives the canvas's input handlers directly and checks the static state they leave, then
 * measures text drawn into a rectangle. Keys take two paths: keyPressed and keyReleased queue an
 * event that processKey later applies, one per call, while keyState applies a key at once. Pointer
 * calls act immediately. Because the state is static and outlives a test, SetUp clears key bytes
 * and level results before each fixture test. The text tests extend the same fixture with a packed
 * font archive.
 */
#include "AppFixture.h"

#include <cstring>

using namespace zdr::lang;
using namespace zdr::microedition::lcdui;
using gamelib::GameLib;
using gamelib::ScreenCanvas;

namespace {

// The canvas made and shown as the application's start-up does it.
class InputTest : public ::testing::Test {
protected:
    // Step 0 keeps the time still, so pressTime can be compared with exactly 5000. Being declared
    // first, the clock is also destroyed last, after the host's teardown.
    apptest::TestClock clock{5000, 0};
    apptest::HostStandIn host{240, 320};

    void SetUp() override
    {
        // The host's display already exists here; the canvas takes its size from that display, not
        // from an argument.
        ScreenCanvas::instance = new ScreenCanvas();
        host.display->setCurrent(ScreenCanvas::instance);
        GameLib::initStatics();
        ScreenCanvas::resetKeys();
        ScreenCanvas::cheatEntered = 0;
        ScreenCanvas::cheatLevel = 0;
        ScreenCanvas::lastKeyCode = 0;
    }
    ScreenCanvas* canvas() { return ScreenCanvas::instance.get(); }
    void press(int key)
    {
        canvas()->keyPressed(key);
        canvas()->keyReleased(key);
        ScreenCanvas::processKey();
        ScreenCanvas::processKey();
    }
};

}  // namespace

TEST_F(InputTest, CanvasTakesTheScreenSize)
{
    EXPECT_EQ(240, ScreenCanvas::width);
    EXPECT_EQ(320, ScreenCanvas::height);
    EXPECT_TRUE(ScreenCanvas::graphics);
    EXPECT_TRUE(canvas()->shown);
}

TEST_F(InputTest, PressAndReleaseInOneFrameAreTwoEvents)
{
    canvas()->keyPressed(53);
    canvas()->keyReleased(53);
    // Queuing alone sets anyKey; fire waits for processKey. Were both events applied in one call,
    // a quick tap would never show as fire.
    EXPECT_EQ(1, ScreenCanvas::keyStates.anyKey);
    EXPECT_EQ(0, ScreenCanvas::keyStates.fire);
    ScreenCanvas::processKey();
    EXPECT_EQ(1, ScreenCanvas::keyStates.fire);
    EXPECT_EQ(53, ScreenCanvas::lastKeyCode);
    ScreenCanvas::processKey();
    EXPECT_EQ(0, ScreenCanvas::keyStates.fire);
    EXPECT_EQ(-1, ScreenCanvas::keyQueue.readIndex);
    EXPECT_EQ(-1, ScreenCanvas::keyQueue.writeIndex);
    ScreenCanvas::processKey();
    EXPECT_EQ(0, ScreenCanvas::keyStates.fire);
}

TEST_F(InputTest, FullQueueOverwritesItsLastEntry)
{
    // The queue has 1024 slots. Presses 0 to 1022 fill slots 0 to 1022; presses 1023 to 1029 all
    // go to slot 1023, so codes 2023 to 2028 are lost and 2029 remains.
    for (int i = 0; i < 1030; i++) {
        canvas()->keyPressed(1000 + i);
    }
    EXPECT_EQ(0, ScreenCanvas::keyQueue.readIndex);
    EXPECT_EQ(1023, ScreenCanvas::keyQueue.writeIndex);
    EXPECT_EQ(1000, ScreenCanvas::keyQueue.entries[0].keyCode);
    EXPECT_EQ(1000 + 1022, ScreenCanvas::keyQueue.entries[1022].keyCode);
    EXPECT_EQ(1000 + 1029, ScreenCanvas::keyQueue.entries[1023].keyCode);
    int handled = 0;
    while (ScreenCanvas::keyQueue.readIndex >= 0) {
        ScreenCanvas::processKey();
        handled++;
    }
    EXPECT_EQ(1024, handled);
    EXPECT_EQ(1000 + 1029, ScreenCanvas::lastKeyCode);
    // drained: the store is used from its start again
    canvas()->keyPressed(7);
    // writeIndex is the slot last written, not the next free one, so a single press leaves it at
    // 0.
    EXPECT_EQ(0, ScreenCanvas::keyQueue.writeIndex);
}

TEST_F(InputTest, ActionsSetTheirKeyBytes)
{
    // Pointers to members let one loop check a different field per key; also is null unless the
    // key sets a second direction byte.
    struct {
        int key;
        jbyte ScreenCanvas::KeyStates::*byte;
        jbyte ScreenCanvas::KeyStates::*also;
    } cases[] = {
        {50, &ScreenCanvas::KeyStates::up, nullptr},
        {40, &ScreenCanvas::KeyStates::down, nullptr},
        {52, &ScreenCanvas::KeyStates::left, nullptr},
        {39, &ScreenCanvas::KeyStates::right, nullptr},
        {10002, &ScreenCanvas::KeyStates::fire, nullptr},
        {49, &ScreenCanvas::KeyStates::gameA, nullptr},
        {10000, &ScreenCanvas::KeyStates::softLeft, nullptr},
        {10001, &ScreenCanvas::KeyStates::softRight, nullptr},
        {-4, &ScreenCanvas::KeyStates::pause, nullptr},
        {-2, &ScreenCanvas::KeyStates::extraUp, &ScreenCanvas::KeyStates::up},
        {-3, &ScreenCanvas::KeyStates::extraDown, &ScreenCanvas::KeyStates::down},
    };
    for (auto& c : cases) {
        ScreenCanvas::resetKeys();
        ScreenCanvas::keyState(c.key, true);
        EXPECT_EQ(1, ScreenCanvas::keyStates.*c.byte) << c.key;
        if (c.also) {
            EXPECT_EQ(1, ScreenCanvas::keyStates.*c.also) << c.key;
        }
        EXPECT_EQ(1, ScreenCanvas::keyStates.anyKey);
        ScreenCanvas::keyState(c.key, false);
        EXPECT_EQ(0, ScreenCanvas::keyStates.*c.byte) << c.key;
        if (c.also) {
            EXPECT_EQ(0, ScreenCanvas::keyStates.*c.also) << c.key;
        }
    }
    // actions 11 and 12 and keys without an action set no byte
    for (int key : {10003, 10004, 48}) {
        ScreenCanvas::resetKeys();
        ScreenCanvas::keyState(key, true);
        ScreenCanvas::KeyStates expected{};
        expected.anyKey = 1;
        EXPECT_EQ(0, std::memcmp(&expected, &ScreenCanvas::keyStates, sizeof expected)) << key;
    }
}

TEST_F(InputTest, PointerPressDragAndRelease)
{
    ScreenCanvas::keyState(53, true);
    canvas()->pointerPressed(10, 20);
    EXPECT_EQ(1, ScreenCanvas::pointer.pressed);
    EXPECT_EQ(0, ScreenCanvas::keyStates.fire) << "keys are reset by a tap";
    EXPECT_EQ(5000, ScreenCanvas::pointer.pressTime);

    canvas()->pointerPressed(30, 40);
    EXPECT_EQ(10, ScreenCanvas::pointer.x) << "a second press is ignored";

    // A drag saves the old position in prevX and prevY before taking the new one. The horizontal
    // range includes 240 itself; 241 and -1 leave x unchanged.
    canvas()->pointerDragged(240, 50);
    EXPECT_EQ(240, ScreenCanvas::pointer.x);
    EXPECT_EQ(50, ScreenCanvas::pointer.y);
    EXPECT_EQ(10, ScreenCanvas::pointer.prevX);
    EXPECT_EQ(20, ScreenCanvas::pointer.prevY);
    EXPECT_EQ(1, ScreenCanvas::pointer.dragged);
    canvas()->pointerDragged(241, 60);
    canvas()->pointerDragged(-1, 60);
    EXPECT_EQ(240, ScreenCanvas::pointer.x);
    canvas()->pointerDragged(5, 999);
    EXPECT_EQ(999, ScreenCanvas::pointer.y) << "no vertical check";

    canvas()->pointerReleased(6, 7);
    EXPECT_EQ(0, ScreenCanvas::pointer.pressed);
    EXPECT_EQ(0, ScreenCanvas::pointer.dragged);
    EXPECT_EQ(6, ScreenCanvas::pointer.x);
    canvas()->pointerReleased(8, 9);
    EXPECT_EQ(6, ScreenCanvas::pointer.x) << "release without press is ignored";
    canvas()->pointerDragged(100, 100);
    EXPECT_EQ(6, ScreenCanvas::pointer.x) << "drag without press is ignored";
}

// The entry is 7, 3, 9, 1 and two digits for a level from 1 to 21: the digits 2 and 1 give 21,
// while 22 is refused. A wrong key sets the position back to 0 and is itself used up. In 7 3 7 3 9
// 1 0 2 the second 7 comes where 9 is due, so the following 3 is compared with the first key and
// fails, as does the rest.
TEST_F(InputTest, HiddenLevelSequence)
{
    struct Case {
        std::vector<int> keys;
        int entered;
        int level;
    } cases[] = {
        {{'7', '3', '9', '1', '0', '7'}, 1, 7},
        {{'7', '3', '9', '1', '2', '1'}, 1, 21},
        {{'7', '3', '9', '1', '1', '5'}, 1, 15},
        {{'7', '3', '5', '9', '1', '0', '8'}, 0, 0},   // wrong key in the middle
        {{'7', '3', '5', '7', '3', '9', '1', '0', '8'}, 1, 8},  // then typed again from the start
        {{'7', '3', '7', '3', '9', '1', '0', '2'}, 0, 0},  // the wrong key is not retried as the first
        {{'7', '7', '3', '9', '1', '0', '2'}, 0, 0},
        {{'7', '3', '9', '1', '2', '2'}, 0, 0},        // no level 22
        {{'7', '3', '9', '1', '9', '9'}, 0, 0},
        {{'7', '3', '9', '1', '0', '0'}, 0, 0},        // no level 0
        {{'7', '3', '9', '1', 10002, '0', '8'}, 0, 0}, // a key that is no digit starts over
    };
    for (Case& c : cases) {
        ScreenCanvas::cheatEntered = 0;
        ScreenCanvas::cheatLevel = 0;
        ScreenCanvas::cheatPosition = 0;
        for (int key : c.keys) {
            ScreenCanvas::keyState(key, true);
            // A release does not count as an entry; otherwise the release of the first 7 would be
            // a wrong key in second place.
            ScreenCanvas::keyState(key, false);
        }
        EXPECT_EQ(c.entered, ScreenCanvas::cheatEntered) << c.keys.size();
        EXPECT_EQ(c.level, ScreenCanvas::cheatLevel) << c.keys.size();
        EXPECT_EQ(0, ScreenCanvas::cheatPosition);
    }
}

TEST_F(InputTest, LevelDigitsSetNoKeyStateOtherKeysAreHandled)
{
    for (int key : {'7', '3', '9', '1'}) {
        ScreenCanvas::keyState(key, true);
    }
    // Clears the key bytes but not the place in the sequence, so the 2 that follows is still taken
    // as a level digit.
    ScreenCanvas::resetKeys();
    ScreenCanvas::keyState('2', true);
    EXPECT_EQ(0, ScreenCanvas::keyStates.up);
    EXPECT_EQ(0, ScreenCanvas::keyStates.anyKey);
    ScreenCanvas::keyState(10002, true);
    EXPECT_EQ(1, ScreenCanvas::keyStates.fire) << "not a digit: handled as usual";
    EXPECT_EQ(0, ScreenCanvas::cheatPosition);
    ScreenCanvas::keyState('2', true);
    EXPECT_EQ(1, ScreenCanvas::keyStates.up);
}

TEST_F(InputTest, ShowingTheCanvasRestartsTheFrameSchedule)
{
    GameLib::frameTiming.nextTick = 0;
    apptest::TestClock::time = 7777;
    canvas()->showNotify();
    EXPECT_EQ(7777, GameLib::frameTiming.nextTick);
    canvas()->sizeChanged(240, 320);
    EXPECT_TRUE(ScreenCanvas::graphics);
}

TEST(InputWithoutCanvas, KeyStateNeedsTheCanvas)
{
    // No fixture here, since its SetUp would make a canvas. The exception arrives as a pointer,
    // and the handler has to delete it.
    ScreenCanvas::instance = nullptr;
    ScreenCanvas::cheatSequence = nullptr;
    try {
        ScreenCanvas::keyState(53, true);
        FAIL();
    } catch (ZExceptionBase* e) {
        EXPECT_EQ(ZExceptionBase::NullPointerException, e->code);
        delete e;
    }
}

namespace {

// In the test font the letter A is red, 3 wide and 8 high with 1 pixel of spacing: n of them
// measure 4n, and the ink ends at offset 4n - 2.
class TextRectTest : public InputTest {
protected:
    apptest::AppFolder folder{"textrect"};
    void SetUp() override
    {
        InputTest::SetUp();
        apptest::writeSixFonts(folder.res());
        // Packs what is in res/ at this moment, so the fonts have to be written before it and
        // loaded after it.
        folder.open();
        ScreenCanvas::initFonts(ZStringPtr(L""));
    }
    // The fonts are static. TearDown runs before the members are destroyed, so they are dropped
    // while the archive is still open.
    void TearDown() override { ScreenCanvas::fonts = nullptr; }
    // left and top of the red glyphs' ink in row band [y, y + 8)
    static std::pair<int, int> inkExtent(ZImagePtr image, int y)
    {
        // Scans the single row y and returns the x of its first and last red pixel, both
        // inclusive, or -1 twice when there is none. 0xF800 is full red in RGB565, so other glyph
        // colours do not count.
        int left = -1;
        int right = -1;
        for (int x = 0; x < image->getWidth(); x++) {
            if (image->getSurface()->pixel(x, y) == 0xF800) {
                if (left < 0) {
                    left = x;
                }
                right = x;
            }
        }
        return {left, right};
    }
};

}  // namespace

TEST_F(TextRectTest, FittingTextIsOneCentredLine)
{
    ZImagePtr image = ZImage::createImage(100, 60);
    // "AA" is 8 wide (3 + 1 spacing per glyph), 8 high
    ScreenCanvas::drawStringInRect(image->getGraphics(), ZStringPtr(L"AA"), 10, 10, 40, 30, 1, 255);
    // Centred both ways: x = 10 + (40 - 8) / 2 = 26 and y = 10 + (30 - 8) / 2 = 21, giving ink on
    // rows 21 to 28.
    EXPECT_EQ(std::make_pair(26, 32), inkExtent(image, 21));
    EXPECT_EQ(std::make_pair(-1, -1), inkExtent(image, 20));
    EXPECT_EQ(std::make_pair(26, 32), inkExtent(image, 28));
    EXPECT_EQ(std::make_pair(-1, -1), inkExtent(image, 29));
}

TEST_F(TextRectTest, WrappedTextStartsAtTheTop)
{
    ZImagePtr image = ZImage::createImage(100, 60);
    // "AA AA" is 20 wide and fits; "AA AA AA" does not: two lines of 8 from
    // the rectangle's top, however tall it is
    ScreenCanvas::drawStringInRect(image->getGraphics(), ZStringPtr(L"AA AA AA"), 10, 10, 20, 40, 1, 255);
    EXPECT_EQ(std::make_pair(-1, -1), inkExtent(image, 9));
    // The first line fills the whole width of 20. The second is centred by its own width, 10 + (20
    // - 8) / 2 = 16, and follows without a gap on rows 18 to 25.
    EXPECT_EQ(std::make_pair(10, 28), inkExtent(image, 10));
    EXPECT_EQ(std::make_pair(16, 22), inkExtent(image, 18));
    EXPECT_EQ(std::make_pair(-1, -1), inkExtent(image, 26));
}

TEST_F(TextRectTest, WordWiderThanTheRectangleStandsAlone)
{
    ZImagePtr image = ZImage::createImage(100, 60);
    ScreenCanvas::drawStringInRect(image->getGraphics(), ZStringPtr(L"AAAAAA AA"), 40, 0, 10, 40, 1, 255);
    // A word too wide is not split but centred all the same, sticking out on both sides: 40 + (10
    // - 24) / 2 = 33.
    EXPECT_EQ(std::make_pair(33, 55), inkExtent(image, 0));
    EXPECT_EQ(std::make_pair(41, 47), inkExtent(image, 8));
    ScreenCanvas::drawStringInRect(image->getGraphics(), ZStringPtr(L"AAAAAAAA"), 40, 30, 10, 20, 1, 255);
    // Centred in the height, this single word would start at 30 + (20 - 8) / 2 = 36; ink on row 30
    // shows it starts at the top.
    EXPECT_NE(-1, inkExtent(image, 30).first);
}

TEST_F(InputTest, ReportedNewSizeRechecksTheProfileAndDropsInput)
{
    apptest::AppFolder folder("sizechange");
    apptest::writeProfile(folder.res(), 240, 320, "");
    folder.open();
    GameLib::frameTiming.resolutionSupported = false;
    ZGraphicsPtr before = ScreenCanvas::graphics;
    canvas()->keyPressed(53);
    ScreenCanvas::keyState(50, true);
    // The reported 320 x 240 is not taken over: width stays 240, and the 240x320 profile, the one
    // in the archive, turns resolutionSupported on. The queued key and the held one are both
    // dropped, so neither acts after the change.
    canvas()->sizeChanged(320, 240);
    EXPECT_TRUE(GameLib::frameTiming.resolutionSupported);
    EXPECT_NE(before.get(), ScreenCanvas::graphics.get());
    EXPECT_EQ(240, ScreenCanvas::width);
    EXPECT_EQ(0, ScreenCanvas::keyStates.up);
    EXPECT_EQ(-1, ScreenCanvas::keyQueue.readIndex);
}
