// A widget holding an integer value in a range, changed by the left and
// right keys and by the pointer on its track, reporting each change with
// EVENT_VALUE_CHANGED.
#pragma once

#include "GUIWidget.h"

namespace gamelib {

class GUISlider;
using GUISliderPtr = zdr::lang::ZPtr<GUISlider>;

class GUISlider : public GUIWidget {
public:
    explicit GUISlider(int id);
    ~GUISlider() override;

    const char* getClassName() override { return "GUISlider"; }

    void paintIcon(zdr::microedition::lcdui::ZGraphicsPtr g, const GUIRect& rect) override;
    void paintFrame(zdr::microedition::lcdui::ZGraphicsPtr g, const GUIRect& rect) override;
    void paintText(zdr::microedition::lcdui::ZGraphicsPtr g, const GUIRect& rect) override;

    // only while enabled: snapped, clamped, reported when changed
    void setValue(int v);
    void setMin(int m);
    void setMax(int m);
    int getValue() const { return value; }

    // the icon's named track rectangle in the slider's own (or screen)
    // coordinates; r when the frame has none
    GUIRect getTrackRect(const GUIRect& r, bool toScreen);

    // bound callbacks; each works on the action's source
    static void onStepDown(GUIActionPtr action);
    static void onStepUp(GUIActionPtr action);
    static void onPointer(GUIActionPtr action);
    void handlePointer(GUIActionPtr action);

    // ---- fields, in declared order
    int minimum;
    int maximum;
    int value;
    int step;
    bool textWhenUnfocused;
    bool showText;
    bool snap;
    int trackKey;

private:
    bool showsFillAndThumb() const;
    // (value - minimum) share of a width; 0 for an empty range
    int valueOffset(int width) const;
};

}  // namespace gamelib
