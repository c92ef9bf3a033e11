// A displayable with an off-screen surface, the key and pointer
// notifications the host forwards, the mapping of key codes to game actions
// (a built-in default table and numbered custom key maps) and the input
// mode of the soft input panel.
#pragma once

#include "ZObject.h"
#include "ZDisplayable.h"
#include "ZintArray.h"
#include "ZintArray2d.h"

namespace platform {
namespace display {
class Surface;
}
}  // namespace platform

namespace zdr {
namespace util {
class ZHashtable;
}
namespace microedition {
namespace lcdui {

class ZGraphics;
using ZGraphicsPtr = zdr::lang::ZPtr<ZGraphics>;

class ZCanvas : public ZDisplayable {
public:
    // game actions
    static const int UP = 0;
    static const int DOWN = 1;
    static const int LEFT = 2;
    static const int RIGHT = 3;
    static const int FIRE = 4;
    static const int GAME_A = 5;
    static const int GAME_B = 6;
    static const int GAME_C = 7;
    static const int GAME_D = 8;
    static const int ACTION_COUNT = 16;

    // Takes the size of the current application's display (halved in the
    // host's pixel-doubling mode), builds key map 0 and the surface.
    ZCanvas();
    ~ZCanvas() override;

    // notifications, all doing nothing here
    virtual void showNotify() {}
    virtual void pointerPressed(int x, int y) {}
    virtual void pointerReleased(int x, int y) {}
    virtual void hideNotify() {}
    virtual void keyPressed(int keyCode) {}
    virtual void keyReleased(int keyCode) {}
    virtual void keyRepeated(int keyCode) {}
    virtual void paint(ZGraphicsPtr g) {}
    virtual void pointerDragged(int x, int y) {}

    // 0 to 15, or -1 when the code has no action
    int getGameAction(int keyCode);
    // Stores (keys not null) or removes (null) custom map mapId; the working
    // table is rebuilt when mapId is the current map.
    void setKeyMap(int mapId, zdr::lang::ZintArray2dPtr keys);
    // Rebuilds the working table: the default rows, with the actions that
    // map mapId lists replaced by its keys.
    void selectKeyMap(int mapId);
    int getCurrentKeyMap() const { return currentMap; }
    // The key codes of the default rows of action, padded with -1 to
    // count (-1: as many as there are); null for count 0 or action > 15.
    static zdr::lang::ZintArrayPtr getDefaultKeys(int action, int count);

    // 0 or 1 numbers, 2 letters
    void setInputMode(int mode);
    int getInputMode() const { return inputMode; }
    // the input mode applied, then showNotify
    void notifyShown();

    platform::display::Surface* getSurface() const { return surface; }

    // the default key table: (key code, game action), in table order
    struct DefaultKey {
        int keyCode;
        int action;
    };
    static const DefaultKey defaultKeys[];
    static const int defaultKeyCount;

protected:
    platform::display::Surface* surface;
    zdr::lang::ZPtr<zdr::util::ZHashtable> customMaps;
    zdr::lang::ZPtr<zdr::util::ZHashtable> keyActions;
    int currentMap;
    int inputMode;

private:
    void applyInputMode();
    void putKey(int keyCode, int action);
};

using ZCanvasPtr = zdr::lang::ZPtr<ZCanvas>;

}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
