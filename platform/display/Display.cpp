/*
 * Keeps the handheld's screen size and shows an RGB565 back buffer in an SDL window. Drawing goes
 * into the back buffer; update copies it into shownPixels_, a tightly packed record of the frame,
 * and present uploads that record, scales it through letterbox and puts it on screen. A present is
 * skipped when the pixels and the output size match the last one, unless stale_ is set. The screen
 * size lives in file-wide variables, filled by the setter or at the first query.
 */
#include "PlatformDisplay.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace display {

namespace {

int screenWidth = 0;
int screenHeight = 0;

void readScreenFromEnvironment() {
    screenWidth = 240;
    screenHeight = 320;
    const char* text = std::getenv("QUORVIA_SCREEN");
    int w = 0, h = 0;
    // Both numbers must parse and lie in range, or both defaults stay: "480x640" is taken whole,
    // while "480" or "0x640" leaves 240 x 320.
    if (text != nullptr && std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 &&
        w <= kMaxSide && h <= kMaxSide) {
        screenWidth = w;
        screenHeight = h;
    }
}

void ensureScreen() {
    // Zero means not yet set. The setter stores positive sizes only, so a valid size set before
    // the first query keeps the environment from being read.
    if (screenWidth == 0) {
        readScreenFromEnvironment();
    }
}

}  // namespace

void setDeviceScreenSize(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        readScreenFromEnvironment();
        return;
    }
    screenWidth = width;
    screenHeight = height;
}

int deviceScreenWidth() {
    ensureScreen();
    return screenWidth;
}

int deviceScreenHeight() {
    ensureScreen();
    return screenHeight;
}

int deviceDpi() {
    ensureScreen();
    return (screenWidth >= 480 || screenHeight >= 480) ? 192 : 96;
}

Rect letterbox(int windowW, int windowH, int bufferW, int bufferH) {
    if (bufferW <= 0 || bufferH <= 0) {
        return Rect{};
    }
    // Integer division gives whole steps: a 500 x 700 window and a 240 x 320 buffer give min(2, 2)
    // = 2, so 480 x 640 at (10, 30). A window smaller than the buffer keeps scale 1, and left or
    // top turns negative, which crops opposite edges evenly.
    int scale = std::max(1, std::min(windowW / bufferW, windowH / bufferH));
    int w = bufferW * scale;
    int h = bufferH * scale;
    int left = (windowW - w) / 2;
    int top = (windowH - h) / 2;
    return Rect{left, top, left + w, top + h};
}

Display* Display::create(SDL_Window* window, const DisplayParams& params) {
    int width = params.width > 0 ? params.width : deviceScreenWidth();
    int height = params.height > 0 ? params.height : deviceScreenHeight();
    Surface* back = Surface::create(width, height);
    if (back == nullptr || width == 0 || height == 0) {
        delete back;
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        delete back;
        return nullptr;
    }
    // From here the display owns the back buffer and the SDL_InitSubSystem count, so deleting a
    // half-built display releases both.
    Display* display = new Display();
    display->backBuffer_ = back;
    display->orientation_ = params.orientation;
    display->window_ = window;
    if (window == nullptr) {
        display->window_ = SDL_CreateWindow("Display", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                            width, height, SDL_WINDOW_RESIZABLE);
        display->ownWindow_ = true;
    }
    if (display->window_ != nullptr) {
        // An SDL window has at most one renderer, so one that already exists is borrowed and left
        // alone by the destructor.
        display->renderer_ = SDL_GetRenderer(display->window_);
        if (display->renderer_ == nullptr) {
            display->renderer_ = SDL_CreateRenderer(display->window_, -1, 0);
            if (display->renderer_ == nullptr) {
                display->renderer_ = SDL_CreateRenderer(display->window_, -1, SDL_RENDERER_SOFTWARE);
            }
            display->ownRenderer_ = display->renderer_ != nullptr;
        }
    }
    if (display->renderer_ != nullptr) {
        display->texture_ = SDL_CreateTexture(display->renderer_, SDL_PIXELFORMAT_RGB565,
                                              SDL_TEXTUREACCESS_STREAMING, width, height);
    }
    if (display->texture_ == nullptr) {
        delete display;
        return nullptr;
    }
    SDL_SetTextureScaleMode(display->texture_, SDL_ScaleModeNearest);
    display->shownPixels_.assign(static_cast<std::size_t>(width) * height, 0);
    const char* log = std::getenv("QUORVIA_FRAME_LOG");
    display->logFrames_ = log != nullptr && log[0] == '1';
    return display;
}

Display::~Display() {
    // The texture goes before its renderer and the renderer before its window. A borrowed renderer
    // lives on, so the texture must be destroyed by itself.
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
    }
    if (ownRenderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (ownWindow_ && window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    delete backBuffer_;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Display::blit(int x, int y, const Surface* surface) {
    Rasterizer rasterizer(backBuffer_);
    rasterizer.blit(x, y, surface);
}

bool Display::keepIfChanged() {
    const std::size_t rowBytes = static_cast<std::size_t>(width()) * sizeof(std::uint16_t);
    bool changed = false;
    for (int y = 0; y < height(); y++) {
        std::uint16_t* kept = &shownPixels_[static_cast<std::size_t>(y) * width()];
        const std::uint16_t* row = backBuffer_->row(y);
        // Rows are compared one by one because the surface's pitch may differ from the packed
        // copy's. After the first difference the remaining rows are copied without comparing.
        if (changed || std::memcmp(kept, row, rowBytes) != 0) {
            std::memcpy(kept, row, rowBytes);
            changed = true;
        }
    }
    return changed;
}

bool Display::sameAsShown(const Surface* surface) const {
    const std::size_t rowBytes = static_cast<std::size_t>(width()) * sizeof(std::uint16_t);
    for (int y = 0; y < height(); y++) {
        if (std::memcmp(&shownPixels_[static_cast<std::size_t>(y) * width()], surface->row(y), rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

bool Display::outputSize(int& w, int& h) const {
    return SDL_GetRendererOutputSize(renderer_, &w, &h) == 0;
}

bool Display::updateFrom(const Surface* surface) {
    int windowW = 0, windowH = 0;
    // sameAsShown reads width() x height() pixels from the surface, so the sizes must match before
    // it is called. A colour key would let old pixels show through, so such a surface takes the
    // blit path.
    bool plain = surface->colorKey == kNoColorKey && surface->width() == width() && surface->height() == height();
    // the back buffer holds the frame shown last, so copying an equal one
    // into it would change nothing
    if (plain && !stale_ && outputSize(windowW, windowH) && windowW == outputW_ && windowH == outputH_ &&
        sameAsShown(surface)) {
        return true;
    }
    blit(0, 0, surface);
    return update();
}

bool Display::update() {
    int windowW = 0, windowH = 0;
    if (!outputSize(windowW, windowH)) {
        return false;
    }
    bool sameWindow = windowW == outputW_ && windowH == outputH_;
    // keepIfChanged stands first so that it runs even when stale_ or a new window size already
    // forces a present: present uploads shownPixels_, not the back buffer.
    if (!keepIfChanged() && !stale_ && sameWindow) {
        return true;
    }
    return present(windowW, windowH);
}

bool Display::refresh() {
    stale_ = true;
    return update();
}

bool Display::present(int windowW, int windowH) {
    // until a present succeeds, the next update presents again
    stale_ = true;
    if (SDL_UpdateTexture(texture_, nullptr, shownPixels_.data(), width() * 2) != 0) {
        return false;
    }
    shown_ = letterbox(windowW, windowH, width(), height());
    SDL_Rect target{shown_.left, shown_.top, shown_.right - shown_.left, shown_.bottom - shown_.top};
    // The clear paints the bars around the letterboxed picture black.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (SDL_RenderCopy(renderer_, texture_, nullptr, &target) != 0) {
        return false;
    }
    SDL_RenderPresent(renderer_);
    stale_ = false;
    outputW_ = windowW;
    outputH_ = windowH;
    framesShown_++;
    if (logFrames_) {
        long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
        std::fprintf(stderr, "display: frame %ld shown at %lld\n", framesShown_, ms);
    }
    return true;
}

}  // namespace display
}  // namespace platform
