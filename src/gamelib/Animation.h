// A frame animation built from the regions of an image set, with optional
// named rectangles per frame.
#pragma once

#include "ZObject.h"
#include "ZObjectArray.h"
#include "ZshortArray2d.h"
#include "GameImage.h"

namespace zdr {
namespace io {
class ZDataInputStream;
}
}  // namespace zdr

namespace gamelib {

class Animation : public zdr::lang::ZObject {
public:
    Animation();

    // reads one animation record; images gives the regions' sizes
    void load(zdr::lang::ZPtr<zdr::io::ZDataInputStream> stream, GameImageArrayPtr images);
    // The first rectangle with key in the frame's list; false when there
    // are no lists, the frame is out of range or the key is absent.
    bool getRect(int key, int frame, int& x, int& y, int& w, int& h);
    // getRect for frames 0, 1, 2, ...; the first hit wins
    bool findRect(int key, int& x, int& y, int& w, int& h);

    int getFrameCount() const { return frames.isNull() ? 0 : frames->length; }
    // the pieces of frame (a reference row is followed one level)
    zdr::lang::ZshortArrayPtr getFramePieces(int frame);

    zdr::lang::ZshortArray2dPtr frames;
    zdr::lang::ZshortArray2dPtr rects;
    int boxX;
    int boxY;
    int boxW;
    int boxH;
    int extra1;
    int extra2;
    int minX;
    int minY;
    int maxX;
    int maxY;
};

using AnimationPtr = zdr::lang::ZPtr<Animation>;

class AnimationArray : public zdr::lang::ZObjectArrayOf<Animation> {
public:
    explicit AnimationArray(int length) : zdr::lang::ZObjectArrayOf<Animation>(length) {}
};

using AnimationArrayPtr = zdr::lang::ZPtr<AnimationArray>;

// A bounding box that starts empty; an empty box reads as 0, 0, 0, 0.
struct PieceBox {
    bool empty = true;
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    void add(int x, int y)
    {
        if (empty) {
            minX = maxX = x;
            minY = maxY = y;
            empty = false;
            return;
        }
        if (x < minX) minX = x;
        if (y < minY) minY = y;
        if (x > maxX) maxX = x;
        if (y > maxY) maxY = y;
    }
    int width() const { return maxX - minX; }
    int height() const { return maxY - minY; }
};

}  // namespace gamelib
