/*
 * Turns one widget event into queued, self-contained action copies and later ends each with its
 * callback and sound. Firing walks the chain and posts a separate copy per link, so the bound
 * actions stay unchanged and can fire again. Walking relies on the chain having no loop, which
 * chain() ensures before it links anything.
 */
#include "GUIAction.h"

#include <cstring>

#include "GUIEngine.h"
#include "SoundManager.h"

namespace gamelib {

using namespace zdr::lang;

GUIAction::SoundPlayer GUIAction::soundPlayer = &GUIAction::playWithManager;

void GUIAction::playWithManager(SoundManager& manager, int slot, bool loop, int pan) {
    manager.play(slot, loop, pan);
}

GUIAction::GUIAction(int actionType, int actionParam, ZObjectPtr actionTarget, GUIActionCallback actionCallback)
    : type(actionType),
      param(actionParam),
      target(actionTarget),
      callback(actionCallback),
      event(0),
      dataSize(0),
      soundSlot(-1),
      soundPan(0),
      soundLoop(false) {}

// dataSize goes back to 0 because data is not copied; a carried-over size would describe bytes the
// copy lacks.
GUIAction::GUIAction(const GUIAction& other)
    : ZObject(),
      type(other.type),
      param(other.param),
      target(other.target),
      callback(other.callback),
      source(other.source),
      event(other.event),
      dataSize(0),
      soundSlot(other.soundSlot),
      soundPan(other.soundPan),
      soundLoop(other.soundLoop) {}

GUIAction::~GUIAction() {}

void GUIAction::fire(GUIWidgetPtr firingWidget, int firingEvent, const void* eventData, int size) {
    GUIEnginePtr engine = GUIEngine::getInstance();
    for (GUIAction* bound = this; bound != nullptr; bound = bound->next.get()) {
        GUIActionPtr copy(new GUIAction(*bound));
        // A source set beforehand wins over the firing widget.
        if (copy->source.isNull())
            copy->source = firingWidget;
        if (eventData != nullptr && size > 0) {
            const unsigned char* bytes = static_cast<const unsigned char*>(eventData);
            copy->data.assign(bytes, bytes + size);
            copy->dataSize = size;
        }
        copy->event = firingEvent;
        engine->postAction(copy);
    }
}

bool GUIAction::chain(GUIActionPtr action) {
    if (action.isNull())
        return false;
    // Compares each link of both chains: with A->B here, adding C->B is refused because B is
    // shared.
    for (GUIAction* added = action.get(); added != nullptr; added = added->next.get()) {
        for (GUIAction* own = this; own != nullptr; own = own->next.get()) {
            if (own == added)
                return false;
        }
    }
    GUIAction* last = this;
    while (!last->next.isNull())
        last = last->next.get();
    last->next = action;
    return true;
}

void GUIAction::finish() {
    if (callback != nullptr)
        callback(GUIActionPtr(this));
    if (soundSlot == -1)
        return;
    // Looked up after the callback, which may have changed the engine; without an engine or sound
    // manager the sound is skipped.
    GUIEnginePtr engine = GUIEngine::instance;
    if (engine.isNull() || engine->soundManager.isNull())
        return;
    soundPlayer(*engine->soundManager, soundSlot, soundLoop, soundPan);
}

bool GUIAction::getDataInt(int index, int& out) const {
    // With 4-byte ints and 8 bytes of data, index 1 needs 8 and passes, index 2 needs 12 and
    // fails.
    if (index < 0 || dataSize < int(sizeof(int)) * (index + 1))
        return false;
    std::memcpy(&out, data.data() + sizeof(int) * index, sizeof(int));
    return true;
}

}  // namespace gamelib
