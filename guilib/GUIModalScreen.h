// The full-screen widget that every screen is built on: two soft-key
// buttons on its overlay layer, taps on them broadcast as soft-key events,
// and focus moved by the up and down keys.
#pragma once

#include "GUIWidget.h"

namespace gamelib {

class GUIModalScreen;
using GUIModalScreenPtr = zdr::lang::ZPtr<GUIModalScreen>;

class GUIModalScreen : public GUIWidget {
public:
    explicit GUIModalScreen(int id);
    ~GUIModalScreen() override;

    const char* getClassName() override { return "GUIModalScreen"; }

    void dispose() override;

    // an anonymous overlay widget sized to its icon with an empty centred text
    static GUIWidgetPtr createSoftKey();

    GUIWidgetPtr getLeftButton() const { return leftButton; }
    GUIWidgetPtr getRightButton() const { return rightButton; }

    GUIWidgetPtr leftButton;
    GUIWidgetPtr rightButton;
};

}  // namespace gamelib
