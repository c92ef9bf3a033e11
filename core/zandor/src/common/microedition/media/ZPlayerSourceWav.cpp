#include "ZPlayerSourceWav.h"

#include "SoundKit.h"
#include "ZSoundData.h"

namespace zdr {
namespace microedition {
namespace media {

ZPlayerSourceWav::ZPlayerSourceWav() : sound(new soundkit::Sound()), loaded(false) {}

ZPlayerSourceWav::~ZPlayerSourceWav() = default;

bool ZPlayerSourceWav::load(io::ZInputStreamPtr stream) {
    lang::ZbyteArrayPtr buffer;
    int size = readSoundData(stream, buffer);
    if (size <= 0) return false;
    if (sound->load(buffer->bytes(), static_cast<size_t>(size), 1) != soundkit::RESULT_OK) return false;
    loaded = true;
    return true;
}

} // namespace media
} // namespace microedition
} // namespace zdr
