// Helpers for pixel tests: a surface as rows of characters ('.' for the
// background colour, '#' for anything else) and pixel counts.
#pragma once

#include "PlatformDisplay.h"

#include <cstdint>
#include <string>

namespace picturetest {

inline std::string rows(const platform::display::Surface& s, std::uint16_t background = 0) {
    std::string out;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            out += s.pixel(x, y) == background ? '.' : '#';
        }
        out += '\n';
    }
    return out;
}

inline int count(const platform::display::Surface& s, std::uint16_t color) {
    int n = 0;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            n += s.pixel(x, y) == color ? 1 : 0;
        }
    }
    return n;
}

// Joins lines into the form rows() answers.
inline std::string picture(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* line : lines) {
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace picturetest
