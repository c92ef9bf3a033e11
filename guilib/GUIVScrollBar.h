// A vertical scroll bar for another widget: arrows that scroll it while
// held, a track that pages it, a thumb that drags it and follows its
// scrolling; the work is done by bound actions.
#pragma once

#include "GUIWidget.h"

namespace gamelib {

class GUIVScrollBar;
using GUIVScrollBarPtr = zdr::lang::ZPtr<GUIVScrollBar>;

class GUIVScrollBar : public GUIWidget {
public:
    // a page of 0 is half the scrolled widget's client height now; a step of
    // 0 stays 0 (an eighth of the screen)
    GUIVScrollBar(GUIWidgetPtr scrolled, int pageUp, int pageDown, int stepUp, int stepDown, int id);
    ~GUIVScrollBar() override;

    const char* getClassName() override { return "GUIVScrollBar"; }

    // sizes the track between the arrows
    void layout() override;
    void dispose() override;

    GUIWidgetPtr getUpArrow() const { return upArrow; }
    GUIWidgetPtr getDownArrow() const { return downArrow; }
    GUIWidgetPtr getTrack() const { return track; }
    GUIWidgetPtr getThumb() const { return thumb; }

    GUIWidgetPtr upArrow;
    GUIWidgetPtr downArrow;
    GUIWidgetPtr track;
    GUIWidgetPtr thumb;
};

}  // namespace gamelib
