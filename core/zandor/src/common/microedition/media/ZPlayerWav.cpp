/*
 * Connects the shared steps of ZPlayer to a WAV source and the kit's sound playback, and adds
 * panning. The steps call back into the hooks here, whose static casts rely on source holding what
 * makeSource creates.
 */
#include "ZPlayerWav.h"

#include "SoundKit.h"
#include "ZManager.h"
#include "ZPlayerSourceWav.h"

namespace zdr {
namespace microedition {
namespace media {

ZPlayerWav::ZPlayerWav(io::ZInputStreamPtr stream) : ZPlayer(KIND_WAV, stream) {}

lang::ZStringPtr ZPlayerWav::getContentType() { return lang::ZStringPtr(L"audio/x-wav"); }

void ZPlayerWav::realize() { realizeSource(); }

ZPlayerPtr ZPlayerWav::start() { return startPlayer(); }

// Only a time of exactly 0 is taken; a negative one answers -1.
jlong ZPlayerWav::setMediaTime(jlong time) { return setMediaTimeOnKit(time, false); }

int ZPlayerWav::getPan() {
    ZPlayerPtr keep(this);
    // Lets go of a channel whose sound has ended, so the pan is not read from it and the answer is
    // 0.
    isPlaying();
    soundkit::Channel* ch = ownedChannel();
    return ch != nullptr ? ch->getPan() - soundkit::PAN_CENTRE : 0;
}

void ZPlayerWav::setPan(int pan) {
    ZPlayerPtr keep(this);
    isPlaying();
    soundkit::Channel* ch = ownedChannel();
    if (ch == nullptr) return;
    // Shifts a pan centred on 0 to the kit's scale: 0 gives PAN_CENTRE, -200 gives 0 and 300 gives
    // PAN_MAX. Without an owned channel the value is not kept for later.
    int kitPan = pan < -128 ? 0 : (pan >= 128 ? soundkit::PAN_MAX : pan + soundkit::PAN_CENTRE);
    ch->setPan(kitPan);
}

bool ZPlayerWav::isPlaying() { return isPlayingOnKit(); }

ZPlayerPtr ZPlayerWav::makeCopy() { return ZPlayerPtr(new ZPlayerWav(io::ZInputStreamPtr())); }

lang::ZObjectPtr ZPlayerWav::makeSource() { return lang::ZObjectPtr(new ZPlayerSourceWav()); }

bool ZPlayerWav::loadSource(io::ZInputStreamPtr stream) {
    return static_cast<ZPlayerSourceWav*>(source.get())->load(stream);
}

bool ZPlayerWav::sourceLoaded() {
    ZPlayerSourceWav* wav = static_cast<ZPlayerSourceWav*>(source.get());
    return wav != nullptr && wav->loaded;
}

int ZPlayerWav::playOnKit() {
    ZPlayerSourceWav* wav = static_cast<ZPlayerSourceWav*>(source.get());
    if (wav == nullptr || ZManager::speaker == nullptr) return -1;
    return ZManager::speaker->playSound(*wav->sound, soundkit::PLAY_ANY_CHANNEL);
}

} // namespace media
} // namespace microedition
} // namespace zdr
