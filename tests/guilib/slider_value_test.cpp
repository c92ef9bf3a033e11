// The slider: snapping and clamping, bounds, keys, the pointer on its track,
// and what it paints.
#include <vector>

#include "engine_support.h"
#include "GUISlider.h"
#include "GUIText.h"
#include "text_support.h"

namespace enginetest {
namespace {

using gamelib::GUISlider;
using gamelib::GUISliderPtr;

// A slider that records the values it reports.
class SliderLog : public GUISlider {
public:
    SliderLog() : GUISlider(-1) {}
    // Takes the payload as an int only when it is 4 bytes long, so that the cast reads no further
    // than the data. The event then goes on to the slider's own handling.
    bool handleEvent(int event, bool broadcast, const void* data, int size) override {
        if (event == EVENT_VALUE_CHANGED && size == 4)
            reported.push_back(*static_cast<const int*>(data));
        return GUISlider::handleEvent(event, broadcast, data, size);
    }
    std::vector<int> reported;
};
using SliderLogPtr = zdr::lang::ZPtr<SliderLog>;

class SliderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        screen = newScreen();
        slider = new SliderLog();
        // At 128 pixels wide and with makeVolume's range of 64, two pixels make one unit. Screen x
        // is the slider's own x plus 20.
        slider->setBounds(GUIRect(20, 100, 128, 20));
        screen->addChild(slider);
        engine->pushScreen(screen);
    }
    // the volume setting: 0..64, step 4
    void makeVolume(int value) {
        // Bounds and step come before the value, since setValue snaps and clamps with whatever
        // they are at that moment.
        slider->setMin(0);
        slider->setMax(64);
        slider->step = 4;
        slider->setValue(value);
        slider->reported.clear();
    }
    // an action carrying a pointer event as the slider's binding would queue it
    GUIActionPtr pointerAction(int event, std::vector<int> data) {
        GUIActionPtr action(new GUIAction(GUIAction::ACTION_NONE, 0, slider, GUISlider::onPointer));
        // The point is in the slider's own coordinates and its size is given in bytes, so {34, 10}
        // is sent as 8. An empty list becomes a null pointer with size 0.
        action->fire(slider, event, data.empty() ? nullptr : data.data(), int(data.size() * sizeof(int)));
        // Takes the fired action back off the queue, so that it runs when the test passes it to
        // processAction and not in a later tick.
        return engine->pollAction();
    }

    EventLogPtr screen;
    SliderLogPtr slider;
};

TEST_F(SliderTest, DefaultsAndBindings) {
    EXPECT_EQ(slider->minimum, 0);
    EXPECT_EQ(slider->maximum, 100);
    EXPECT_EQ(slider->value, 0);
    EXPECT_EQ(slider->step, 1);
    EXPECT_FALSE(slider->textWhenUnfocused);
    EXPECT_TRUE(slider->showText);
    EXPECT_TRUE(slider->snap);
    EXPECT_EQ(slider->trackKey, 0);
    EXPECT_TRUE(slider->pressFollowsDrag);
    EXPECT_FALSE(slider->acceptsDrag);
    struct Case {
        int event;
        gamelib::GUIActionCallback callback;
    } cases[] = {{GUIWidget::EVENT_LEFT, GUISlider::onStepDown},
                 {GUIWidget::EVENT_RIGHT, GUISlider::onStepUp},
                 {GUIWidget::EVENT_POINTER_RELEASED, GUISlider::onPointer},
                 {GUIWidget::EVENT_POINTER_HELD, GUISlider::onPointer}};
    for (const Case& c : cases) {
        GUIActionPtr a = slider->getAction(c.event);
        ASSERT_FALSE(a.isNull()) << c.event;
        EXPECT_EQ(a->type, GUIAction::ACTION_NONE);
        EXPECT_EQ(a->callback, c.callback);
        EXPECT_EQ(a->getTarget().get(), slider.get());
    }
}

TEST_F(SliderTest, SetValueSnapsToTheNearestStepAndClamps) {
    makeVolume(0);
    // Ties go down: 6 lies half-way between 4 and 8 and becomes 4, while 7 becomes 8. Beyond
    // either end the value stops at the bound, so 1000 gives 64.
    struct Case {
        int in, out;
    } cases[] = {{6, 4}, {7, 8}, {66, 64}, {5, 4}, {2, 0}, {3, 4}, {-3, 0}, {-40, 0}, {64, 64}, {1000, 64}};
    for (const Case& c : cases) {
        slider->setValue(c.in);
        EXPECT_EQ(slider->value, c.out) << c.in;
    }
}

TEST_F(SliderTest, EveryChangeIsReportedOnce) {
    makeVolume(8);
    slider->setValue(8);
    slider->setValue(9);  // snaps back to 8
    EXPECT_TRUE(slider->reported.empty());
    slider->setValue(12);
    slider->setValue(100);
    EXPECT_EQ(slider->reported, (std::vector<int>{12, 64}));
}

TEST_F(SliderTest, WithoutSnappingOrWithAStepBelowOneTheValueIsKept) {
    slider->snap = false;
    slider->step = 4;
    slider->setValue(7);
    EXPECT_EQ(slider->value, 7);
    slider->snap = true;
    slider->step = 0;
    slider->setValue(9);
    EXPECT_EQ(slider->value, 9);
}

TEST_F(SliderTest, DisabledSliderKeepsItsValue) {
    makeVolume(20);
    slider->setState(GUIWidget::STATE_ENABLED, false);
    slider->setValue(40);
    // A disabled slider still takes a new bound but does not pull its value along, so 20 is left
    // standing above a maximum of 10.
    slider->setMax(10);
    EXPECT_EQ(slider->value, 20);
    EXPECT_EQ(slider->maximum, 10);
    EXPECT_TRUE(slider->reported.empty());
}

TEST_F(SliderTest, BoundsThatCrossAreRefused) {
    makeVolume(32);
    slider->setMax(-1);
    EXPECT_EQ(slider->maximum, 64);
    slider->setMin(65);
    EXPECT_EQ(slider->minimum, 0);
    // The value of 32 no longer fits and is pulled down to 20, which is the single report this
    // test expects.
    slider->setMax(20);
    EXPECT_EQ(slider->value, 20);
    slider->setMin(24);
    EXPECT_EQ(slider->minimum, 0);  // above the maximum: refused
    slider->setMin(20);
    EXPECT_EQ(slider->value, 20);
    EXPECT_EQ(slider->reported, std::vector<int>{20});
}

TEST_F(SliderTest, HoldingOnTheTrackSetsTheValueUnderThePointer) {
    makeVolume(0);
    // The value is x * 64 / 128, then snapped: 34 gives 17 and so 16, 127 gives 63 and so 64, 9
    // gives 4. The far edge, x 128, still counts as on the track.
    struct Case {
        int x;
        int value;
    } cases[] = {{34, 16}, {0, 0}, {128, 64}, {127, 64}, {64, 32}, {9, 4}};
    for (const Case& c : cases) {
        engine->processAction(pointerAction(GUIWidget::EVENT_POINTER_HELD, {c.x, 10}));
        EXPECT_EQ(slider->value, c.value) << c.x;
    }
    // outside the track while held, or released on it: nothing
    engine->processAction(pointerAction(GUIWidget::EVENT_POINTER_HELD, {200, 10}));
    engine->processAction(pointerAction(GUIWidget::EVENT_POINTER_RELEASED, {34, 10}));
    EXPECT_EQ(slider->value, 4);
}

TEST_F(SliderTest, ReleaseBesideTheTrackStepsOnlyWhenFocused) {
    makeVolume(8);
    engine->processAction(pointerAction(GUIWidget::EVENT_POINTER_RELEASED, {-5, 10}));
    EXPECT_EQ(slider->value, 8);
    slider->tabIndex = 0;
    screen->focusFirst();
    ASSERT_TRUE(slider->hasState(GUIWidget::STATE_FOCUSED));
    engine->processAction(pointerAction(GUIWidget::EVENT_POINTER_RELEASED, {-5, 10}));
    EXPECT_EQ(slider->value, 4);
    // 129 is the first x past the track, as 128 is still on it. The two releases on the right step
    // up one after the other, 4 to 8 to 12.
    engine->processAction(pointerAction(GUIWidget::EVENT_POINTER_RELEASED, {130, 10}));
    engine->processAction(pointerAction(GUIWidget::EVENT_POINTER_RELEASED, {129, 10}));
    EXPECT_EQ(slider->value, 12);
}

TEST_F(SliderTest, PointerEventsWithoutTheirPointChangeNothing) {
    makeVolume(8);
    // Focus is given so that a release at -5 would step down if its point were complete. The
    // unchanged 8 then comes from the missing or short data, or from the event being another one.
    slider->tabIndex = 0;
    screen->focusFirst();
    engine->processAction(pointerAction(GUIWidget::EVENT_POINTER_HELD, {}));
    engine->processAction(pointerAction(GUIWidget::EVENT_POINTER_RELEASED, {-5}));
    engine->processAction(pointerAction(GUIWidget::EVENT_FIRE, {-5, 10}));
    EXPECT_EQ(slider->value, 8);
}

TEST_F(SliderTest, EmptyRangePutsEverythingAtTheTrackStart) {
    slider->setMin(10);
    slider->setMax(10);
    EXPECT_EQ(slider->value, 10);
    engine->processAction(pointerAction(GUIWidget::EVENT_POINTER_HELD, {100, 10}));
    EXPECT_EQ(slider->value, 10);

    slider->addRectPart(GUIWidget::PART_SLIDER_FILL, 0xFF0000, -1, 0, 0);
    slider->addPicturePart(GUIWidget::PART_SLIDER_THUMB, solidImage(6, 10, 0x0000FF), 0, 0);
    tick();
    clearScreen();
    engine->paint(false);
    // The 6 wide thumb is centred on x 20 and covers 17 to 22, so 24 would be red if the fill had
    // any length. The 18 checked next lies left of the slider: the thumb is painted beyond its
    // bounds.
    EXPECT_EQ(pixel(24, 110), rgb565(0));         // no fill past the thumb
    EXPECT_EQ(pixel(18, 110), rgb565(0x0000FF));  // thumb centred on the start
}

TEST_F(SliderTest, PressAndDragOnTheSliderSetValuesFrameByFrame) {
    makeVolume(0);
    press(20 + 34, 110);
    tick();
    EXPECT_EQ(slider->value, 16);
    dragTo(20 + 64, 110);
    tick();
    EXPECT_EQ(slider->value, 32);
    tick();  // the drag is dropped: the slider does not accept drags
    EXPECT_EQ(engine->dragState, GUIEngine::DRAG_IDLE);
    // The value goes on following the pointer after the drag is dropped, because held events come
    // for as long as the pointer is down.
    dragTo(20 + 100, 112);
    tick();
    EXPECT_EQ(slider->value, 48);  // 50 lies half-way: rounds down
    release();
    tick();
    EXPECT_EQ(slider->value, 48);
}

TEST_F(SliderTest, KeysStepWhileFocused) {
    makeVolume(8);
    // The first step has no focus, so the right key does nothing; the others build on one another,
    // 8 to 12, to 8, to 4.
    struct Step {
        bool right;
        bool focused;
        int value;
    } steps[] = {{true, false, 8}, {true, true, 12}, {false, true, 8}, {false, true, 4}};
    slider->tabIndex = 0;
    for (const Step& s : steps) {
        if (s.focused)
            screen->focusFirst();
        advance(300);
        (s.right ? ScreenCanvas::keyStates.right : ScreenCanvas::keyStates.left) = 1;
        tick();
        ScreenCanvas::resetKeys();
        EXPECT_EQ(slider->value, s.value);
    }
}

// An icon whose frame names the track: 100 pixels wide, 14 in from the left.
TEST_F(SliderTest, NamedTrackRectangleOfTheIconIsTheTrack) {
    gamelib::ImageManagerPtr icons = texttest::makeImageSet({GUIRect(0, 0, 128, 20)}, 0x00FF00);
    zdr::lang::ZshortArrayPtr named(new zdr::lang::ZshortArray(5));
    // The first number is the key that trackKey selects by; the rest are x, y, width and height
    // within the icon.
    const short rect[5] = {3, 14, 4, 100, 12};
    for (int i = 0; i < 5; i++)
        named->data[i] = rect[i];
    gamelib::AnimationPtr animation = icons->animations->get(0);
    animation->rects = new zdr::lang::ZshortArray2d(1);
    animation->rects->set(0, named);
    slider->addAnimationPart(GUIWidget::PART_ICON, icons, 0, true, 0, 0);
    slider->addRectPart(GUIWidget::PART_SLIDER_FILL, 0xFF0000, -1, 0, 0);
    slider->trackKey = 3;
    makeVolume(0);
    tick();

    // The flag picks the coordinates: false gives the icon's own, true adds the slider's place on
    // the screen, 14 + 20 and 4 + 100.
    EXPECT_EQ(slider->getTrackRect(GUIRect(1, 2, 3, 4), false), GUIRect(14, 4, 100, 12));
    EXPECT_EQ(slider->getTrackRect(GUIRect(1, 2, 3, 4), true), GUIRect(34, 104, 100, 12));
    slider->trackKey = 4;  // no such rectangle: the given one
    // The fallback comes back as given, not shifted by 20, 100, even though screen coordinates are
    // asked for.
    EXPECT_EQ(slider->getTrackRect(GUIRect(1, 2, 3, 4), true), GUIRect(1, 2, 3, 4));
    slider->trackKey = 3;

    engine->processAction(pointerAction(GUIWidget::EVENT_POINTER_HELD, {14 + 25, 10}));
    EXPECT_EQ(slider->value, 16);
    // x 10 is on the icon but left of the track, which starts at 14. A hold there is ignored,
    // while a release counts as beside the track and steps down once the slider has focus.
    engine->processAction(pointerAction(GUIWidget::EVENT_POINTER_HELD, {10, 10}));
    EXPECT_EQ(slider->value, 16);
    slider->tabIndex = 0;
    screen->focusFirst();
    engine->processAction(pointerAction(GUIWidget::EVENT_POINTER_RELEASED, {10, 10}));
    EXPECT_EQ(slider->value, 12);

    slider->setValue(32);
    clearScreen();
    engine->paint(false);
    EXPECT_EQ(pixel(33, 110), rgb565(0x00FF00));  // groove left of the track
    EXPECT_EQ(pixel(34, 110), rgb565(0xFF0000));
    EXPECT_EQ(pixel(83, 110), rgb565(0xFF0000));
    EXPECT_EQ(pixel(84, 110), rgb565(0x00FF00));
    EXPECT_EQ(pixel(40, 103), rgb565(0x00FF00));  // above the track
}

class SliderPaintTest : public SliderTest {
protected:
    void SetUp() override {
        SliderTest::SetUp();
        // 32 of 64 is half the width, so the fill ends and the thumb is centred at x 20 + 64 = 84.
        makeVolume(32);
        slider->addRectPart(GUIWidget::PART_SLIDER_FILL, 0xFF0000, -1, 0, 0);
        slider->addPicturePart(GUIWidget::PART_SLIDER_THUMB, solidImage(6, 10, 0x0000FF), 0, 0);
        slider->setText(zdr::lang::ZStringPtr(L"a"));
        slider->getText()->defaultAlign = GUIWidget::ALIGN_RIGHT;
        slider->tabIndex = 0;
        tick();
    }
    bool fillShown() { return pixel(30, 102) == rgb565(0xFF0000); }
    bool thumbShown() { return pixel(20 + 64, 108) == rgb565(0x0000FF); }
    bool textShown() { return pixel(146, 105) == rgb565(0xFFFFFF); }  // the glyph at the right end
    void paint() {
        // Wipes the earlier picture, or a part hidden in this case would still show from the one
        // before.
        clearScreen();
        engine->paint(false);
    }
};

TEST_F(SliderPaintTest, FillCoversTheValuesShareAndTheThumbSitsAtItsEnd) {
    paint();
    EXPECT_EQ(pixel(20, 110), rgb565(0xFF0000));
    EXPECT_EQ(pixel(20 + 60, 110), rgb565(0xFF0000));
    EXPECT_EQ(pixel(20 + 68, 110), rgb565(0));  // past the fill and the thumb
    EXPECT_EQ(pixel(20 + 64 - 3, 105), rgb565(0x0000FF));
    EXPECT_EQ(pixel(20 + 64 + 2, 114), rgb565(0x0000FF));
    EXPECT_EQ(pixel(20 + 64 + 3, 110), rgb565(0));
    EXPECT_TRUE(textShown());
}

TEST_F(SliderPaintTest, TextWhenUnfocusedSwapsFillAndThumbForTheText) {
    slider->textWhenUnfocused = true;
    // Unfocused, the text takes the place of fill and thumb whatever showText says; focused, fill
    // and thumb are back and showText decides about the text.
    struct Case {
        bool focused;
        bool showText;
        bool fill, text;
    } cases[] = {{false, false, false, true}, {false, true, false, true}, {true, false, true, false},
                 {true, true, true, true}};
    for (const Case& c : cases) {
        if (c.focused)
            screen->focusFirst();
        else
            slider->setState(GUIWidget::STATE_FOCUSED, false);
        slider->showText = c.showText;
        paint();
        EXPECT_EQ(fillShown(), c.fill) << c.focused << c.showText;
        EXPECT_EQ(thumbShown(), c.fill) << c.focused << c.showText;
        EXPECT_EQ(textShown(), c.text) << c.focused << c.showText;
    }
}

}  // namespace
}  // namespace enginetest
