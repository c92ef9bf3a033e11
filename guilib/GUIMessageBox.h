// A modal screen with a centred text widget and a scroll bar for it.
#pragma once

#include "GUIModalScreen.h"
#include "GUIVScrollBar.h"

namespace gamelib {

class GUIMessageBox;
using GUIMessageBoxPtr = zdr::lang::ZPtr<GUIMessageBox>;

class GUIMessageBox : public GUIModalScreen {
public:
    explicit GUIMessageBox(int id);
    ~GUIMessageBox() override;

    const char* getClassName() override { return "GUIMessageBox"; }

    GUIWidgetPtr getTextWidget() const { return textWidget; }
    GUIVScrollBarPtr getScrollBar() const { return scrollBar; }

    GUIWidgetPtr textWidget;
    GUIVScrollBarPtr scrollBar;
};

}  // namespace gamelib
