/*
 * Holds one kit Music object from construction on and fills it from a stream, marking it loaded
 * only when the kit has accepted the bytes.
 */
#include "ZPlayerSourceMod.h"

#include "SoundKit.h"
#include "ZSoundData.h"

namespace zdr {
namespace microedition {
namespace media {

ZPlayerSourceMod::ZPlayerSourceMod() : music(new soundkit::Music()), loaded(false) {}

// Defined here because unique_ptr needs the complete soundkit::Music to delete it.
ZPlayerSourceMod::~ZPlayerSourceMod() = default;

bool ZPlayerSourceMod::load(io::ZInputStreamPtr stream) {
    if (!loadSoundData(stream, *music)) return false;
    loaded = true;
    return true;
}

} // namespace media
} // namespace microedition
} // namespace zdr
