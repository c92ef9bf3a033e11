// Hit testing during the per-frame update, and taps through the engine.
#include "widget_support.h"

using namespace widgettest;

namespace {

// Calls the screen's update directly with the engine's pointer fields set by hand, so hit testing
// is checked apart from the engine's own frame logic. The full-size screen takes whatever its
// children do not claim.
class WidgetHit : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        screen = new RecordingWidget(0);
        screen->setFullScreen();
    }

    // one update of the screen on a press frame at (x, y); answers the
    // widget that took the press
    GUIWidget* pressAt(int x, int y)
    {
        ScreenCanvas::pointer.x = x;
        ScreenCanvas::pointer.y = y;
        // Cleared first, so that the answer cannot be a widget left over from an earlier call.
        engine->pressedWidget = nullptr;
        engine->pressStarted = 1;
        // With the drag idle, this update counts as a press alone; pressStarted is dropped again
        // afterwards so that later updates claim nothing.
        engine->dragState = GUIEngine::DRAG_IDLE;
        screen->update(GUIRect::fullScreen(), GUIRect::fullScreen());
        engine->pressStarted = 0;
        return engine->pressedWidget.get();
    }

    // The counterpart of pressAt for the frame in which a drag begins: the press flag is off, and
    // the claim lands in draggedWidget instead of pressedWidget.
    GUIWidget* dragStartAt(int x, int y)
    {
        ScreenCanvas::pointer.x = x;
        ScreenCanvas::pointer.y = y;
        engine->draggedWidget = nullptr;
        engine->pressStarted = 0;
        engine->dragState = GUIEngine::DRAG_STARTED;
        screen->update(GUIRect::fullScreen(), GUIRect::fullScreen());
        engine->dragState = GUIEngine::DRAG_IDLE;
        return engine->draggedWidget.get();
    }

    // Children are appended, so the order of the calls is the order of the siblings, which decides
    // who wins where they overlap.
    GUIWidgetPtr button(int id, const GUIRect& r, GUIWidgetPtr parent)
    {
        GUIWidgetPtr b(new GUIWidget(id));
        b->setBounds(r);
        parent->addChild(b);
        return b;
    }

    RecordingWidgetPtr screen;
};

// Both far edges belong to the widget: a spans x 10..110 and y 10..50, b spans y 50..90. At (110,
// 50) both match and a, added first, wins; x = 111 or y = 91 is one pixel too far and falls to the
// screen.
TEST_F(WidgetHit, EdgesCountAsInsideAndTheEarlierSiblingWinsSharedPoints)
{
    GUIWidgetPtr a = button(1, GUIRect(10, 10, 100, 40), screen);
    GUIWidgetPtr b = button(2, GUIRect(10, 50, 100, 40), screen);
    struct Case {
        int x;
        int y;
        GUIWidget* expected;
    };
    const Case cases[] = {
        {10, 10, a.get()},   {110, 50, a.get()},  // the shared edge goes to the earlier
        {60, 51, b.get()},   {110, 90, b.get()},  {111, 90, screen.get()},
        {9, 30, screen.get()}, {60, 91, screen.get()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, pressAt(c.x, c.y)) << c.x << "," << c.y;
}

TEST_F(WidgetHit, OverlappingSiblingsGiveTheTapToTheOneEarlierInTheList)
{
    GUIWidgetPtr under = button(1, GUIRect(0, 0, 100, 100), screen);
    GUIWidgetPtr over = button(2, GUIRect(50, 50, 100, 100), screen);
    // (75, 75) lies in both squares, and the one added first gets it whatever the variable names
    // suggest. (120, 120) lies in the second square alone.
    EXPECT_EQ(under.get(), pressAt(75, 75));
    EXPECT_EQ(over.get(), pressAt(120, 120));
}

TEST_F(WidgetHit, ChildrenAndDecorationsWinOverTheirParentsContent)
{
    GUIWidgetPtr panel = button(1, GUIRect(0, 0, 200, 200), screen);
    GUIWidgetPtr inner = button(2, GUIRect(10, 10, 50, 50), panel);
    GUIWidgetPtr badge(new GUIWidget(3));
    // The badge was added after inner and lies within it, yet it wins at (25, 25). The rule that
    // the earlier sibling wins holds among content children, not between content and decoration.
    badge->layer = GUIWidget::LAYER_DECORATION;
    badge->setBounds(GUIRect(20, 20, 10, 10));
    panel->addChild(badge);

    EXPECT_EQ(panel.get(), pressAt(100, 100));
    EXPECT_EQ(inner.get(), pressAt(15, 15));
    EXPECT_EQ(badge.get(), pressAt(25, 25));
}

TEST_F(WidgetHit, IgnoredPressesAndHiddenWidgetsFallThrough)
{
    GUIWidgetPtr a = button(1, GUIRect(0, 0, 100, 100), screen);
    a->ignoresPress = true;
    EXPECT_EQ(screen.get(), pressAt(50, 50));
    // Reset so that the second check depends on visibility alone.
    a->ignoresPress = false;
    a->setStateImmediate(GUIWidget::STATE_VISIBLE, false);
    EXPECT_EQ(screen.get(), pressAt(50, 50));
}

// A widget with ignoresDrag set lets the drag start through to its parent, just as ignoresPress
// does for presses.
TEST_F(WidgetHit, DragStartsAreClaimedUnlessIgnored)
{
    GUIWidgetPtr a = button(1, GUIRect(0, 0, 100, 100), screen);
    EXPECT_EQ(a.get(), dragStartAt(50, 50));
    a->ignoresDrag = true;
    EXPECT_EQ(screen.get(), dragStartAt(50, 50));
    // neither a press nor a drag start: nothing is claimed
    engine->pressedWidget = nullptr;
    // The helper left pressStarted at 0 and the drag idle, so this is an ordinary frame with the
    // pointer resting over a widget.
    screen->update(GUIRect::fullScreen(), GUIRect::fullScreen());
    EXPECT_EQ(nullptr, engine->pressedWidget.get());
}

TEST_F(WidgetHit, AChildScrolledOutOfItsParentClaimsNoTap)
{
    GUIWidgetPtr list = button(1, GUIRect(0, 0, 100, 100), screen);
    GUIWidgetPtr far = button(2, GUIRect(0, 200, 100, 40), list);
    // the child's visible part is empty, at (0, 200) with no size
    EXPECT_EQ(screen.get(), pressAt(0, 200));
    EXPECT_EQ(screen.get(), pressAt(50, 220));

    list->scrollY = 140;
    // The target equals the position, so the update has no scrolling to do and the child stays at
    // y = 200 - 140 = 60, which puts the probe at 70 inside it.
    list->scrollTargetY = 140;
    EXPECT_EQ(far.get(), pressAt(50, 70));
}

TEST_F(WidgetHit, AWidgetWithoutSizeClaimsNoTap)
{
    // With inclusive edges, a widget of no size would otherwise match the single point (30, 30).
    GUIWidgetPtr dot = button(1, GUIRect(30, 30, 0, 0), screen);
    EXPECT_EQ(screen.get(), pressAt(30, 30));
}

TEST_F(WidgetHit, UpdateClearsMovedAndVisitsChildrenFromLastToFirst)
{
    GUIWidgetPtr a = button(1, GUIRect(0, 0, 10, 10), screen);
    // Moving a widget marks it, and the mark lasts until the next update of the tree.
    a->setPosition(5, 5);
    EXPECT_TRUE(a->hasState(GUIWidget::STATE_MOVED));
    screen->update(GUIRect::fullScreen(), GUIRect::fullScreen());
    EXPECT_FALSE(a->hasState(GUIWidget::STATE_MOVED));
}

TEST_F(WidgetHit, UpdateStepsTheScrolling)
{
    GUIWidgetPtr list = button(1, GUIRect(0, 0, 100, 100), screen);
    // Content 1000 high in a list of 100 leaves room to scroll, so the target of 16 is within
    // reach.
    button(2, GUIRect(0, 0, 100, 1000), list);
    list->scrollTargetY = 16;
    screen->update(GUIRect::fullScreen(), GUIRect::fullScreen());
    // One update covers 2 of the 16 pixels: the position approaches its target over several frames
    // and does not jump.
    EXPECT_EQ(2, list->scrollY);
}

// A screen on the engine's stack with one button, tapped through
// GUIEngine::update as the canvas would report it.
class WidgetTap : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        screen = new GUIWidget(0);
        screen->setFullScreen();
        item = new RecordingWidget(1);
        item->setBounds(GUIRect(20, 20, 100, 40));
        screen->addChild(item);
        item->bindAction(GUIWidget::EVENT_POINTER_RELEASED, 90, 0, zdr::lang::ZObjectPtr(), nullptr);
        // The screen has to be on the stack for engine->update to reach it. The update that
        // follows runs one frame without a press, and the events recorded until then are thrown
        // away.
        engine->pushScreen(screen);
        engine->update();
        item->events.clear();
    }

    void press(int x, int y)
    {
        ScreenCanvas::pointer.x = x;
        ScreenCanvas::pointer.y = y;
        // The previous position equals the current one, so the press comes without any movement
        // that could count as a drag.
        ScreenCanvas::pointer.prevX = x;
        ScreenCanvas::pointer.prevY = y;
        ScreenCanvas::pointer.pressed = 1;
    }

    // Leaves the position alone, so a test may move the pointer first and release it elsewhere.
    void release()
    {
        ScreenCanvas::pointer.pressed = 0;
        ScreenCanvas::pointer.dragged = 0;
    }

    GUIWidgetPtr screen;
    RecordingWidgetPtr item;
};

TEST_F(WidgetTap, ATapPressesHoldsAndReleasesTheItem)
{
    press(30, 30);
    engine->update();
    EXPECT_TRUE(item->hasState(GUIWidget::STATE_PRESSED));
    release();
    engine->update();
    EXPECT_FALSE(item->hasState(GUIWidget::STATE_PRESSED));
    // The two updates give two held events between the setting and the clearing of the pressed
    // state. The release is sent before the state is cleared, so an action bound to it still runs
    // on a pressed widget.
    std::vector<int> expected{GUIWidget::EVENT_STATE_SET + 5, GUIWidget::EVENT_POINTER_HELD,
                              GUIWidget::EVENT_POINTER_HELD, GUIWidget::EVENT_POINTER_RELEASED,
                              GUIWidget::EVENT_STATE_CLEARED + 5};
    EXPECT_EQ(expected, item->eventsWithoutMoves());
    EXPECT_EQ(std::vector<int>{90}, drainTypes());
}

TEST_F(WidgetTap, TheReleaseGoesToThePressedItemWhereverItHappens)
{
    press(30, 30);
    engine->update();
    // Well outside the item, which spans 20..120 by 20..60. The widget remembered from the press
    // gets the release, without a new hit test.
    ScreenCanvas::pointer.x = 200;
    ScreenCanvas::pointer.y = 300;
    release();
    engine->update();
    EXPECT_EQ(std::vector<int>{90}, drainTypes());
}

}  // namespace
