#ifndef ZPLAYERSOURCEWAV_H
#define ZPLAYERSOURCEWAV_H

#include <memory>

#include "ZObject.h"
#include "ZInputStream.h"

namespace soundkit {
class Sound;
}

namespace zdr {
namespace microedition {
namespace media {

// The decoded data of a WAV player, shared by the copies it starts.
class ZPlayerSourceWav : public lang::ZObject {
public:
    ZPlayerSourceWav();
    ~ZPlayerSourceWav() override;

    // Reads the whole stream and hands the bytes to the sound kit; true when
    // the kit took them.
    bool load(io::ZInputStreamPtr stream);

    std::unique_ptr<soundkit::Sound> sound;
    bool loaded;
};

using ZPlayerSourceWavPtr = lang::ZPtr<ZPlayerSourceWav>;

} // namespace media
} // namespace microedition
} // namespace zdr

#endif
