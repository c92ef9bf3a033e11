#include "ZPlayerMod.h"

#include "SoundKit.h"
#include "ZExceptionBase.h"
#include "ZManager.h"
#include "ZPlayerSourceMod.h"

namespace zdr {
namespace microedition {
namespace media {

using lang::ZExceptionBase;

ZPlayerMod::ZPlayerMod(io::ZInputStreamPtr stream) : ZPlayer(KIND_MOD, stream) {}

lang::ZStringPtr ZPlayerMod::getContentType() { return lang::ZStringPtr(L"audio/mod"); }

void ZPlayerMod::realize() {
    throwIfClosed();
    if (state != UNREALIZED) return;
    if (source.isNull()) source = new ZPlayerSourceMod();
    if (!stream.isNull()) {
        ZPlayerSourceMod* mod = static_cast<ZPlayerSourceMod*>(source.get());
        if (!mod->load(stream)) throw new ZExceptionBase(ZExceptionBase::MediaException);
    }
    stream.release();
    state = REALIZED;
}

ZPlayerPtr ZPlayerMod::start() { return startPlayer(); }

jlong ZPlayerMod::setMediaTime(jlong time) { return setMediaTimeOnKit(time, true); }

int ZPlayerMod::getPan() { return 0; }

void ZPlayerMod::setPan(int) {}

bool ZPlayerMod::isPlaying() { return isPlayingOnKit(); }

ZPlayerPtr ZPlayerMod::makeCopy() { return ZPlayerPtr(new ZPlayerMod(io::ZInputStreamPtr())); }

bool ZPlayerMod::sourceLoaded() {
    ZPlayerSourceMod* mod = static_cast<ZPlayerSourceMod*>(source.get());
    return mod != nullptr && mod->loaded;
}

int ZPlayerMod::playOnKit() {
    ZPlayerSourceMod* mod = static_cast<ZPlayerSourceMod*>(source.get());
    if (mod == nullptr || ZManager::speaker == nullptr) return -1;
    return ZManager::speaker->playMusic(*mod->music, soundkit::PLAY_ANY_CHANNEL);
}

} // namespace media
} // namespace microedition
} // namespace zdr
