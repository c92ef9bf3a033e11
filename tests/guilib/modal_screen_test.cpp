// Modal screens with their soft keys, and message boxes.
#include <vector>

#include "engine_support.h"
#include "GUIMessageBox.h"
#include "GUIModalScreen.h"
#include "GUIText.h"
#include "GUIVScrollBar.h"

namespace enginetest {
namespace {

using gamelib::GUIMessageBox;
using gamelib::GUIMessageBoxPtr;
using gamelib::GUIModalScreen;
using gamelib::GUIModalScreenPtr;

// A modal screen that records the events it is sent.
class ModalLog : public GUIModalScreen {
public:
    ModalLog() : GUIModalScreen(-1) {}
    // Records the event before passing it on, so it is counted even when the base class declines
    // it; the base class still does the real work and decides the return value.
    bool handleEvent(int event, bool broadcast, const void* data, int size) override {
        events.push_back(event);
        return GUIModalScreen::handleEvent(event, broadcast, data, size);
    }
    int count(int event) const {
        int n = 0;
        for (int e : events)
            n += e == event ? 1 : 0;
        return n;
    }
    std::vector<int> events;
};
using ModalLogPtr = zdr::lang::ZPtr<ModalLog>;

class ModalScreenTest : public EngineFixture {
protected:
    // The soft keys take their size from the icon and have no width without one, so a test that
    // taps a button must call this first and let a tick apply the size.
    void giveIcon(GUIWidgetPtr button, int w, int h) {
        button->addPicturePart(GUIWidget::PART_ICON, solidImage(w, h, 0x00FF00), 0, 0);
    }
    // Takes screen coordinates. The tick in between gives the press a frame of its own before the
    // release arrives, and the last one lets the event bound to the release go out.
    void tapAt(int x, int y) {
        press(x, y);
        tick();
        release();
        tick();
    }
};

TEST_F(ModalScreenTest, ScreenCarriesTwoOverlaySoftKeysAndFocusBindings) {
    GUIModalScreenPtr screen(new GUIModalScreen(7));
    EXPECT_EQ(screen->id, 7);
    EXPECT_EQ(screen->getBounds(), GUIRect(0, 0, 240, 320));
    EXPECT_EQ(screen->clientArea, GUIRect(0, 0, 240, 320));

    zdr::util::ZVectorPtr overlay = screen->getChildren(GUIWidget::LAYER_OVERLAY);
    ASSERT_EQ(overlay->size(), 2);
    EXPECT_EQ(overlay->elementAt(0), screen->getLeftButton().get());
    EXPECT_EQ(overlay->elementAt(1), screen->getRightButton().get());
    // The same corner number serves as anchor and pivot, which pins that corner of the button to
    // the same corner of the screen: 4 is the bottom left and 5 the bottom right, as the taps in
    // the next test show.
    struct Case {
        GUIWidgetPtr button;
        int corner;
        int softKey;
    } cases[] = {{screen->getLeftButton(), 4, GUIWidget::EVENT_LEFT_SOFT_KEY},
                 {screen->getRightButton(), 5, GUIWidget::EVENT_RIGHT_SOFT_KEY}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.button->anchor, c.corner);
        EXPECT_EQ(c.button->pivot, c.corner);
        EXPECT_EQ(c.button->layer, GUIWidget::LAYER_OVERLAY);
        EXPECT_TRUE(c.button->sizeToIcon);
        EXPECT_EQ(c.button->getParent().get(), screen.get());
        ASSERT_FALSE(c.button->getText().isNull());
        EXPECT_EQ(c.button->getText()->defaultAlign, 10);
        GUIActionPtr tap = c.button->getAction(GUIWidget::EVENT_POINTER_RELEASED);
        ASSERT_FALSE(tap.isNull());
        EXPECT_EQ(tap->type, GUIAction::ACTION_BROADCAST_EVENT);
        EXPECT_EQ(tap->param, c.softKey);
        EXPECT_TRUE(tap->getTarget().isNull());
        EXPECT_EQ(c.button->getBounds().w, 0);  // no icon yet: no size
    }
    EXPECT_EQ(screen->getAction(GUIWidget::EVENT_DOWN)->type, GUIAction::ACTION_FOCUS_NEXT);
    EXPECT_EQ(screen->getAction(GUIWidget::EVENT_UP)->type, GUIAction::ACTION_FOCUS_PREVIOUS);
    EXPECT_EQ(screen->getChildren(GUIWidget::LAYER_CONTENT)->size(), 0);
}

TEST_F(ModalScreenTest, TapOnASoftKeyBroadcastsItFromTheTopScreen) {
    ModalLogPtr screen(new ModalLog());
    giveIcon(screen->getLeftButton(), 40, 20);
    giveIcon(screen->getRightButton(), 40, 20);
    EventLogPtr item = addBox(screen, 0, 0, 100, 30);
    item->tabIndex = 0;
    EventLogPtr other = addBox(screen, 0, 40, 100, 30);
    other->tabIndex = 1;
    engine->pushScreen(screen);
    screen->focusFirst();
    tick();
    // The position stays 0, 0 although the button shows at the bottom of the screen: bounds hold
    // an offset from the anchor. The left button thus covers x 0 to 39 and y 300 to 319, the right
    // one x 200 to 239.
    ASSERT_EQ(screen->getLeftButton()->getBounds(), GUIRect(0, 0, 40, 20));

    tapAt(10, 310);  // bottom-left corner
    EXPECT_EQ(screen->count(GUIWidget::EVENT_LEFT_SOFT_KEY), 1);
    EXPECT_EQ(item->count(GUIWidget::EVENT_LEFT_SOFT_KEY), 1);
    tapAt(230, 310);  // bottom-right corner
    EXPECT_EQ(screen->count(GUIWidget::EVENT_RIGHT_SOFT_KEY), 1);
    // The counts add up over the taps, so a left count still at 1 shows that the second tap sent
    // the right key alone.
    EXPECT_EQ(screen->count(GUIWidget::EVENT_LEFT_SOFT_KEY), 1);
    tapAt(120, 310);  // between the buttons
    EXPECT_EQ(screen->count(GUIWidget::EVENT_LEFT_SOFT_KEY) + screen->count(GUIWidget::EVENT_RIGHT_SOFT_KEY), 2);
}

TEST_F(ModalScreenTest, DownAndUpKeysMoveTheFocusWithWrapAround) {
    GUIModalScreenPtr screen(new GUIModalScreen(-1));
    std::vector<EventLogPtr> items;
    // The gaps in the tab order show that focus goes to the next higher index present, not to the
    // index plus one.
    for (int tab : {0, 2, 5}) {
        items.push_back(addBox(screen, 0, int(items.size()) * 40, 100, 30));
        items.back()->tabIndex = tab;
    }
    engine->pushScreen(screen);
    screen->focusLast();
    ASSERT_TRUE(items[2]->hasState(GUIWidget::STATE_FOCUSED));

    // The steps build on each other from item 2: down wraps to 0, down goes to 1, up returns to 0
    // and up wraps to 2.
    struct Step {
        bool down;
        int focused;
    } steps[] = {{true, 0}, {true, 1}, {false, 0}, {false, 2}};
    for (const Step& s : steps) {
        advance(300);
        (s.down ? ScreenCanvas::keyStates.down : ScreenCanvas::keyStates.up) = 1;
        tick();
        // Lets the key go after one frame; otherwise it would still be down when a later step
        // presses the opposite one.
        ScreenCanvas::resetKeys();
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(items[i]->hasState(GUIWidget::STATE_FOCUSED), i == s.focused) << i;
    }
}

TEST_F(ModalScreenTest, DisposeDropsTheButtons) {
    GUIModalScreenPtr screen(new GUIModalScreen(-1));
    GUIWidgetPtr left = screen->getLeftButton();
    screen->dispose();
    EXPECT_TRUE(screen->getLeftButton().isNull());
    EXPECT_TRUE(screen->getRightButton().isNull());
    EXPECT_EQ(screen->getChildren(GUIWidget::LAYER_OVERLAY)->size(), 0);
}

TEST_F(ModalScreenTest, MessageBoxHoldsACentredTextAndItsScrollBar) {
    GUIMessageBoxPtr box(new GUIMessageBox(3));
    GUIWidgetPtr text = box->getTextWidget();
    gamelib::GUIVScrollBarPtr bar = box->getScrollBar();
    ASSERT_FALSE(text.isNull());
    ASSERT_FALSE(bar.isNull());
    EXPECT_EQ(box->id, 3);
    // The centred text takes 240 of the screen's 320 in height, which leaves 40 free above and
    // below.
    EXPECT_EQ(text->getBounds(), GUIRect(0, 0, 240, 240));
    EXPECT_EQ(text->anchor, 10);
    EXPECT_EQ(text->pivot, 10);
    ASSERT_FALSE(text->getText().isNull());
    // The text object is there from the start with an empty string, so getText() is not null
    // before a message is set.
    EXPECT_TRUE(text->getText()->source->equals(L""));
    EXPECT_EQ(text->getText()->defaultAlign, 10);
    EXPECT_EQ(bar->anchor, 9);
    EXPECT_EQ(bar->pivot, 9);
    zdr::util::ZVectorPtr content = box->getChildren(GUIWidget::LAYER_CONTENT);
    ASSERT_EQ(content->size(), 2);
    EXPECT_EQ(content->elementAt(0), text.get());
    EXPECT_EQ(content->elementAt(1), bar.get());
    // paging by half the text's height, the thumb following its scrolling
    EXPECT_EQ(text->getAction(GUIWidget::EVENT_PAGE_DOWN)->param, 120);
    EXPECT_EQ(text->getAction(GUIWidget::EVENT_SCROLLED)->getTarget().get(), bar->getThumb().get());
}

TEST_F(ModalScreenTest, MessageBoxKeysNavigateFocusInsteadOfScrolling) {
    GUIMessageBoxPtr box(new GUIMessageBox(-1));
    GUIWidgetPtr text = box->getTextWidget();
    // 800 in a widget of 240 leaves 560 to scroll, so a position of 0 at the end is not for want
    // of room.
    addBox(text, 0, 0, 240, 800);  // tall content
    engine->pushScreen(box);
    tick();
    advance(300);
    ScreenCanvas::keyStates.down = 1;
    tick();
    ScreenCanvas::resetKeys();
    tick();
    EXPECT_EQ(text->scrollTargetY, 0);
    EXPECT_EQ(text->scrollY, 0);
    EXPECT_TRUE(box->getFocusedChild().isNull());
}

TEST_F(ModalScreenTest, MessageBoxThumbFollowsTheTextEvenWithoutSkin) {
    GUIMessageBoxPtr box(new GUIMessageBox(-1));
    GUIWidgetPtr text = box->getTextWidget();
    addBox(text, 0, 0, 240, 480);  // 240 beyond the client area
    box->getScrollBar()->setSize(20, 200);
    engine->pushScreen(box);
    tick();
    GUIWidgetPtr thumb = box->getScrollBar()->getThumb();
    // Sets a target that the ticks approach step by step, so the thumb must be read after the
    // scroll has arrived.
    text->scrollBy(0, 240);
    for (int i = 0; i < 40; i++)
        tick();
    EXPECT_EQ(text->scrollY, 240);
    // the unskinned thumb has no height: it travels the whole track
    EXPECT_EQ(thumb->bounds.y, 200);
}

}  // namespace
}  // namespace enginetest
