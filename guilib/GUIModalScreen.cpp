#include "GUIModalScreen.h"

#include "GUIAction.h"
#if __has_include("GUIText.h")
#include "GUIText.h"
#define GUIMODALSCREEN_HAS_TEXT 1
#endif

namespace gamelib {

using namespace zdr::lang;

GUIModalScreen::GUIModalScreen(int screenId) : GUIWidget(screenId) {
    setFullScreen();

    leftButton = createSoftKey();
    leftButton->anchor = ALIGN_LEFT | ALIGN_BOTTOM;
    leftButton->pivot = ALIGN_LEFT | ALIGN_BOTTOM;
    leftButton->bindAction(EVENT_POINTER_RELEASED, GUIAction::ACTION_BROADCAST_EVENT, EVENT_LEFT_SOFT_KEY, nullptr,
                           nullptr);

    rightButton = createSoftKey();
    rightButton->anchor = ALIGN_RIGHT | ALIGN_BOTTOM;
    rightButton->pivot = ALIGN_RIGHT | ALIGN_BOTTOM;
    rightButton->bindAction(EVENT_POINTER_RELEASED, GUIAction::ACTION_BROADCAST_EVENT, EVENT_RIGHT_SOFT_KEY,
                            nullptr, nullptr);

    bindAction(EVENT_DOWN, GUIAction::ACTION_FOCUS_NEXT, 0, nullptr, nullptr);
    bindAction(EVENT_UP, GUIAction::ACTION_FOCUS_PREVIOUS, 0, nullptr, nullptr);

    addChild(leftButton);
    addChild(rightButton);
}

GUIModalScreen::~GUIModalScreen() {}

GUIWidgetPtr GUIModalScreen::createSoftKey() {
    GUIWidgetPtr button(new GUIWidget(-1));
    button->sizeToIcon = true;
#ifdef GUIMODALSCREEN_HAS_TEXT
    GUITextPtr label(new GUIText());
    label->defaultAlign = ALIGN_CENTER | ALIGN_VCENTER;
    button->setTextObject(label);
#endif
    button->setLayer(LAYER_OVERLAY);
    return button;
}

void GUIModalScreen::dispose() {
    leftButton = nullptr;
    rightButton = nullptr;
    GUIWidget::dispose();
}

}  // namespace gamelib
