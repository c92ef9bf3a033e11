// Test fixtures for the game library: resource files written at test time
// (big-endian data, PNG pictures, bitmap fonts, image sets, screen profile)
// and packed into a 7z archive with the 7-Zip program.
#pragma once

#include <png.h>

#include "SevenZipTool.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fixture {

// Big-endian writer in the layout ZDataInputStream reads.
class Bytes {
public:
    std::vector<uint8_t> data;
    // Keeps the low 8 bits of v, which lets the wider writers pass unmasked values; returning the
    // object allows chaining.
    Bytes& u8(int v) { data.push_back(uint8_t(v)); return *this; }
    // High byte first: 0x1234 becomes 12 34, and bits above the low 16 are lost.
    Bytes& i16(int v) { u8(v >> 8); return u8(v); }
    Bytes& i32(int v) { i16(v >> 16); return i16(v); }
    // A 2-byte length, then the characters without a terminator: "ABC" becomes 00 03 41 42 43. The
    // length field holds at most 65535.
    Bytes& utf(const std::string& ascii)
    {
        i16(int(ascii.size()));
        for (char c : ascii) {
            u8(c);
        }
        return *this;
    }
    // Appends the bytes as they are, with no length in front.
    Bytes& raw(const std::string& s)
    {
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
};

inline void makeDirs(const std::string& path)
{
    // Starting at 1 skips the leading slash of an absolute path: "/a/b" makes "/a" at i = 2 and
    // "/a/b" at i = 4. Results of mkdir are ignored, so existing folders do no harm and a real
    // failure shows when the file is opened.
    for (size_t i = 1; i <= path.size(); i++) {
        if (i == path.size() || path[i] == '/') {
            mkdir(path.substr(0, i).c_str(), 0755);
        }
    }
}

inline std::string parentOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    // Empty both for a bare file name and for a file directly under "/"; the writers then make no
    // folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::string parent = parentOf(path);
    if (!parent.empty()) {
        makeDirs(parent);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream in its failed state through the write, so this check catches
    // it as well.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

inline void writeText(const std::string& path, const std::string& text)
{
    writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// An RGBA picture; pixels are 0xRRGGBBAA.
struct Picture {
    int width = 0;
    int height = 0;
    // Row by row from the top, width entries to a row.
    std::vector<uint32_t> pixels;
    Picture(int w, int h, uint32_t fill = 0xFFFFFFFF) : width(w), height(h), pixels(size_t(w * h), fill) {}
    // No bounds check: x must stay below width, or the pixel lands in a later row or past the end.
    void set(int x, int y, uint32_t rgba) { pixels[size_t(y * width + x)] = rgba; }
    void fill(int x, int y, int w, int h, uint32_t rgba)
    {
        // The far edges are excluded: fill(15, 5, 10, 10) colours x 15 to 24 and y 5 to 14.
        for (int j = y; j < y + h; j++) {
            for (int i = x; i < x + w; i++) {
                set(i, j, rgba);
            }
        }
    }
};

inline void writePng(const std::string& path, const Picture& pic)
{
    std::string parent = parentOf(path);
    if (!parent.empty()) {
        makeDirs(parent);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        throw std::runtime_error("cannot write " + path);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 at first; an error in a later libpng call jumps back here with a nonzero
    // value, so the structs and the file are released before the exception leaves.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        throw std::runtime_error("png error " + path);
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(pic.width), png_uint_32(pic.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(pic.width) * 4);
    for (int y = 0; y < pic.height; y++) {
        for (int x = 0; x < pic.width; x++) {
            uint32_t p = pic.pixels[size_t(y * pic.width + x)];
            // Shifts give R, G, B, A order whatever the host's byte order: 0x0000FFFF, opaque
            // blue, is stored as 00 00 FF FF.
            row[size_t(x) * 4 + 0] = uint8_t(p >> 24);
            row[size_t(x) * 4 + 1] = uint8_t(p >> 16);
            row[size_t(x) * 4 + 2] = uint8_t(p >> 8);
            row[size_t(x) * 4 + 3] = uint8_t(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// One glyph of a bitmap-font page: its character and the colour of its box.
struct Glyph {
    std::string ch;  // one ASCII character
    int width;
    uint32_t rgba;
};

// Writes the page picture name_n.png and the metrics name_n of one font page.
inline void writeFontPage(const std::string& root, const std::string& name, int page, int height,
                          int spacing, const std::vector<Glyph>& glyphs)
{
    int total = 0;
    for (const Glyph& g : glyphs) {
        total += g.width;
    }
    // A PNG cannot be zero pixels wide, so a page without glyphs still gets one transparent
    // column.
    Picture pic(total > 0 ? total : 1, height, 0x00000000);
    int x = 0;
    for (const Glyph& g : glyphs) {
        // Boxes touch without gaps: widths 3, 4 and 5 start at x = 0, 3 and 7 on a page 12 wide.
        // The spacing goes only into the metrics.
        pic.fill(x, 0, g.width, height, g.rgba);
        x += g.width;
    }
    std::string base = root + "/" + name + "_" + std::to_string(page);
    writePng(base + ".png", pic);
    Bytes m;
    // The glyph count is one byte, so a page can describe at most 255 glyphs.
    m.u8(int(glyphs.size())).u8(spacing);
    // Same order as the boxes, because the metrics hold widths but no x positions. "A" of width 3
    // is written as 00 01 41 03.
    for (const Glyph& g : glyphs) {
        m.utf(g.ch).u8(g.width);
    }
    writeFile(base, m.data);
}

}  // namespace fixture
