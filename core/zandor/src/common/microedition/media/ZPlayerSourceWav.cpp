/*
 * Holds one kit Sound object from construction on and fills it from a stream, marking it loaded
 * only when the kit has accepted the bytes.
 */
#include "ZPlayerSourceWav.h"

#include "SoundKit.h"
#include "ZSoundData.h"

namespace zdr {
namespace microedition {
namespace media {

ZPlayerSourceWav::ZPlayerSourceWav() : sound(new soundkit::Sound()), loaded(false) {}

// Defined here because unique_ptr needs the complete soundkit::Sound to delete it.
ZPlayerSourceWav::~ZPlayerSourceWav() = default;

bool ZPlayerSourceWav::load(io::ZInputStreamPtr stream) {
    if (!loadSoundData(stream, *sound)) return false;
    loaded = true;
    return true;
}

} // namespace media
} // namespace microedition
} // namespace zdr
