/*
 * Maps an image region's rectangle into a mirrored or turned atlas, and draws the region through
 * its owning set; both throw when the owner is null.
 */
#include "GameImage.h"

#include "ImageManager.h"
#include "ZGraphics.h"

namespace gamelib {

using zdr::lang::ZExceptionBase;

void GameImage::setTransform(int t)
{
    if (owner == nullptr) {
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    }
    int oldX = x;
    int oldY = y;
    switch (t) {
    case ImageManager::TRANS_MIRROR:
        x = owner->atlasWidth - w - x;
        break;
    case ImageManager::TRANS_ROT90:
        // The old h is needed here, so the swap comes last. In a 100 by 50 atlas, region (10, 5)
        // sized 20 by 8 moves to (37, 10) sized 8 by 20.
        x = owner->atlasHeight - h - oldY;
        y = oldX;
        std::swap(w, h);
        break;
    case ImageManager::TRANS_ROT270:
        x = oldY;
        y = owner->atlasWidth - w - oldX;
        std::swap(w, h);
        break;
    default:
        break;
    }
}

void GameImage::draw(zdr::microedition::lcdui::ZGraphicsPtr g, int atX, int atY)
{
    if (owner == nullptr) {
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    }
    owner->drawImage(g, this, atX, atY, 0, 0, false, 255);
}

}  // namespace gamelib
