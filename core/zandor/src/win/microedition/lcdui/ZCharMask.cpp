/*
 * Creates the zero-filled mask bytes of one character.
 */
#include "ZCharMask.h"

namespace zdr {
namespace microedition {
namespace lcdui {

// Negative sizes become 0. this-> selects the clamped members, which are declared, and so
// initialised, before rows.
ZCharMask::ZCharMask(int ch, int width, int height)
    : ch(ch), width(width < 0 ? 0 : width), height(height < 0 ? 0 : height),
      rows(static_cast<size_t>(this->width) * static_cast<size_t>(this->height), 0) {}

}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
