/*
 * Connects the shared steps of ZPlayer to a MOD source and the kit's music playback. Public calls
 * go straight to those steps, which call back into the hooks here to make, load and play the
 * source. The static casts rely on source holding what makeSource creates, either made for this
 * player or shared with it by startPlayer.
 */
#include "ZPlayerMod.h"

#include "SoundKit.h"
#include "ZManager.h"
#include "ZPlayerSourceMod.h"

namespace zdr {
namespace microedition {
namespace media {

ZPlayerMod::ZPlayerMod(io::ZInputStreamPtr stream) : ZPlayer(KIND_MOD, stream) {}

lang::ZStringPtr ZPlayerMod::getContentType() { return lang::ZStringPtr(L"audio/mod"); }

void ZPlayerMod::realize() { realizeSource(); }

ZPlayerPtr ZPlayerMod::start() { return startPlayer(); }

// A negative time counts as the beginning here, which the WAV player refuses.
jlong ZPlayerMod::setMediaTime(jlong time) { return setMediaTimeOnKit(time, true); }

// Music has no pan of its own: setPan ignores its value and this stays 0.
int ZPlayerMod::getPan() { return 0; }

void ZPlayerMod::setPan(int) {}

bool ZPlayerMod::isPlaying() { return isPlayingOnKit(); }

ZPlayerPtr ZPlayerMod::makeCopy() { return ZPlayerPtr(new ZPlayerMod(io::ZInputStreamPtr())); }

lang::ZObjectPtr ZPlayerMod::makeSource() { return lang::ZObjectPtr(new ZPlayerSourceMod()); }

bool ZPlayerMod::loadSource(io::ZInputStreamPtr stream) {
    return static_cast<ZPlayerSourceMod*>(source.get())->load(stream);
}

bool ZPlayerMod::sourceLoaded() {
    ZPlayerSourceMod* mod = static_cast<ZPlayerSourceMod*>(source.get());
    return mod != nullptr && mod->loaded;
}

int ZPlayerMod::playOnKit() {
    ZPlayerSourceMod* mod = static_cast<ZPlayerSourceMod*>(source.get());
    // startPlayer takes the negative answer as no channel and returns null.
    if (mod == nullptr || ZManager::speaker == nullptr) return -1;
    return ZManager::speaker->playMusic(*mod->music, soundkit::PLAY_ANY_CHANNEL);
}

} // namespace media
} // namespace microedition
} // namespace zdr
