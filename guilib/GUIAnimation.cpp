/*
 * Draws a skin element as one of three kinds: an animation found in the image manager by index, a
 * rectangle in two colours, or a picture. draw paints it once and answers the following frame
 * without storing it; drawAndAdvance and drawTiled store that frame and ask the engine for another
 * paint, which keeps an animation running. drawTiled repeats draw over a box inside a narrowed
 * clip. Rectangles take their size from width and height, so these must be set before a plain
 * draw.
 */
#include "GUIAnimation.h"

#include <algorithm>

#include "GUIChecks.h"
#include "GUIClip.h"
#include "GUIEngine.h"

using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImagePtr;

namespace gamelib {

namespace {

// Offset of the tiling grid from the box's edge along one axis.
int gridOffset(int boxSize, int tileSize, int align, int endFlag, int centreFlag)
{
    // With a box of 50 and tiles of 20 the rest is 10. End alignment gives -10, so tiles start at
    // -10, 10 and 30 and the last one ends on 50; centring gives 5 - 10 = -5, an overhang of 5 at
    // both sides. For positive sizes the offset is never above 0, so no gap opens at the box's
    // start.
    int rest = boxSize % tileSize;
    if (align == endFlag) return rest - tileSize;
    if (align == centreFlag) return rest != 0 ? rest / 2 - tileSize / 2 : 0;
    return 0;
}

// Tiles start at first, first + step, ... while below end; each covers
// [start, start + reach). The span of those that meet [clipLo, clipHi),
// as the first tile's start and the end of the starts drawn.
struct TileSpan {
    int first;
    int end;
};

// step must be positive, as it divides the gap; drawTiled checks the tile size first. Skipping
// whole steps keeps the grid in place: with first 0, step and reach 20 and clipLo 50, gap is 30,
// two tiles are skipped and the span starts at 40.
TileSpan visibleTiles(int first, int end, int step, int reach, int clipLo, int clipHi)
{
    if (reach <= 0) return TileSpan{first, end};  // extent unknown: every tile
    long skipped = 0;
    long gap = static_cast<long>(clipLo) - reach - first;
    if (gap >= 0) skipped = gap / step + 1;
    long start = first + skipped * static_cast<long>(step);
    long stop = std::min<long>(end, clipHi);
    if (start >= stop) return TileSpan{first, first};
    return TileSpan{static_cast<int>(start), static_cast<int>(stop)};
}

}  // namespace

GUIAnimation::GUIAnimation(ImageManagerPtr images, int index, bool loops)
    : kind(KIND_ANIMATION), imageManager(images), animationIndex(index), loop(loops)
{
}

GUIAnimation::GUIAnimation(int fill, int border) : kind(KIND_RECT), fillColour(fill), borderColour(border) {}

GUIAnimation::GUIAnimation(ZImagePtr picture) : kind(KIND_IMAGE), image(picture) {}

void GUIAnimation::setFrame(int newFrame)
{
    if (kind == KIND_ANIMATION) frame = newFrame;
}

void GUIAnimation::setFinished(bool set)
{
    if (kind == KIND_ANIMATION) finished = set;
}

bool GUIAnimation::isFinished() const { return kind == KIND_ANIMATION ? finished : true; }

Animation* GUIAnimation::requireAnimation()
{
    requireNonNull(imageManager.get());
    AnimationPtr animation = imageManager->getAnimation(animationIndex);
    requireNonNull(animation.get());
    return animation.get();
}

AnimationPtr GUIAnimation::getAnimation()
{
    if (kind != KIND_ANIMATION) return AnimationPtr();
    requireNonNull(imageManager.get());
    return imageManager->getAnimation(animationIndex);
}

GUIRect GUIAnimation::getFrameRect(int rectKey)
{
    if (kind != KIND_ANIMATION) return GUIRect();
    GUIRect r;
    // A fresh rectangle is answered on failure, so that nothing getRect may have written to r gets
    // out.
    if (!requireAnimation()->getRect(rectKey, frame, r.x, r.y, r.w, r.h)) return GUIRect();
    return r;
}

GUIPoint GUIAnimation::getSize()
{
    if (kind == KIND_ANIMATION) {
        Animation* animation = requireAnimation();
        return GUIPoint(animation->boxW, animation->boxH);
    }
    if (kind == KIND_IMAGE) {
        requireNonNull(image.get());
        return GUIPoint(image->getWidth(), image->getHeight());
    }
    return GUIPoint(0, 0);
}

GUIPoint GUIAnimation::getBox()
{
    if (kind == KIND_ANIMATION) {
        Animation* animation = requireAnimation();
        return GUIPoint(animation->maxX - animation->minX, animation->maxY - animation->minY);
    }
    if (kind == KIND_IMAGE) {
        requireNonNull(image.get());
        return GUIPoint(image->getWidth(), image->getHeight());
    }
    return GUIPoint(0, 0);
}

int GUIAnimation::draw(ZGraphicsPtr g, int x, int y, bool offsetByFrame, int layerMask, bool flip)
{
    if (kind == KIND_ANIMATION) {
        requireNonNull(g.get());
        Animation* animation = requireAnimation();
        if (offsetByFrame) {
            x += animation->boxX;
            y += animation->boxY;
        }
        // minX and minY are taken off so that the top left corner of the box of all frames lands
        // on (x, y): with minX -5 and x 100 the animation is drawn at 105.
        int next = imageManager->drawAnimation(g, animationIndex, x - animation->minX, y - animation->minY, frame,
                                               layerMask, flip, 255);
        finished = !loop && next == 0;
        return next;
    }
    if (kind == KIND_RECT) {
        if (width <= 0 || height <= 0) return 0;
        requireNonNull(g.get());
        int saved = g->getColor();
        if (fillColour != -1) {
            g->setColor(fillColour);
            // the graphics fill their right and bottom edges as well
            g->fillRect(x, y, width - 1, height - 1);
        }
        if (borderColour != -1) {
            g->setColor(borderColour);
            g->drawRect(x, y, width - 1, height - 1);
        }
        g->setColor(saved);
        return 0;
    }
    if (kind == KIND_IMAGE && !image.isNull()) {
        requireNonNull(g.get());
        g->drawImage(image, x, y, 0);
    }
    return 0;
}

int GUIAnimation::drawAndAdvance(ZGraphicsPtr g, int x, int y, bool offsetByFrame, int layerMask, bool flip)
{
    int next = draw(g, x, y, offsetByFrame, layerMask, flip);
    if (kind != KIND_ANIMATION) return next;
    // A run without a loop keeps its last frame: with three frames the draws answer 1, 2 and 0,
    // and the 0 leaves frame at 2 and asks for no repaint. A looping animation takes the 0 as its
    // next frame.
    if (!loop && next == 0) {
        finished = true;
    } else {
        frame = next;
        finished = false;
        requestRepaint();
    }
    return next;
}

void GUIAnimation::drawTiled(ZGraphicsPtr g, int x, int y, int w, int h, bool offsetByFrame)
{
    if (g.isNull()) return;
    GUIRect savedClip = getClipRect(g);
    // The shift is applied once to the whole box and the tiles are drawn with offsetByFrame false;
    // otherwise it would be added twice.
    if (offsetByFrame && kind == KIND_ANIMATION) {
        Animation* animation = requireAnimation();
        x += animation->boxX;
        y += animation->boxY;
    }
    clipToRect(g, GUIRect(x, y, w, h));

    if (kind == KIND_RECT) {
        // The box size is lent to width and height because draw reads the rectangle's size from
        // them; a later plain draw needs the old values back.
        int savedW = width;
        int savedH = height;
        width = w;
        height = h;
        draw(g, x, y, false, 0, false);
        width = savedW;
        height = savedH;
    } else {
        GUIPoint tile = getSize();
        int next = 0;
        bool drewAny = false;
        // a tile of no size cannot fill anything
        if (tile.x > 0 && tile.y > 0 && w > 0 && h > 0) {
            // Bits 1 and 2 of tileAlign choose right and centre, bits 4 and 8 bottom and centre;
            // both or neither of a pair start the grid at the box's edge.
            int left = x + gridOffset(w, tile.x, tileAlign & 3, 1, 2);
            int top = y + gridOffset(h, tile.y, tileAlign & 12, 4, 8);
            // only the tiles that can reach into the clip are drawn
            GUIRect clip = getClipRect(g);
            GUIPoint reach = tileReach();
            TileSpan columns = visibleTiles(left, x + w, tile.x, reach.x, clip.x, clip.x + clip.w);
            TileSpan rows = visibleTiles(top, y + h, tile.y, reach.y, clip.y, clip.y + clip.h);
            for (int ty = rows.first; ty < rows.end; ty += tile.y) {
                for (int tx = columns.first; tx < columns.end; tx += tile.x) {
                    // draw leaves frame alone, so the tiles of one paint show the same frame,
                    // which steps once however many tiles there are.
                    next = draw(g, tx, ty, false, 0, false);
                    drewAny = true;
                }
            }
            if (!drewAny) {
                // the box has tiles, all clipped away: one is drawn (it shows
                // nothing) so that the animation steps as if all were drawn
                next = draw(g, left, top, false, 0, false);
                drewAny = true;
            }
        }
        // At the end of a run without a loop next is 0 and frame stays on the last one; a loop has
        // to go on with 0, hence the separate test.
        if (drewAny && (next != 0 || (kind == KIND_ANIMATION && loop))) {
            requestRepaint();
            if (kind == KIND_ANIMATION) frame = next;
        }
    }
    setClipRect(g, savedClip);
}

GUIPoint GUIAnimation::tileReach()
{
    // an animation drawn at (x, y) stays within the box of all its frames
    // from there; a picture within its own size
    if (tilesClipped && (kind == KIND_ANIMATION || kind == KIND_IMAGE)) return getBox();
    return GUIPoint(0, 0);
}

bool GUIAnimation::tilesClipped = true;

void GUIAnimation::setTilesClipped(bool clipped) { tilesClipped = clipped; }

void GUIAnimation::requestRepaint() { GUIEngine::getInstance()->requestRepaint(); }

}  // namespace gamelib
