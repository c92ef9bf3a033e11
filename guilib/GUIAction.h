// A bindable command: a widget event fires it, which queues a filled-in
// copy in the engine; the engine later carries out the built-in types and
// ends every action with its callback and sound.
#pragma once

#include <vector>

#include "ZObject.h"
#include "GUIWidget.h"

namespace gamelib {

class SoundManager;

class GUIAction : public zdr::lang::ZObject {
public:
    // built-in types; 11, 12, 13, 25, 27 and 29 have no effect of their own
    static constexpr int ACTION_NONE = 0;
    static constexpr int ACTION_SEND_EVENT = 1;
    static constexpr int ACTION_BROADCAST_EVENT = 2;
    static constexpr int ACTION_PUSH_SCREEN = 3;
    static constexpr int ACTION_POP_SCREEN = 4;
    static constexpr int ACTION_ADD_TO_SCREEN = 5;
    static constexpr int ACTION_CLOSE_SCREEN = 6;
    static constexpr int ACTION_FOCUS_ID = 7;
    static constexpr int ACTION_FOCUS_NEXT = 8;
    static constexpr int ACTION_FOCUS_PREVIOUS = 9;
    static constexpr int ACTION_FOCUS_VERTICAL = 10;
    static constexpr int ACTION_SET_STATE = 14;
    static constexpr int ACTION_CLEAR_STATE = 15;
    static constexpr int ACTION_SCROLL_UP = 16;
    static constexpr int ACTION_SCROLL_DOWN = 17;
    static constexpr int ACTION_SCROLL_LEFT = 18;
    static constexpr int ACTION_SCROLL_RIGHT = 19;
    static constexpr int ACTION_SCROLL_TO_TOP = 20;
    static constexpr int ACTION_SCROLL_TO_BOTTOM = 21;
    static constexpr int ACTION_SCROLL_TO_LEFT = 22;
    static constexpr int ACTION_SCROLL_TO_RIGHT = 23;
    static constexpr int ACTION_SYNC_THUMB = 24;
    static constexpr int ACTION_PAGE_AT_POINTER = 26;
    static constexpr int ACTION_DRAG_THUMB = 28;
    static constexpr int ACTION_SET_SOUND_VOLUME = 30;
    static constexpr int ACTION_SET_MUSIC_VOLUME = 31;
    static constexpr int ACTION_SEND_CHARACTER = 32;
    static constexpr int ACTION_OPEN_URL = 33;
    static constexpr int ACTION_EXIT = 34;
    static constexpr int ACTION_DRAG_SCROLL = 35;
    // the last type reserved for the toolkit
    static constexpr int ACTION_LAST_BUILT_IN = 35;

    // a bound action: no source, no data, no sound, no next
    GUIAction(int type, int param, zdr::lang::ZObjectPtr target, GUIActionCallback callback);
    // copies all but next and data
    GUIAction(const GUIAction& other);
    ~GUIAction() override;

    GUIAction& operator=(const GUIAction&) = delete;

    const char* getClassName() override { return "GUIAction"; }

    // queues a copy carrying the source, event and a copy of the data, then
    // fires the next action of the chain the same way
    virtual void fire(GUIWidgetPtr source, int event, const void* data, int size);

    // appends at the end of the chain; an action that would make the chain
    // loop (one already in it, or whose own chain reaches into it) is refused
    // and false answered
    bool chain(GUIActionPtr action);

    // callback, then sound
    void finish();

    void setSource(GUIWidgetPtr widget) { source = widget; }
    GUIWidgetPtr getSource() const { return source; }
    zdr::lang::ZObjectPtr getTarget() const { return target; }

    // the copied event data, or null
    const void* getData() const { return dataSize > 0 ? data.data() : nullptr; }
    int getDataSize() const { return dataSize; }
    // the index-th int of the data; false (and value untouched) when the
    // data is too short
    bool getDataInt(int index, int& value) const;

    // How finish plays a sound: SoundManager::play by default; tests put a
    // recorder in its place.
    using SoundPlayer = void (*)(SoundManager& manager, int slot, bool loop, int pan);
    static SoundPlayer soundPlayer;
    static void playWithManager(SoundManager& manager, int slot, bool loop, int pan);

    // ---- fields, in declared order
    int type;
    int param;
    zdr::lang::ZObjectPtr target;
    GUIActionCallback callback;
    GUIWidgetPtr source;
    int event;
    std::vector<unsigned char> data;
    int dataSize;
    int soundSlot;
    int soundPan;
    bool soundLoop;
    GUIActionPtr next;
};

}  // namespace gamelib
