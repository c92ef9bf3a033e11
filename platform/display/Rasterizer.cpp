/*
 * Draws 16-bit pixels into a target surface: spans, rectangles, lines, single pixels and copies of
 * other surfaces. The constructor opens clip to the whole target and setClipper keeps it within
 * the target, so fillRect, drawRect, drawLine and blit first cut their work to clip and then write
 * rows without further checks. For each row, blit uses a plain copy, copyKeyed or blendKeyed,
 * depending on alpha_ and the source's colour key. copyKeyed settles on the masked or the portable
 * loop at its first call and keeps that choice.
 */
#include "PlatformDisplay.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace platform {
namespace display {

namespace {

using Wide = __int128;

// Rounds toward minus infinity; d > 0.
Wide floorDiv(Wide n, Wide d) {
    Wide q = n / d;
    // Division truncates toward zero, so an inexact negative quotient is one too high: -7 / 2
    // gives -3 and is lowered to -4.
    if ((n % d != 0) && (n < 0)) {
        --q;
    }
    return q;
}

// [lo, hi) narrowed to [clipLo, clipHi); answers false when empty.
bool narrow(std::int64_t& lo, std::int64_t& hi, int clipLo, int clipHi) {
    lo = std::max<std::int64_t>(lo, clipLo);
    hi = std::min<std::int64_t>(hi, clipHi);
    return lo < hi;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Sixteen pixels a step with masked loads and stores: the pixels of the key
// are never written, the target is not read, and a row's last pixels take
// the same path as the others (most rows drawn are short: glyphs, pieces).
__attribute__((target("avx512bw,avx512vl")))
void copyKeyedMasked(std::uint16_t* out, const std::uint16_t* in, int n, std::uint16_t key) {
    const __m256i keys = _mm256_set1_epi16(static_cast<short>(key));
    for (int i = 0; i < n; i += 16) {
        int left = n - i;
        // A last step with 5 pixels left gives (1 << 5) - 1 = 0x1F, five lanes. Full steps take
        // the constant because shifting by a large left would be undefined.
        __mmask16 lanes = left >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << left) - 1);
        __m256i pixels = _mm256_maskz_loadu_epi16(lanes, in + i);
        // Comparing under lanes keeps the bits past the row's end clear; otherwise their zeroed
        // pixels could differ from the key and be stored beyond n.
        __mmask16 shown = _mm256_mask_cmpneq_epi16_mask(lanes, pixels, keys);
        _mm256_mask_storeu_epi16(out + i, shown, pixels);
    }
}

KeyedCopy maskedIfSupported() {
    __builtin_cpu_init();
    // The 256-bit forms of the 16-bit lane instructions need both features; either one alone is
    // not enough.
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")) {
        return copyKeyedMasked;
    }
    return nullptr;
}
#else
KeyedCopy maskedIfSupported() { return nullptr; }
#endif

}  // namespace

#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("O3")))
#endif
void copyKeyedPortable(std::uint16_t* out, const std::uint16_t* in, int n, std::uint16_t key) {
    // Without a branch, so that the compiler can do several pixels at once.
    for (int i = 0; i < n; ++i) {
        // Key pixels write the target's own value back, so this loop reads and writes all n target
        // pixels, unlike the masked one.
        out[i] = in[i] == key ? out[i] : in[i];
    }
}

KeyedCopy maskedKeyedCopy() {
    // Initialised once, even when several threads arrive together; null means the caller must use
    // the portable loop.
    static const KeyedCopy masked = maskedIfSupported();
    return masked;
}

void copyKeyed(std::uint16_t* out, const std::uint16_t* in, int n, std::uint16_t key) {
    static const KeyedCopy chosen = maskedKeyedCopy() != nullptr ? maskedKeyedCopy() : copyKeyedPortable;
    chosen(out, in, n, key);
}

#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("O3")))
#endif
void blendKeyed(std::uint16_t* out, const std::uint16_t* in, int n, std::int32_t key, int alpha) {
    for (int i = 0; i < n; ++i) {
        std::uint16_t mixed = blend565(in[i], out[i], alpha);
        // The key stays 32 bits wide here, so a value outside 0 to 65535 matches no pixel and the
        // whole row is mixed.
        out[i] = in[i] == key ? out[i] : mixed;
    }
}

Rasterizer::Rasterizer(Surface* target) : target_(target) {
    // The target is used here and by later calls, so it must not be null and must outlive the
    // drawing.
    clip = Rect{0, 0, target->width(), target->height()};
}

void Rasterizer::setClipper(const Rect& rect) {
    clip = intersect(rect, Rect{0, 0, target_->width(), target_->height()});
}

// Covers the whole target, whatever clip is.
void Rasterizer::clear(std::uint16_t color) {
    for (int y = 0; y < target_->height(); ++y) {
        std::fill_n(target_->row(y), target_->width(), color);
    }
}

// Does no clipping: callers pass a row and a range x0 to x1, x1 excluded, that already lie within
// the target.
void Rasterizer::drawSpan(int x0, int x1, int y, std::uint16_t color) {
    std::fill(target_->row(y) + x0, target_->row(y) + x1, color);
}

void Rasterizer::fillRect(int left, int top, int right, int bottom, std::uint16_t color) {
    Rect area = intersect(Rect{left, top, right, bottom}, clip);
    for (int y = area.top; y < area.bottom; ++y) {
        drawSpan(area.left, area.right, y, color);
    }
}

void Rasterizer::drawRect(int left, int top, int right, int bottom, std::uint16_t color) {
    if (right < left || bottom < top) {
        return;
    }
    // Inclusive edges as exclusive spans, in 64 bits so that INT_MAX + 1 fits.
    auto fill = [&](std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
        if (!narrow(l, r, clip.left, clip.right) || !narrow(t, b, clip.top, clip.bottom)) {
            return;
        }
        for (std::int64_t y = t; y < b; ++y) {
            drawSpan(static_cast<int>(l), static_cast<int>(r), static_cast<int>(y), color);
        }
    };
    std::int64_t l = left, t = top, r = right, b = bottom;
    fill(l, t, r + 1, t + 1);
    // A rectangle one row high has its bottom edge on its top edge, already drawn.
    if (b > t) {
        fill(l, b, r + 1, b + 1);
    }
    // The sides fill only the rows between the edges: for top 3 and bottom 6, rows 4 and 5. A
    // single column gets one side.
    if (b - t > 1) {
        fill(l, t + 1, l + 1, b);
        if (r > l) {
            fill(r, t + 1, r + 1, b);
        }
    }
}

void Rasterizer::drawLine(int x1, int y1, int x2, int y2, std::uint16_t color) {
    std::int64_t dx = static_cast<std::int64_t>(x2) - x1;
    std::int64_t dy = static_cast<std::int64_t>(y2) - y1;
    bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // Walk the longer axis from the smaller coordinate; the minor coordinate
    // is the exact line rounded to the nearest pixel (halves upwards).
    std::int64_t major0 = xMajor ? x1 : y1, minor0 = xMajor ? y1 : x1;
    std::int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    // The longer axis has no length, so both ends are the same point and nothing is drawn.
    if (dMajor == 0) {
        return;
    }
    if (dMajor < 0) {
        major0 += dMajor;
        minor0 += dMinor;
        dMajor = -dMajor;
        dMinor = -dMinor;
    }
    // The end with the larger major coordinate is left out, whichever order the ends came in:
    // (0,0) to (4,2) draws (0,0), (1,1), (2,1) and (3,2).
    std::int64_t lo = major0, hi = major0 + dMajor;
    int minorLo = xMajor ? clip.top : clip.left;
    int minorHi = xMajor ? clip.bottom : clip.right;
    if (!narrow(lo, hi, xMajor ? clip.left : clip.top, xMajor ? clip.right : clip.bottom)) {
        return;
    }
    for (std::int64_t t = lo; t < hi; ++t) {
        // Counted from the line's own start, not from the clipped lo, so clipping never shifts the
        // pixels that remain.
        Wide step = static_cast<Wide>(t - major0);
        // The product can reach about 2^65 with extreme coordinates, hence the 128-bit arithmetic.
        Wide minor = minor0 + floorDiv(2 * step * dMinor + dMajor, 2 * static_cast<Wide>(dMajor));
        if (minor < minorLo || minor >= minorHi) {
            // Goes on rather than stopping, since a slanted line may enter the clip area further
            // along.
            continue;
        }
        int x = xMajor ? static_cast<int>(t) : static_cast<int>(minor);
        int y = xMajor ? static_cast<int>(minor) : static_cast<int>(t);
        target_->row(y)[x] = color;
    }
}

void Rasterizer::setPixel(int x, int y, std::uint16_t color) {
    // Tested against the target's size, not against clip.
    if (x >= 0 && y >= 0 && x < target_->width() && y < target_->height()) {
        target_->row(y)[x] = color;
    }
}

void Rasterizer::setBlending(int alpha) {
    alpha_ = std::max(0, std::min(255, alpha));
}

void Rasterizer::blit(int x, int y, const Surface* source, const Rect* sourceRect) {
    if (source == nullptr) {
        return;
    }
    Rect whole{0, 0, source->width(), source->height()};
    Rect from = sourceRect != nullptr ? intersect(*sourceRect, whole) : whole;
    if (from.isEmpty()) {
        return;
    }
    // Target area in 64 bits: (x, y) plus the part of the source kept.
    std::int64_t offsetX = static_cast<std::int64_t>(x) - from.left;
    std::int64_t offsetY = static_cast<std::int64_t>(y) - from.top;
    std::int64_t l = from.left + offsetX, r = from.right + offsetX;
    std::int64_t t = from.top + offsetY, b = from.bottom + offsetY;
    if (!narrow(l, r, clip.left, clip.right) || !narrow(t, b, clip.top, clip.bottom)) {
        return;
    }
    int width = static_cast<int>(r - l);
    // Maps the clipped left edge back to the source: with x = -3 and from.left = 10, offsetX is
    // -13, so a target column 0 reads source column 13.
    int sx = static_cast<int>(l - offsetX);
    std::int32_t key = source->colorKey;
    // Alpha 252 to 255 takes the copying paths, without mixing.
    bool opaque = alpha_ >= 252;
    if (alpha_ == 0) {
        return;
    }
    for (std::int64_t ty = t; ty < b; ++ty) {
        const std::uint16_t* in = source->row(static_cast<int>(ty - offsetY)) + sx;
        std::uint16_t* out = target_->row(static_cast<int>(ty)) + l;
        if (opaque && key == kNoColorKey) {
            std::memcpy(out, in, static_cast<size_t>(width) * 2);
        } else if (opaque) {
            // Narrowing the key is fine here because kNoColorKey went to the branch above.
            copyKeyed(out, in, width, static_cast<std::uint16_t>(key));
        } else {
            blendKeyed(out, in, width, key, alpha_);
        }
    }
}

}  // namespace display
}  // namespace platform
