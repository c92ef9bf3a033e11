// The one display of the process: the display kit's display, the current
// displayable with its hide and show notifications, and presenting the
// current canvas's off-screen surface.
#pragma once

#include "ZObject.h"
#include "ZDisplayable.h"

namespace platform {
namespace display {
class Display;
}
}  // namespace platform

namespace zdr {
namespace microedition {
namespace midlet {
class ZMIDlet;
}
namespace lcdui {

class ZCanvas;
class ZDisplay;
using ZDisplayPtr = zdr::lang::ZPtr<ZDisplay>;

class ZDisplay : public zdr::lang::ZObject {
public:
    // Binds the kit display (not owned) to the current application, which
    // then holds this display; no current application: NullPointerException.
    explicit ZDisplay(platform::display::Display* kitDisplay);
    ~ZDisplay() override;

    // the application's display; a null application: NullPointerException
    static ZDisplayPtr getDisplay(zdr::lang::ZPtr<midlet::ZMIDlet> midlet);
    // the display of this process, or null (not counted)
    static ZDisplay* getInstance() { return instance; }

    ZDisplayablePtr getCurrent();
    // the current displayable as the canvas it is, or null; the host
    // forwards keys, pointer events and showNotify to it
    zdr::lang::ZPtr<ZCanvas> getCurrentCanvas();
    // hides the current displayable and shows d (which may be null)
    void setCurrent(ZDisplayablePtr d);
    // puts the current canvas's surface on the screen
    void present();

    platform::display::Display* getKitDisplay() const { return kitDisplay; }

    ZDisplayablePtr current;
    platform::display::Display* kitDisplay;
    int width;
    int height;

private:
    void presentDoubled(const ZCanvas* canvas);
    static ZDisplay* instance;
};

}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
