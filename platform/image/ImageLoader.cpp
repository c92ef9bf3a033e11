/*
 * Turns encoded picture bytes into a new 16-bit surface. A file is read whole into memory and then
 * takes the same path as bytes already there: the leading bytes choose the decoder, the decoder
 * fills an 8-bit pixel buffer, and toSurface packs that buffer row by row. sizeAllowed travels
 * into the decoders as a callback, so a picture's declared size is judged before its pixels are
 * allocated.
 */
#include "PlatformImage.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ImageDecoders.h"

namespace platform {
namespace image {

namespace {

bool sizeAllowed(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(display::kMaxSide) ||
        height > static_cast<std::uint32_t>(display::kMaxSide)) {
        return false;
    }
    // Both sides are within kMaxSide by now, so this limits the area of pictures whose sides pass
    // one by one.
    return static_cast<long>(width) * static_cast<long>(height) <= display::kMaxPixels;
}

// Red 0xFF, green 0x80, blue 0x08 give 0xF800 | 0x0400 | 0x0001 = 0xFC01.
std::uint16_t pack565(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(((p[0] & 0xF8) << 8) | ((p[1] & 0xFC) << 3) | (p[2] >> 3));
}

display::Surface* toSurface(const DecodedPixels& pixels) {
    display::Surface* surface = display::Surface::create(static_cast<int>(pixels.width),
                                                          static_cast<int>(pixels.height));
    if (surface == nullptr) {
        return nullptr;
    }
    const std::uint8_t* in = pixels.data;
    for (std::uint32_t y = 0; y < pixels.height; ++y) {
        std::uint16_t* out = surface->row(static_cast<int>(y));
        for (std::uint32_t x = 0; x < pixels.width; ++x) {
            // The channel count is tested first because in[3] of a three-channel pixel belongs to
            // the next pixel.
            if (pixels.channels == 4 && in[3] < kAlphaThreshold) {
                out[x] = kTransparent;
            } else {
                out[x] = pack565(in);
            }
            in += pixels.channels;
        }
    }
    return surface;
}

bool isPng(const std::uint8_t* data, size_t size) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length test comes first, so memcmp does not read past short input.
    return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

bool isJpeg(const std::uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

}  // namespace

display::Surface* loadMemory(const std::uint8_t* first, const std::uint8_t* last) {
    if (first == nullptr || last == nullptr || last <= first) {
        return nullptr;
    }
    size_t size = static_cast<size_t>(last - first);
    DecodedPixels pixels;
    bool decoded = false;
    if (isPng(first, size)) {
        decoded = decodePng(first, size, &pixels, sizeAllowed);
    } else if (isJpeg(first, size)) {
        decoded = decodeJpeg(first, size, &pixels, sizeAllowed);
    }
    display::Surface* surface = decoded ? toSurface(pixels) : nullptr;
    // A decoder can fail after allocating, so the buffer is released on both outcomes.
    std::free(pixels.data);
    return surface;
}

display::Surface* loadFile(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        info.st_size > kMaxFileBytes) {
        return nullptr;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // A file that shrank after stat gives a short read and is refused.
    if (got != bytes.size()) {
        return nullptr;
    }
    return loadMemory(bytes.data(), bytes.data() + bytes.size());
}

}  // namespace image
}  // namespace platform
