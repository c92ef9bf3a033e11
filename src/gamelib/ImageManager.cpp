/*
 * Loads an atlas picture with its table of regions and animations, and draws single regions or
 * whole frames from it. drawAnimation passes through drawFrame, which calls drawImage for each
 * visible piece; drawImage shows a region by clipping to its size and shifting the entire atlas
 * underneath. Mirrored and turned copies of the atlas are made on first need and kept until the
 * next load. Drawing needs a finished load, since the atlas size enters the placement of turned
 * regions.
 */
#include "ImageManager.h"

#include "GameLib.h"
#include "ZDataInputStream.h"
#include "ZGraphics.h"
#include "ZImage.h"

namespace gamelib {

using zdr::io::ZDataInputStream;
using zdr::io::ZDataInputStreamPtr;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZshortArrayPtr;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZGraphics;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImage;
using zdr::microedition::lcdui::ZImagePtr;

ImageManager::ImageManager() : atlasWidth(0), atlasHeight(0) {}

ImageManager::~ImageManager()
{
    // A GameImage may be held elsewhere and outlive this object, so its reference back must not
    // stay behind.
    detachImages();
}

void ImageManager::detachImages()
{
    if (images.isNull()) {
        return;
    }
    for (int i = 0; i < images->length; i++) {
        GameImagePtr image = images->get(i);
        // An image whose owner is another manager is left alone.
        if (image && image->owner == this) {
            image->owner = nullptr;
        }
    }
}

void ImageManager::clear()
{
    // Has to come first, because it walks the list that the next line drops.
    detachImages();
    images = nullptr;
    animations = nullptr;
    atlas = nullptr;
    // The turned copies go together with the atlas; otherwise turnedAtlas would go on answering
    // pictures of the old one.
    rot270Atlas = nullptr;
    rot90Atlas = nullptr;
    rot180Atlas = nullptr;
    mirrorAtlas = nullptr;
    atlasWidth = 0;
    atlasHeight = 0;
}

GameImagePtr ImageManager::getImage(int i)
{
    return images->get(i);
}

ZImagePtr ImageManager::createImage(int i)
{
    if (images.isNull() || i < 0 || i >= images->length) {
        return ZImagePtr();
    }
    GameImagePtr region = images->get(i);
    ZImagePtr image = ZImage::createImage(region->w, region->h);
    region->draw(image->getGraphics(), 0, 0);
    return image;
}

void ImageManager::load(ZStringPtr name)
{
    clear();
    ZDataInputStreamPtr stream = new ZDataInputStream(GameLib::openResource(name + ".bin"));
    int imageCount = stream->readShort();
    images = new GameImageArray(imageCount);
    for (int i = 0; i < imageCount; i++) {
        int x = stream->readShort();
        int y = stream->readShort();
        int w = stream->readShort();
        int h = stream->readShort();
        // The regions are complete before the animations are read, since each animation is given
        // the list while loading.
        images->set(i, new GameImage(this, x, y, w, h));
    }
    try {
        int animCount = stream->readShort();
        animations = new AnimationArray(animCount);
        for (int i = 0; i < animCount; i++) {
            AnimationPtr animation = new Animation();
            // Stored before it is loaded, so it stays in the list even when the data ends in the
            // middle of it.
            animations->set(i, animation);
            animation->load(stream, images);
        }
    } catch (ZExceptionBase* e) {
        // The animation part is optional: a stream that ends here leaves the set with what was
        // read so far. Every other exception goes to the caller.
        if (e->code != ZExceptionBase::EOFException) {
            throw;
        }
        delete e;
    }
    stream->close();
    atlas = GameLib::openImage(name);
    atlasWidth = atlas->getWidth();
    atlasHeight = atlas->getHeight();
}

ZImagePtr ImageManager::turnedAtlas(int transform)
{
    ZImagePtr* slot = nullptr;
    switch (transform) {
    case TRANS_MIRROR: slot = &mirrorAtlas; break;
    case TRANS_ROT180: slot = &rot180Atlas; break;
    case TRANS_ROT90: slot = &rot90Atlas; break;
    case TRANS_ROT270: slot = &rot270Atlas; break;
    default: return ZImagePtr();
    }
    // The slot is the member itself, so the copy made here serves later calls with the same
    // transform.
    if (slot->isNull()) {
        bool sideways = transform == TRANS_ROT90 || transform == TRANS_ROT270;
        // A quarter turn swaps the sides: an atlas of 200 by 100 needs a copy of 100 by 200.
        int w = sideways ? atlasHeight : atlasWidth;
        int h = sideways ? atlasWidth : atlasHeight;
        ZImagePtr turned = ZImage::createImage(w, h);
        turned->getGraphics()->drawImageOpaque(atlas, 0, 0, ZGraphics::TOP | ZGraphics::LEFT, transform);
        *slot = turned;
    }
    return *slot;
}

void ImageManager::drawImage(ZGraphicsPtr g, GameImagePtr image, int x, int y, int anchor, int transform,
                             bool opaque, int alpha)
{
    int rx = image->x;
    int ry = image->y;
    int w = image->w;
    int h = image->h;
    bool sideways = transform == TRANS_ROT90 || transform == TRANS_ROT270;
    bool upright = transform == TRANS_NONE || transform == TRANS_MIRROR || transform == TRANS_ROT180;
    // A transform outside the five constants draws nothing.
    if (!upright && !sideways) {
        return;
    }
    // The anchor works on the size as shown. A region of 30 by 10 turned by 90 degrees and
    // anchored RIGHT moves left by 10, not 30.
    int shownW = sideways ? h : w;
    int shownH = sideways ? w : h;
    if (anchor & ZGraphics::HCENTER) {
        x -= shownW / 2;
    } else if (anchor & ZGraphics::RIGHT) {
        x -= shownW;
    }
    if (anchor & ZGraphics::VCENTER) {
        y -= shownH / 2;
    } else if (anchor & ZGraphics::BOTTOM) {
        y -= shownH;
    }
    int clipX = g->getClipX();
    int clipY = g->getClipY();
    int clipW = g->getClipWidth();
    int clipH = g->getClipHeight();
    // Set after the anchor is applied, so that x and y are the region's top left corner on the
    // target. Without it the neighbouring regions of the atlas would show.
    g->clipRect(x, y, shownW, shownH);

    ZImagePtr source = transform == TRANS_NONE ? atlas : turnedAtlas(transform);
    int atX = 0;
    int atY = 0;
    switch (transform) {
    case TRANS_NONE:
        atX = x - rx;
        atY = y - ry;
        break;
    case TRANS_MIRROR:
        // In the mirrored atlas the region starts at atlasWidth - rx - w, and that is taken from
        // x. With atlas width 100, rx 10 and w 20 it starts at 70; for x 50 the atlas goes to -20.
        atX = x + rx + w - atlasWidth;
        atY = y - ry;
        break;
    case TRANS_ROT180:
        atX = x + rx + w - source->getWidth();
        atY = y + ry + h - source->getHeight();
        break;
    case TRANS_ROT90:
        // After this turn the atlas rows run from right to left, so ry counts from the right edge.
        // With atlas height 64, ry 8 and h 16 the region starts at column 40, and x 50 gives 10.
        atX = x + ry + h - atlasHeight;
        atY = y - rx;
        break;
    case TRANS_ROT270:
        // The opposite turn: ry counts from the left edge, while rx counts from the bottom.
        atX = x - ry;
        atY = y + rx + w - atlasWidth;
        break;
    }
    if (opaque) {
        // The transform is 0 because the source picture is already turned.
        g->drawImageOpaque(source, atX, atY, ZGraphics::TOP | ZGraphics::LEFT, 0);
    } else if (transform != TRANS_NONE || alpha == 255) {
        g->drawImage(source, atX, atY, ZGraphics::TOP | ZGraphics::LEFT, 0);
    } else {
        g->drawImageAlpha(source, atX, atY, alpha, ZGraphics::TOP | ZGraphics::LEFT);
    }
    g->setClip(clipX, clipY, clipW, clipH);
}

int ImageManager::drawFrame(ZGraphicsPtr g, AnimationPtr animation, int x, int y, int frame, int layerMask,
                            bool flip, int alpha)
{
    if (frame < 0) {
        frame = 0;
    }
    ZshortArrayPtr pieces = animation->getFramePieces(frame);
    PieceBox box;
    int count = pieces.isNull() ? 0 : pieces->length;
    // A piece takes four numbers: x offset, y offset, image and layers. An incomplete group at the
    // end is passed over.
    for (int k = 0; k + 3 < count; k += 4) {
        int dx = pieces->data[k];
        int dy = pieces->data[k + 1];
        // The mask undoes the sign extension of the short. The top bit means mirrored and the
        // other 15 are the region number: 0x8005 is region 5, mirrored.
        int image = pieces->data[k + 2] & 0xFFFF;
        int layers = pieces->data[k + 3];
        GameImagePtr region = images->get(image & 0x7FFF);
        // A piece with layers 0 belongs to every mask, and a mask of 0 shows only such pieces.
        if (layers == 0 || (layerMask & layers) != 0) {
            bool mirrored = (image & 0x8000) != 0 || flip;
            drawImage(g, region, x + dx, y + dy, 0, mirrored ? TRANS_MIRROR : TRANS_NONE, false, alpha);
        }
        // Hidden pieces count too, so the box does not depend on the layer mask. It is relative to
        // x and y.
        box.add(dx, dy);
        box.add(dx + region->w, dy + region->h);
    }
    animation->boxX = box.minX;
    animation->boxY = box.minY;
    animation->boxW = box.width();
    animation->boxH = box.height();
    return frame + 1 < animation->getFrameCount() ? frame + 1 : 0;
}

AnimationPtr ImageManager::getAnimation(int index)
{
    if (animations.isNull() || index < 0 || index >= animations->length) {
        return AnimationPtr();
    }
    return animations->get(index);
}

int ImageManager::drawAnimation(ZGraphicsPtr g, int index, int x, int y, int frame, int layerMask, bool flip,
                                int alpha)
{
    return drawFrame(g, animations->get(index), x, y, frame, layerMask, flip, alpha);
}

int ImageManager::drawAnimationOnce(ZGraphicsPtr g, int index, int x, int y, int frame)
{
    int next = drawAnimation(g, index, x, y, frame, 0, false, 255);
    // The frame after the last is reported as 0, so 0 means that this was the last one and it is
    // kept.
    return next == 0 ? frame : next;
}

int ImageManager::getAnimationWidth(int index)
{
    AnimationPtr animation = getAnimation(index);
    // The box is the one drawFrame stored, so the size belongs to the frame drawn last.
    return animation ? animation->boxW : 0;
}

int ImageManager::getAnimationHeight(int index)
{
    AnimationPtr animation = getAnimation(index);
    return animation ? animation->boxH : 0;
}

}  // namespace gamelib
