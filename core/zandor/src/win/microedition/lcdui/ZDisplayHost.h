// What the display and the canvases ask of the host engine: whether its
// window is in the background, the pixel-doubling mode and the input mode of
// the soft input panel. The host installs its own; without one the window
// counts as shown, pixels are not doubled and there is no input panel.
#pragma once

namespace zdr {
namespace microedition {
namespace lcdui {

class ZDisplayHost {
public:
    // the input-panel modes handed to setImeMode
    static const int IME_LETTERS = 1;
    static const int IME_NUMBERS = 7;

    virtual ~ZDisplayHost() {}
    // true while the host window is in the background or deactivated
    virtual bool isHidden() { return false; }
    // the application draws at half size and every pixel is shown as 2 x 2
    virtual bool isScale2x() { return false; }
    // Switches the soft input panel; false when the system has none (or
    // the host runs on a system without the input-mode entry).
    virtual bool setImeMode(int mode) { return false; }

    // The installed host (never null: a default one when none is set).
    static ZDisplayHost* get();
    // Installs a host (not owned); null puts the default back.
    static void set(ZDisplayHost* host);
};

}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
