// The vertical scroll bar: its parts, track sizing, bindings, and driving
// a scrolled widget with the pointer.
#include <vector>

#include "engine_support.h"
#include "GUIVScrollBar.h"
#include "ZExceptionBase.h"
#include "ZTestSupport.h"

namespace enginetest {
namespace {

using gamelib::GUIVScrollBar;
using gamelib::GUIVScrollBarPtr;

class ScrollBarTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        screen = newScreen();
        engine->pushScreen(screen);
        list = addBox(screen, 0, 0, 200, 300);
        addBox(list, 0, 0, 200, 900);  // 600 beyond the client area
    }
    // a bar at the right edge, skinned with plain pictures
    GUIVScrollBarPtr skinnedBar(int pageUp = 0, int stepDown = 0) {
        // With pageUp left at 0, a page is half the list's height, 300 / 2 = 150.
        GUIVScrollBarPtr bar(new GUIVScrollBar(list, pageUp, 0, 0, stepDown, 9));
        bar->setBounds(GUIRect(210, 0, 20, 200));
        screen->addChild(bar);
        // Arrows of 20 leave 200 - 40 = 160 for the track, and a thumb of 40 leaves 120 to travel.
        // One pixel of thumb travel therefore stands for 600 / 120 = 5 of scrolling, which the
        // numbers in the tests below rest on.
        bar->getUpArrow()->addPicturePart(GUIWidget::PART_ICON, solidImage(16, 20, 0xFF0000), 0, 0);
        bar->getDownArrow()->addPicturePart(GUIWidget::PART_ICON, solidImage(16, 20, 0x00FF00), 0, 0);
        bar->getThumb()->addPicturePart(GUIWidget::PART_ICON, solidImage(12, 40, 0x0000FF), 0, 0);
        // The screen was already pushed when the bar joined it, so the shown event is sent by
        // hand. The tick then lets the parts take their sizes before a test reads them.
        bar->handleEvent(GUIWidget::EVENT_SHOWN, true, nullptr, 0);
        tick();
        return bar;
    }
    EventLogPtr screen;
    EventLogPtr list;
};

TEST_F(ScrollBarTest, PartsArePlacedDecorationsWithTheirFlags) {
    GUIVScrollBarPtr bar(new GUIVScrollBar(list, 0, 0, 0, 0, 9));
    EXPECT_EQ(bar->id, 9);
    zdr::util::ZVectorPtr parts = bar->getChildren(GUIWidget::LAYER_DECORATION);
    ASSERT_EQ(parts->size(), 3);
    EXPECT_EQ(parts->elementAt(0), bar->getUpArrow().get());
    EXPECT_EQ(parts->elementAt(1), bar->getDownArrow().get());
    EXPECT_EQ(parts->elementAt(2), bar->getTrack().get());
    // The thumb hangs under the track rather than the bar, so its y counts from the track's top,
    // 20 below the bar's top once the arrows have icons.
    EXPECT_EQ(bar->getThumb()->getParent().get(), bar->getTrack().get());
    EXPECT_EQ(bar->getThumb()->layer, GUIWidget::LAYER_DECORATION);
    EXPECT_TRUE(bar->getThumb()->acceptsDrag);
    struct Case {
        GUIWidgetPtr part;
        int placement;
        bool sized;
    } cases[] = {{bar->getUpArrow(), 2, true},
                 {bar->getDownArrow(), 6, true},
                 {bar->getTrack(), 10, false},
                 {bar->getThumb(), 2, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.part->anchor, c.placement);
        EXPECT_EQ(c.part->pivot, c.placement);
        EXPECT_EQ(c.part->sizeToIcon, c.sized);
    }
    EXPECT_EQ(bar->getChildren(GUIWidget::LAYER_CONTENT)->size(), 0);
}

TEST_F(ScrollBarTest, BindingsWireThePartsToTheScrolledWidget) {
    GUIVScrollBarPtr bar(new GUIVScrollBar(list, 0, 70, 6, 8, -1));
    // The constructor takes page up, page down, step up and step down in that order; the page of 0
    // becomes 300 / 2 = 150, while 70 is used as it stands. The arrows' actions name the list as
    // source and no target, those that move or read the thumb have it as target, and the page
    // actions on the list itself name neither.
    struct Case {
        GUIWidgetPtr widget;
        int event;
        int type;
        int param;
        GUIWidget* target;
        GUIWidget* source;
    } cases[] = {
        {bar->getUpArrow(), GUIWidget::EVENT_POINTER_HELD, GUIAction::ACTION_SCROLL_UP, 6, nullptr, list.get()},
        {bar->getDownArrow(), GUIWidget::EVENT_POINTER_HELD, GUIAction::ACTION_SCROLL_DOWN, 8, nullptr, list.get()},
        {list, GUIWidget::EVENT_SCROLLED, GUIAction::ACTION_SYNC_THUMB, 0, bar->getThumb().get(), nullptr},
        {bar->getTrack(), GUIWidget::EVENT_POINTER_HELD, GUIAction::ACTION_PAGE_AT_POINTER, 0,
         bar->getThumb().get(), list.get()},
        {bar->getThumb(), GUIWidget::EVENT_DRAG, GUIAction::ACTION_DRAG_THUMB, 0, bar->getThumb().get(),
         list.get()},
        {list, GUIWidget::EVENT_PAGE_UP, GUIAction::ACTION_SCROLL_UP, 150, nullptr, nullptr},
        {list, GUIWidget::EVENT_PAGE_DOWN, GUIAction::ACTION_SCROLL_DOWN, 70, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        GUIActionPtr a = c.widget->getAction(c.event);
        ASSERT_FALSE(a.isNull()) << c.event;
        EXPECT_EQ(a->type, c.type) << c.event;
        EXPECT_EQ(a->param, c.param) << c.event;
        EXPECT_EQ(a->getTarget().get(), c.target) << c.event;
        EXPECT_EQ(a->getSource().get(), c.source) << c.event;
    }
}

TEST_F(ScrollBarTest, PageOfZeroBeforeTheWidgetHasASizeStaysZero) {
    EventLogPtr unsized(new EventLog());
    GUIVScrollBarPtr bar(new GUIVScrollBar(unsized, 0, 0, 0, 0, -1));
    EXPECT_EQ(unsized->getAction(GUIWidget::EVENT_PAGE_UP)->param, 0);
    EXPECT_EQ(unsized->getAction(GUIWidget::EVENT_PAGE_DOWN)->param, 0);
}

TEST_F(ScrollBarTest, TrackFillsTheBarBetweenTheArrows) {
    GUIVScrollBarPtr bar = skinnedBar();
    EXPECT_EQ(bar->getTrack()->bounds, GUIRect(0, 0, 20, 160));
    int boundsEvents = 0;
    // A binding on the bounds event would queue an action if the track were resized. None turns up
    // in a quiet frame, so layout does not set equal bounds again frame after frame.
    bar->getTrack()->bindAction(GUIWidget::EVENT_BOUNDS_CHANGED, 12, 0, nullptr, nullptr);
    tick();
    for (const GUIActionPtr& a : takeQueue())
        boundsEvents += a->event == GUIWidget::EVENT_BOUNDS_CHANGED ? 1 : 0;
    EXPECT_EQ(boundsEvents, 0);
    EXPECT_EQ(bar->getTrack()->bounds, GUIRect(0, 0, 20, 160));

    bar->setSize(20, 260);
    tick();
    EXPECT_EQ(bar->getTrack()->bounds.h, 220);
    // the thumb sits at the track's top centre, the arrows at the bar's ends
    EXPECT_EQ(bar->getThumb()->toScreen(GUIPoint(0, 0)).x, 210 + 4);
    // 20 is the height of the up arrow, which the track starts below; the 4 above is the margin of
    // a 12 wide thumb in a 20 wide track.
    EXPECT_EQ(bar->getThumb()->toScreen(GUIPoint(0, 0)).y, 20);
    EXPECT_EQ(bar->getDownArrow()->toScreen(GUIPoint(0, 0)).y, 240);
}

TEST_F(ScrollBarTest, ASecondBarTakesOverTheScrolledWidget) {
    GUIVScrollBarPtr first = skinnedBar();
    GUIVScrollBarPtr second(new GUIVScrollBar(list, 0, 0, 0, 0, -1));
    // The second constructor rebinds the list's scrolled event and so displaces the first bar's
    // thumb as its target.
    EXPECT_EQ(list->getAction(GUIWidget::EVENT_SCROLLED)->getTarget().get(), second->getThumb().get());
    list->scrollBy(0, 300);
    for (int i = 0; i < 30; i++)
        tick();
    EXPECT_EQ(list->scrollY, 300);
    // Still following, it would stand at 300 x 120 / 600 = 60.
    EXPECT_EQ(first->getThumb()->bounds.y, 0);
}

TEST_F(ScrollBarTest, HoldingTheDownArrowScrollsEveryFrameAndTheThumbFollows) {
    GUIVScrollBarPtr bar = skinnedBar(0, 30);
    press(220, 190);  // on the down arrow
    for (int i = 0; i < 3; i++)
        tick();
    release();
    tick();
    // each held frame asks for a step beyond where the smooth scroll is:
    // 0 + 30, 3 + 30, 6 + 30, 9 + 30
    EXPECT_EQ(list->scrollTargetY, 39);
    for (int i = 0; i < 40; i++)
        tick();
    EXPECT_EQ(list->scrollY, 39);
    // thumb: 39 x (160 - 40) / 600
    EXPECT_EQ(bar->getThumb()->bounds.y, 7);
}

TEST_F(ScrollBarTest, HoldingTheTrackPagesTowardsThePointer) {
    GUIVScrollBarPtr bar = skinnedBar();
    press(220, 150);  // below the thumb
    tick();
    release();
    tick();
    // a page of 150 on the press frame, another from 18 on the release frame
    EXPECT_EQ(list->scrollTargetY, 168);
    // Lets the thumb settle at 33.6, cut to 33, which is 53 to 92 on the screen. The next press at
    // y 25 then lands above it; with the thumb still at its start, 25 would be on the thumb.
    for (int i = 0; i < 40; i++)
        tick();
    EXPECT_EQ(bar->getThumb()->bounds.y, 168 * 120 / 600);
    press(220, 25);  // above the thumb
    tick();
    release();
    tick();
    EXPECT_EQ(list->scrollTargetY, 0);
}

TEST_F(ScrollBarTest, DraggingTheThumbScrollsToTheMatchingPosition) {
    GUIVScrollBarPtr bar = skinnedBar();
    press(220, 30);  // on the thumb (screen y 20 to 60)
    tick();
    dragTo(220, 40);
    tick();
    tick();  // drag start: the thumb's centre goes under the pointer
    EXPECT_EQ(engine->draggedWidget.get(), bar->getThumb().get());
    EXPECT_EQ(bar->getThumb()->bounds.y, 0);  // 40 - 20 - 20, clamped
    dragTo(220, 110);
    tick();
    // 110, less 20 for the track's top and 20 for half the thumb, is 70.
    EXPECT_EQ(bar->getThumb()->bounds.y, 70);
    EXPECT_EQ(list->scrollY, 600 * 70 / 120);
    // The drag sets the position and its target together. A target left behind would make the
    // smooth scroll pull the list away from the pointer.
    EXPECT_EQ(list->scrollTargetY, 600 * 70 / 120);
    release();
    tick();
    tick();
    EXPECT_EQ(engine->dragState, GUIEngine::DRAG_IDLE);
    // The list's position gives the same place, 350 x 120 / 600 = 70, so letting go does not make
    // the thumb jump.
    EXPECT_EQ(bar->getThumb()->bounds.y, 70);
}

TEST_F(ScrollBarTest, NoScrolledWidgetIsANullPointer) {
    // The constructor binds events on the scrolled widget, so it refuses null at once.
    EXPECT_ZTHROW(GUIVScrollBarPtr(new GUIVScrollBar(nullptr, 0, 0, 0, 0, -1)),
                  zdr::lang::ZExceptionBase::NullPointerException);
}

TEST_F(ScrollBarTest, DisposeDropsTheParts) {
    GUIVScrollBarPtr bar(new GUIVScrollBar(list, 0, 0, 0, 0, -1));
    bar->dispose();
    EXPECT_TRUE(bar->getUpArrow().isNull());
    EXPECT_TRUE(bar->getDownArrow().isNull());
    EXPECT_TRUE(bar->getTrack().isNull());
    EXPECT_TRUE(bar->getThumb().isNull());
    // Layout sizes the track, which is gone by now, and has to return quietly.
    bar->layout();  // nothing left to size
}

}  // namespace
}  // namespace enginetest
