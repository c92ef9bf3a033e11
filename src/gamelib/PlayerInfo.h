#ifndef PLAYERINFO_H
#define PLAYERINFO_H

#include "ZObject.h"
#include "ZObjectArray.h"
#include "ZString.h"

namespace gamelib {

// One numbered sound of the SoundManager: its kind, group, resource file
// and size, and when it was last started.
class PlayerInfo : public zdr::lang::ZObject {
public:
    PlayerInfo(int kind, int group);

    int kind;                       // 1 sound effect, 0 music in the game
    int group;                      // what SoundManager::stop matches by group
    zdr::lang::ZStringPtr fileName; // name + ".wav" or ".mod"; null when neither exists
    zdr::lang::jlong lastStart;     // ms of the last start; 0 = never
    int size;                       // resource size in bytes
};

using PlayerInfoPtr = zdr::lang::ZPtr<PlayerInfo>;

class PlayerInfoArray : public zdr::lang::ZObjectArrayOf<PlayerInfo> {
public:
    explicit PlayerInfoArray(int length) : zdr::lang::ZObjectArrayOf<PlayerInfo>(length) {}
};

using PlayerInfoArrayPtr = zdr::lang::ZPtr<PlayerInfoArray>;

}  // namespace gamelib

#endif
