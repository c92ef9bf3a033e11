// JPEG through libjpeg. Errors, and warnings (damaged or truncated data),
// leave by longjmp to the jump buffer below; nothing with a destructor is
// alive across the decoding.
#include "ImageDecoders.h"

#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace image {

namespace {

constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;

// manager must stay the first member: libjpeg knows just its address, and onError casts that
// address back to the whole struct to reach jump.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Warnings mean damaged data: treated as errors. Trace messages are dropped.
void onMessage(j_common_ptr info, int level) {
    if (level < 0) {
        onError(info);
    }
}

void silent(j_common_ptr) {}

bool readImage(jpeg_decompress_struct* info, JpegErrors* errors, const std::uint8_t* data, size_t size,
               DecodedPixels* out, SizeCheck check) {
    // Set before jpeg_create_decompress, because creation can already raise an error. A jump lands
    // here and becomes an ordinary false.
    if (setjmp(errors->jump)) {
        return false;
    }
    jpeg_create_decompress(info);
    info->mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    // The header alone gives the size, so an oversized picture is refused before its pixels are
    // allocated.
    if (!check(info->image_width, info->image_height)) {
        return false;
    }
    info->out_color_space = JCS_RGB;
    jpeg_start_decompress(info);
    if (info->output_components != 3 || !check(info->output_width, info->output_height)) {
        return false;
    }
    size_t rowBytes = static_cast<size_t>(info->output_width) * 3;
    // Stored in the caller's struct at once, so the buffer can still be freed there after a later
    // jump out of the scanline loop.
    out->data = static_cast<std::uint8_t*>(std::malloc(rowBytes * info->output_height));
    if (out->data == nullptr) {
        return false;
    }
    while (info->output_scanline < info->output_height) {
        // output_scanline is advanced by libjpeg. With a width of 10, rowBytes is 30 and scanline
        // 2 starts at byte 60.
        JSAMPROW row = out->data + rowBytes * info->output_scanline;
        if (jpeg_read_scanlines(info, &row, 1) != 1) {
            return false;
        }
    }
    jpeg_finish_decompress(info);
    out->width = info->output_width;
    out->height = info->output_height;
    out->channels = 3;
    return true;
}

}  // namespace

bool decodeJpeg(const std::uint8_t* data, size_t size, DecodedPixels* out, SizeCheck check) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    // jpeg_destroy_decompress below runs even when creation failed; a null mem pointer tells it
    // that there is nothing to release.
    std::memset(&info, 0, sizeof(info));
    info.err = jpeg_std_error(&errors.manager);
    // The default error_exit ends the process, so it has to be replaced before the first decoding
    // call.
    errors.manager.error_exit = onError;
    errors.manager.emit_message = onMessage;
    errors.manager.output_message = silent;
    bool ok = readImage(&info, &errors, data, size, out, check);
    jpeg_destroy_decompress(&info);
    return ok;
}

}  // namespace image
}  // namespace platform
