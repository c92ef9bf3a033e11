// Focus navigation and key handling with a stepped clock.
#include "widget_support.h"

#include <limits>

using namespace widgettest;

namespace {

// The bit handed to setState and hasState; the last test also writes it straight into state and
// targetState.
const int FOCUSED = GUIWidget::STATE_FOCUSED;

// The list stands alone unless a test hangs it under a screen, so navigation is checked without
// the engine's own update. Moves are made on the list and read back through its focused child.
class WidgetFocus : public WidgetFixture {
protected:
    // a list of items with the given tab indexes, stacked 40 pixels apart
    void makeList(std::initializer_list<int> tabIndexes)
    {
        list = new GUIWidget(100);
        list->setSize(200, 400);
        int y = 0;
        for (int tab : tabIndexes) {
            // The id is taken before the push_back below, so an item's id equals its index in
            // items; the list's id of 100 stays clear of them.
            GUIWidgetPtr item(new GUIWidget(static_cast<int>(items.size())));
            item->tabIndex = tab;
            // Rows touch without gaps: the third item starts at y = 80. The vertical tests count
            // on this order from top to bottom.
            item->setBounds(GUIRect(0, y, 200, 40));
            y += 40;
            list->addChild(item);
            items.push_back(item);
        }
    }

    // index of the focused item, -1 for none
    int focusedIndex() const
    {
        GUIWidgetPtr f = list->getFocusedChild();
        for (size_t i = 0; i < items.size(); ++i) {
            // Compared by address, so a list without a focused child matches no item and falls
            // through to -1.
            if (items[i].get() == f.get())
                return static_cast<int>(i);
        }
        return -1;
    }

    // Expects a valid index. The earlier focus is not cleared here; the tests rely on setState
    // making this item the list's one focused child.
    void focus(int index) { items[index]->setState(FOCUSED, true); }

    GUIWidgetPtr list;
    std::vector<GUIWidgetPtr> items;
};

// With nothing focused, "next" behaves like "first" and "previous" like "last". From the ends the
// search wraps: next of item 2 is item 0, previous of item 0 is item 2.
TEST_F(WidgetFocus, TabOrderWrapsRound)
{
    // The gaps between 0, 2 and 5 matter: the neighbour is the nearest index in order, not the
    // current one plus or minus 1.
    makeList({0, 2, 5});
    struct Case {
        int from;
        const char* move;
        int to;
    };
    const Case cases[] = {
        {-1, "next", 0}, {-1, "previous", 2}, {-1, "first", 0}, {-1, "last", 2},
        {2, "next", 0},  {0, "previous", 2},  {0, "next", 1},   {1, "next", 2},
        {2, "previous", 1}, {1, "previous", 0},
    };
    for (const Case& c : cases) {
        // Each case starts from the focus the case before left behind, so a start of -1 has to
        // clear it first.
        if (c.from >= 0)
            focus(c.from);
        else if (!list->getFocusedChild().isNull())
            list->getFocusedChild()->setState(FOCUSED, false);
        // An assertion that stops the test, because a wrong starting point would make the result
        // of the move meaningless.
        ASSERT_EQ(c.from, focusedIndex());
        std::string move = c.move;
        if (move == "next")
            list->focusNext();
        else if (move == "previous")
            list->focusPrevious();
        else if (move == "first")
            list->focusFirst();
        else
            list->focusLast();
        EXPECT_EQ(c.to, focusedIndex()) << "from " << c.from << " " << c.move;
    }
}

TEST_F(WidgetFocus, TiesGoToTheFirstAndExactNeighboursEndTheSearch)
{
    // indexes 3, 1, 4, 1, 2: the first 1 comes first; next of it is the 2
    makeList({3, 1, 4, 1, 2});
    list->focusFirst();
    EXPECT_EQ(1, focusedIndex());
    // Item 3 shares index 1 with the focused item 1 and is passed over, since the search wants a
    // greater index: 2, which is item 4. The next greater one is 3, at item 0.
    list->focusNext();
    EXPECT_EQ(4, focusedIndex());
    list->focusNext();
    EXPECT_EQ(0, focusedIndex());
    list->focusLast();
    EXPECT_EQ(2, focusedIndex());
    list->focusPrevious();
    EXPECT_EQ(0, focusedIndex());
}

TEST_F(WidgetFocus, NavigationSkipsNonCandidatesAndDoesNothingWhileLocked)
{
    // Item 1 gets disabled and item 2 has the negative index -1, so item 3 is the only other
    // candidate when the focus leaves item 0.
    makeList({0, 1, -1, 3});
    items[1]->setStateImmediate(GUIWidget::STATE_ENABLED, false);
    focus(0);
    list->focusNext();
    EXPECT_EQ(3, focusedIndex());
    // The flag makes the disabled item a candidate again, so going on from item 3 wraps to item 0
    // and then stops at item 1 instead of skipping it.
    items[1]->focusableWhenDisabled = true;
    list->focusNext();
    EXPECT_EQ(0, focusedIndex());
    list->focusNext();
    EXPECT_EQ(1, focusedIndex());

    // All three moves would leave item 1 if the lock were ignored; one check after them is enough,
    // as none may change the focus.
    list->focusLocked = true;
    list->focusNext();
    list->focusFirst();
    list->focusVertical();
    EXPECT_EQ(1, focusedIndex());
}

// The middle row goes up to item 0. The top row has nothing above it and goes to the lowest row,
// item 2, not to its neighbour item 1; the lowest row goes right up to item 0.
TEST_F(WidgetFocus, VerticalNeighbourIsTheFarEndInTheOtherDirection)
{
    makeList({1, 2, 3});  // y = 0, 40, 80
    struct Case {
        int from;
        int to;
    };
    const Case cases[] = {{1, 0}, {0, 2}, {2, 0}};
    for (const Case& c : cases) {
        focus(c.from);
        list->focusVertical();
        EXPECT_EQ(c.to, focusedIndex()) << "from " << c.from;
    }
    // The parent of any item is the list, so this drops the focus whichever item holds it. With no
    // starting row, the vertical move picks the last item.
    items[0]->getParent()->getFocusedChild()->setState(FOCUSED, false);
    list->focusVertical();
    EXPECT_EQ(2, focusedIndex());
}

TEST_F(WidgetFocus, VerticalWithOnlyOneRowFocusesTheLast)
{
    makeList({1, 2});
    // Moved to y = 0 beside item 0, so neither item lies above or below the other and the search
    // by rows finds nothing.
    items[1]->setBounds(GUIRect(50, 0, 20, 40));
    focus(0);
    list->focusVertical();
    EXPECT_EQ(1, focusedIndex());
}

// A focused screen with a focused child; keys go to children first.
class WidgetKeys : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        screen = new RecordingWidget(0);
        child = new RecordingWidget(1);
        screen->addChild(child);
        // Focusing the child must focus the screen as well: the tests call processKeys on the
        // screen, and a widget without focus handles no keys.
        child->setState(FOCUSED, true);
        // Drops what the focus change and the adding of the child recorded, so the tests start
        // from empty lists.
        screen->events.clear();
        child->events.clear();
    }

    // Key events are numbered below EVENT_STATE_SET; state changes and whatever is numbered after
    // them are left out, in the order of arrival.
    static std::vector<int> keysOf(const RecordingWidgetPtr& w)
    {
        std::vector<int> out;
        for (int e : w->events) {
            if (e < GUIWidget::EVENT_STATE_SET)
                out.push_back(e);
        }
        return out;
    }

    RecordingWidgetPtr screen;
    RecordingWidgetPtr child;
};

TEST_F(WidgetKeys, AnUnfocusedWidgetHandlesNoKeys)
{
    RecordingWidgetPtr loose(new RecordingWidget(5));
    ScreenCanvas::keyStates.down = 1;
    // Far longer than the repeat time, so the missing focus is the reason that nothing is sent,
    // not the clock.
    advance(1000);
    EXPECT_FALSE(loose->processKeys());
    EXPECT_TRUE(loose->events.empty());
}

// The limit is strict: 200 ms after creation sends nothing, 201 does. The stamp then moves to 201,
// so 401 is again exactly 200 later and too early, while 402 sends the second event. At 1000 a
// single event follows, as missed repeats are not made up.
TEST_F(WidgetKeys, HeldKeysRepeatOnlyWhenMoreThanTheRepeatTimeHasPassed)
{
    ScreenCanvas::keyStates.down = 1;
    std::int64_t start = clockNow();
    struct Step {
        std::int64_t at;
        int events;
    };
    // created at start: the first key counts from then
    const Step steps[] = {{100, 0}, {200, 0}, {201, 1}, {300, 1}, {401, 1}, {402, 2}, {1000, 3}};
    for (const Step& s : steps) {
        clockNow() = start + s.at;
        screen->processKeys();
        EXPECT_EQ(static_cast<size_t>(s.events), keysOf(child).size()) << "at " << s.at;
    }
    // nothing handled the key, so the screen sent it to itself as well
    EXPECT_EQ(keysOf(child), keysOf(screen));
}

// The low 32 bits of the clock fall from 4294967146 to 60 here, so comparing cut-down stamps
// directly would see time run backwards. The true gaps are 150 + 60 = 210 ms and then 270 - 60 =
// 210 ms, each just over the repeat time.
TEST_F(WidgetKeys, RepeatKeepsWorkingAcrossTheThirtyTwoBitWrap)
{
    const std::int64_t wrap = std::int64_t(1) << 32;
    clockNow() = wrap - 150;
    // Each widget keeps its own stamp, and both were created before the clock was moved, so both
    // have to be set.
    child->lastKeyTime = clockNow();
    screen->lastKeyTime = clockNow();
    ScreenCanvas::keyStates.up = 1;
    clockNow() = wrap + 60;
    screen->processKeys();
    clockNow() = wrap + 270;
    screen->processKeys();
    EXPECT_EQ((std::vector<int>{GUIWidget::EVENT_UP, GUIWidget::EVENT_UP}), keysOf(child));
}

TEST_F(WidgetKeys, HeldKeysAreSentInTheirOrderThenTheCharacter)
{
    // The keys are set in the reverse of the expected order, which shows that the order of sending
    // does not depend on the order of setting.
    ScreenCanvas::keyStates.fire = 1;
    ScreenCanvas::keyStates.softRight = 1;
    ScreenCanvas::keyStates.softLeft = 1;
    ScreenCanvas::keyStates.right = 1;
    ScreenCanvas::keyStates.left = 1;
    ScreenCanvas::keyStates.down = 1;
    ScreenCanvas::keyStates.up = 1;
    ScreenCanvas::keyStates.anyKey = 1;
    ScreenCanvas::lastKeyCode = 53;
    advance(300);
    screen->processKeys();
    std::vector<int> expected{GUIWidget::EVENT_UP,           GUIWidget::EVENT_DOWN,
                              GUIWidget::EVENT_LEFT,         GUIWidget::EVENT_RIGHT,
                              GUIWidget::EVENT_LEFT_SOFT_KEY, GUIWidget::EVENT_RIGHT_SOFT_KEY,
                              GUIWidget::EVENT_FIRE,         GUIWidget::EVENT_CHARACTER};
    EXPECT_EQ(expected, keysOf(child));
    EXPECT_EQ(std::vector<int>{53}, child->characters);
    // One check of the repeat time lets the whole batch of eight events through, and the stamp is
    // the time of this step.
    EXPECT_EQ(clockNow(), child->lastKeyTime);
}

TEST_F(WidgetKeys, ATypedCharacterIsSentOnceAndLostWithinTheRepeatTime)
{
    advance(300);
    ScreenCanvas::keyStates.anyKey = 1;
    ScreenCanvas::lastKeyCode = 49;
    screen->processKeys();
    ScreenCanvas::keyStates.anyKey = 0;  // the engine clears it every frame
    // lastKeyCode still holds 49, so it is anyKey that decides whether a character is sent. The
    // clock now stands 42 ms after the first character, inside the repeat time.
    advance(42);
    screen->processKeys();
    EXPECT_EQ(std::vector<int>{49}, child->characters);

    // a second press inside the repeat time of the first is lost
    ScreenCanvas::keyStates.anyKey = 1;
    ScreenCanvas::lastKeyCode = 50;
    screen->processKeys();
    EXPECT_EQ(std::vector<int>{49}, child->characters);
}

TEST_F(WidgetKeys, AChildThatHandlesAKeyKeepsItFromTheParent)
{
    // The two widgets queue different action types, so the drained queue tells which of them
    // handled the key.
    child->bindAction(GUIWidget::EVENT_DOWN, 70, 0, zdr::lang::ZObjectPtr(), nullptr);
    screen->bindAction(GUIWidget::EVENT_DOWN, 71, 0, zdr::lang::ZObjectPtr(), nullptr);
    ScreenCanvas::keyStates.down = 1;
    advance(300);
    EXPECT_TRUE(screen->processKeys());
    EXPECT_EQ(std::vector<int>{70}, drainTypes());
    EXPECT_TRUE(keysOf(screen).empty());

    // an unhandled key in the child goes on to the parent
    child->setAction(GUIWidget::EVENT_DOWN, GUIActionPtr());
    // The key handled above set a new stamp, so the clock has to pass the repeat time again before
    // the held key is sent.
    advance(300);
    EXPECT_TRUE(screen->processKeys());
    EXPECT_EQ(std::vector<int>{71}, drainTypes());
}

// The mirror image of the test before: with ownKeysFirst the screen's action wins and the child
// never sees the key. Once the screen has no action for it, the same key reaches the child.
TEST_F(WidgetKeys, OwnKeysFirstAsksTheParentBeforeTheChildren)
{
    child->bindAction(GUIWidget::EVENT_DOWN, 70, 0, zdr::lang::ZObjectPtr(), nullptr);
    screen->bindAction(GUIWidget::EVENT_DOWN, 71, 0, zdr::lang::ZObjectPtr(), nullptr);
    screen->ownKeysFirst = true;
    ScreenCanvas::keyStates.down = 1;
    advance(300);
    EXPECT_TRUE(screen->processKeys());
    EXPECT_EQ(std::vector<int>{71}, drainTypes());
    EXPECT_TRUE(keysOf(child).empty());

    screen->setAction(GUIWidget::EVENT_DOWN, GUIActionPtr());
    advance(300);
    EXPECT_TRUE(screen->processKeys());
    EXPECT_EQ(std::vector<int>{70}, drainTypes());
}

}  // namespace

namespace {

// Adds no members; it gives the tests that join keys, queue and list a suite name of their own.
class WidgetFocusByKeys : public WidgetFocus {};

TEST_F(WidgetFocusByKeys, HoldingDownMovesTheFocusAboutEveryRepeatTime)
{
    makeList({0, 1, 2, 3});
    // The items have no action for the key, so it passes from the focused item to the list, which
    // queues the move.
    list->bindAction(GUIWidget::EVENT_DOWN, GUIAction::ACTION_FOCUS_NEXT, 0, zdr::lang::ZObjectPtr(), nullptr);
    focus(0);
    ScreenCanvas::keyStates.down = 1;
    std::vector<int> seen;
    // 20 frames of 42 ms, each one key step and the queue drained
    for (int frame = 0; frame < 20; ++frame) {
        advance(42);
        list->processKeys();
        // Handling a key only queues the action; the focus moves when the engine processes it, so
        // the queue is emptied before the index is read.
        for (GUIActionPtr a = engine->pollAction(); !a.isNull(); a = engine->pollAction())
            engine->processAction(a);
        seen.push_back(focusedIndex());
    }
    // the first move once 200 ms have passed since the list was made, then
    // one every fifth frame (210 ms)
    std::vector<int> expected{0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 0};
    EXPECT_EQ(expected, seen);
}

TEST_F(WidgetFocusByKeys, ShownRestoresTheFocusOfTheTree)
{
    GUIWidgetPtr screen(new GUIWidget(50));
    screen->setFullScreen();
    makeList({0, 1, 2});
    screen->addChild(list);
    // Written directly, not through setState, so neither the list nor the screen learns of the
    // focus. Both fields get the bit, which leaves no transition pending; EVENT_SHOWN then has to
    // pass the focus up the tree.
    items[2]->state |= FOCUSED;
    items[2]->targetState |= FOCUSED;

    screen->handleEvent(GUIWidget::EVENT_SHOWN, true, nullptr, 0);
    EXPECT_EQ(2, focusedIndex());
    EXPECT_TRUE(list->hasState(FOCUSED));
    EXPECT_TRUE(screen->hasState(FOCUSED));
    EXPECT_EQ(list.get(), screen->getFocusedChild().get());
}

}  // namespace
