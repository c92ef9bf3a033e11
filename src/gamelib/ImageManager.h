// An image set: one atlas picture, numbered regions in it and frame
// animations built from the regions, loaded from name + ".bin" and the
// atlas name + ".png" or ".jpg".
#pragma once

#include "ZObject.h"
#include "ZString.h"
#include "Animation.h"
#include "GameImage.h"

namespace zdr {
namespace microedition {
namespace lcdui {
class ZGraphics;
class ZImage;
}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr

namespace gamelib {

class ImageManager : public zdr::lang::ZObject {
public:
    // transforms of the graphics
    static const int TRANS_NONE = 0;
    static const int TRANS_MIRROR = 2;
    static const int TRANS_ROT180 = 3;
    static const int TRANS_ROT90 = 5;
    static const int TRANS_ROT270 = 6;

    ImageManager();
    ~ImageManager() override;

    virtual GameImagePtr getImage(int i);
    // region i copied into a new white image; null outside the regions
    virtual zdr::lang::ZPtr<zdr::microedition::lcdui::ZImage> createImage(int i);

    void load(zdr::lang::ZStringPtr name);
    void drawImage(zdr::lang::ZPtr<zdr::microedition::lcdui::ZGraphics> g, GameImagePtr image, int x, int y,
                   int anchor, int transform, bool opaque, int alpha);
    // draws one frame; answers the next frame index (0 after the last)
    int drawFrame(zdr::lang::ZPtr<zdr::microedition::lcdui::ZGraphics> g, AnimationPtr animation, int x, int y,
                  int frame, int layerMask, bool flip, int alpha);
    int drawAnimation(zdr::lang::ZPtr<zdr::microedition::lcdui::ZGraphics> g, int index, int x, int y, int frame,
                      int layerMask, bool flip, int alpha);
    // as drawAnimation, but stays on the last frame
    int drawAnimationOnce(zdr::lang::ZPtr<zdr::microedition::lcdui::ZGraphics> g, int index, int x, int y,
                          int frame);
    int getAnimationWidth(int index);
    int getAnimationHeight(int index);
    AnimationPtr getAnimation(int index);
    int getImageCount() const { return images.isNull() ? 0 : images->length; }
    int getAnimationCount() const { return animations.isNull() ? 0 : animations->length; }

    GameImageArrayPtr images;
    AnimationArrayPtr animations;
    zdr::lang::ZPtr<zdr::microedition::lcdui::ZImage> atlas;
    zdr::lang::ZPtr<zdr::microedition::lcdui::ZImage> rot270Atlas;
    zdr::lang::ZPtr<zdr::microedition::lcdui::ZImage> rot90Atlas;
    zdr::lang::ZPtr<zdr::microedition::lcdui::ZImage> rot180Atlas;
    zdr::lang::ZPtr<zdr::microedition::lcdui::ZImage> mirrorAtlas;
    int atlasWidth;
    int atlasHeight;

private:
    void clear();
    void detachImages();
    // the atlas turned by transform, made on first use
    zdr::lang::ZPtr<zdr::microedition::lcdui::ZImage> turnedAtlas(int transform);
};

using ImageManagerPtr = zdr::lang::ZPtr<ImageManager>;

}  // namespace gamelib
