// One numbered region of an image set's atlas.
#pragma once

#include "ZObject.h"
#include "ZObjectArray.h"

namespace zdr {
namespace microedition {
namespace lcdui {
class ZGraphics;
}
}  // namespace microedition
}  // namespace zdr

namespace gamelib {

class ImageManager;

class GameImage : public zdr::lang::ZObject {
public:
    GameImage(ImageManager* owner, int x, int y, int w, int h) : owner(owner), x(x), y(y), w(w), h(h) {}

    // Turns the region into the place the same pixels have in the atlas
    // turned by t (MIRROR 2, ROT90 5, ROT270 6; other values change nothing).
    virtual void setTransform(int t);
    // the region at (x, y), top left, no transform
    void draw(zdr::lang::ZPtr<zdr::microedition::lcdui::ZGraphics> g, int x, int y);

    // The image set that loaded it; not counted (the set holds its regions),
    // cleared when the set goes away.
    ImageManager* owner;
    int x;
    int y;
    int w;
    int h;
};

using GameImagePtr = zdr::lang::ZPtr<GameImage>;

class GameImageArray : public zdr::lang::ZObjectArrayOf<GameImage> {
public:
    explicit GameImageArray(int length) : zdr::lang::ZObjectArrayOf<GameImage>(length) {}
};

using GameImageArrayPtr = zdr::lang::ZPtr<GameImageArray>;

}  // namespace gamelib
