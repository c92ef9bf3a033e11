// The message loop with a scripted message source: one message per pass,
// then a tick; activation, pause and resume; key and pointer forwarding.
#include "HostFixture.h"

#include "ZManager.h"
#include "ZSystem.h"
#include "SoundKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosttest::EngineFixture;
using hosttest::ScriptedQueue;
using hosttest::events;
namespace pw = platform::window;
using Log = std::vector<std::string>;

// Drives the engine either through messageLoop with a scripted queue or by sending single messages
// straight to the window procedure, then compares the shared event log with the exact expected
// order. In that log "peek" is a take that may come back empty and "get" is one that waits for a
// message. The fixture clears the log once it is set up, so only the test's own events count. An
// empty script does not stop a polling loop, so each loop test needs a close, a quit or an
// application that ends.
TEST(HostLoop, OneMessagePerPassThenATick)
{
    EngineFixture f;
    f.app->ticksLeft = 3;
    ScriptedQueue queue;
    queue.add(pw::WM_KEYDOWN, 0x70, 0);
    queue.add(pw::WM_KEYUP, 0x70, 0);
    f.engine->messageLoop(&queue);
    // The third pass finds the script empty and still ticks; that tick takes ticksLeft from 1 to 0
    // and ends the loop.
    EXPECT_EQ(events, (Log{"peek", "keyPressed 10000", "tick", "peek", "keyReleased 10000", "tick", "peek", "tick"}));
}

TEST(HostLoop, CloseEndsTheLoopAfterThePassesTick)
{
    EngineFixture f;
    ScriptedQueue queue;
    queue.add(pw::WM_CLOSE);
    // Stays in the queue: its key press must not show up in the log, because the close before it
    // allows no further pass.
    queue.add(pw::WM_KEYDOWN, 0x0D, 0);
    f.engine->messageLoop(&queue);
    EXPECT_EQ(events, (Log{"peek", "tick"}));
    EXPECT_EQ(f.engine->running, 0);
}

TEST(HostLoop, OkButtonClosesLikeTheCloseBox)
{
    EngineFixture f;
    ScriptedQueue queue;
    queue.add(pw::WM_COMMAND, 2, 0);   // another command: nothing
    queue.add(pw::WM_COMMAND, pw::IDOK, 0);
    f.engine->messageLoop(&queue);
    EXPECT_EQ(events, (Log{"peek", "tick", "peek", "tick"}));
}

TEST(HostLoop, AnApplicationThatEndsItselfStopsTheLoopAtOnce)
{
    EngineFixture f;
    // The first tick brings the count to 0 and calls notifyDestroyed from inside the tick. The
    // loop must notice this before taking another message, which is why the key message is still
    // in the script at the end.
    f.app->ticksLeft = 1;
    ScriptedQueue queue;
    queue.add(pw::WM_TIMER);
    queue.add(pw::WM_KEYDOWN, '5', 0);
    f.engine->messageLoop(&queue);
    EXPECT_EQ(events, (Log{"peek", "timer", "tick"}));
    EXPECT_EQ(queue.script.size(), 1u);
}

TEST(HostLoop, DeactivatedTheLoopWaitsAndNeverTicks)
{
    EngineFixture f;
    ScriptedQueue queue;
    queue.add(pw::WM_ACTIVATE, pw::WA_INACTIVE, 0);
    queue.add(pw::WM_KEYDOWN, '1', 0);
    queue.add(pw::WM_PAINT);
    queue.add(pw::WM_ACTIVATE, pw::WA_ACTIVE, 0);
    queue.add(pw::WM_CLOSE);
    f.engine->messageLoop(&queue);
    // The pass that deactivates has no tick, and the following takes are "get" instead of "peek".
    // The key is still forwarded while paused ('1' is 49), and the paint logs nothing. The
    // activating message brings showNotify and a tick in its own pass, after which polling
    // resumes.
    EXPECT_EQ(events, (Log{"peek", "pauseApp", "get", "keyPressed 49", "get", "get", "showNotify", "tick", "peek", "tick"}));
    EXPECT_FALSE(f.engine->inactive);
}

TEST(HostLoop, APassWaitsForAMessageUntilTheNextTickIsDue)
{
    {
        // The inner block destroys this engine before the second one is built, and the second
        // fixture clears the log they share.
        EngineFixture f;
        f.app->ticksLeft = 2;
        f.app->tickWait = 17;
        ScriptedQueue queue;
        queue.add(pw::WM_KEYDOWN, '5', 0);
        f.engine->messageLoop(&queue);
        EXPECT_EQ(events, (Log{"peek", "keyPressed 53", "tick", "peek", "tick"}));
        EXPECT_EQ(queue.waits, (std::vector<int>{17, 17}));
    }
    // the handheld's own pacing never waits
    EngineFixture spin;
    // With spinPacing set, the peek is given a wait of 0 although the application answers 17.
    spin.engine->spinPacing = true;
    spin.app->ticksLeft = 1;
    spin.app->tickWait = 17;
    ScriptedQueue spinQueue;
    spin.engine->messageLoop(&spinQueue);
    EXPECT_EQ(spinQueue.waits, (std::vector<int>{0}));
}

TEST(HostLoop, PaintShowsTheLastFrameAgainAlsoWhileDeactivated)
{
    EngineFixture f;
    platform::display::Display* kit = f.engine->kitDisplay;
    // Counts are compared with this starting value, since setting up the display may already have
    // presented frames.
    long shown = kit->framesShown();
    kit->update();   // nothing changed: not presented
    EXPECT_EQ(kit->framesShown(), shown);
    f.send(pw::WM_PAINT);
    EXPECT_EQ(kit->framesShown(), shown + 1);
    f.send(pw::WM_ACTIVATE, pw::WA_INACTIVE, 0);
    f.send(pw::WM_PAINT);
    // Two in total, one for each paint: the deactivation between them presents nothing itself.
    EXPECT_EQ(kit->framesShown(), shown + 2);
}

TEST(HostLoop, QuitWhileWaitingEndsTheLoop)
{
    EngineFixture f;
    ScriptedQueue queue;
    queue.add(pw::WM_ACTIVATE, pw::WA_INACTIVE, 0);
    // The queue answers 0 for this message, and the loop leaves without a tick.
    queue.add(pw::WM_QUIT);
    f.engine->messageLoop(&queue);
    EXPECT_EQ(events, (Log{"peek", "pauseApp", "get"}));
    EXPECT_EQ(f.engine->running, 0);
}

TEST(HostLoop, EventBasedLoopWaitsUntilAFrameIsRequested)
{
    EngineFixture f;
    f.engine->eventBasedLoop = true;
    f.app->ticksLeft = 2;
    // Without this request the second pass would wait in "get" again; with it the log shows
    // "peek".
    f.app->onTick = [] { zdr::lang::ZSystem::requestFrame(); };
    ScriptedQueue queue;
    queue.add(pw::WM_PAINT);
    f.engine->messageLoop(&queue);
    // the first tick asks for another frame, so the next pass polls
    EXPECT_EQ(events, (Log{"get", "tick", "peek", "tick"}));
}

TEST(HostLoop, TickWithoutAnApplicationEndsTheLoop)
{
    EngineFixture f;
    f.engine->EndApp();
    // Removes whatever ending the application logged, so that the single "peek" below belongs to
    // the loop. The fixture's destructor calls EndApp a second time.
    events.clear();
    ScriptedQueue queue;
    f.engine->messageLoop(&queue);
    EXPECT_EQ(events, (Log{"peek"}));
}

TEST(HostInput, KeysReachTheCanvasMappedAndRepeatsByTheirBit)
{
    EngineFixture f;
    f.send(pw::WM_KEYDOWN, 0x70, 0);
    // The flag in lParam alone turns the same key code from a press into a repeat.
    f.send(pw::WM_KEYDOWN, 0x70, pw::KEY_WAS_DOWN);
    f.send(pw::WM_KEYUP, 0x70, 0);
    f.send(pw::WM_KEYDOWN, 0x7C, 0);     // F13: dropped
    f.send(pw::WM_KEYDOWN, 0x26, 0);
    // Switched halfway through, so the two keys below use the SmartPhone mapping: 0x72 is dropped
    // and 0x78 becomes 10003.
    f.engine->smartPhone = true;
    f.send(pw::WM_KEYDOWN, 0x72, 0);     // F3 on a SmartPhone: dropped
    f.send(pw::WM_KEYDOWN, 0x78, 0);
    EXPECT_EQ(events, (Log{"keyPressed 10000", "keyRepeated 10000", "keyReleased 10000", "keyPressed 38",
                           "keyPressed 10003"}));
}

TEST(HostInput, PointerEventsAndTheLeftButtonRule)
{
    EngineFixture f;
    f.send(pw::WM_LBUTTONDOWN, pw::MK_LBUTTON, pw::pointParam(10, 20));
    f.send(pw::WM_MOUSEMOVE, 0, pw::pointParam(11, 21));            // no button: nothing
    f.send(pw::WM_MOUSEMOVE, pw::MK_LBUTTON, pw::pointParam(12, 22));
    // The release is forwarded although its wParam carries no button flag; only moves depend on
    // that flag.
    f.send(pw::WM_LBUTTONUP, 0, pw::pointParam(13, 23));
    EXPECT_EQ(events, (Log{"pointerPressed 10,20", "pointerDragged 12,22", "pointerReleased 13,23"}));
}

TEST(HostInput, PixelDoublingHalvesThePointer)
{
    EngineFixture f(480, 640, true);
    f.send(pw::WM_LBUTTONDOWN, pw::MK_LBUTTON, pw::pointParam(300, 401));
    // 300 / 2 is 150, and 401 / 2 is rounded down to 200.
    EXPECT_EQ(events, (Log{"pointerPressed 150,200"}));
}

TEST(HostInput, NothingIsForwardedWithoutACurrentCanvas)
{
    EngineFixture f;
    f.engine->display->setCurrent(zdr::microedition::lcdui::ZDisplayablePtr());
    events.clear();
    f.send(pw::WM_KEYDOWN, 0x70, 0);
    f.send(pw::WM_LBUTTONDOWN, pw::MK_LBUTTON, pw::pointParam(1, 1));
    // Activation must also cope with an empty display: there is no canvas to receive showNotify.
    f.send(pw::WM_ACTIVATE, pw::WA_ACTIVE, 0);
    EXPECT_TRUE(events.empty());
}

TEST(HostActivation, PauseAndResumeReachSoundApplicationAndCanvas)
{
    // Must come before the messages are sent, because the checks below read the speaker it
    // creates.
    zdr::microedition::media::ZManager::initSound();
    ASSERT_NE(zdr::microedition::media::ZManager::speaker, nullptr);
    EngineFixture f;
    // the high word of wParam (the minimised flag) does not count
    f.send(pw::WM_ACTIVATE, 0x00010000 | pw::WA_INACTIVE, 0);
    EXPECT_TRUE(f.engine->inactive);
    EXPECT_TRUE(f.engine->IsHidden());
    EXPECT_EQ(events, (Log{"pauseApp"}));
    EXPECT_TRUE(zdr::microedition::media::ZManager::speaker->isOutputPaused());
    // Any low word other than WA_INACTIVE has to resume, so 2 works like WA_ACTIVE.
    f.send(pw::WM_ACTIVATE, 2, 0);   // activated by a click
    EXPECT_FALSE(f.engine->inactive);
    EXPECT_FALSE(f.engine->IsHidden());
    EXPECT_EQ(events, (Log{"pauseApp", "showNotify"}));
    EXPECT_FALSE(zdr::microedition::media::ZManager::speaker->isOutputPaused());
}

}  // namespace
