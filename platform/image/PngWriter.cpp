// Writing a surface as PNG through libpng; errors leave by longjmp to the
// jump buffer below, so only plain memory lives across the writing.
#include "PlatformImage.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace image {

namespace {

[[noreturn]] void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The top bits fill the low ones, so full intensity stays full: red 31 gives 248 | 7 = 255, and
// red 16 gives 128 | 4 = 132. A plain shift would stop at 248. out must hold three bytes per
// pixel.
void widen(const std::uint16_t* in, int width, png_bytep out) {
    for (int x = 0; x < width; ++x) {
        unsigned r = in[x] >> 11, g = (in[x] >> 5) & 0x3F, b = in[x] & 0x1F;
        out[3 * x] = static_cast<png_byte>((r << 3) | (r >> 2));
        out[3 * x + 1] = static_cast<png_byte>((g << 2) | (g >> 4));
        out[3 * x + 2] = static_cast<png_byte>((b << 3) | (b >> 2));
    }
}

// png, info, file and row belong to savePng, so a jump back to the setjmp loses none of them and
// the caller cleans up.
bool writeRows(png_structp png, png_infop info, std::FILE* file, const display::Surface& surface, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width()), static_cast<png_uint_32>(surface.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface.height(); ++y) {
        widen(surface.row(y), surface.width(), row);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool savePng(const display::Surface& surface, const std::string& path) {
    if (surface.width() <= 0 || surface.height() <= 0) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    // Creation failures are carried on as nulls, so one clean-up path below serves them all;
    // writeRows runs just when the three pointers are set.
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    png_bytep row = static_cast<png_bytep>(std::malloc(static_cast<size_t>(surface.width()) * 3));
    bool ok = png != nullptr && info != nullptr && row != nullptr && writeRows(png, info, file, surface, row);
    png_destroy_write_struct(&png, &info);
    std::free(row);
    // fclose stands first so that it runs even after a failure. Its result counts because buffered
    // bytes may reach the disk only here.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace image
}  // namespace platform
