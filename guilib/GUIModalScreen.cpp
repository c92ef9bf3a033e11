/*
 * Sets up a full-screen widget in which a pointer release on either corner button is broadcast as
 * a soft-key event. The constructor finishes and binds both buttons before it adds them as
 * children. The fields keep extra references to those children, which dispose() clears before the
 * base class does its own clean-up.
 */
#include "GUIModalScreen.h"

#include "GUIAction.h"
#include "GUIText.h"

namespace gamelib {

using namespace zdr::lang;

GUIModalScreen::GUIModalScreen(int screenId) : GUIWidget(screenId) {
    setFullScreen();

    leftButton = createSoftKey();
    // Anchor and pivot carry the same flags, so the button's bottom left corner meets the bottom
    // left corner of the screen.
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
    GUITextPtr label(new GUIText());
    label->defaultAlign = ALIGN_CENTER | ALIGN_VCENTER;
    button->setTextObject(label);
    button->setLayer(LAYER_OVERLAY);
    return button;
}

void GUIModalScreen::dispose() {
    leftButton = nullptr;
    rightButton = nullptr;
    GUIWidget::dispose();
}

}  // namespace gamelib
