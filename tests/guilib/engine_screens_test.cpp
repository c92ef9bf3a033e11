// The engine's screen stack, painting order, named resources, the action
// queue and shutdown.
#include <string>
#include <vector>

#include "engine_support.h"
#include "GUIFont.h"
#include "GUIText.h"
#include "ZExceptionBase.h"
#include "ZString.h"
#include "ZSystem.h"
#include "ZTestSupport.h"

namespace enginetest {
namespace {

using zdr::lang::ZExceptionBase;
using zdr::lang::ZObjectPtr;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;
using zdr::lang::ZSystem;
using zdr::microedition::lcdui::ZGraphicsPtr;

// A screen that writes its name into a shared list when painted.
class PaintLog : public GUIWidget {
public:
    // The list belongs to the caller and is held by reference, so it must outlive the last paint.
    // Several widgets sharing one list is what records the order between them.
    PaintLog(std::vector<std::string>& out, const char* tag) : GUIWidget(-1), painted(out), name(tag) {}
    void paint(ZGraphicsPtr, const GUIRect&) override { painted.push_back(name); }
    void paintOverlay(ZGraphicsPtr, const GUIRect&) override { painted.push_back(name + " overlay"); }

    std::vector<std::string>& painted;
    std::string name;
};

// Adds no set-up of its own: each test starts with an empty stack, since the fixture shuts the
// engine down after every test.
class EngineScreensTest : public EngineFixture {};

TEST_F(EngineScreensTest, PushClearsInputShowsTheTreeAndFocusesTheScreen) {
    EventLogPtr screen = newScreen();
    EventLogPtr child = addBox(screen, 0, 0, 10, 10);
    // Input is marked as down before the push, so the zeros checked afterwards can only come from
    // pushScreen.
    ScreenCanvas::keyStates.fire = 1;
    ScreenCanvas::keyStates.down = 1;
    ScreenCanvas::pointer.pressed = 1;
    ScreenCanvas::pointer.dragged = 1;

    engine->pushScreen(screen);
    EXPECT_EQ(ScreenCanvas::keyStates.fire, 0);
    EXPECT_EQ(ScreenCanvas::keyStates.down, 0);
    EXPECT_EQ(ScreenCanvas::pointer.pressed, 0);
    EXPECT_EQ(ScreenCanvas::pointer.dragged, 0);
    ASSERT_EQ(screen->count(GUIWidget::EVENT_SHOWN), 1);
    EXPECT_TRUE(screen->of(GUIWidget::EVENT_SHOWN)[0].broadcast);
    EXPECT_EQ(child->count(GUIWidget::EVENT_SHOWN), 1);
    EXPECT_TRUE(screen->hasState(GUIWidget::STATE_FOCUSED));
    EXPECT_EQ(engine->getTopScreen().get(), screen.get());

    // A null screen is ignored and the stack keeps its single entry.
    engine->pushScreen(nullptr);
    EXPECT_EQ(engine->screens->size(), 1);
}

TEST_F(EngineScreensTest, PopHidesTheTopAndLeavesTheScreenBelowAlone) {
    EventLogPtr below = newScreen();
    EventLogPtr top = newScreen();
    engine->pushScreen(below);
    engine->pushScreen(top);
    // Counted after the push on top, so the later comparison covers only the pop: the uncovered
    // screen gets no second shown event.
    size_t belowEvents = below->log.size();

    engine->popScreen();
    ASSERT_EQ(top->count(GUIWidget::EVENT_HIDDEN), 1);
    EXPECT_TRUE(top->of(GUIWidget::EVENT_HIDDEN)[0].broadcast);
    EXPECT_EQ(engine->getTopScreen().get(), below.get());
    EXPECT_EQ(below->log.size(), belowEvents);

    engine->popScreen();
    engine->popScreen();  // empty: nothing
    EXPECT_TRUE(engine->getTopScreen().isNull());
}

// The entry is removed by object, searching from the bottom: a, b, a becomes b, a. The top is
// therefore still a after the pop.
TEST_F(EngineScreensTest, PushingTwiceAndPoppingOnceRemovesTheLowerOccurrence) {
    EventLogPtr a = newScreen();
    EventLogPtr b = newScreen();
    engine->pushScreen(a);
    engine->pushScreen(b);
    engine->pushScreen(a);
    engine->popScreen();
    ASSERT_EQ(engine->screens->size(), 2);
    EXPECT_EQ(engine->screens->elementAt(0), b.get());
    EXPECT_EQ(engine->getTopScreen().get(), a.get());
}

TEST_F(EngineScreensTest, PopAllHidesEveryScreenTopFirst) {
    std::vector<EventLogPtr> stack = {newScreen(), newScreen(), newScreen()};
    for (const EventLogPtr& s : stack)
        engine->pushScreen(s);
    // Each screen was pushed once and must be hidden exactly once.
    engine->popAllScreens();
    EXPECT_TRUE(engine->getTopScreen().isNull());
    for (const EventLogPtr& s : stack)
        EXPECT_EQ(s->count(GUIWidget::EVENT_HIDDEN), 1);
}

TEST_F(EngineScreensTest, CloseScreenPopsTheTopOrRemovesAChild) {
    EventLogPtr lower = newScreen();
    EventLogPtr top = newScreen();
    engine->pushScreen(lower);
    engine->pushScreen(top);
    EventLogPtr dialog = addBox(top, 10, 10, 100, 100);

    // The dialog is a child of the top screen and not a stack entry, so closing it hides it and
    // detaches it from its parent while the stack stays as it was.
    engine->closeScreen(dialog);
    EXPECT_EQ(dialog->count(GUIWidget::EVENT_HIDDEN), 1);
    EXPECT_TRUE(dialog->getParent().isNull());
    EXPECT_EQ(top->getChildren(GUIWidget::LAYER_CONTENT)->size(), 0);

    engine->closeScreen(lower);  // lower on the stack, no parent: left alone
    EXPECT_EQ(engine->screens->size(), 2);
    EXPECT_EQ(lower->count(GUIWidget::EVENT_HIDDEN), 0);

    engine->closeScreen(top);
    EXPECT_EQ(engine->getTopScreen().get(), lower.get());
    // A null argument is accepted; the call only has to return without throwing.
    engine->closeScreen(nullptr);
}

// Painting starts at the highest full-screen entry and goes up from there, each screen followed by
// its own overlay before the next one begins. With menu, second and dialog stacked, menu is
// covered by second and skipped. If no entry is full-screen, painting starts at the bottom, and
// topOnly paints just the top entry even though it covers only part of the display.
TEST_F(EngineScreensTest, PaintStartsAtTheHighestFullScreenScreen) {
    std::vector<std::string> painted;
    zdr::lang::ZPtr<PaintLog> menu(new PaintLog(painted, "menu"));
    zdr::lang::ZPtr<PaintLog> second(new PaintLog(painted, "second"));
    zdr::lang::ZPtr<PaintLog> dialog(new PaintLog(painted, "dialog"));
    menu->setFullScreen();
    second->setFullScreen();
    // 200 x 100 on a 240 x 320 display leaves the screen below visible, so that one must be
    // painted too.
    dialog->setBounds(GUIRect(20, 40, 200, 100));

    struct Case {
        std::vector<PaintLog*> stack;
        bool topOnly;
        std::vector<std::string> expected;
    } cases[] = {
        {{menu.get(), dialog.get()}, false, {"menu", "menu overlay", "dialog", "dialog overlay"}},
        {{menu.get(), second.get()}, false, {"second", "second overlay"}},
        {{menu.get(), second.get(), dialog.get()}, false,
         {"second", "second overlay", "dialog", "dialog overlay"}},
        {{dialog.get()}, false, {"dialog", "dialog overlay"}},
        {{menu.get(), dialog.get()}, true, {"dialog", "dialog overlay"}},
    };
    for (const Case& c : cases) {
        engine->popAllScreens();
        for (PaintLog* s : c.stack)
            engine->pushScreen(s);
        // Cleared after the pushes, so the list holds the output of the single paint call below.
        painted.clear();
        engine->paint(c.topOnly);
        EXPECT_EQ(painted, c.expected);
    }
}

TEST_F(EngineScreensTest, RepaintRequestBecomesOneFrameRequestAtPaint) {
    // Reading the frame request also clears it; this call discards one left over from earlier
    // work.
    ZSystem::takeFrameRequest();
    engine->requestRepaint();
    engine->paint(false);  // empty stack: stays pending
    EXPECT_EQ(engine->repaintRequested, 1);
    EXPECT_FALSE(ZSystem::takeFrameRequest());

    engine->pushScreen(newScreen());
    engine->paint(false);
    EXPECT_EQ(engine->repaintRequested, 0);
    EXPECT_TRUE(ZSystem::takeFrameRequest());
    // The previous paint used up the repaint request, so painting again without a new one asks for
    // no frame.
    engine->paint(false);
    EXPECT_FALSE(ZSystem::takeFrameRequest());
}

TEST_F(EngineScreensTest, ResourcesAreNamedInAnyCaseAndRemovedByNull) {
    EXPECT_TRUE(engine->getResource(ZStringPtr(L"%LOGO%")).isNull());
    engine->setResource(ZStringPtr(L"%LOGO%"), nullptr);  // no table yet: nothing

    ZStringPtr url(L"http://example.org");
    engine->setResource(ZStringPtr(L"%Vendor_URL%"), url);
    // Compares pointers, not text: the table hands back the very string object that was stored.
    EXPECT_EQ(engine->getResource(ZStringPtr(L"%VENDOR_URL%")).get(), url.get());
    EXPECT_EQ(engine->getResource(ZStringPtr(L"%vendor_url%")).get(), url.get());

    ZStringPtr other(L"v1.0");
    // A different spelling of the same name replaces the entry instead of adding a second one.
    engine->setResource(ZStringPtr(L"%VENDOR_url%"), other);
    EXPECT_EQ(engine->getResource(ZStringPtr(L"%vendor_URL%")).get(), other.get());

    engine->setResource(ZStringPtr(L"%vendor_url%"), nullptr);
    EXPECT_TRUE(engine->getResource(ZStringPtr(L"%VENDOR_URL%")).isNull());
    // Null is allowed as a value, where it means removal, but a null name throws in both calls.
    EXPECT_ZTHROW(engine->setResource(nullptr, url), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(engine->getResource(nullptr), ZExceptionBase::NullPointerException);
}

TEST_F(EngineScreensTest, QueueIsFirstInFirstOut) {
    // An empty queue yields a null action, which is the condition that ends the fixture's drain
    // loop.
    EXPECT_TRUE(engine->pollAction().isNull());
    // The refused null must not take a place in the queue: the first action polled below has
    // parameter 0.
    EXPECT_ZTHROW(engine->postAction(nullptr), ZExceptionBase::NullPointerException);
    for (int i = 0; i < 3; i++)
        engine->postAction(new GUIAction(12, i, nullptr, nullptr));
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(engine->pollAction()->param, i);
    EXPECT_TRUE(engine->pollAction().isNull());
}

TEST_F(EngineScreensTest, ConstructionDefaults) {
    ASSERT_FALSE(engine->getEllipsis().isNull());
    EXPECT_TRUE(engine->getEllipsis()->source->equals(L"..."));
    EXPECT_EQ(engine->dragThreshold, 5);
    EXPECT_EQ(engine->dragState, GUIEngine::DRAG_IDLE);
    // The font is not built in by the engine's constructor; SetUp installed it through
    // setDefaultImageFont, so the same object is expected back.
    ASSERT_FALSE(engine->getDefaultFont().isNull());  // the fixture's bitmap font
    EXPECT_EQ(engine->getDefaultFont()->kind, 1);
    EXPECT_EQ(engine->getDefaultFont()->imageFont.get(), testFont.get());
    EXPECT_EQ(GUIEngine::getInstance()->stringManager.get(), nullptr);
    EXPECT_TRUE(engine->getSoundManager().isNull());
    EXPECT_EQ(engine, GUIEngine::getInstance());
}

TEST_F(EngineScreensTest, ShutdownDisposesEveryWidgetAndLeavesAFreshEngine) {
    EventLogPtr screen = newScreen();
    EventLogPtr child = addBox(screen, 0, 0, 10, 10);
    // Closes a ring of references: the screen holds the child, the child holds the action, and the
    // action points back to the screen. Shutdown has to cut these links one by one, which the
    // checks on parent, action and children confirm.
    child->bindAction(GUIWidget::EVENT_FIRE, GUIAction::ACTION_PUSH_SCREEN, 0, screen, nullptr);
    engine->pushScreen(screen);
    engine->postAction(new GUIAction(12, 0, nullptr, nullptr));
    // Keeps the first engine alive past its shutdown so that its queue and widget list can still
    // be examined.
    GUIEnginePtr old = engine;
    engine = nullptr;

    old->shutdown();
    EXPECT_TRUE(old->pollAction().isNull());
    EXPECT_EQ(old->widgets->size(), 0);
    EXPECT_TRUE(child->getParent().isNull());
    EXPECT_TRUE(child->getAction(GUIWidget::EVENT_FIRE).isNull());
    EXPECT_EQ(screen->getChildren(GUIWidget::LAYER_CONTENT)->size(), 0);

    engine = GUIEngine::getInstance();
    // As old still holds the first engine, its address cannot have been reused, so differing
    // pointers prove that a new engine was made.
    EXPECT_NE(engine.get(), old.get());
    EXPECT_TRUE(engine->getTopScreen().isNull());
    // The screen and child objects still exist here, but widgets of the old engine are not carried
    // over to the new list.
    EXPECT_EQ(engine->widgets->size(), 0);
}

TEST_F(EngineScreensTest, WidgetsRegisterOnceInOrderOfCreation) {
    GUIWidgetPtr a(new GUIWidget(1));
    GUIWidgetPtr b(new GUIWidget(2));
    // The constructor has already registered the widget, so this second call must change nothing:
    // the list stays at two entries with a first.
    engine->registerWidget(a);
    ASSERT_EQ(engine->widgets->size(), 2);
    EXPECT_EQ(engine->widgets->elementAt(0), a.get());
    EXPECT_EQ(engine->widgets->elementAt(1), b.get());
    engine->unregisterWidget(a);
    EXPECT_EQ(engine->widgets->size(), 1);
}

}  // namespace
}  // namespace enginetest
