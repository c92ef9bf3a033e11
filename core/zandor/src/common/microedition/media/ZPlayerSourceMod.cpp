#include "ZPlayerSourceMod.h"

#include "SoundKit.h"
#include "ZSoundData.h"

namespace zdr {
namespace microedition {
namespace media {

ZPlayerSourceMod::ZPlayerSourceMod() : music(new soundkit::Music()), loaded(false) {}

ZPlayerSourceMod::~ZPlayerSourceMod() = default;

bool ZPlayerSourceMod::load(io::ZInputStreamPtr stream) {
    lang::ZbyteArrayPtr buffer;
    int size = readSoundData(stream, buffer);
    if (size <= 0) return false;
    if (music->load(buffer->bytes(), static_cast<size_t>(size), 1) != soundkit::RESULT_OK) return false;
    loaded = true;
    return true;
}

} // namespace media
} // namespace microedition
} // namespace zdr
