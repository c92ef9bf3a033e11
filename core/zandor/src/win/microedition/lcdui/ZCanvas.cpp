/*
 * Gives a canvas its drawing surface, its table from key codes to game actions and its input mode.
 * selectKeyMap builds the working table from the default rows and an optional custom map, and
 * getGameAction looks codes up in it. The input mode is stored at once but reaches the host only
 * while the canvas is shown, or when ZDisplay calls notifyShown.
 */
#include "ZCanvas.h"

#include "PlatformDisplay.h"
#include "ZDisplay.h"
#include "ZDisplayHost.h"
#include "ZHashtable.h"
#include "ZInteger.h"
#include "ZMIDlet.h"

namespace zdr {
namespace microedition {
namespace lcdui {

using zdr::lang::ZExceptionBase;
using zdr::lang::ZInteger;
using zdr::lang::ZintArray;
using zdr::lang::ZintArrayPtr;
using zdr::lang::ZintArray2dPtr;
using zdr::lang::ZObjectPtr;
using zdr::util::ZHashtable;

// Row order matters: getDefaultKeys answers codes in this order, so a small count keeps the
// earliest rows.
const ZCanvas::DefaultKey ZCanvas::defaultKeys[] = {
    {49, 5},     {50, 0},    {51, 6},     {52, 2},     {53, 4},  {54, 3},  {56, 1},  {55, 7},
    {57, 8},     {10003, 12}, {10004, 11}, {10000, 9},  {10001, 10}, {10002, 4}, {37, 2}, {39, 3},
    {38, 0},     {40, 1},    {-4, 13},    {13, 4},     {10, 4},  {-2, 14}, {-3, 15},
};
const int ZCanvas::defaultKeyCount = int(sizeof(defaultKeys) / sizeof(defaultKeys[0]));

// Needs a current MIDlet that already has a display, and throws otherwise. In doubling mode the
// sizes are halved rounding down, so 481 becomes 240.
ZCanvas::ZCanvas() : surface(nullptr), currentMap(-1), inputMode(0)
{
    ZDisplayPtr display = ZDisplay::getDisplay(zdr::microedition::midlet::ZMIDlet::getCurrentMIDlet());
    if (display.isNull()) {
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    }
    width = display->width;
    height = display->height;
    if (ZDisplayHost::get()->isScale2x()) {
        width >>= 1;
        height >>= 1;
    }
    selectKeyMap(0);
    surface = platform::display::Surface::create(width, height);
    if (surface == nullptr) {
        throw new ZExceptionBase(ZExceptionBase::IllegalArgumentException);
    }
}

ZCanvas::~ZCanvas()
{
    // The canvas owns the surface, so pointers obtained from getSurface end with it.
    delete surface;
    keyActions.release();
    customMaps.release();
}

int ZCanvas::getGameAction(int keyCode)
{
    if (keyActions.isNull()) {
        return -1;
    }
    ZInteger* action = dynamic_cast<ZInteger*>(keyActions->get(ZObjectPtr(new ZInteger(keyCode))));
    return action != nullptr ? action->intValue() : -1;
}

void ZCanvas::setKeyMap(int mapId, ZintArray2dPtr keys)
{
    if (customMaps.isNull()) {
        customMaps = new ZHashtable(11, 75);
    }
    if (keys) {
        customMaps->put(ZObjectPtr(new ZInteger(mapId)), keys);
    } else {
        customMaps->remove(ZObjectPtr(new ZInteger(mapId)));
    }
    // The working table holds copies of the key codes, so a changed current map takes effect only
    // through a rebuild. Other maps wait until they are selected.
    if (mapId == currentMap) {
        selectKeyMap(mapId);
    }
}

void ZCanvas::putKey(int keyCode, int action)
{
    keyActions->put(ZObjectPtr(new ZInteger(keyCode)), ZObjectPtr(new ZInteger(action)));
}

void ZCanvas::selectKeyMap(int mapId)
{
    keyActions = new ZHashtable(11, 75);
    ZintArray2dPtr custom;
    if (customMaps) {
        custom = dynamic_cast<zdr::lang::ZintArray2d*>(customMaps->get(ZObjectPtr(new ZInteger(mapId))));
    }
    for (int i = 0; i < defaultKeyCount; i++) {
        int a = defaultKeys[i].action;
        // A row that is present but empty also counts as a replacement, which leaves the action
        // without keys.
        bool replaced = custom && a < custom->length && custom->at(a);
        if (!replaced) {
            putKey(defaultKeys[i].keyCode, a);
        }
    }
    // Custom keys go in last so that they override default codes of other actions. With row 0
    // holding only 53, codes 50 and 38 lose action 0, and 53 changes from action 4 to 0.
    if (custom) {
        for (int a = 0; a < custom->length; a++) {
            ZintArrayPtr keys = custom->get(a);
            if (keys.isNull()) {
                continue;
            }
            for (int k = 0; k < keys->length; k++) {
                putKey(keys->data[k], a);
            }
        }
    }
    currentMap = mapId;
}

ZintArrayPtr ZCanvas::getDefaultKeys(int action, int count)
{
    // The unsigned comparison refuses negative actions too, since -1 becomes a huge value.
    if (unsigned(action) > 15u) {
        return ZintArrayPtr();
    }
    if (count == -1) {
        count = 0;
        for (int i = 0; i < defaultKeyCount; i++) {
            if (defaultKeys[i].action == action) {
                count++;
            }
        }
    }
    if (count <= 0) {
        return ZintArrayPtr();
    }
    ZintArrayPtr keys = new ZintArray(count);
    for (int k = 0; k < count; k++) {
        keys->data[k] = -1;
    }
    int filled = 0;
    // For action 4, count -1 gives 53, 10002, 13, 10; count 2 gives the first two, and count 6
    // leaves two entries at -1.
    for (int i = 0; i < defaultKeyCount && filled < count; i++) {
        if (defaultKeys[i].action == action) {
            keys->data[filled++] = defaultKeys[i].keyCode;
        }
    }
    return keys;
}

// Modes other than 0, 1 and 2 leave the host's setting unchanged.
void ZCanvas::applyInputMode()
{
    if (inputMode == 0 || inputMode == 1) {
        ZDisplayHost::get()->setImeMode(ZDisplayHost::IME_NUMBERS);
    } else if (inputMode == 2) {
        ZDisplayHost::get()->setImeMode(ZDisplayHost::IME_LETTERS);
    }
}

void ZCanvas::setInputMode(int mode)
{
    inputMode = mode;
    if (shown) {
        applyInputMode();
    }
}

void ZCanvas::notifyShown()
{
    applyInputMode();
    showNotify();
}

}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
