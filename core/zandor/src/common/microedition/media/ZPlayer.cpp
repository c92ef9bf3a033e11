/*
 * Takes a player through its states and ties it to a kit channel by way of ZManager's
 * playing-channel table. A start loads the source if needed, lets the subclass play it and enters
 * the player under the channel number it got. That entry holds a count, so a player that nobody
 * else keeps still plays on. The end of a sound is noticed on demand: isPlayingOnKit compares
 * state, table and kit, and gives up a channel that has ended. Methods that may clear the entry
 * therefore hold a local count of the player.
 */
#include "ZPlayer.h"

#include "SoundKit.h"
#include "ZExceptionBase.h"
#include "ZManager.h"

namespace zdr {
namespace microedition {
namespace media {

using lang::ZExceptionBase;

ZPlayer::ZPlayer(int kind, io::ZInputStreamPtr stream)
    : kind(kind), stream(stream), state(UNREALIZED), channel(-1), loopCount(1) {}

// A channel this player still owns is stopped here, while the source member is alive, since
// members are released only after this body.
ZPlayer::~ZPlayer() {
    ZPlayerArray* table = ZManager::playingChannels.get();
    if (table != nullptr && channel >= 0 && channel < table->length && table->elements[channel].get() == this) {
        soundkit::Channel* ch = kitChannel();
        if (ch != nullptr && ch->isPlaying()) ch->stop();
        // the entry's count is the one being destroyed: forget it, do not drop it
        table->elements[channel].object = nullptr;
    }
}

void ZPlayer::throwIfClosed() {
    if (state == CLOSED) throw new ZExceptionBase(ZExceptionBase::IllegalStateException);
}

soundkit::Channel* ZPlayer::kitChannel() {
    if (channel < 0 || ZManager::speaker == nullptr) return nullptr;
    return ZManager::speaker->channel(channel);
}

// The channel number alone proves nothing: when another player has been started on that channel,
// the table names the other one. This test keeps pause, volume and loop calls away from a
// stranger's sound.
soundkit::Channel* ZPlayer::ownedChannel() {
    ZPlayerArray* table = ZManager::playingChannels.get();
    if (table == nullptr || channel < 0 || channel >= table->length) return nullptr;
    if (table->elements[channel].get() != this) return nullptr;
    return kitChannel();
}

// Callers hold a count of this player across the call: the table entry may
// be its last one.
void ZPlayer::dropChannel() {
    // An entry that names another player by now is left alone; only the number is forgotten.
    ZPlayerArray* table = ZManager::playingChannels.get();
    if (table != nullptr && channel >= 0 && channel < table->length && table->elements[channel].get() == this)
        table->set(channel, ZPlayerPtr());
    channel = -1;
}

void ZPlayer::close() { state = CLOSED; }

void ZPlayer::deallocate() {}

int ZPlayer::getState() { return state; }

void ZPlayer::prefetch() {
    throwIfClosed();
    if (state == UNREALIZED) realize();
    if (state == REALIZED) state = PREFETCHED;
}

void ZPlayer::setLoopCount(int count) {
    // The kit call takes just an on or off flag, so 1 (no loop) and -1 (loop) are the accepted
    // values. A playing channel gets the change at once, otherwise startPlayer applies it.
    if (count != 1 && count != -1) throw new ZExceptionBase(ZExceptionBase::IllegalArgumentException);
    loopCount = count;
    ZPlayerPtr keep(this);
    if (isPlaying()) {
        soundkit::Channel* ch = ownedChannel();
        if (ch != nullptr) ch->setLoop(count != 1);
    }
}

void ZPlayer::realizeSource() {
    throwIfClosed();
    if (state != UNREALIZED) return;
    if (source.isNull()) source = makeSource();
    // Copies come without a stream and skip the load, as their data is in the shared source. A
    // failed load throws before the state changes, so the player stays UNREALIZED.
    if (!stream.isNull() && !loadSource(stream)) throw new ZExceptionBase(ZExceptionBase::MediaException);
    stream.release();
    state = REALIZED;
}

ZPlayerPtr ZPlayer::startPlayer() {
    throwIfClosed();
    ZManager::ensureStarted();
    ZPlayerPtr keep(this);
    if (isPlaying()) {
        // a copy from the same data on another channel; this one plays on
        ZPlayerPtr copy = makeCopy();
        // Sharing the source spares the copy a load of its own. Its state is not STARTED, so its
        // start takes the path below instead of making yet another copy.
        copy->source = source;
        copy->loopCount = loopCount;
        copy->channel = -1;
        copy->state = sourceLoaded() ? PREFETCHED : UNREALIZED;
        return copy->start();
    }
    if (state != PREFETCHED) {
        realize();
        prefetch();
        if (state != PREFETCHED) return ZPlayerPtr();
    }
    if (channel >= 0) {
        // continue on the kept channel only while it is still ours and paused
        soundkit::Channel* ch = ownedChannel();
        if (ch != nullptr && ch->isPaused()) {
            ch->unpause();
            ch->setLoop(loopCount != 1);
            state = STARTED;
            return keep;
        }
        // The channel was taken over or is no longer paused, so the sound starts anew on whatever
        // channel the kit gives.
        dropChannel();
    }
    int number = playOnKit();
    // The number is used as a table index next, so it must lie inside the table as well as not be
    // negative.
    if (number < 0 || ZManager::playingChannels.isNull() || number >= ZManager::playingChannels->length)
        return ZPlayerPtr();
    channel = number;
    // Replaces any earlier owner of the channel, which then fails the ownership test and drops its
    // stale number.
    ZManager::playingChannels->set(channel, keep);
    soundkit::Channel* ch = kitChannel();
    if (ch != nullptr) ch->setLoop(loopCount != 1);
    state = STARTED;
    return keep;
}

// Pauses and keeps both channel and table entry, so that start can continue from the same place.
// If the sound had already ended, isPlaying has set the state itself.
void ZPlayer::stop() {
    if (state != STARTED) return;
    ZPlayerPtr keep(this);
    if (isPlaying() && channel >= 0) {
        soundkit::Channel* ch = ownedChannel();
        if (ch != nullptr) ch->pause();
        state = PREFETCHED;
    }
}

// Not a plain query: it corrects a STARTED state that is out of date and may clear the table
// entry.
bool ZPlayer::isPlayingOnKit() {
    if (state != STARTED) return false;
    ZPlayerArray* table = ZManager::playingChannels.get();
    bool named = table != nullptr && channel >= 0 && channel < table->length &&
                 table->elements[channel].get() == this;
    if (!named) {
        channel = -1;
        state = PREFETCHED;
        return false;
    }
    soundkit::Channel* ch = kitChannel();
    if (ch == nullptr || !ch->isPlaying()) {
        ZPlayerPtr keep(this);   // the table entry may be the last count
        dropChannel();
        state = PREFETCHED;
        return false;
    }
    return true;
}

jlong ZPlayer::setMediaTimeOnKit(jlong time, bool acceptNegative) {
    // The only move offered is back to the beginning. A time of 5 is refused with -1 in both
    // modes, while -5 is refused only when acceptNegative is false.
    if (acceptNegative ? time > 0 : time != 0) return -1;
    ZPlayerPtr keep(this);
    bool playing = isPlaying();
    if (!playing && (state != PREFETCHED || channel < 0)) return -1;
    soundkit::Channel* ch = kitChannel();
    if (ch == nullptr) return 0;
    // A playing player jumps back and plays on. A stopped one loses its channel, so its next start
    // begins from the top on a new one.
    if (state == STARTED) {
        ch->setPosition(0);
    } else {
        // a stopped player gives its channel up, when the channel is still its own
        if (ownedChannel() != nullptr) ch->stop();
        dropChannel();
    }
    return 0;
}

jlong ZPlayer::getDuration() { return -1; }

jlong ZPlayer::getMediaTime() {
    ZPlayerPtr keep(this);
    // A stopped player answers -1 even while it keeps a paused channel.
    if (!isPlaying()) return -1;
    soundkit::Channel* ch = kitChannel();
    return ch != nullptr ? ch->getPosition() : -1;
}

int ZPlayer::getVolume() {
    ZPlayerPtr keep(this);
    bool playing = isPlaying();
    soundkit::Channel* ch = ownedChannel();
    if (!playing && ch == nullptr) return -1;
    return ch != nullptr ? ch->getEffectiveVolume() : -1;
}

void ZPlayer::setVolume(int level) {
    ZPlayerPtr keep(this);
    // Called for its side effect: a channel whose sound has ended is dropped first, so the level
    // cannot land on it. A paused channel still takes the level.
    isPlaying();
    soundkit::Channel* ch = ownedChannel();
    if (ch != nullptr) ch->setVolume(level);
}

} // namespace media
} // namespace microedition
} // namespace zdr
