/*
 * Each sound has a slot index shared by two arrays: infos describes it, and players holds its
 * player, or null while it is not loaded. play loads an empty slot through loadSound, which under
 * a budget first makes room with evict. Exception-family errors from loading or starting a sound
 * end in a null player, so the game goes on without that sound. init must come first, and after
 * release play answers null until init runs again.
 */
#include "SoundManager.h"

#include "GameLib.h"
#include "ZExceptionBase.h"
#include "ZManager.h"
#include "ZSystem.h"

namespace gamelib {

using zdr::io::ZInputStreamPtr;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZintArrayPtr;
using zdr::lang::ZStringArrayPtr;
using zdr::lang::ZStringPtr;
using zdr::lang::ZSystem;
using zdr::microedition::media::ZManager;
using zdr::microedition::media::ZPlayer;
using zdr::microedition::media::ZPlayerArray;
using zdr::microedition::media::ZPlayerPtr;

namespace {

// Swallows an exception of the Exception family; anything else goes on.
void dropException(ZExceptionBase* e)
{
    if (!e->isA(ZExceptionBase::Exception)) {
        throw e;
    }
    // Exceptions are thrown as heap pointers, so the handler that ends one must delete it.
    delete e;
}

// Keeps a level in 0 to 64: -5 becomes 0 and 100 becomes 64, so the result fits the unsigned char
// fields.
int clampLevel(int level)
{
    return level < 0 ? 0 : (level > 64 ? 64 : level);
}

// The resource size, with an Exception-family error counted as absent.
int sizeOf(ZStringPtr file)
{
    try {
        return GameLib::getResourceSize(file);
    } catch (ZExceptionBase* e) {
        dropException(e);
        return -1;
    }
}

}  // namespace

// enabled starts false, which keeps play silent until init has finished.
SoundManager::SoundManager()
    : enabled(false), soundVolume(0), musicVolume(0), budgetOn(false), budgetBytes(0)
{
}

SoundManager::~SoundManager() {}

void SoundManager::init(ZStringArrayPtr names, ZintArrayPtr kinds, ZintArrayPtr groups, int groupCount, bool budget)
{
    (void)groupCount;
    budgetOn = budget;
    if (budget) {
        budgetBytes = BUDGET_BYTES;
    }
    if (names->length != kinds->length) {
        throw new ZExceptionBase(ZExceptionBase::IllegalArgumentException);
    }
    // Must run while the old arrays are still in place, since stop walks them. On the first init
    // there are none and it returns at once.
    stop(-1, false);
    infos = nullptr;
    players = nullptr;

    int count = names->length;
    PlayerInfoArrayPtr newInfos = new PlayerInfoArray(count);
    zdr::microedition::media::ZPlayerArrayPtr newPlayers = new ZPlayerArray(count);
    for (int i = 0; i < count; i++) {
        PlayerInfoPtr info = new PlayerInfo(kinds->at(i), groups->at(i));
        ZStringPtr file = findFile(names->get(i));
        // A name without a file still keeps its slot, so the later indexes do not shift; its
        // player stays null.
        if (!file.isNull()) {
            info->fileName = file;
            int size = sizeOf(file);
            info->size = size < 0 ? 0 : size;
        }
        newInfos->set(i, info);
    }
    // The arrays are set before the loop below because loadSound works on the members.
    infos = newInfos;
    players = newPlayers;
    // Without a budget every sound is loaded now. A slot that fails stays null, and play tries it
    // again.
    if (!budget) {
        for (int i = 0; i < count; i++) {
            loadSound(i);
        }
    }
    enabled = true;
}

// The order of the extensions decides: when a name has both files, the .wav is taken.
ZStringPtr SoundManager::findFile(ZStringPtr name)
{
    static const wchar_t* const kExtensions[] = {L".wav", L".mod"};
    for (const wchar_t* extension : kExtensions) {
        ZStringPtr file = name + extension;
        if (sizeOf(file) != -1) {
            return file;
        }
    }
    return ZStringPtr();
}

ZPlayerPtr SoundManager::createPlayer(ZStringPtr file)
{
    if (file.isNull()) {
        return ZPlayerPtr();
    }
    ZPlayerPtr player;
    try {
        ZInputStreamPtr stream = GameLib::openResource(file);
        if (file->endsWith(ZStringPtr(L".wav"))) {
            player = ZManager::createPlayer(stream, ZStringPtr(L"audio/x-wav"));
        } else if (file->endsWith(ZStringPtr(L".mod"))) {
            player = ZManager::createPlayer(stream, ZStringPtr(L"audio/mod"));
        }
    } catch (ZExceptionBase* e) {
        dropException(e);
        return ZPlayerPtr();
    }
    if (!player.isNull()) {
        // A failed prefetch does not discard the player; play still tries to start it.
        try {
            player->prefetch();
        } catch (ZExceptionBase* e) {
            dropException(e);
        }
    }
    return player;
}

// Adds up resource sizes in bytes, not the memory the players really take.
int SoundManager::getLoadedSize()
{
    if (!hasSlots()) {
        return 0;
    }
    int total = 0;
    for (int i = 0; i < players->length; i++) {
        if (!players->get(i).isNull()) {
            total += infos->get(i)->size;
        }
    }
    return total;
}

bool SoundManager::loadSound(int index)
{
    PlayerInfoPtr info = infos->get(index);
    if (budgetOn) {
        int loaded = getLoadedSize();
        // With 480000 loaded and a sound of 50000, the 512000 budget is exceeded by 18000, and
        // that much is asked of evict. If it frees 20000, 52000 remain and the sound fits.
        if (loaded + info->size > budgetBytes) {
            loaded -= evict(loaded + info->size - budgetBytes);
        }
        // evict can free less than was asked, because playing sounds are kept. The slot then stays
        // empty.
        if (budgetBytes - loaded < info->size) {
            return false;
        }
    }
    players->set(index, createPlayer(info->fileName));
    return !players->get(index).isNull();
}

// Drops one idle player per call and calls itself for the rest. The answer is the total size
// freed, which can be more than bytes, or less when no idle player is left.
int SoundManager::evict(int bytes)
{
    int victim = -1;
    for (int i = 0; i < players->length; i++) {
        ZPlayerPtr player = players->get(i);
        if (player.isNull() || player->isPlaying()) {
            continue;
        }
        if (victim < 0) {
            victim = i;
            continue;
        }
        // A lastStart of 0 sorts before every real time, so sounds loaded but never started go
        // first. For start and size pairs (500, 10), (0, 30) and (0, 40) the third slot is chosen.
        PlayerInfo* candidate = infos->get(i).get();
        PlayerInfo* best = infos->get(victim).get();
        // the oldest start first, then the larger size; ties keep the lower slot
        if (candidate->lastStart < best->lastStart ||
            (candidate->lastStart == best->lastStart && candidate->size > best->size)) {
            victim = i;
        }
    }
    if (victim < 0) {
        return 0;
    }
    // The slot is emptied before the recursion, so the next pass skips it and the depth cannot
    // exceed the number of slots.
    players->set(victim, ZPlayerPtr());
    int size = infos->get(victim)->size;
    if (size < bytes) {
        return size + evict(bytes - size);
    }
    return size;
}

ZPlayerPtr SoundManager::play(int index, bool loop, int pan)
{
    if (!enabled || !hasSlots() || index < 0 || index >= players->length) {
        return ZPlayerPtr();
    }
    if (players->get(index).isNull()) {
        try {
            loadSound(index);
        } catch (ZExceptionBase* e) {
            dropException(e);
        }
    }
    // The slot itself is checked, which covers both a load that answered false and one that threw.
    ZPlayerPtr player = players->get(index);
    if (player.isNull()) {
        return ZPlayerPtr();
    }
    try {
        ZPlayerPtr started = player->start();
        if (started.isNull()) {
            return ZPlayerPtr();
        }
        // Loop count and pan go to the player that start answered. A count of -1 repeats without
        // end.
        started->setLoopCount(loop ? -1 : 1);
        started->setPan(pan);
        // Stamped only after a successful start, so a failed one does not change the order in
        // which evict chooses.
        infos->get(index)->lastStart = ZSystem::currentTimeMillis();
        return started;
    } catch (ZExceptionBase* e) {
        dropException(e);
        return ZPlayerPtr();
    }
}

ZPlayerPtr SoundManager::playOnce(int index, int pan)
{
    return play(index, false, pan);
}

// -1 is reserved for everything, so a kind or group numbered -1 cannot be stopped alone.
void SoundManager::stop(int value, bool byGroup)
{
    if (!hasSlots()) {
        return;
    }
    try {
        for (int i = 0; i < players->length; i++) {
            ZPlayerPtr player = players->get(i);
            if (player.isNull()) {
                continue;
            }
            PlayerInfo* info = infos->get(i).get();
            if (value == -1 || (byGroup ? info->group : info->kind) == value) {
                ZManager::stopInstances(player);
            }
        }
        if (value == -1) {
            ZManager::stopAll();
        }
    } catch (ZExceptionBase* e) {
        dropException(e);
    }
}

bool SoundManager::isPlaying(int index)
{
    if (!hasSlots() || index < 0 || index >= players->length) {
        return false;
    }
    ZPlayerPtr player = players->get(index);
    return !player.isNull() && player->isPlaying();
}

// Players are stopped before they are closed. enabled is left as it is; the missing arrays are
// what make play answer null.
void SoundManager::release()
{
    if (hasSlots()) {
        stop(-1, false);
        for (int i = 0; i < players->length; i++) {
            ZPlayerPtr player = players->get(i);
            if (!player.isNull()) {
                player->close();
            }
        }
    }
    players = nullptr;
    infos = nullptr;
}

void SoundManager::setSoundVolume(int level)
{
    soundVolume = static_cast<unsigned char>(clampLevel(level));
    ZManager::setSoundVolume(soundVolume);
}

void SoundManager::setMusicVolume(int level)
{
    musicVolume = static_cast<unsigned char>(clampLevel(level));
    ZManager::setMusicVolume(musicVolume);
}

// Answers the level ZManager holds, not the soundVolume field.
int SoundManager::getSoundVolume()
{
    return ZManager::getSoundVolume();
}

int SoundManager::getMusicVolume()
{
    return ZManager::getMusicVolume();
}

}  // namespace gamelib
