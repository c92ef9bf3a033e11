// The canvas for game loops: a drawing context on its surface and a flush
// that puts the surface on the screen.
#pragma once

#include "ZCanvas.h"

namespace zdr {
namespace microedition {
namespace lcdui {
namespace game {

class ZGameCanvas : public ZCanvas {
public:
    ZGameCanvas() {}
    ~ZGameCanvas() override {}

    // a new graphics on the canvas's surface at every call
    ZGraphicsPtr getGraphics();
    // presents the surface when the canvas is shown
    void flushGraphics();
};

using ZGameCanvasPtr = zdr::lang::ZPtr<ZGameCanvas>;

}  // namespace game
}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
