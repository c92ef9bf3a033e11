// The built-in effects of the toolkit's action types.
#include <string>
#include <vector>

#include "engine_support.h"
#include "PlatformShell.h"
#include "SoundManager.h"
#include "ZExceptionBase.h"
#include "ZMIDlet.h"
#include "ZString.h"
#include "ZTestSupport.h"

namespace enginetest {
namespace {

using zdr::lang::ZExceptionBase;
using zdr::lang::ZObjectPtr;
using zdr::lang::ZStringPtr;
using zdr::microedition::midlet::ZMIDlet;
using zdr::microedition::midlet::ZMIDletPtr;

// The finish callback is a free function and cannot reach the fixture, so the count is static and
// SetUp sets it back to 0.
int& finished() {
    static int count = 0;
    return count;
}
void countFinish(GUIActionPtr) { finished()++; }

// An application whose life cycle does nothing. Constructing one is enough to make it the current
// application that the URL and exit actions need.
class QuietApp : public ZMIDlet {
public:
    void destroyApp(bool) override {}
    void pauseApp() override {}
    void startApp() override {}
    void tick() override {}
};

class ActionBuiltInTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        finished() = 0;
        screen = newScreen();
        engine->pushScreen(screen);
    }
    // The current application and the URL opener outlive a test. The opener in the URL test refers
    // to a local vector, so it must be removed before another test can call it.
    void TearDown() override {
        ZMIDlet::releaseCurrentMIDlet();
        platform::shell::setUrlOpener(nullptr);
        EngineFixture::TearDown();
    }

    // a queued copy of an action of this type, as a widget firing it would make
    GUIActionPtr fired(int type, int param, ZObjectPtr target, GUIWidgetPtr source, int event,
                       std::vector<int> data = {}) {
        GUIActionPtr bound(new GUIAction(type, param, target, countFinish));
        // The size is passed in bytes, so two ints are 8, and no data is passed as a null pointer
        // with size 0.
        bound->fire(source, event, data.empty() ? nullptr : data.data(), int(data.size() * sizeof(int)));
        std::vector<GUIActionPtr> queue = takeQueue();
        // A failed EXPECT does not stop the helper. With an empty queue, at(0) then throws instead
        // of reading past the end.
        EXPECT_EQ(queue.size(), 1u);
        return queue.at(0);
    }
    // Fires the action and processes the queued copy at once. Tests that expect an exception call
    // fired themselves, so that only processAction runs inside the check.
    void run(int type, int param, ZObjectPtr target, GUIWidgetPtr source, int event,
             std::vector<int> data = {}) {
        engine->processAction(fired(type, param, target, source, event, data));
    }

    // a widget with a 100-pixel-high client area over 300 pixels of content
    EventLogPtr scrolledList() {
        // 300 pixels of content in a client area of 100 leave a scroll range of 0 to 200, on which
        // the scroll and thumb numbers below rest.
        EventLogPtr list = addBox(screen, 0, 0, 200, 100);
        addBox(list, 0, 0, 200, 300);
        // The content bounds must be brought up to date after the box is added, before the scroll
        // limits are used.
        list->updateContentBounds();
        return list;
    }

    EventLogPtr screen;
};

// A param of 0 sends on the event that fired. The data goes along only if the event sent is the
// one that fired, so a page event made from a pointer release arrives without the point.
TEST_F(ActionBuiltInTest, SendEventPassesTheFiringDataOnlyForTheFiringEvent) {
    EventLogPtr target = addBox(screen, 0, 0, 10, 10);
    struct Case {
        int param;
        int expectedEvent;
        std::vector<int> expectedData;
    } cases[] = {
        {0, GUIWidget::EVENT_POINTER_RELEASED, {3, 4}},
        {GUIWidget::EVENT_POINTER_RELEASED, GUIWidget::EVENT_POINTER_RELEASED, {3, 4}},
        {GUIWidget::EVENT_PAGE_UP, GUIWidget::EVENT_PAGE_UP, {}},
    };
    for (const Case& c : cases) {
        target->log.clear();
        run(GUIAction::ACTION_SEND_EVENT, c.param, nullptr, target, GUIWidget::EVENT_POINTER_RELEASED, {3, 4});
        ASSERT_EQ(target->log.size(), 1u) << c.param;
        EXPECT_EQ(target->log[0].event, c.expectedEvent);
        EXPECT_FALSE(target->log[0].broadcast);
        EXPECT_EQ(target->log[0].data, c.expectedData);
    }
    run(GUIAction::ACTION_SEND_EVENT, 0, nullptr, nullptr, GUIWidget::EVENT_FIRE);  // no source
    // Three cases and the call without a source make four: the finish callback runs even when
    // there is nobody to send to.
    EXPECT_EQ(finished(), 4);
}

// The broadcast starts at the top screen and not at the source, so the button's sibling and the
// screen itself get it too. The pointer data is left out because the event differs from the firing
// one.
TEST_F(ActionBuiltInTest, BroadcastGoesToTheWholeTreeOfTheTopScreen) {
    EventLogPtr child = addBox(screen, 0, 0, 10, 10);
    EventLogPtr button = addBox(screen, 0, 0, 10, 10);
    run(GUIAction::ACTION_BROADCAST_EVENT, GUIWidget::EVENT_PAGE_DOWN, nullptr, button,
        GUIWidget::EVENT_POINTER_RELEASED, {1, 2});
    for (EventLog* w : {screen.get(), child.get(), button.get()}) {
        ASSERT_EQ(w->count(GUIWidget::EVENT_PAGE_DOWN), 1);
        EXPECT_TRUE(w->of(GUIWidget::EVENT_PAGE_DOWN)[0].broadcast);
        EXPECT_TRUE(w->of(GUIWidget::EVENT_PAGE_DOWN)[0].data.empty());
    }
}

TEST_F(ActionBuiltInTest, SoftKeyBroadcastReachesOnlyTheFocusedPath) {
    EventLogPtr focused = addBox(screen, 0, 0, 10, 10);
    EventLogPtr other = addBox(screen, 0, 20, 10, 10);
    // Tab indexes 0 and 1 put focused ahead of other, so focusFirst is expected to choose it. The
    // action's source is the box without focus, to show that the source plays no part.
    focused->tabIndex = 0;
    other->tabIndex = 1;
    screen->focusFirst();
    run(GUIAction::ACTION_BROADCAST_EVENT, GUIWidget::EVENT_LEFT_SOFT_KEY, nullptr, other,
        GUIWidget::EVENT_POINTER_RELEASED, {0, 0});
    EXPECT_EQ(screen->count(GUIWidget::EVENT_LEFT_SOFT_KEY), 1);
    EXPECT_EQ(focused->count(GUIWidget::EVENT_LEFT_SOFT_KEY), 1);
    EXPECT_EQ(other->count(GUIWidget::EVENT_LEFT_SOFT_KEY), 1);  // sent, not acted on
    EXPECT_FALSE(other->hasState(GUIWidget::STATE_FOCUSED));
}

// The screen changes use the action's target, while add uses the current top screen as the parent.
// The steps build on each other: panel is added to next, which the first action pushed.
TEST_F(ActionBuiltInTest, ScreenActionsPushPopAddAndClose) {
    EventLogPtr next = newScreen();
    run(GUIAction::ACTION_PUSH_SCREEN, 0, next, nullptr, GUIWidget::EVENT_FIRE);
    EXPECT_EQ(engine->getTopScreen().get(), next.get());

    EventLogPtr panel(new EventLog());
    run(GUIAction::ACTION_ADD_TO_SCREEN, 0, panel, nullptr, GUIWidget::EVENT_FIRE);
    EXPECT_EQ(panel->getParent().get(), next.get());
    // The shown event is broadcast so that the children of an added panel would hear of it as
    // well.
    ASSERT_EQ(panel->count(GUIWidget::EVENT_SHOWN), 1);
    EXPECT_TRUE(panel->of(GUIWidget::EVENT_SHOWN)[0].broadcast);

    // adding the screen under itself is refused
    run(GUIAction::ACTION_ADD_TO_SCREEN, 0, next, nullptr, GUIWidget::EVENT_FIRE);
    EXPECT_TRUE(next->getParent().isNull());

    run(GUIAction::ACTION_CLOSE_SCREEN, 0, panel, nullptr, GUIWidget::EVENT_FIRE);
    EXPECT_TRUE(panel->getParent().isNull());
    EXPECT_EQ(panel->count(GUIWidget::EVENT_HIDDEN), 1);

    run(GUIAction::ACTION_POP_SCREEN, 0, nullptr, nullptr, GUIWidget::EVENT_FIRE);
    EXPECT_EQ(engine->getTopScreen().get(), screen.get());
    // a target that is no widget does nothing
    run(GUIAction::ACTION_PUSH_SCREEN, 0, ZStringPtr(L"x"), nullptr, GUIWidget::EVENT_FIRE);
    EXPECT_EQ(engine->getTopScreen().get(), screen.get());
    // Six actions ran. The refused add and the push with a string target finish like the others.
    EXPECT_EQ(finished(), 6);
}

// The item lies two levels below the screen, so the search must go deeper than direct children. An
// id that is not found is ignored, but having no top screen at all throws.
TEST_F(ActionBuiltInTest, FocusByIdFindsADescendantAndNeedsAScreen) {
    EventLogPtr panel = addBox(screen, 0, 0, 100, 100);
    EventLogPtr item = addBox(panel, 0, 0, 10, 10, 42);
    run(GUIAction::ACTION_FOCUS_ID, 42, nullptr, nullptr, GUIWidget::EVENT_FIRE);
    EXPECT_TRUE(item->hasState(GUIWidget::STATE_FOCUSED));
    run(GUIAction::ACTION_FOCUS_ID, 43, nullptr, nullptr, GUIWidget::EVENT_FIRE);  // none: nothing

    engine->popAllScreens();
    GUIActionPtr action = fired(GUIAction::ACTION_FOCUS_ID, 42, nullptr, nullptr, GUIWidget::EVENT_FIRE);
    EXPECT_ZTHROW(engine->processAction(action), ZExceptionBase::NullPointerException);
}

// The param is the state bit, or the character to send, and the source is the widget it is applied
// to. Setting the activated state also sends the matching event.
TEST_F(ActionBuiltInTest, StateAndCharacterActionsWorkOnTheSource) {
    EventLogPtr item = addBox(screen, 0, 0, 10, 10);
    run(GUIAction::ACTION_SET_STATE, GUIWidget::STATE_ACTIVATED, nullptr, item, GUIWidget::EVENT_FIRE);
    EXPECT_EQ(item->count(GUIWidget::EVENT_ACTIVATED), 1);
    run(GUIAction::ACTION_CLEAR_STATE, GUIWidget::STATE_ENABLED, nullptr, item, GUIWidget::EVENT_FIRE);
    EXPECT_FALSE(item->hasState(GUIWidget::STATE_ENABLED));
    // The enabled state can be set again on a widget that is disabled at the time.
    run(GUIAction::ACTION_SET_STATE, GUIWidget::STATE_ENABLED, nullptr, item, GUIWidget::EVENT_FIRE);
    EXPECT_TRUE(item->hasState(GUIWidget::STATE_ENABLED));

    run(GUIAction::ACTION_SEND_CHARACTER, 'q', nullptr, item, GUIWidget::EVENT_FIRE);
    ASSERT_EQ(item->count(GUIWidget::EVENT_CHARACTER), 1);
    // The character travels as one int in the event data.
    EXPECT_EQ(item->of(GUIWidget::EVENT_CHARACTER)[0].data, std::vector<int>{'q'});
}

// The actions move scrollTargetY of the source. A param of 0 selects the default step, and any
// other param is the distance in pixels.
TEST_F(ActionBuiltInTest, ScrollActionsMoveTheSourcesTarget) {
    EventLogPtr list = scrolledList();
    struct Case {
        int type;
        int param;
        int startY;
        int expectedTarget;
    } cases[] = {
        {GUIAction::ACTION_SCROLL_DOWN, 30, 0, 30},
        {GUIAction::ACTION_SCROLL_DOWN, 0, 0, 40},  // an eighth of 320
        {GUIAction::ACTION_SCROLL_UP, 30, 100, 70},
        {GUIAction::ACTION_SCROLL_UP, 30, 10, 0},   // clamped
        {GUIAction::ACTION_SCROLL_TO_BOTTOM, 0, 0, 200},
        {GUIAction::ACTION_SCROLL_TO_TOP, 0, 150, 0},
    };
    for (const Case& c : cases) {
        // Both values are set, so no scroll from the case before is still under way.
        list->scrollY = list->scrollTargetY = c.startY;
        run(c.type, c.param, nullptr, list, GUIWidget::EVENT_POINTER_HELD, {0, 0});
        EXPECT_EQ(list->scrollTargetY, c.expectedTarget) << c.type << " " << c.param;
    }
}

// The four ints are the old x and y, then the new x and y. Moving up from 100 to 90 is 10 pixels
// and scrolls 20 down; moving back 5 takes 10 off again, leaving 10.
TEST_F(ActionBuiltInTest, DragScrollFollowsTheFingerTwiceAsFar) {
    EventLogPtr list = scrolledList();
    run(GUIAction::ACTION_DRAG_SCROLL, 0, nullptr, list, GUIWidget::EVENT_DRAG, {50, 100, 50, 90});
    EXPECT_EQ(list->scrollTargetY, 20);
    run(GUIAction::ACTION_DRAG_SCROLL, 0, nullptr, list, GUIWidget::EVENT_DRAG, {50, 90, 50, 95});
    EXPECT_EQ(list->scrollTargetY, 10);
    // not a drag, or a drag without its four ints: nothing, but the finish runs
    run(GUIAction::ACTION_DRAG_SCROLL, 0, nullptr, list, GUIWidget::EVENT_POINTER_HELD, {50, 100, 50, 0});
    run(GUIAction::ACTION_DRAG_SCROLL, 0, nullptr, list, GUIWidget::EVENT_DRAG, {50, 100});
    run(GUIAction::ACTION_DRAG_SCROLL, 0, nullptr, list, GUIWidget::EVENT_DRAG);
    EXPECT_EQ(list->scrollTargetY, 10);
    EXPECT_EQ(finished(), 5);
}

// Adds a scroll bar to the list. A thumb of 20 in a track of 120 can travel 100 pixels while the
// list scrolls 200, so one thumb pixel stands for two pixels of content.
class ThumbActionTest : public ActionBuiltInTest {
protected:
    void SetUp() override {
        ActionBuiltInTest::SetUp();
        list = scrolledList();
        track = addBox(screen, 210, 0, 20, 120);
        thumb = new EventLog();
        thumb->setLayer(GUIWidget::LAYER_DECORATION);
        thumb->setBounds(GUIRect(0, 0, 10, 20));
        track->addChild(thumb);
    }
    EventLogPtr list;
    EventLogPtr track;
    EventLogPtr thumb;
};

// The thumb is placed at scrollY * 100 / 200, so 50 gives 25. For 3 the result 1.5 is cut to 1.
// The list is the source and the thumb the target.
TEST_F(ThumbActionTest, SyncPlacesTheThumbInProportion) {
    struct Case {
        int scrollY;
        int thumbY;
    } cases[] = {{0, 0}, {50, 25}, {200, 100}, {3, 1}};
    for (const Case& c : cases) {
        list->scrollY = c.scrollY;
        run(GUIAction::ACTION_SYNC_THUMB, 0, thumb, list, GUIWidget::EVENT_SCROLLED);
        EXPECT_EQ(thumb->bounds.y, c.thumbY) << c.scrollY;
        EXPECT_EQ(thumb->bounds.x, 0);
    }
}

TEST_F(ThumbActionTest, SyncWithContentNoTallerThanTheClientPutsTheThumbAtTheTop) {
    EventLogPtr shortList = addBox(screen, 0, 0, 200, 100);
    addBox(shortList, 0, 0, 200, 60);
    // The thumb starts away from the top, so a final 0 shows that the action moved it.
    thumb->setPosition(0, 30);
    run(GUIAction::ACTION_SYNC_THUMB, 0, thumb, shortList, GUIWidget::EVENT_SCROLLED);
    EXPECT_EQ(thumb->bounds.y, 0);
}

// With the thumb at 0 the pointer is at track position 60. Taking off half the thumb, 10, gives
// 50, and the list goes to 100. scrollY and its target are both set, so the list follows without a
// glide.
TEST_F(ThumbActionTest, DragMovesTheThumbAndScrollsAtOnce) {
    // the point is relative to the thumb; its centre goes under the pointer
    run(GUIAction::ACTION_DRAG_THUMB, 0, thumb, list, GUIWidget::EVENT_DRAG, {5, 50, 5, 60});
    EXPECT_EQ(thumb->bounds.y, 50);
    EXPECT_EQ(list->scrollY, 100);
    EXPECT_EQ(list->scrollTargetY, 100);
    // The thumb is now at 50, so the wanted position is 50 + 500 - 10 = 540, which is held to the
    // travel of 100.
    run(GUIAction::ACTION_DRAG_THUMB, 0, thumb, list, GUIWidget::EVENT_DRAG, {5, 0, 5, 500});
    EXPECT_EQ(thumb->bounds.y, 100);  // clamped to the track
    EXPECT_EQ(list->scrollY, 200);
    run(GUIAction::ACTION_DRAG_THUMB, 0, thumb, list, GUIWidget::EVENT_DRAG, {5, 0, 5, -500});
    EXPECT_EQ(thumb->bounds.y, 0);
    EXPECT_EQ(list->scrollY, 0);
}

// A drag needs four ints, so two are ignored. A thumb as tall as the track has zero travel, from
// which no scroll position can be worked out.
TEST_F(ThumbActionTest, DragWithAThumbThatFillsItsTrackOrWithoutDataDoesNothing) {
    run(GUIAction::ACTION_DRAG_THUMB, 0, thumb, list, GUIWidget::EVENT_DRAG, {5, 50});
    EXPECT_EQ(list->scrollY, 0);
    EXPECT_EQ(thumb->bounds.y, 0);

    thumb->setBounds(GUIRect(0, 0, 10, 120));
    run(GUIAction::ACTION_DRAG_THUMB, 0, thumb, list, GUIWidget::EVENT_DRAG, {5, 50, 5, 60});
    EXPECT_EQ(list->scrollY, 0);
    EXPECT_EQ(thumb->bounds.y, 0);
    EXPECT_EQ(finished(), 2);
}

// The thumb covers 40 to 60. Both edges count as outside it, so 40 pages up and 60 pages down, and
// only a point between them does nothing.
TEST_F(ThumbActionTest, PageAtPointerAboveBelowAndOnTheThumb) {
    thumb->setPosition(0, 40);
    struct Case {
        int event;
        std::vector<int> point;
        int up, down;
    } cases[] = {
        {GUIWidget::EVENT_POINTER_HELD, {5, 40}, 1, 0},      // the thumb's top edge
        {GUIWidget::EVENT_POINTER_HELD, {5, 60}, 0, 1},      // its bottom edge
        {GUIWidget::EVENT_POINTER_RELEASED, {5, 10}, 1, 0},
        {GUIWidget::EVENT_POINTER_HELD, {5, 50}, 0, 0},      // on the thumb
        {GUIWidget::EVENT_DRAG, {5, 10, 5, 10}, 0, 0},       // not a pointer event
        {GUIWidget::EVENT_POINTER_HELD, {5}, 0, 0},          // too little data
    };
    for (const Case& c : cases) {
        // The counts come from the log, so events of the case before must be cleared first.
        list->log.clear();
        run(GUIAction::ACTION_PAGE_AT_POINTER, 0, thumb, list, c.event, c.point);
        EXPECT_EQ(list->count(GUIWidget::EVENT_PAGE_UP), c.up) << c.point.size() << " " << c.point.back();
        EXPECT_EQ(list->count(GUIWidget::EVENT_PAGE_DOWN), c.down) << c.point.back();
    }
}

// The list is 100 high, so the middle is 50. A point at 49 is in the upper half and pages up,
// while 50 itself belongs to the lower half.
TEST_F(ThumbActionTest, PageAtPointerWithoutAThumbSplitsTheSourceInHalves) {
    struct Case {
        int y, up, down;
    } cases[] = {{49, 1, 0}, {50, 0, 1}, {0, 1, 0}};
    for (const Case& c : cases) {
        list->log.clear();
        run(GUIAction::ACTION_PAGE_AT_POINTER, 0, nullptr, list, GUIWidget::EVENT_POINTER_RELEASED, {0, c.y});
        EXPECT_EQ(list->count(GUIWidget::EVENT_PAGE_UP), c.up) << c.y;
        EXPECT_EQ(list->count(GUIWidget::EVENT_PAGE_DOWN), c.down) << c.y;
    }
}

// The new volume is the first int of a value changed event, not the action's param. Other values
// are set first, so 40 and 24 can only come from the actions.
TEST_F(ActionBuiltInTest, VolumesTakeTheSlidersValue) {
    gamelib::SoundManagerPtr sound(new gamelib::SoundManager());
    engine->setSoundManager(sound);
    sound->setSoundVolume(10);
    sound->setMusicVolume(10);
    run(GUIAction::ACTION_SET_SOUND_VOLUME, 0, nullptr, nullptr, GUIWidget::EVENT_VALUE_CHANGED, {40});
    run(GUIAction::ACTION_SET_MUSIC_VOLUME, 0, nullptr, nullptr, GUIWidget::EVENT_VALUE_CHANGED, {24});
    EXPECT_EQ(sound->getSoundVolume(), 40);
    EXPECT_EQ(sound->getMusicVolume(), 24);

    // another event, or the event without its int: no change
    run(GUIAction::ACTION_SET_SOUND_VOLUME, 0, nullptr, nullptr, GUIWidget::EVENT_FIRE, {8});
    run(GUIAction::ACTION_SET_MUSIC_VOLUME, 0, nullptr, nullptr, GUIWidget::EVENT_VALUE_CHANGED);
    EXPECT_EQ(sound->getSoundVolume(), 40);
    EXPECT_EQ(sound->getMusicVolume(), 24);
    EXPECT_EQ(finished(), 4);

    // The engine does not skip a volume change when it has no sound manager: processing one
    // throws.
    engine->setSoundManager(nullptr);
    GUIActionPtr action =
        fired(GUIAction::ACTION_SET_SOUND_VOLUME, 0, nullptr, nullptr, GUIWidget::EVENT_VALUE_CHANGED, {8});
    EXPECT_ZTHROW(engine->processAction(action), ZExceptionBase::NullPointerException);
}

// A null target opens nothing and so finishes even without an application. A string target needs
// the current application, which passes the address on to the opener set here.
TEST_F(ActionBuiltInTest, OpenUrlHandsAStringTargetToTheApplication) {
    std::vector<std::string> opened;
    platform::shell::setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // no application: only an action that would open something throws
    run(GUIAction::ACTION_OPEN_URL, 0, nullptr, nullptr, GUIWidget::EVENT_FIRE);
    GUIActionPtr action = fired(GUIAction::ACTION_OPEN_URL, 0, ZStringPtr(L"http://example.org/a"), nullptr,
                                GUIWidget::EVENT_FIRE);
    EXPECT_ZTHROW(engine->processAction(action), ZExceptionBase::NullPointerException);

    ZMIDletPtr app(new QuietApp());
    run(GUIAction::ACTION_OPEN_URL, 0, ZStringPtr(L"http://example.org/a"), nullptr, GUIWidget::EVENT_FIRE);
    run(GUIAction::ACTION_OPEN_URL, 0, screen, nullptr, GUIWidget::EVENT_FIRE);  // not a string: ignored
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.org/a"});
    // The action that threw did not reach its finish, so only the other three are counted.
    EXPECT_EQ(finished(), 3);
}

// Two screens are on the stack, so the hidden event on the lower one shows that the exit does not
// stop after the top screen. The application ends with running at 0.
TEST_F(ActionBuiltInTest, ExitPopsEveryScreenAndEndsTheApplication) {
    ZMIDletPtr app(new QuietApp());
    engine->pushScreen(newScreen());
    run(GUIAction::ACTION_EXIT, 0, nullptr, nullptr, GUIWidget::EVENT_FIRE);
    EXPECT_TRUE(engine->getTopScreen().isNull());
    EXPECT_EQ(screen->count(GUIWidget::EVENT_HIDDEN), 1);
    EXPECT_EQ(app->running, 0);
}

// Each call has a target, a source and four ints, so missing input cannot be the reason that
// nothing happens. The log must not grow, while all ten actions still finish.
TEST_F(ActionBuiltInTest, TypesWithoutAnEffectOnlyFinish) {
    EventLogPtr item = addBox(screen, 0, 0, 10, 10);
    size_t before = item->log.size();
    for (int type : {0, 11, 12, 13, 25, 27, 29, 36, 65538, 66679}) {
        run(type, 4, item, item, GUIWidget::EVENT_FIRE, {1, 2, 3, 4});
    }
    EXPECT_EQ(item->log.size(), before);
    EXPECT_EQ(finished(), 10);
}

}  // namespace
}  // namespace enginetest
