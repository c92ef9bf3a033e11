/*
 * Plays samples by filling in the hooks that the shared steps of ZPlayer call, with pan calls that
 * work on the player's own channel.
 */
#ifndef ZPLAYERWAV_H
#define ZPLAYERWAV_H

#include "ZPlayer.h"

namespace zdr {
namespace microedition {
namespace media {

// A WAV sample on a sound channel.
class ZPlayerWav : public ZPlayer {
public:
    explicit ZPlayerWav(io::ZInputStreamPtr stream);

    lang::ZStringPtr getContentType() override;
    void realize() override;
    ZPlayerPtr start() override;
    jlong setMediaTime(jlong time) override;
    int getPan() override;
    void setPan(int pan) override;
    bool isPlaying() override;

protected:
    // The copy gets an empty stream; startPlayer then gives it this player's source.
    ZPlayerPtr makeCopy() override;
    lang::ZObjectPtr makeSource() override;
    bool loadSource(io::ZInputStreamPtr stream) override;
    bool sourceLoaded() override;
    // Needs a source and an open speaker, and answers -1 without them.
    int playOnKit() override;
};

using ZPlayerWavPtr = lang::ZPtr<ZPlayerWav>;

} // namespace media
} // namespace microedition
} // namespace zdr

#endif
