#ifndef ZMANAGER_H
#define ZMANAGER_H

#include "ZObject.h"
#include "ZString.h"
#include "ZInputStream.h"
#include "ZPlayer.h"
#include "ZPlayerArray.h"

namespace soundkit {
class Speaker;
}

namespace zdr {
namespace microedition {
namespace media {

// Starts the sound kit from the sound properties, makes players for WAV and
// MOD data, stops every copy of a sound and sets the two master volumes.
// Static state only.
class ZManager {
public:
    // Opens the speaker once; on failure sound stays off and the set-up is
    // tried again at the next use.
    static void initSound();
    // Null for an unknown type; a null stream throws IllegalArgumentException,
    // a null type MediaException.
    static ZPlayerPtr createPlayer(io::ZInputStreamPtr stream, lang::ZStringPtr type);
    // Stops every playing copy of the player's data and frees their channels.
    static void stopInstances(ZPlayerPtr player);
    static void stopAll();

    // Master volumes 0 to 64 (larger values are taken as 64).
    static void setSoundVolume(int level);
    static int getSoundVolume();
    static void setMusicVolume(int level);
    static int getMusicVolume();

    // Host hooks: the output stops while the window is inactive; shutDown
    // empties the playing-channel table, then closes and deletes the speaker.
    static void pauseOutput();
    static void resumeOutput();
    static void shutDown();

    // Runs initSound when sound is not started, unless the host shut it down.
    static void ensureStarted();

    static bool started;
    static soundkit::Speaker* speaker;
    static int musicChannels;
    static int soundChannels;
    // entry i: the player on kit channel i (music channels first), or null
    static ZPlayerArrayPtr playingChannels;

private:
    static bool openSpeaker(int frequency, int bitsPerSample, bool stereo);
    static bool shutByHost;
    static int keptSoundVolume;
    static int keptMusicVolume;
};

} // namespace media
} // namespace microedition
} // namespace zdr

#endif
