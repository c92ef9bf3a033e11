// What the game library asks of the game it runs: the game controller
// implements it and hands GameLib a factory that makes it, so the library
// does not depend on the game's classes.
#pragma once

#include "ZObject.h"

namespace zdr {
namespace microedition {
namespace lcdui {
class ZGraphics;
}
}  // namespace microedition
}  // namespace zdr

namespace gamelib {

class GameInterface : public zdr::lang::ZObject {
public:
    // the game's start-up; false when it did not complete
    virtual bool init() = 0;
    // teardown before the game is dropped
    virtual void destroy() = 0;
    // one frame of game logic
    virtual void update() = 0;
    // one frame of drawing into the screen graphics
    virtual void paint(zdr::lang::ZPtr<zdr::microedition::lcdui::ZGraphics> g) = 0;
    // the host lost activation (true) or the game pauses itself
    virtual void pause(bool fromHost) = 0;
};

using GameInterfacePtr = zdr::lang::ZPtr<GameInterface>;

// Makes a new game object (GameLib::startGame calls it).
using GameFactory = GameInterfacePtr (*)();

}  // namespace gamelib
