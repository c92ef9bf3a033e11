// PNG through libpng. libpng reports errors by longjmp to the jump buffer
// set below, so this file keeps no C++ object with a destructor alive
// across the decoding: buffers are plain malloc'ed memory owned by the caller.
#include "ImageDecoders.h"
#include "PlatformDisplay.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace image {

namespace {

constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;
constexpr png_uint_32 kMaxAncillaryChunks = 1000;

struct PngSource {
    const std::uint8_t* data;
    size_t size;
    size_t pos;
};

void readBytes(png_structp png, png_bytep out, png_size_t n) {
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > source->size - source->pos) {
        png_error(png, "truncated");
    }
    std::memcpy(out, source->data + source->pos, n);
    source->pos += n;
}

[[noreturn]] void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Sets libpng up to hand out 8-bit RGBA rows whatever the file's format.
void askForRgba(png_structp png, png_infop info) {
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
    }
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// The part that libpng may leave by longjmp; rows lives in the caller's frame.
bool readImage(png_structp png, png_infop info, PngSource* source, DecodedPixels* out,
               png_bytep** rows, SizeCheck check) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_read_fn(png, source, readBytes);
    png_set_user_limits(png, display::kMaxSide, display::kMaxSide);
    // A chunk may declare any length; never allocate more than it can hold.
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, kMaxAncillaryChunks);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (!check(width, height)) {
        return false;
    }
    askForRgba(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        return false;
    }
    out->data = static_cast<std::uint8_t*>(std::malloc(static_cast<size_t>(width) * height * 4));
    *rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (out->data == nullptr || *rows == nullptr) {
        return false;
    }
    for (png_uint_32 y = 0; y < height; ++y) {
        (*rows)[y] = out->data + static_cast<size_t>(y) * width * 4;
    }
    png_read_image(png, *rows);
    png_read_end(png, nullptr);
    out->width = width;
    out->height = height;
    out->channels = 4;
    return true;
}

// Every chunk up to IEND must fit in the bytes there are: libpng allocates
// what a chunk declares before it reads it.
bool chunksFit(const std::uint8_t* data, size_t size) {
    size_t pos = 8;
    while (pos + 8 <= size) {
        const std::uint8_t* at = data + pos;
        size_t length = (size_t(at[0]) << 24) | (size_t(at[1]) << 16) | (size_t(at[2]) << 8) | size_t(at[3]);
        if (size - pos < 12 || length > size - pos - 12) {
            return false;
        }
        if (std::memcmp(at + 4, "IEND", 4) == 0) {
            return true;
        }
        pos += 12 + length;
    }
    return true;
}

}  // namespace

bool decodePng(const std::uint8_t* data, size_t size, DecodedPixels* out, SizeCheck check) {
    if (!chunksFit(data, size)) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{data, size, 0};
    png_bytep* rows = nullptr;
    bool ok = readImage(png, info, &source, out, &rows, check);
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

}  // namespace image
}  // namespace platform
