#include "MapPictures.h"

using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZImagePtr;

namespace quorvia {

ZStringPtr MapPictures::pictureName(int mapNumber, int segment)
{
    ZStringPtr name = ZStringPtr(L"") + mapNumber;
    return segment == 0 ? name : name + L"/" + segment;
}

void MapPictures::setMap(int mapNumber)
{
    if (mapNumber != map) {
        clear();
        map = mapNumber;
    }
}

void MapPictures::clear()
{
    loader.cancel();
    loadingSegment = -1;
    for (int s = 0; s < PICTURES; s++) {
        pictures[s] = nullptr;
        missing[s] = false;
    }
    map = -1;
}

ZImagePtr MapPictures::get(int segment)
{
    if (segment < 0 || segment >= PICTURES) {
        return ZImagePtr();
    }
    if (!isSettled(segment)) {
        if (loadingSegment != segment) {
            keepLoaded();
            loader.start(pictureName(map, segment));
            loadingSegment = segment;
        }
        keepLoaded();
    }
    return pictures[segment];
}

bool MapPictures::isSettled(int segment) const
{
    if (segment < 0 || segment >= PICTURES) {
        return true;  // no such picture
    }
    return !pictures[segment].isNull() || missing[segment];
}

// Takes the picture of the worker (waiting for it) into its place.
void MapPictures::keepLoaded()
{
    if (loadingSegment < 0) {
        return;
    }
    ZImagePtr picture = loader.take();
    pictures[loadingSegment] = picture;
    missing[loadingSegment] = picture.isNull();
    loadingSegment = -1;
}

bool MapPictures::prepareStep(int segment)
{
    if (isSettled(segment)) {
        return false;
    }
    if (loadingSegment >= 0) {
        // one picture at a time: the one in work is kept when it is done
        if (loader.isReady()) {
            keepLoaded();
        }
        return true;
    }
    loader.start(pictureName(map, segment));
    loadingSegment = segment;
    return true;
}

bool MapPictures::prepareNextStep()
{
    if (loadingSegment >= 0) {
        return prepareStep(loadingSegment);
    }
    for (int s = 0; s < PICTURES; s++) {
        if (prepareStep(s)) {
            return true;
        }
    }
    return false;
}

}  // namespace quorvia
