// The player's key mapping: two key codes for each remappable game action,
// read from the record store "keys_" + the application name, or the
// canvas's default keys when the store is empty or unreadable.
#pragma once

#include "ZObject.h"
#include "ZString.h"
#include "ZintArray2d.h"

namespace gamelib {

class CustomControls : public zdr::lang::ZObject {
public:
    // bit a set: game action a can be remapped
    explicit CustomControls(int actionMask);

    // prepares the table for the store "keys_" + name
    void init(zdr::lang::ZStringPtr name);
    // the key table, from the store or the defaults
    zdr::lang::ZintArray2dPtr load();
    // each row: the first keysPerAction default keys of its action
    void loadDefaults();

    zdr::lang::ZStringPtr storeName;
    int actionMask;
    int actionCount;
    int keysPerAction;
    zdr::lang::ZintArray2dPtr keyTable;
    // widest action name in bitmap font 1 (for a remapping panel)
    int labelWidth;

private:
    void readStore();
};

using CustomControlsPtr = zdr::lang::ZPtr<CustomControls>;

}  // namespace gamelib
