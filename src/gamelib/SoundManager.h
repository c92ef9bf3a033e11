#ifndef SOUNDMANAGER_H
#define SOUNDMANAGER_H

#include "PlayerInfo.h"
#include "ZObject.h"
#include "ZPlayer.h"
#include "ZPlayerArray.h"
#include "ZString.h"
#include "ZStringArray.h"
#include "ZintArray.h"

namespace gamelib {

// The game's bank of numbered sounds. Players are made when a sound is first
// played and kept under a memory budget; when room is needed the idle sound
// that was started longest ago is dropped.
class SoundManager : public zdr::lang::ZObject {
public:
    static constexpr int BUDGET_BYTES = 512000;

    SoundManager();
    ~SoundManager() override;

    // names without extension; kinds and groups of the same length
    void init(zdr::lang::ZStringArrayPtr names, zdr::lang::ZintArrayPtr kinds, zdr::lang::ZintArrayPtr groups,
              int groupCount, bool budget);
    // The started player, or null (sound off, no such slot, no file, no room,
    // no free channel).
    zdr::microedition::media::ZPlayerPtr play(int index, bool loop, int pan);
    zdr::microedition::media::ZPlayerPtr playOnce(int index, int pan);
    // value -1 stops everything; otherwise the slots of that group (byGroup)
    // or kind
    void stop(int value, bool byGroup);
    bool isPlaying(int index);
    void release();

    void setSoundVolume(int level);
    void setMusicVolume(int level);
    int getSoundVolume();
    int getMusicVolume();
    int getLoadedSize();

    zdr::lang::ZStringPtr findFile(zdr::lang::ZStringPtr name);
    zdr::microedition::media::ZPlayerPtr createPlayer(zdr::lang::ZStringPtr file);
    bool loadSound(int index);
    int evict(int bytes);

    bool enabled;
    unsigned char soundVolume;
    unsigned char musicVolume;
    bool budgetOn;
    int budgetBytes;
    PlayerInfoArrayPtr infos;
    zdr::microedition::media::ZPlayerArrayPtr players;

private:
    bool hasSlots() const { return !infos.isNull() && !players.isNull(); }
};

using SoundManagerPtr = zdr::lang::ZPtr<SoundManager>;

}  // namespace gamelib

#endif
