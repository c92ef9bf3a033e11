/*
 * Checks how the application's tick turns clock time into updates, paints and key events, and how
 * pausing, exiting and ending change the shared state. The fixture skips startApp: it builds the
 * canvas, the game and the frame schedule itself, so a test can place each tick at an exact
 * millisecond. An update is due once a full 42 ms period has passed since nextTick, and a call
 * runs at most one. Results are read from the global game log and from static fields of the
 * library and the canvas, which therefore have to be set up afresh for each test.
 */
#include "AppFixture.h"

using namespace zdr::lang;
using apptest::gameLog;
using apptest::TestClock;
using gamelib::GameLib;
using gamelib::ScreenCanvas;

namespace {

// The application with its canvas and a test game, the frame schedule set
// to start at 0, and the clock frozen (moved only by the test and by the
// game's update, which may take `updateTakes` ms).
class TickTest : public ::testing::Test {
protected:
    TestClock clock{0, 0};
    apptest::HostStandIn host{240, 320};
    int updateTakes = 0;

    void SetUp() override
    {
        gameLog = apptest::GameLog();
        // The time passes inside the update, so the tick measures it as part of its own duration.
        // updateTakes is read at each call, and tickAt can change it from tick to tick.
        gameLog.onUpdate = [this] { TestClock::time += updateTakes; };
        ScreenCanvas::instance = new ScreenCanvas();
        host.display->setCurrent(ScreenCanvas::instance);
        GameLib::game = apptest::makeTestGame();
        // A fresh schedule puts nextTick at 0, making the first update due at 42. Support for the
        // resolution is switched on because startApp, which would check the profile, is not
        // called.
        GameLib::frameTiming = GameLib::FrameTiming();
        GameLib::frameTiming.resolutionSupported = true;
    }
    void TearDown() override { GameLib::setGameFactory(nullptr); }

    void tickAt(std::int64_t t, int takes = 0)
    {
        // Sets the time outright and drops whatever the last update added. Call times must allow
        // for that: after a tick at 42 that takes 60 ms, the next entry is 102.
        TestClock::time = t;
        updateTakes = takes;
        host.app->tick();
    }
};

struct Call {
    std::int64_t at;
    int takes;  // how long the game's update runs
};

}  // namespace

TEST_F(TickTest, UpdatesAndPaintsFollowTheClock)
{
    // Each update moves nextTick on by 42, not to the current time, so lateness is made up one
    // update per call. At 84 three calls give two updates: 0 becomes 42, then 84, and nothing is
    // left for the third.
    struct Case {
        const char* name;
        std::vector<Call> calls;
        int updates;
        int paints;
        std::int64_t nextTick;
    } cases[] = {
        {"nothing due before one period", {{0, 0}, {20, 0}, {41, 0}}, 0, 0, 0},
        {"one period", {{42, 0}}, 1, 1, 42},
        {"a late call runs one update", {{100, 0}}, 1, 1, 42},
        {"two due in one call: still one", {{84, 0}}, 1, 1, 42},
        {"catching up one per call", {{84, 0}, {84, 0}, {84, 0}}, 2, 2, 84},
        {"slow tick skips the next paint", {{42, 60}, {102, 0}, {126, 0}}, 3, 2, 126},
        {"51 ms is not slow", {{42, 51}, {93, 0}}, 2, 2, 84},
        {"52 ms is slow", {{42, 52}, {94, 0}, {126, 0}}, 3, 2, 126},
        {"a slow call with nothing due still counts", {{10, 0}, {42, 0}}, 1, 1, 42},
        {"lag of 16 periods catches up", {{714, 0}, {714, 0}, {714, 0}}, 3, 3, 126},
        {"lag past 16 periods restarts", {{715, 0}, {716, 0}, {798, 0}, {799, 0}}, 2, 2, 799},
        {"one-second stall: one update, the next 84 ms later", {{1042, 0}, {1083, 0}, {1125, 0}, {1126, 0}}, 2, 2, 1126},
    };
    for (Case& c : cases) {
        // gtest has run SetUp only once for the whole test; calling it again gives each case an
        // empty log and a schedule starting at 0.
        SetUp();
        for (const Call& call : c.calls) {
            tickAt(call.at, call.takes);
        }
        EXPECT_EQ(c.updates, gameLog.updates) << c.name;
        EXPECT_EQ(c.paints, gameLog.paints) << c.name;
        EXPECT_EQ(c.nextTick, GameLib::frameTiming.nextTick) << c.name;
    }
}

TEST_F(TickTest, SlowPaintSkipsOnlyTheNextPaint)
{
    gameLog.onPaint = [](zdr::microedition::lcdui::ZGraphicsPtr) { TestClock::time += 60; };
    tickAt(42);   // paints, and the paint takes 60 ms
    EXPECT_EQ(60, GameLib::frameTiming.lastTickDuration);
    // An update is due, but its paint is skipped because the last tick took 60 ms. This tick
    // itself takes no time, so the duration falls to 0 and the tick at 168 paints again.
    tickAt(126);
    EXPECT_EQ(2, gameLog.updates);
    EXPECT_EQ(1, gameLog.paints);
    EXPECT_EQ(0, GameLib::frameTiming.lastTickDuration);
    tickAt(168);
    EXPECT_EQ(2, gameLog.paints);
}

TEST_F(TickTest, CountersReportAboutTwentyFourFramesASecond)
{
    for (std::int64_t t = 0; t <= 2100; t++) {
        tickAt(t);
    }
    // 1000 / 42 is about 23.8, so one second holds 23 or 24 frames depending on where it begins.
    EXPECT_GE(GameLib::frameTiming.updatesLastSecond, 23);
    EXPECT_LE(GameLib::frameTiming.updatesLastSecond, 24);
    EXPECT_GE(GameLib::frameTiming.paintsLastSecond, 23);
    EXPECT_LE(GameLib::frameTiming.paintsLastSecond, 24);
    // Updates fall at 42, 84 and so on up to 2100, which makes 50; with a call every millisecond
    // none is late.
    EXPECT_EQ(2100 / 42, gameLog.updates);
}

TEST_F(TickTest, OneQueuedKeyPerUpdate)
{
    // Three events are queued at once. They come out one per update: the press of 53 at 42, its
    // release at 84 and the press of 50 at 126.
    ScreenCanvas::instance->keyPressed(53);
    ScreenCanvas::instance->keyReleased(53);
    ScreenCanvas::instance->keyPressed(50);
    tickAt(10);
    EXPECT_EQ(0, ScreenCanvas::keyStates.fire) << "no update due, no key";
    tickAt(42);
    EXPECT_EQ(1, ScreenCanvas::keyStates.fire);
    tickAt(84);
    EXPECT_EQ(0, ScreenCanvas::keyStates.fire);
    EXPECT_EQ(0, ScreenCanvas::keyStates.up);
    tickAt(126);
    EXPECT_EQ(1, ScreenCanvas::keyStates.up);
}

TEST_F(TickTest, PaintedFrameReachesTheBackBuffer)
{
    gameLog.onPaint = [](zdr::microedition::lcdui::ZGraphicsPtr g) {
        g->setColor(0x00FF00);
        // The fill reaches column 239 and row 319, so these arguments cover the whole 240 x 320
        // screen. Pure green reads back as 0x07E0 in the 16-bit surface.
        g->fillRect(0, 0, 239, 319);
    };
    tickAt(42);
    EXPECT_EQ(0x07E0, host.backBuffer()->pixel(0, 0));
    EXPECT_EQ(0x07E0, host.backBuffer()->pixel(239, 319));
}

TEST_F(TickTest, PauseQueuesThePauseKeyAndSelectsTheDefaultMap)
{
    ScreenCanvas::instance->selectKeyMap(1);
    host.app->pauseApp();
    EXPECT_EQ(1, gameLog.pauses);
    EXPECT_EQ(0, ScreenCanvas::instance->getCurrentKeyMap());
    // The pause key is queued as a press and a release, so the first call sets the flag and the
    // second clears it.
    ScreenCanvas::processKey();
    EXPECT_EQ(1, ScreenCanvas::keyStates.pause);
    ScreenCanvas::processKey();
    EXPECT_EQ(0, ScreenCanvas::keyStates.pause);
}

TEST_F(TickTest, UnsupportedResolutionWaitsForExit)
{
    GameLib::frameTiming.resolutionSupported = false;
    ScreenCanvas::graphics->setColor(0xFFFFFF);
    // The screen is whitened first, so that black pixels found after the tick can only come from
    // what the tick drew.
    ScreenCanvas::graphics->fillRect(0, 0, 239, 319);
    tickAt(42);
    EXPECT_EQ(0, gameLog.updates);
    EXPECT_EQ(1, host.app->running);
    int dark = 0;
    platform::display::Surface* back = host.backBuffer();
    for (int y = 0; y < back->height(); y++) {
        for (int x = 0; x < back->width(); x++) {
            dark += back->pixel(x, y) == 0;
        }
    }
    EXPECT_GT(dark, 20) << "the message and Exit are drawn";
    // The key is only queued here; the application keeps running until the tick at 84 handles it
    // and ends the game.
    ScreenCanvas::instance->keyPressed(10000);
    tickAt(84);
    EXPECT_EQ(0, host.app->running);
    EXPECT_EQ(1, gameLog.destroys);
    EXPECT_TRUE(GameLib::game.isNull());
}

TEST_F(TickTest, ExitEndsAfterTheTick)
{
    GameLib::exit();
    // No tick is run: running is already 0 when exit returns.
    EXPECT_EQ(0, host.app->running);
}

TEST_F(TickTest, EndingTearsTheGameDownAndClearsTheGlobals)
{
    host.end();
    EXPECT_EQ(1, gameLog.destroys);
    // These are statics, so a pointer left behind would reach into the next test.
    EXPECT_TRUE(GameLib::game.isNull());
    EXPECT_TRUE(GameLib::instance.isNull());
    EXPECT_TRUE(ScreenCanvas::instance.isNull());
    EXPECT_TRUE(ScreenCanvas::graphics.isNull());
    EXPECT_TRUE(ScreenCanvas::cheatSequence.isNull());
    EXPECT_TRUE(GameLib::resourceDirs.isNull());
}

TEST(AppProperties, AnsweredKeys)
{
    // There is no host here to end the application, so the test releases the MIDlet and clears the
    // instance itself at the end.
    zdr::microedition::midlet::ZMIDletPtr app = gamelib::createMIDlet();
    struct {
        const wchar_t* key;
        const char* value;
    } cases[] = {
        {L"app.name", "Veltrano"},
        {L"start_fullscreen", "true"},
        {L"screen.scale2x", nullptr},
        {L"image.path", nullptr},
        {L"APP.NAME", nullptr},
    };
    for (auto& c : cases) {
        // A null value in the table means that the property must be unknown. The last row differs
        // from the first only in case, so keys are case-sensitive.
        ZStringPtr v = app->getAppProperty(ZStringPtr(c.key));
        if (c.value == nullptr) {
            EXPECT_TRUE(v.isNull());
        } else {
            ASSERT_TRUE(v);
            EXPECT_EQ(c.value, v->toUtf8());
        }
    }
    EXPECT_TRUE(app->getAppProperty(ZStringPtr()).isNull());
    EXPECT_EQ("/240x320.dat", GameLib::getResolutionFileName(240, 320)->toUtf8());
    EXPECT_EQ("/480x640.dat", GameLib::getResolutionFileName(480, 640)->toUtf8());
    EXPECT_EQ("v1.0", GameLib::getVersion()->toUtf8());
    EXPECT_EQ(app.get(), GameLib::instance.get());
    zdr::microedition::midlet::ZMIDlet::releaseCurrentMIDlet();
    GameLib::instance = nullptr;
}

TEST_F(TickTest, TheHostMayWaitUntilTheNextUpdateIsDue)
{
    struct Case {
        const char* name;
        std::int64_t nextTick;
        std::int64_t now;
        int wait;
    } cases[] = {
        {"just updated", 100, 100, 42},
        {"part of the period gone", 100, 130, 12},
        {"due now", 100, 142, 0},
        {"late", 100, 500, 0},
        {"a schedule ahead of the clock waits one period at most", 1000, 0, 42},
    };
    // The wait is nextTick + 42 - now, held between 0 and 42: 100 + 42 - 130 gives 12, a clock at
    // 500 gives 0, and the 1042 of the last case is cut to 42.
    for (const Case& c : cases) {
        GameLib::frameTiming.nextTick = c.nextTick;
        TestClock::time = c.now;
        EXPECT_EQ(c.wait, host.app->millisUntilTick()) << c.name;
    }
    // waiting the answer makes the next call update
    GameLib::frameTiming.nextTick = 100;
    TestClock::time = 130;
    // Moves the clock from 130 by 12 to 142, exactly one period after nextTick, which is the
    // earliest moment an update is due.
    TestClock::time += host.app->millisUntilTick();
    host.app->tick();
    EXPECT_EQ(1, gameLog.updates);
    // without a screen profile the message is redrawn once a period
    GameLib::frameTiming.resolutionSupported = false;
    const int period = GameLib::framePeriod;
    EXPECT_EQ(period, host.app->millisUntilTick());
}
