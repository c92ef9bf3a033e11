// The floor's frame: a streaming RGB565 texture uploaded and presented, as
// floor_presenter does every 42 ms; the reference of the benchmarks that
// present, measured in the same run.
#pragma once

#include "BenchSupport.h"

#include <SDL.h>

namespace bench {

// One frame of the floor at width x height: the same pixels uploaded into
// a streaming texture and presented in a window of their size.
class FloorFrame {
public:
    FloorFrame(int width, int height) : width_(width), pixels_(static_cast<size_t>(width) * height)
    {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window_ = SDL_CreateWindow("floor", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        renderer_ = window_ ? SDL_CreateRenderer(window_, -1, 0) : nullptr;
        texture_ = renderer_ ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                                 width, height)
                             : nullptr;
        for (size_t i = 0; i < pixels_.size(); i++) {
            pixels_[i] = static_cast<Uint16>(i * 31);
        }
    }
    ~FloorFrame()
    {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ok() const { return texture_ != nullptr; }
    // one frame; answers its time in ms
    double present()
    {
        Clock::time_point t0 = Clock::now();
        SDL_UpdateTexture(texture_, nullptr, pixels_.data(), width_ * 2);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        return millisSince(t0);
    }

    FloorFrame(const FloorFrame&) = delete;
    FloorFrame& operator=(const FloorFrame&) = delete;

private:
    int width_;
    std::vector<Uint16> pixels_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

}  // namespace bench
