/*
 * Builds a modal screen whose centred text takes three quarters of the screen height, with a
 * scroll bar tied to that text widget.
 */
#include "GUIMessageBox.h"

#include "ScreenCanvas.h"
#include "GUIText.h"

namespace gamelib {

using namespace zdr::lang;

GUIMessageBox::GUIMessageBox(int boxId) : GUIModalScreen(boxId) {
    const int centred = ALIGN_CENTER | ALIGN_VCENTER;

    textWidget = new GUIWidget(-1);
    // Multiplying before the shift keeps the fraction: a height of 320 gives 960 >> 2 = 240.
    textWidget->setSize(ScreenCanvas::width, (ScreenCanvas::height * 3) >> 2);
    textWidget->setText(ZStringPtr(L""));
    textWidget->getText()->defaultAlign = centred;
    textWidget->anchor = centred;
    textWidget->pivot = centred;
    addChild(textWidget);

    scrollBar = new GUIVScrollBar(textWidget, 0, 0, 0, 0, -1);
    scrollBar->anchor = ALIGN_RIGHT | ALIGN_VCENTER;
    scrollBar->pivot = ALIGN_RIGHT | ALIGN_VCENTER;
    addChild(scrollBar);
}

GUIMessageBox::~GUIMessageBox() {}

}  // namespace gamelib
