// The floor: the least a program showing the game's screen can cost. A
// window sized as the game sizes its own (the screen times the largest whole
// step that fits the desktop), a streaming RGB565 texture of the screen's
// size, and every 42 ms the same pixels uploaded and presented. Nothing else.
//
// usage: floor_presenter [WxH] [seconds] [video driver]
//   defaults: 480x640, 20 s, dummy (SDL_VIDEODRIVER is set from it; "x11"
//   under Xvfb). Prints "floor: first frame at T" (wall-clock ms since 1970)
//   on standard error when the first frame has been presented.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int kPeriodMs = 42;

long long wallMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int windowScale(int w, int h)
{
    SDL_Rect desk;
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0) {
        return 1;
    }
    return std::max(1, std::min(desk.w / w, desk.h / h));
}

}  // namespace

int main(int argc, char** argv)
{
    int w = 480;
    int h = 640;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &w, &h) != 2) {
        std::fprintf(stderr, "floor: size %s is not WxH\n", argv[1]);
        return 2;
    }
    int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    const char* driver = argc > 3 ? argv[3] : "dummy";
    ::setenv("SDL_VIDEODRIVER", driver, 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    int scale = windowScale(w, h);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * scale,
                                          h * scale, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, w, h) : nullptr;
    if (texture == nullptr) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    std::vector<Uint16> pixels(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < pixels.size(); i++) {
        pixels[i] = static_cast<Uint16>(i * 31);
    }
    SDL_Rect target{0, 0, w * scale, h * scale};
    Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds) * 1000;
    Uint64 due = SDL_GetTicks64();
    bool first = true;
    bool quit = false;
    while (!quit && SDL_GetTicks64() < end) {
        SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 2);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &target);
        SDL_RenderPresent(renderer);
        if (first) {
            std::fprintf(stderr, "floor: first frame at %lld\n", wallMillis());
            first = false;
        }
        due += kPeriodMs;
        SDL_Event event;
        for (;;) {
            Uint64 now = SDL_GetTicks64();
            if (now >= due) {
                break;
            }
            if (SDL_WaitEventTimeout(&event, static_cast<int>(due - now)) != 0 && event.type == SDL_QUIT) {
                quit = true;
                break;
            }
        }
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
