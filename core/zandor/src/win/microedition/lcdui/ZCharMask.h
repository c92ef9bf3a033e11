// One character of a system font rendered off screen: a mask of 0 and 0xFF
// bytes, as wide as the character's advance and as high as the font.
#pragma once

#include <cstdint>
#include <vector>

#include "ZObject.h"

namespace zdr {
namespace microedition {
namespace lcdui {

class ZCharMask : public zdr::lang::ZObject {
public:
    // All bytes 0.
    ZCharMask(int ch, int width, int height);

    const char* getClassName() override { return "ZCharMask"; }

    // The bytes of row r (0 at the top), width of them.
    std::uint8_t* row(int r) { return rows.data() + static_cast<size_t>(r) * static_cast<size_t>(width); }
    const std::uint8_t* row(int r) const { return rows.data() + static_cast<size_t>(r) * static_cast<size_t>(width); }

    int ch;
    int width;
    int height;
    std::vector<std::uint8_t> rows;
};

using ZCharMaskPtr = zdr::lang::ZPtr<ZCharMask>;

}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
