// One picture decoded off the game's thread: its bytes are read from the
// resources on the game's thread (the resource archive is not shared with
// other threads), the program's decoding threads decode them, and the image
// is made when the game's thread takes it. The decoded surface belongs to
// the result of its decode: a decode that is dropped goes on alone and frees
// its surface when it is done, so that nothing waits for it.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "PlatformDisplay.h"
#include "ZImage.h"
#include "ZString.h"

namespace quorvia {

class PictureLoader {
public:
    // Turns a picture's bytes into a surface, on a decoding thread: null
    // when they do not decode.
    using Decoder =
        std::function<std::unique_ptr<platform::display::Surface>(const std::vector<std::uint8_t>& bytes)>;
    // The display kit's image loader (PNG, JPEG).
    static std::unique_ptr<platform::display::Surface> decodeImage(const std::vector<std::uint8_t>& bytes);

    explicit PictureLoader(Decoder decoder = decodeImage);
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Decodes started from now on use decoder.
    void useDecoder(Decoder decoder) { this->decoder = std::move(decoder); }

    // Reads the picture's bytes (name + ".png", else ".jpg") and starts
    // decoding them; a picture that is in neither form is ready at once,
    // as a missing one. Anything started before is dropped.
    void start(zdr::lang::ZStringPtr name);
    // Started and not taken yet.
    bool isStarted() const { return started; }
    // Started and decoded (or known missing, or failed): take does not wait.
    bool isReady() const;
    // The decoded picture, waiting for the decoding thread when it is not
    // done; null when the picture is missing or its decode failed (bytes
    // that do not decode, memory run out), or nothing was started. The
    // loader is idle again.
    zdr::microedition::lcdui::ZImagePtr take();
    // Drops what was started, without waiting for a decode in flight.
    void cancel();

private:
    Decoder decoder;
    std::future<std::unique_ptr<platform::display::Surface>> decoding;
    bool started = false;
};

}  // namespace quorvia
