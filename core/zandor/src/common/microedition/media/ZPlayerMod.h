/*
 * Plays music modules by filling in the hooks that the shared steps of ZPlayer call, while the
 * public overrides mostly forward to those steps.
 */
#ifndef ZPLAYERMOD_H
#define ZPLAYERMOD_H

#include "ZPlayer.h"

namespace zdr {
namespace microedition {
namespace media {

// A MOD module on a music channel.
class ZPlayerMod : public ZPlayer {
public:
    explicit ZPlayerMod(io::ZInputStreamPtr stream);

    lang::ZStringPtr getContentType() override;
    void realize() override;
    ZPlayerPtr start() override;
    jlong setMediaTime(jlong time) override;
    int getPan() override;
    void setPan(int pan) override;
    bool isPlaying() override;

protected:
    ZPlayerPtr makeCopy() override;
    lang::ZObjectPtr makeSource() override;
    // Needs source to be set; realizeSource creates it before calling this.
    bool loadSource(io::ZInputStreamPtr stream) override;
    bool sourceLoaded() override;
    // Needs a source and an open speaker, and answers -1 without them.
    int playOnKit() override;
};

using ZPlayerModPtr = lang::ZPtr<ZPlayerMod>;

} // namespace media
} // namespace microedition
} // namespace zdr

#endif
