// A skin element: a frame animation of an image set, a filled and
// outlined rectangle, or a still image; drawn once, stepped one frame per
// paint, or tiled over a box.
#pragma once

#include "ZObject.h"
#include "ZGraphics.h"
#include "ZImage.h"
#include "Animation.h"
#include "ImageManager.h"
#include "GUIRect.h"

namespace gamelib {

class GUIAnimation : public zdr::lang::ZObject {
public:
    static constexpr int KIND_ANIMATION = 0;
    static constexpr int KIND_RECT = 1;
    static constexpr int KIND_IMAGE = 2;

    GUIAnimation(ImageManagerPtr imageManager, int animationIndex, bool loop);
    // -1: no fill, no border
    GUIAnimation(int fillColour, int borderColour);
    explicit GUIAnimation(zdr::microedition::lcdui::ZImagePtr image);

    const char* getClassName() override { return "GUIAnimation"; }

    void setFrame(int newFrame);
    void setFinished(bool set);
    // always true for rectangles and images
    bool isFinished() const;
    // null for rectangles and images
    AnimationPtr getAnimation();
    // the named rectangle of the current frame; (0, 0, 0, 0) when missing
    GUIRect getFrameRect(int key);
    // the box of the last drawn frame (image: its size)
    GUIPoint getSize();
    // the box of all frames (image: its size)
    GUIPoint getBox();

    // answers the frame that follows the drawn one, or 0
    int draw(zdr::microedition::lcdui::ZGraphicsPtr g, int x, int y, bool offsetByFrame, int layerMask,
             bool flip);
    int drawAndAdvance(zdr::microedition::lcdui::ZGraphicsPtr g, int x, int y, bool offsetByFrame,
                       int layerMask, bool flip);
    void drawTiled(zdr::microedition::lcdui::ZGraphicsPtr g, int x, int y, int w, int h, bool offsetByFrame);
    // On (the default), tiling draws only the tiles that can reach into the
    // clip; off, every tile of the box, which shows the same pixels.
    static void setTilesClipped(bool clipped);

    // ---- fields, in declared order
    int kind;
    ImageManagerPtr imageManager;
    zdr::microedition::lcdui::ZImagePtr image;
    int fillColour = -1;
    int borderColour = -1;
    int width = 0;
    int height = 0;
    int animationIndex = 0;
    int frame = 0;
    bool loop = false;
    bool finished = false;
    bool tiled = true;
    int tileAlign = 0;

private:
    // the image set's animation; NullPointerException when missing
    Animation* requireAnimation();
    // how far right and down of the point it is drawn at one tile may
    // draw; 0 where that is not known
    GUIPoint tileReach();
    void requestRepaint();

    static bool tilesClipped;
};

using GUIAnimationPtr = zdr::lang::ZPtr<GUIAnimation>;

}  // namespace gamelib
