// The base of everything that can be the display's current object.
#pragma once

#include "ZObject.h"

namespace zdr {
namespace microedition {
namespace lcdui {

class ZDisplayable : public zdr::lang::ZObject {
public:
    ZDisplayable() : shown(false), height(0), width(0) {}

    // does nothing; nothing in the framework calls it
    virtual void sizeChanged(int width, int height) {}

    // true while it is the current displayable
    bool shown;
    int height;
    int width;
};

using ZDisplayablePtr = zdr::lang::ZPtr<ZDisplayable>;

}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
