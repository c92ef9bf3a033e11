#ifndef ZPLAYER_H
#define ZPLAYER_H

#include "ZObject.h"
#include "ZString.h"
#include "ZInputStream.h"

namespace soundkit {
class Channel;
}

namespace zdr {
namespace microedition {
namespace media {

class ZPlayer;
using ZPlayerPtr = lang::ZPtr<ZPlayer>;

// A sound or a piece of music on a channel of the sound kit, with the MIDP
// player states. ZPlayerWav plays on sound channels, ZPlayerMod on music
// channels.
class ZPlayer : public lang::ZObject {
public:
    static constexpr int KIND_WAV = 0;
    static constexpr int KIND_MOD = 1;

    static constexpr int CLOSED = 0;
    static constexpr int UNREALIZED = 100;
    static constexpr int REALIZED = 200;
    static constexpr int PREFETCHED = 300;
    static constexpr int STARTED = 400;

    ~ZPlayer() override;

    virtual void close();
    virtual void deallocate();
    virtual lang::ZStringPtr getContentType() = 0;
    virtual int getState();
    virtual void prefetch();
    virtual void realize() = 0;
    virtual void setLoopCount(int count);
    // This player, a copy started from the same data when this one is still
    // playing, or null when no channel could be had.
    virtual ZPlayerPtr start() = 0;
    virtual void stop();
    virtual jlong getDuration();
    virtual jlong getMediaTime();
    virtual jlong setMediaTime(jlong time) = 0;
    virtual int getVolume();
    virtual void setVolume(int level);
    virtual int getPan() = 0;
    virtual void setPan(int pan) = 0;
    virtual bool isPlaying() = 0;

    int kind;
    io::ZInputStreamPtr stream;
    int state;
    int channel;
    int loopCount;
    lang::ZObjectPtr source;

protected:
    ZPlayer(int kind, io::ZInputStreamPtr stream);

    // the shared steps of the operations that each kind implements
    ZPlayerPtr startPlayer();
    void realizeSource();
    bool isPlayingOnKit();
    jlong setMediaTimeOnKit(jlong time, bool acceptNegative);

    // a new player of this kind over the same source
    virtual ZPlayerPtr makeCopy() = 0;
    // a new, empty source of this kind
    virtual lang::ZObjectPtr makeSource() = 0;
    // hands the stream's bytes to the source; true when the kit took them
    virtual bool loadSource(io::ZInputStreamPtr stream) = 0;
    virtual bool sourceLoaded() = 0;
    // the kit channel number, or a negative kit result
    virtual int playOnKit() = 0;

    // The kit channel of this player while the playing-channel table still
    // names it there; null otherwise.
    soundkit::Channel* ownedChannel();
    // The kit channel of the channel number, whoever owns it.
    soundkit::Channel* kitChannel();
    // Clears this player's entry in the playing-channel table (when it is
    // still named there) and forgets the channel.
    void dropChannel();
    void throwIfClosed();
};

} // namespace media
} // namespace microedition
} // namespace zdr

#endif
