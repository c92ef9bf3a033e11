/*
 * Keeps the one speaker, the channel counts and the table of playing players, all static, which
 * the players reach directly. Creating or starting a player goes through ensureStarted, which
 * reads the sound properties, opens the speaker and gives the table one entry per kit channel. The
 * volume calls also work without a speaker, on a kept level. shutDown takes it all down and blocks
 * the automatic restart until initSound is called directly.
 */
#include "ZManager.h"

#include "SoundKit.h"
#include "ZExceptionBase.h"
#include "ZPlayerMod.h"
#include "ZPlayerWav.h"
#include "ZStatics.h"
#include "ZSystem.h"

namespace zdr {
namespace microedition {
namespace media {

using lang::ZExceptionBase;
using lang::ZStringPtr;

bool ZManager::started = false;
soundkit::Speaker* ZManager::speaker = nullptr;
int ZManager::musicChannels = 0;
int ZManager::soundChannels = 0;
ZPlayerArrayPtr ZManager::playingChannels;
static lang::ZStatics::Entry playingChannelsEntry(ZManager::playingChannels,
                                                  lang::ZStatics::RELEASE_PLAYING_CHANNELS);
// Set by shutDown and cleared by initSound, so that a later createPlayer or start does not reopen
// the speaker behind the host's back.
bool ZManager::shutByHost = false;
int ZManager::keptSoundVolume = 32;
int ZManager::keptMusicVolume = 32;

namespace {

const int INITIAL_VOLUME = 32;

int intProperty(const wchar_t* key) { return lang::ZSystem::getIntProperty(ZStringPtr(key)); }

// Levels outside 0 to soundkit::MAX_VOLUME go to the nearer end: -5 becomes 0.
int clampLevel(int level) { return level < 0 ? 0 : (level > soundkit::MAX_VOLUME ? soundkit::MAX_VOLUME : level); }

} // namespace

// Passes on the channel counts from the static fields, so these must be set before the first call.
bool ZManager::openSpeaker(int frequency, int bitsPerSample, bool stereo) {
    return speaker->open(frequency, bitsPerSample, stereo, musicChannels, soundChannels) == soundkit::RESULT_OK;
}

void ZManager::initSound() {
    if (started) return;
    shutByHost = false;
    int stereo = intProperty(L"sound.stereo");
    int frequency = intProperty(L"sound.frequency");
    int bits = intProperty(L"sound.bps");
    soundChannels = intProperty(L"sound.sfx_channels");
    musicChannels = intProperty(L"sound.music_channels");

    if (speaker == nullptr) speaker = new soundkit::Speaker();
    // The configured setting gets one try. After that sound.frequency.1 to sound.frequency.3 are
    // tried in stereo and then in mono, so at most seven opens happen.
    bool open = openSpeaker(frequency, bits, stereo != 0);
    // fallback frequencies, first in stereo, then in mono
    for (int round = 0; round < 2 && !open; ++round) {
        bool roundStereo = round == 0;
        try {
            for (int i = 1; i <= 3 && !open; ++i) {
                int fallback = lang::ZSystem::getIntProperty(ZStringPtr(L"sound.frequency.") + i);
                open = openSpeaker(fallback, bits, roundStereo);
            }
        } catch (ZExceptionBase* e) {
            // An Exception-family error ends this round only, and a stereo round is still followed
            // by the mono one. Exceptions travel as pointers, so the swallowed one is deleted
            // here.
            if (!e->isA(ZExceptionBase::Exception)) throw;
            delete e;
        }
    }
    // started stays false and the speaker null, which lets the next ensureStarted begin again from
    // the properties.
    if (!open) {
        delete speaker;
        speaker = nullptr;
        return;
    }
    speaker->setMusicVolume(INITIAL_VOLUME);
    speaker->setSoundVolume(INITIAL_VOLUME);
    keptMusicVolume = INITIAL_VOLUME;
    keptSoundVolume = INITIAL_VOLUME;
    playingChannels = new ZPlayerArray(musicChannels + soundChannels);
    started = true;
}

void ZManager::ensureStarted() {
    if (!started && !shutByHost) initSound();
}

ZPlayerPtr ZManager::createPlayer(io::ZInputStreamPtr stream, ZStringPtr type) {
    if (stream.isNull()) throw new ZExceptionBase(ZExceptionBase::IllegalArgumentException);
    if (type.isNull()) throw new ZExceptionBase(ZExceptionBase::MediaException);
    // Runs after the argument checks, so a bad call does not open the speaker. A failed start does
    // not prevent the player from being made; its stream is read later, when it is realized.
    ensureStarted();
    if (type->equals(L"audio/x-wav")) return ZPlayerPtr(new ZPlayerWav(stream));
    if (type->equals(L"audio/mod")) return ZPlayerPtr(new ZPlayerMod(stream));
    return ZPlayerPtr();
}

void ZManager::stopInstances(ZPlayerPtr player) {
    if (player.isNull() || playingChannels.isNull()) return;
    // the table itself and each entry are held while the entry is stopped:
    // freeing its channel clears the entry
    ZPlayerArrayPtr table = playingChannels;
    for (int i = 0; i < table->length; ++i) {
        ZPlayerPtr entry = table->get(i);
        if (entry.isNull() || entry->kind != player->kind) continue;
        // Copies are recognised by sharing the same source object, so a player that has no source
        // yet matches nothing.
        if (entry->source.isNull() || entry->source.get() != player->source.get()) continue;
        // stop only pauses and keeps the channel. setMediaTime(0) on the now stopped player then
        // stops the kit channel and clears the table entry.
        entry->stop();
        entry->setMediaTime(0);
    }
}

// Leaves the table and the player states as they are. Each player finds out at its next isPlaying,
// once the kit reports its channel as no longer playing.
void ZManager::stopAll() {
    if (speaker == nullptr) return;
    speaker->stopSounds();
    speaker->stopMusic();
}

void ZManager::setSoundVolume(int level) {
    keptSoundVolume = clampLevel(level);
    if (speaker != nullptr) speaker->setSoundVolume(keptSoundVolume);
}

int ZManager::getSoundVolume() { return speaker != nullptr ? speaker->getSoundVolume() : keptSoundVolume; }

void ZManager::setMusicVolume(int level) {
    keptMusicVolume = clampLevel(level);
    if (speaker != nullptr) speaker->setMusicVolume(keptMusicVolume);
}

int ZManager::getMusicVolume() { return speaker != nullptr ? speaker->getMusicVolume() : keptMusicVolume; }

void ZManager::pauseOutput() {
    if (speaker != nullptr) speaker->pause();
}

void ZManager::resumeOutput() {
    if (speaker != nullptr) speaker->resume();
}

void ZManager::shutDown() {
    if (speaker != nullptr) {
        speaker->stopSounds();
        speaker->stopMusic();
    }
    // each entry is taken out before the table goes, so no player's
    // destructor meets a half-freed table
    if (!playingChannels.isNull()) {
        ZPlayerArrayPtr table = playingChannels;
        for (int i = 0; i < table->length; ++i) {
            ZPlayerPtr entry = table->get(i);
            table->set(i, ZPlayerPtr());
            entry.release();
        }
        playingChannels.release();
    }
    if (speaker != nullptr) {
        speaker->close();
        delete speaker;
        // Players can outlive the speaker. With a null pointer here their kitChannel answers null
        // instead of reaching into the deleted speaker.
        speaker = nullptr;
    }
    started = false;
    shutByHost = true;
}

} // namespace media
} // namespace microedition
} // namespace zdr
