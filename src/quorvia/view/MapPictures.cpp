/*
 * Keeps one slot per picture, each with a loader, a picture and a missing mark. A slot is started,
 * then settled by keepLoaded, which stores the picture or marks it missing. get does both in one
 * call and may wait for the decode; the prepare methods take a result only once it is ready.
 * setMap has to come first, because picture names are built from the current map.
 */
#include "MapPictures.h"

using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZImagePtr;

namespace quorvia {

MapPictures::MapPictures(PictureLoader::Decoder decoder)
{
    for (PictureLoader& loader : loaders) {
        loader.useDecoder(decoder);
    }
}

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
    for (int s = 0; s < PICTURES; s++) {
        loaders[s].cancel();
        pictures[s] = nullptr;
        missing[s] = false;
    }
    // With no map current, the next setMap, even for the same number, stores it again.
    map = -1;
}

ZImagePtr MapPictures::get(int segment)
{
    if (isSettled(segment)) {
        // An index out of range also counts as settled, so it ends here before it can reach the
        // arrays.
        return segment >= 0 && segment < PICTURES ? pictures[segment] : ZImagePtr();
    }
    if (!loaders[segment].isStarted()) {
        loaders[segment].start(pictureName(map, segment));
    }
    keepLoaded(segment);
    return pictures[segment];
}

bool MapPictures::isSettled(int segment) const
{
    if (segment < 0 || segment >= PICTURES) {
        return true;  // no such picture
    }
    return !pictures[segment].isNull() || missing[segment];
}

// Takes the picture of the segment's worker (waiting for it) into its place.
void MapPictures::keepLoaded(int segment)
{
    ZImagePtr picture = loaders[segment].take();
    pictures[segment] = picture;
    // A failed picture is remembered, so it is not read again until clear.
    missing[segment] = picture.isNull();
}

bool MapPictures::prepareStep(int segment)
{
    if (isSettled(segment)) {
        return false;
    }
    if (!loaders[segment].isStarted()) {
        loaders[segment].start(pictureName(map, segment));
    } else if (loaders[segment].isReady()) {
        keepLoaded(segment);
    }
    return true;
}

bool MapPictures::prepareNextStep()
{
    for (int s = 0; s < PICTURES; s++) {
        if (loaders[s].isReady()) {
            keepLoaded(s);
            return true;
        }
    }
    // one picture ahead at a time: one asked for now waits behind one at most
    for (int s = 0; s < PICTURES; s++) {
        if (loaders[s].isStarted()) {
            return false;
        }
    }
    for (int s = 0; s < PICTURES; s++) {
        if (!isSettled(s) && !loaders[s].isStarted()) {
            loaders[s].start(pictureName(map, s));
            return true;
        }
    }
    return false;
}

}  // namespace quorvia
