// The engine's per-frame pointer step: presses, the drag threshold, drag
// hand-over, and screen changes in the middle of a press.
#include <functional>
#include <string>
#include <vector>

#include "engine_support.h"

namespace enginetest {
namespace {

// Drives the engine frame by frame with pointer input written straight to the ScreenCanvas
// statics, then checks what the widgets heard and which press or drag the engine still holds. A
// test sets the pointer with press, dragTo or release, and nothing reaches a widget until tick or
// engine->update() runs the next frame. Widgets are EventLog recorders, so assertions read their
// event counts, data and state bits beside the engine's pressedWidget, draggedWidget and
// dragState. SetUp needs the base fixture first, because that supplies the engine and the canvas
// size the full-screen screen is built on.
class EnginePointerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        screen = newScreen();
        engine->pushScreen(screen);
        box = addBox(screen, 20, 20, 50, 30);
    }

    EventLogPtr screen;
    EventLogPtr box;
};

// Event data is relative to the widget: (30, 40) on a box at (20, 20) arrives as {10, 20}. The
// frame that sees the release still sends one more held event before the released one, hence three
// held events over three ticks. The parent screen gets no copy of the release.
TEST_F(EnginePointerTest, TapPressesHoldsAndReleasesAtTheWidgetPoint) {
    press(30, 40);
    tick();
    EXPECT_TRUE(box->hasState(GUIWidget::STATE_PRESSED));
    ASSERT_EQ(box->count(GUIWidget::EVENT_POINTER_HELD), 1);
    EXPECT_EQ(box->of(GUIWidget::EVENT_POINTER_HELD)[0].data, (std::vector<int>{10, 20}));
    EXPECT_FALSE(box->of(GUIWidget::EVENT_POINTER_HELD)[0].broadcast);

    tick();
    EXPECT_EQ(box->count(GUIWidget::EVENT_POINTER_HELD), 2);
    EXPECT_EQ(box->count(GUIWidget::EVENT_POINTER_RELEASED), 0);

    release();
    tick();
    EXPECT_EQ(box->count(GUIWidget::EVENT_POINTER_HELD), 3);
    ASSERT_EQ(box->count(GUIWidget::EVENT_POINTER_RELEASED), 1);
    EXPECT_EQ(box->of(GUIWidget::EVENT_POINTER_RELEASED)[0].data, (std::vector<int>{10, 20}));
    EXPECT_FALSE(box->hasState(GUIWidget::STATE_PRESSED));
    EXPECT_TRUE(engine->pressedWidget.isNull());
    EXPECT_EQ(screen->count(GUIWidget::EVENT_POINTER_RELEASED), 0);
}

TEST_F(EnginePointerTest, ReleaseGoesToThePressedWidgetWhereverItHappens) {
    press(30, 40);
    tick();
    // Writes the position directly instead of calling dragTo, so the dragged flag stays 0 and this
    // remains a plain press. The release point is outside the box, yet still counted from its
    // origin: 200 - 20 = 180 and 300 - 20 = 280.
    ScreenCanvas::pointer.x = 200;
    ScreenCanvas::pointer.y = 300;
    release();
    tick();
    ASSERT_EQ(box->count(GUIWidget::EVENT_POINTER_RELEASED), 1);
    EXPECT_EQ(box->of(GUIWidget::EVENT_POINTER_RELEASED)[0].data, (std::vector<int>{180, 280}));
}

// Bounds include their far edge: left spans x 100 to 150 and right 150 to 200, so x = 150 lies in
// both and the sibling added first wins. The corner (200, 150) is still inside right.
TEST_F(EnginePointerTest, SharedEdgesGoToTheEarlierSiblingAndCountAsInside) {
    EventLogPtr left = addBox(screen, 100, 100, 50, 50);
    EventLogPtr right = addBox(screen, 150, 100, 50, 50);
    struct Case {
        int x, y;
        EventLog* expected;
    } cases[] = {
        {150, 120, left.get()},   // the shared edge
        {200, 150, right.get()},  // bottom-right corner of the later one
        {100, 100, left.get()},   // top-left corner
    };
    for (const Case& c : cases) {
        press(c.x, c.y);
        engine->update();
        EXPECT_EQ(engine->pressedWidget.get(), c.expected) << c.x << "," << c.y;
        // The pointer has to come up for a frame, or the next case's press would not be seen as a
        // new one.
        release();
        tick();
    }
}

TEST_F(EnginePointerTest, EmptyStackLeavesTheEdgeStateAlone) {
    // The stack is emptied before the flag is set, since a screen change may clear the pointer
    // statics, as pushScreen does.
    engine->popAllScreens();
    ScreenCanvas::pointer.pressed = 1;
    engine->update();
    EXPECT_EQ(engine->wasPressed, 0);
    EXPECT_EQ(engine->pressStarted, 0);
    EXPECT_EQ(engine->dragState, GUIEngine::DRAG_IDLE);
}

TEST_F(EnginePointerTest, DragThresholdIsFivePixelsOnEitherAxis) {
    box->acceptsDrag = true;
    // The box now covers the whole screen, so every case stays over the same widget and only the
    // distance decides.
    box->setBounds(GUIRect(0, 0, 240, 320));
    struct Case {
        // Each axis is compared on its own with the threshold of 5. (4, 4) is about 5.7 pixels
        // away in a straight line and still does not drag, while (-5, 3) does through x alone.
        int dx, dy;
        bool drags;
    } cases[] = {{4, 0, false}, {0, -4, false}, {4, 4, false}, {5, 0, true}, {0, -5, true}, {-5, 3, true}};
    for (const Case& c : cases) {
        // The box is shared by all cases, so its log is emptied to let the drag count start from
        // zero.
        box->log.clear();
        press(100, 100);
        tick();
        dragTo(100 + c.dx, 100 + c.dy);
        tick();  // the dragged flag came up: pending
        EXPECT_EQ(engine->dragState, GUIEngine::DRAG_PENDING);
        // The threshold is tested one frame after the drag becomes pending. The pointer does not
        // move in between, so the distance must be measured from the start of the drag, not from
        // the previous frame.
        tick();
        std::string label = std::to_string(c.dx) + "," + std::to_string(c.dy);
        EXPECT_EQ(engine->dragState, c.drags ? GUIEngine::DRAG_MOVING : GUIEngine::DRAG_PENDING) << label;
        EXPECT_EQ(box->count(GUIWidget::EVENT_DRAG), c.drags ? 1 : 0) << label;
        // A drag that starts takes the pressed state away, because pressFollowsDrag is left off
        // here; a pending one keeps it.
        EXPECT_EQ(box->hasState(GUIWidget::STATE_PRESSED), !c.drags) << label;
        release();
        tick();
        tick();
        EXPECT_EQ(engine->dragState, GUIEngine::DRAG_IDLE) << label;
    }
}

// Each drag event holds four ints, the from point and the to point, both relative to the box. The
// first runs from the press at (30, 40) to (40, 40), giving {10, 20, 20, 20}; the small move to
// (32, 40) sends nothing. The release repeats the last position as both points, and no released
// event follows, so a finished drag does not count as a tap.
TEST_F(EnginePointerTest, DragEventsCarryTheStartPointThenThePreviousFrame) {
    box->acceptsDrag = true;
    press(30, 40);
    tick();
    dragTo(32, 40);
    tick();
    dragTo(40, 40);
    tick();  // drag start: from where the drag began
    dragTo(45, 42);
    tick();
    release();
    tick();  // the last drag event
    std::vector<SentEvent> drags = box->of(GUIWidget::EVENT_DRAG);
    ASSERT_EQ(drags.size(), 3u);
    EXPECT_EQ(drags[0].data, (std::vector<int>{10, 20, 20, 20}));
    EXPECT_EQ(drags[1].data, (std::vector<int>{20, 20, 25, 22}));
    EXPECT_EQ(drags[2].data, (std::vector<int>{25, 22, 25, 22}));
    EXPECT_FALSE(box->hasState(GUIWidget::STATE_DRAGGED));
    EXPECT_FALSE(box->hasState(GUIWidget::STATE_PRESSED));
    EXPECT_TRUE(engine->draggedWidget.isNull());
    EXPECT_EQ(box->count(GUIWidget::EVENT_POINTER_RELEASED), 0);
    EXPECT_EQ(engine->dragState, GUIEngine::DRAG_IDLE);
}

TEST_F(EnginePointerTest, DragOnAWidgetThatRefusesDragsStaysAPress) {
    press(30, 40);
    tick();
    // Six pixels is past the threshold, so only the refusal keeps this a press: the first tick
    // makes the drag pending and the second drops it back to idle.
    dragTo(36, 40);
    tick();
    tick();
    EXPECT_EQ(engine->dragState, GUIEngine::DRAG_IDLE);
    EXPECT_EQ(box->count(GUIWidget::EVENT_DRAG), 0);
    EXPECT_TRUE(box->hasState(GUIWidget::STATE_PRESSED));
    EXPECT_EQ(engine->pressedWidget.get(), box.get());
    release();
    tick();
    EXPECT_EQ(box->count(GUIWidget::EVENT_POINTER_RELEASED), 1);
}

TEST_F(EnginePointerTest, PressFollowsDragKeepsThePressAndTheHeldEvents) {
    box->acceptsDrag = true;
    box->pressFollowsDrag = true;
    press(30, 40);
    tick();
    dragTo(40, 40);
    tick();
    // Taken while the drag is still pending, so the next tick isolates the frame in which the drag
    // starts: one more held event and the first drag event together.
    int heldBefore = box->count(GUIWidget::EVENT_POINTER_HELD);
    tick();
    EXPECT_TRUE(box->hasState(GUIWidget::STATE_PRESSED));
    EXPECT_TRUE(box->hasState(GUIWidget::STATE_DRAGGED));
    EXPECT_EQ(box->count(GUIWidget::EVENT_POINTER_HELD), heldBefore + 1);
    EXPECT_EQ(box->count(GUIWidget::EVENT_DRAG), 1);
    release();
    tick();
    EXPECT_FALSE(box->hasState(GUIWidget::STATE_PRESSED));
    EXPECT_FALSE(box->hasState(GUIWidget::STATE_DRAGGED));
}

// The drag goes to the widget under the moved pointer: (160, 40) is inside other, whereas the
// press point (60, 40) is not. The box then loses its press without a released event, even when
// the pointer comes up later.
TEST_F(EnginePointerTest, AnotherWidgetTakingTheDragEndsThePress) {
    EventLogPtr other = addBox(screen, 150, 20, 60, 60);
    other->acceptsDrag = true;
    press(60, 40);
    tick();
    ASSERT_EQ(engine->pressedWidget.get(), box.get());
    dragTo(160, 40);
    tick();
    tick();
    EXPECT_FALSE(box->hasState(GUIWidget::STATE_PRESSED));
    EXPECT_TRUE(engine->pressedWidget.isNull());
    EXPECT_EQ(engine->draggedWidget.get(), other.get());
    EXPECT_TRUE(other->hasState(GUIWidget::STATE_DRAGGED));
    EXPECT_FALSE(other->hasState(GUIWidget::STATE_PRESSED));
    release();
    tick();
    tick();
    EXPECT_EQ(box->count(GUIWidget::EVENT_POINTER_RELEASED), 0);
}

TEST_F(EnginePointerTest, QueuedActionsKeepTheOrderOfTheFrame) {
    // Parameter 1 marks a held action and 2 a released one, which makes the queue order readable
    // as 1, 1, 2.
    box->bindAction(GUIWidget::EVENT_POINTER_HELD, 12, 1, nullptr, nullptr);
    box->bindAction(GUIWidget::EVENT_POINTER_RELEASED, 12, 2, nullptr, nullptr);
    press(30, 40);
    // Uses update instead of tick, because tick would drain the queue and leave nothing for
    // takeQueue.
    engine->update();
    release();
    engine->update();
    std::vector<GUIActionPtr> queue = takeQueue();
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0]->param, 1);
    EXPECT_EQ(queue[1]->param, 1);
    EXPECT_EQ(queue[2]->param, 2);
    EXPECT_EQ(queue[2]->event, GUIWidget::EVENT_POINTER_RELEASED);
    EXPECT_EQ(queue[2]->getSource().get(), box.get());
}

// A screen change while the pointer is down ends the press: the release
// reaches no widget of the old screen.
TEST_F(EnginePointerTest, ScreenChangeDuringAPressDropsThePressedWidget) {
    EventLogPtr base = newScreen();
    EventLogPtr other = newScreen();
    // Declared ahead of the cases because the close lambda captures it by reference and reads the
    // panel that the loop assigns just before the change.
    EventLogPtr panel;
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"push", [&] { engine->pushScreen(other); }},
        {"pop", [&] { engine->popScreen(); }},
        {"pop all", [&] { engine->popAllScreens(); }},
        {"close", [&] { engine->closeScreen(panel); }},
    };
    // The box has the same rectangle as the button and comes earlier among the siblings, so it
    // would take the press at (30, 40).
    screen->removeChild(box);
    for (const Case& c : cases) {
        engine->popAllScreens();
        engine->pushScreen(base);
        engine->pushScreen(screen);
        panel = addBox(screen, 0, 0, 240, 320);
        EventLogPtr button = addBox(panel, 20, 20, 50, 30);
        tick();
        press(30, 40);
        tick();
        ASSERT_EQ(engine->pressedWidget.get(), button.get()) << c.name;
        c.change();
        // Checked before any further update: the screen change itself must drop the press, not the
        // next frame.
        EXPECT_TRUE(engine->pressedWidget.isNull()) << c.name;
        EXPECT_FALSE(button->hasState(GUIWidget::STATE_PRESSED)) << c.name;
        release();
        tick();
        EXPECT_EQ(button->count(GUIWidget::EVENT_POINTER_RELEASED), 0) << c.name;
        // Leaves the screen empty for the next case. After "close" the panel has already been
        // detached, so here removeChild gets a widget that is no longer a child.
        screen->removeChild(panel);
    }
}

// The old widget learns nothing of the change (no state event), and a tap
// in the frame after it is a press on the new screen.
TEST_F(EnginePointerTest, ScreenChangeDuringAPressOrDragLetsTheNextTapThrough) {
    struct Case {
        const char* name;
        bool drag;
        std::function<void(EventLogPtr)> change;
    } cases[] = {
        {"push", false, [&](EventLogPtr next) { engine->pushScreen(next); }},
        {"push while dragging", true, [&](EventLogPtr next) { engine->pushScreen(next); }},
        {"pop", false, [&](EventLogPtr next) {
             engine->popScreen();
             engine->pushScreen(next);
         }},
    };
    for (const Case& c : cases) {
        box->acceptsDrag = c.drag;
        press(30, 40);
        tick();
        if (c.drag) {
            dragTo(40, 40);
            tick();
            tick();
        }
        // Either state will do, because a started drag has replaced the pressed state with the
        // dragged one.
        ASSERT_TRUE(box->hasState(GUIWidget::STATE_PRESSED) || box->hasState(GUIWidget::STATE_DRAGGED)) << c.name;
        // Marks the end of the log after the press or drag is set up; heardSince reads from here
        // on every call, so its second use covers the tap on the new screen as well.
        size_t seen = box->log.size();
        // what the old widget heard after the press, a screen's hiding aside
        auto heardSince = [&] {
            std::vector<int> codes;
            for (size_t i = seen; i < box->log.size(); i++)
                if (box->log[i].event != GUIWidget::EVENT_HIDDEN)
                    codes.push_back(box->log[i].event);
            return codes;
        };
        EventLogPtr next = newScreen();
        EventLogPtr button = addBox(next, 20, 20, 50, 30);
        c.change(next);
        EXPECT_EQ(heardSince(), std::vector<int>{}) << c.name;
        EXPECT_FALSE(box->hasState(GUIWidget::STATE_PRESSED)) << c.name;
        EXPECT_FALSE(box->hasState(GUIWidget::STATE_DRAGGED)) << c.name;

        // No frame runs with the pointer up between the old press and this one. It counts as new
        // only if the screen change also reset the engine's memory of the pointer being down.
        press(30, 40);
        tick();
        EXPECT_TRUE(button->hasState(GUIWidget::STATE_PRESSED)) << c.name;
        EXPECT_EQ(button->count(GUIWidget::EVENT_POINTER_HELD), 1) << c.name;
        release();
        tick();
        EXPECT_EQ(button->count(GUIWidget::EVENT_POINTER_RELEASED), 1) << c.name;
        EXPECT_EQ(heardSince(), std::vector<int>{}) << c.name;

        // Puts the original screen back for the next case. The events this sends to the box fall
        // before the next value of seen, so they are not counted.
        engine->popAllScreens();
        engine->pushScreen(screen);
        tick();
    }
}

// A dialog closed while the pointer stays down takes the press with it;
// the finger still down does not press what lay under the dialog.
TEST_F(EnginePointerTest, ClosingAPanelUnderAHeldPointerStartsNoNewPress) {
    // The panel is added before below, which puts its button first in line for (110, 110) although
    // both boxes have the same rectangle.
    EventLogPtr panel = addBox(screen, 0, 0, 240, 320);
    EventLogPtr button = addBox(panel, 100, 100, 50, 30);
    EventLogPtr below = addBox(screen, 100, 100, 50, 30);
    press(110, 110);
    tick();
    ASSERT_TRUE(button->hasState(GUIWidget::STATE_PRESSED));
    engine->closeScreen(panel);
    tick();
    EXPECT_FALSE(below->hasState(GUIWidget::STATE_PRESSED));
    release();
    tick();
    EXPECT_EQ(below->count(GUIWidget::EVENT_POINTER_RELEASED), 0);
    EXPECT_EQ(button->count(GUIWidget::EVENT_POINTER_RELEASED), 0);
}

TEST_F(EnginePointerTest, ScreenChangeDuringADragDropsTheDraggedWidget) {
    box->acceptsDrag = true;
    // Keeps the pressed and dragged states set together, so that one push has to clear both.
    box->pressFollowsDrag = true;
    press(30, 40);
    tick();
    dragTo(40, 40);
    tick();
    tick();
    ASSERT_EQ(engine->draggedWidget.get(), box.get());
    engine->pushScreen(newScreen());
    EXPECT_TRUE(engine->draggedWidget.isNull());
    EXPECT_FALSE(box->hasState(GUIWidget::STATE_DRAGGED));
    EXPECT_FALSE(box->hasState(GUIWidget::STATE_PRESSED));
    // An ordinary drag would send further events for the move and one more for the release; the
    // count must stay as it is now through both.
    int drags = box->count(GUIWidget::EVENT_DRAG);
    dragTo(50, 40);
    tick();
    release();
    tick();
    EXPECT_EQ(box->count(GUIWidget::EVENT_DRAG), drags);
}

}  // namespace
}  // namespace enginetest
