// One picture decoded off the game's thread: its bytes are read from the
// resources on the game's thread (the resource archive is not shared with
// other threads), the program's decoding thread decodes them, and the image
// is made when the game's thread takes it.
#pragma once

#include <future>

#include "ZImage.h"
#include "ZString.h"

namespace platform {
namespace display {
class Surface;
}
}  // namespace platform

namespace quorvia {

class PictureLoader {
public:
    PictureLoader() = default;
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Reads the picture's bytes (name + ".png", else ".jpg") and starts
    // decoding them; a picture that is in neither form is ready at once,
    // as a missing one. Anything started before is dropped.
    void start(zdr::lang::ZStringPtr name);
    // Started and not taken yet.
    bool isStarted() const { return started; }
    // Started and decoded (or known missing): take does not wait.
    bool isReady() const;
    // The decoded picture, waiting for the worker when it is not done;
    // null when the picture is missing or does not decode, or nothing was
    // started. The loader is idle again.
    zdr::microedition::lcdui::ZImagePtr take();
    // Drops what was started (waiting for a decode in flight).
    void cancel();

private:
    std::future<platform::display::Surface*> decoding;
    bool started = false;
};

}  // namespace quorvia
