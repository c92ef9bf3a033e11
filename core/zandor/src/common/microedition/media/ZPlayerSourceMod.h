#ifndef ZPLAYERSOURCEMOD_H
#define ZPLAYERSOURCEMOD_H

#include <memory>

#include "ZObject.h"
#include "ZInputStream.h"

namespace soundkit {
class Music;
}

namespace zdr {
namespace microedition {
namespace media {

// The decoded data of a MOD player, shared by the copies it starts.
class ZPlayerSourceMod : public lang::ZObject {
public:
    ZPlayerSourceMod();
    ~ZPlayerSourceMod() override;

    // Reads the whole stream and hands the bytes to the sound kit; true when
    // the kit took them.
    bool load(io::ZInputStreamPtr stream);

    std::unique_ptr<soundkit::Music> music;
    bool loaded;
};

using ZPlayerSourceModPtr = lang::ZPtr<ZPlayerSourceMod>;

} // namespace media
} // namespace microedition
} // namespace zdr

#endif
