/*
 * Turns key and pointer events into a value between two limits and paints that value as a fill and
 * a thumb along a track. The static callbacks find their slider through the action's source and
 * lead to setValue(), which snaps, clamps and reports. Pointer handling and painting both take the
 * track from getTrackRect(), in the slider's own coordinates for the first and in screen
 * coordinates for the second, so what is pressed matches what is shown.
 */
#include "GUISlider.h"

#include "GUIAction.h"
#include "GUIClip.h"
#include "GUIAnimation.h"

namespace gamelib {

using namespace zdr::lang;
using zdr::microedition::lcdui::ZGraphicsPtr;

GUISlider::GUISlider(int sliderId)
    : GUIWidget(sliderId),
      minimum(0),
      maximum(100),
      value(0),
      step(1),
      textWhenUnfocused(false),
      showText(true),
      snap(true),
      trackKey(0) {
    pressFollowsDrag = true;
    // The callbacks are static and have no slider of their own, so the slider hands itself over
    // with each binding.
    GUIWidgetPtr self(this);
    bindAction(EVENT_LEFT, GUIAction::ACTION_NONE, 0, self, onStepDown);
    bindAction(EVENT_RIGHT, GUIAction::ACTION_NONE, 0, self, onStepUp);
    bindAction(EVENT_POINTER_RELEASED, GUIAction::ACTION_NONE, 0, self, onPointer);
    bindAction(EVENT_POINTER_HELD, GUIAction::ACTION_NONE, 0, self, onPointer);
}

GUISlider::~GUISlider() {}

void GUISlider::setValue(int v) {
    if (!hasState(STATE_ENABLED))
        return;
    // Wider than int, because rounding up to the next step could pass the int range before the
    // clamp below.
    long long wanted = v;
    if (snap && step > 0) {
        // Snaps to a multiple of step, counted from 0 and not from minimum. With step 10, 27
        // leaves 7 and becomes 30, while 25 leaves 5, which is not above the half, and becomes 20.
        int r = v % step;
        if (r != 0) {
            wanted = (long long)v - r;
            if (r > (step >> 1))
                wanted += step;
        }
    }
    // Clamping comes after snapping, so a limit that is no multiple of step can still be reached:
    // with maximum 95 and step 10, 96 snaps to 100 and ends at 95.
    if (wanted < minimum)
        wanted = minimum;
    if (wanted > maximum)
        wanted = maximum;
    int old = value;
    value = int(wanted);
    // The new value is already stored when the event goes out, so a handler that calls getValue()
    // sees it.
    if (value != old) {
        int data = value;
        handleEvent(EVENT_VALUE_CHANGED, false, &data, sizeof data);
    }
}

void GUISlider::setMin(int m) {
    // A minimum above the maximum is refused, which keeps the range from turning inside out;
    // setMax() guards the other side.
    if (m > maximum)
        return;
    minimum = m;
    if (value < m)
        setValue(m);
}

void GUISlider::setMax(int m) {
    if (m < minimum)
        return;
    maximum = m;
    if (value > m)
        setValue(m);
}

GUIRect GUISlider::getTrackRect(const GUIRect& r, bool toScreen) {
    GUIAnimationPtr icon = getPart(PART_ICON);
    if (icon.isNull())
        return r;
    GUIRect frameRect = icon->getFrameRect(trackKey);
    // A frame without a track rectangle makes the whole of r the track.
    if (frameRect.w <= 0 || frameRect.h <= 0)
        return r;
    GUIRect t = clientRectToParent(frameRect, true);
    return toScreen ? rectToScreen(t) : t;
}

namespace {

GUISlider* sliderOf(const GUIActionPtr& action) {
    if (action.isNull())
        return nullptr;
    return dynamic_cast<GUISlider*>(action->getSource().get());
}

}  // namespace

void GUISlider::onStepDown(GUIActionPtr action) {
    GUISlider* slider = sliderOf(action);
    if (slider != nullptr)
        slider->setValue(slider->value - slider->step);
}

void GUISlider::onStepUp(GUIActionPtr action) {
    GUISlider* slider = sliderOf(action);
    if (slider != nullptr)
        slider->setValue(slider->value + slider->step);
}

void GUISlider::onPointer(GUIActionPtr action) {
    GUISlider* slider = sliderOf(action);
    if (slider != nullptr)
        slider->handlePointer(action);
}

void GUISlider::handlePointer(GUIActionPtr action) {
    int event = action->event;
    if (event != EVENT_POINTER_HELD && event != EVENT_POINTER_RELEASED)
        return;
    int px = 0, py = 0;
    // Both coordinates are needed; an action without them changes nothing.
    if (!action->getDataInt(0, px) || !action->getDataInt(1, py))
        return;
    GUIRect t = getTrackRect(clientArea, false);
    if (event == EVENT_POINTER_HELD && GUIRect::contains(t, px, py)) {
        // Maps the place on the track to the range, with the product in 64 bits. For a track at x
        // = 20 of width 80 and a range 0 to 100, px = 60 gives 100 * 40 / 80 = 50. The test on t.w
        // avoids a division by zero.
        if (t.w > 0 && maximum > minimum)
            setValue(int(minimum + (long long)(maximum - minimum) * (px - t.x) / t.w));
        else
            setValue(minimum);
    } else if (event == EVENT_POINTER_RELEASED && hasState(STATE_FOCUSED)) {
        // A release beside the track moves one step towards that side. A release on the track does
        // nothing, as holding has already set the value there.
        if (px < t.x)
            setValue(value - step);
        else if (px > t.x + t.w)
            setValue(value + step);
    }
}

bool GUISlider::showsFillAndThumb() const { return !(textWhenUnfocused && !hasState(STATE_FOCUSED)); }

int GUISlider::valueOffset(int width) const {
    // An empty range would divide by zero below.
    if (maximum <= minimum)
        return 0;
    return int((long long)(value - minimum) * width / (maximum - minimum));
}

void GUISlider::paintIcon(ZGraphicsPtr g, const GUIRect& rect) {
    GUIWidget::paintIcon(g, rect);
    if (!showsFillAndThumb())
        return;
    GUIAnimationPtr fill = getPart(PART_SLIDER_FILL);
    if (fill.isNull())
        return;
    GUIRect t = getTrackRect(rect, true);
    GUIRect saved = getClipRect(g);
    GUIRect filled(t.x, t.y, valueOffset(t.w), t.h);
    // The fill is tiled under a clip as wide as the value's share, and the caller's clip is put
    // back afterwards.
    clipToRect(g, filled);
    fill->drawTiled(g, filled.x, filled.y, filled.w, filled.h, false);
    setClipRect(g, saved);
}

void GUISlider::paintFrame(ZGraphicsPtr g, const GUIRect& rect) {
    GUIWidget::paintFrame(g, rect);
    if (!showsFillAndThumb())
        return;
    GUIAnimationPtr thumb = getPart(PART_SLIDER_THUMB);
    if (thumb.isNull())
        return;
    GUIRect t = getTrackRect(rect, true);
    GUIPoint size = thumb->getSize();
    // Centres the thumb on the value, so at either end half of it reaches past the track.
    int x = t.x + valueOffset(t.w) - (size.x >> 1);
    int y = t.y + ((t.h - size.y) >> 1);
    thumb->draw(g, x, y, false, 0, false);
}

void GUISlider::paintText(ZGraphicsPtr g, const GUIRect& rect) {
    // With showText off, the text still appears while the fill and thumb are hidden, in their
    // place.
    if (showText || !showsFillAndThumb())
        GUIWidget::paintText(g, rect);
}

}  // namespace gamelib
