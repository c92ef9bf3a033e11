/*
 * Reads texts from environment variables and reports errors to the user. showErrorBox writes its
 * line first, then passes the error to errorBoxHook if one is set, and otherwise asks
 * haveDesktopDisplay before opening SDL's box.
 */
#include "PlatformWindow.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace window {

namespace {

std::function<void(const std::string&, const std::string&)> errorBoxHook;

// Only an unset variable gives the fallback; one set to nothing gives an empty text.
std::string environmentText(const char* name, const char* fallback) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::string(text) : std::string(fallback);
}

}  // namespace

bool haveDesktopDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A headless driver named here wins, even when DISPLAY is set.
    if (driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
        return false;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

void showErrorBox(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "%s %s\n", caption.c_str(), text.c_str());
    // Flushed before the box, which blocks until it is closed.
    std::fflush(stderr);
    if (errorBoxHook) {
        errorBoxHook(caption, text);
        return;
    }
    if (haveDesktopDisplay()) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
    }
}

void setErrorBoxHook(std::function<void(const std::string&, const std::string&)> hook) {
    errorBoxHook = std::move(hook);
}

std::string platformTypeText() { return environmentText("QUORVIA_PLATFORM_TYPE", "PocketPC"); }

std::string oemInfoText() { return environmentText("QUORVIA_OEM_INFO", "Linux handheld"); }

}  // namespace window
}  // namespace platform
