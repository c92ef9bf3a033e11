/*
 * Gives a game loop contexts to draw on the canvas's surface, then presents the result through the
 * process's one display, if there is one.
 */
#include "ZGameCanvas.h"

#include "ZDisplay.h"
#include "ZGraphics.h"

namespace zdr {
namespace microedition {
namespace lcdui {
namespace game {

ZGraphicsPtr ZGameCanvas::getGraphics()
{
    return ZGraphicsPtr(new ZGraphics(surface));
}

void ZGameCanvas::flushGraphics()
{
    ZDisplay* display = ZDisplay::getInstance();
    if (shown && display != nullptr) {
        display->present();
    }
}

}  // namespace game
}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
