// The display kit: RGB565 surfaces with a pitch and a colour key, a
// rasterizer that draws into them, and a display whose back buffer is shown
// through SDL2 (a streaming RGB565 texture, letterboxed and scaled by whole
// steps). Also answers the handheld's screen size and resolution.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {
namespace display {

// Largest side and pixel count a surface may have.
constexpr int kMaxSide = 8192;
constexpr long kMaxPixels = 16L * 1024 * 1024;

constexpr std::int32_t kNoColorKey = -1;

// 0xRRGGBB to RGB565: the top 5, 6 and 5 bits of red, green and blue.
inline std::uint16_t toRgb565(std::uint32_t rgb) {
    return static_cast<std::uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x7E0) | ((rgb >> 3) & 0x1F));
}

// Rectangle with right and bottom exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool isEmpty() const { return right <= left || bottom <= top; }
};

// Intersection of two rectangles (empty ones give an empty result).
Rect intersect(const Rect& a, const Rect& b);

class Surface {
public:
    // Null when a side is negative or the size is over the limits.
    static Surface* create(int width, int height);
    ~Surface();

    int width() const { return width_; }
    int height() const { return height_; }
    // Bytes from one row to the next.
    int pitch() const { return pitch_; }

    // Address of pixel (0, 0); writes go straight into the surface.
    std::uint16_t* lock() { return pixels_; }
    const std::uint16_t* lock() const { return pixels_; }
    void unlock() const {}

    std::uint16_t* row(int y) { return reinterpret_cast<std::uint16_t*>(reinterpret_cast<std::uint8_t*>(pixels_) + static_cast<long>(y) * pitch_); }
    const std::uint16_t* row(int y) const { return const_cast<Surface*>(this)->row(y); }
    std::uint16_t pixel(int x, int y) const { return row(y)[x]; }

    // -1 none; else pixels of this value are skipped when the surface is blitted.
    std::int32_t colorKey = kNoColorKey;

    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

private:
    Surface(int width, int height, int pitch, std::uint16_t* pixels);
    int width_;
    int height_;
    int pitch_;
    std::uint16_t* pixels_;
};

// Draws into one surface (not owned) within its clip rectangle.
class Rasterizer {
public:
    explicit Rasterizer(Surface* target);

    Surface* target() const { return target_; }

    // The clip, read directly by the program; always inside the surface.
    Rect clip;

    // clip = rect intersected with the surface.
    void setClipper(const Rect& rect);
    // The whole surface filled; the clip is not consulted.
    void clear(std::uint16_t color);
    // left <= x < right, top <= y < bottom, within the clip.
    void fillRect(int left, int top, int right, int bottom, std::uint16_t color);
    // Outline on columns left to right and rows top to bottom, both ends
    // included, within the clip; nothing when right < left or bottom < top.
    void drawRect(int left, int top, int right, int bottom, std::uint16_t color);
    // Line within the clip from the point with the smaller coordinate on the
    // longer axis up to, not including, the other point.
    void drawLine(int x1, int y1, int x2, int y2, std::uint16_t color);
    // Set when inside the surface; the clip is not consulted.
    void setPixel(int x, int y, std::uint16_t color);

    // Later blits blend the source over the target by alpha (0-255);
    // 252 and more draw opaque.
    void setBlending(int alpha);
    int blending() const { return alpha_; }

    // The source rectangle (null: the whole source) copied to (x, y) within
    // the clip, skipping pixels of the source's colour key.
    void blit(int x, int y, const Surface* source, const Rect* sourceRect = nullptr);

private:
    void drawSpan(int x0, int x1, int y, std::uint16_t color);
    Surface* target_;
    int alpha_ = 255;
};

// Copies n pixels, leaving out those equal to key, by the faster of the two
// forms below that this processor runs.
void copyKeyed(std::uint16_t* out, const std::uint16_t* in, int n, std::uint16_t key);

using KeyedCopy = void (*)(std::uint16_t* out, const std::uint16_t* in, int n, std::uint16_t key);
// The same in plain C++, on any processor.
void copyKeyedPortable(std::uint16_t* out, const std::uint16_t* in, int n, std::uint16_t key);
// The same with AVX-512 masked loads and stores; null where this processor
// (or the compiler the program was built with) has none.
KeyedCopy maskedKeyedCopy();

// Blends one RGB565 pixel over another: out = (s * a + d * (255 - a)) / 255
// per channel, rounded to nearest. The channels are worked on side by side
// in 16-bit lanes of one 64-bit word (blue, red, green).
inline std::uint64_t spread565(std::uint16_t p) {
    return (p & 0x1Fu) | (static_cast<std::uint64_t>(p >> 11) << 16) |
           (static_cast<std::uint64_t>((p >> 5) & 0x3F) << 32);
}

inline std::uint16_t blend565(std::uint16_t source, std::uint16_t target, int alpha) {
    const std::uint64_t lanes = 0x000000FF00FF00FFull;
    // Per lane: t = s * a + d * (255 - a) + 128, at most 16193.
    std::uint64_t t = spread565(source) * static_cast<std::uint64_t>(alpha) +
                      spread565(target) * static_cast<std::uint64_t>(255 - alpha) + 0x0000008000800080ull;
    // Per lane: (t + (t >> 8)) >> 8, which is t - 128 divided by 255, rounded.
    std::uint64_t r = ((t + ((t >> 8) & lanes)) >> 8) & lanes;
    return static_cast<std::uint16_t>((r & 0x1F) | (((r >> 16) & 0x1F) << 11) | (((r >> 32) & 0x3F) << 5));
}

// Blends n pixels over out by alpha, leaving out those equal to key (-1: none).
void blendKeyed(std::uint16_t* out, const std::uint16_t* in, int n, std::int32_t key, int alpha);

// The handheld's screen: 240 x 320 unless set (or QUORVIA_SCREEN="WxH"
// in the environment at the first query); never the desktop's size.
void setDeviceScreenSize(int width, int height);
int deviceScreenWidth();
int deviceScreenHeight();
// 96, or 192 when a side of the device screen is 480 or more.
int deviceDpi();

struct DisplayParams {
    int width = 0;          // 0: the device screen's
    int height = 0;
    int orientation = 0;    // 0-3; kept, the stand-in's screen is never rotated
    int swapEffect = 1;
};

// Where a buffer of bufferW x bufferH is shown in a window of windowW x
// windowH: the largest whole scale (at least 1), centred.
Rect letterbox(int windowW, int windowH, int bufferW, int bufferH);

class Display {
public:
    // window null: the display makes a window of its own. Null on failure.
    static Display* create(SDL_Window* window, const DisplayParams& params);
    // Shuts down: texture, renderer and an own window are released.
    ~Display();

    int width() const { return backBuffer_->width(); }
    int height() const { return backBuffer_->height(); }
    int orientation() const { return orientation_; }
    SDL_Window* window() const { return window_; }

    // The surface that is shown.
    Surface* backBuffer() const { return backBuffer_; }
    // The surface copied into the back buffer at (x, y), colour key honoured.
    void blit(int x, int y, const Surface* surface);
    // The back buffer shown in the window; false when SDL failed. A back
    // buffer equal to the one shown last (in a window of the same size) is
    // not uploaded or presented again.
    bool update();
    // The surface copied into the back buffer at (0, 0) and shown, as blit
    // and update do; a surface without a colour key that equals the frame
    // shown last is neither copied nor shown again.
    bool updateFrom(const Surface* surface);
    // The back buffer presented now, changed or not: the window's contents
    // were lost (exposed, resized, switched to or from full screen).
    bool refresh();
    // How many frames were uploaded and presented.
    long framesShown() const { return framesShown_; }
    // Where the back buffer was last put in the window.
    Rect shownRect() const { return shown_; }

    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

private:
    Display() = default;
    SDL_Window* window_ = nullptr;
    bool ownWindow_ = false;
    SDL_Renderer* renderer_ = nullptr;
    bool ownRenderer_ = false;
    SDL_Texture* texture_ = nullptr;
    Surface* backBuffer_ = nullptr;
    int orientation_ = 0;
    Rect shown_;
    // Rows top to bottom (exclusive); empty when bottom <= top.
    struct Rows {
        int top;
        int bottom;
    };
    // The rows of source (the back buffer, or a surface of its size) that
    // differ from the frame shown last are kept as shown and copied into
    // the back buffer; answers the rows from the first to the last of them.
    Rows keepChangedRows(const Surface* source);
    // Presents when rows changed or the window lost the frame.
    bool show(const Rows& changed);
    // the renderer's output size; false when SDL failed
    bool outputSize(int& w, int& h) const;
    // The rows given uploaded into the texture, then all of it presented.
    bool present(int outputW, int outputH, const Rows& upload);
    std::vector<std::uint16_t> shownPixels_;
    bool stale_ = true;
    int outputW_ = 0;
    int outputH_ = 0;
    long framesShown_ = 0;
    // QUORVIA_FRAME_LOG=1: every presented frame is noted on standard error
    bool logFrames_ = false;
};

}  // namespace display
}  // namespace platform
