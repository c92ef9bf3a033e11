// The decoded map pictures of the level being played: the whole map and its
// nine segments, kept so that no picture is decoded twice in a level. A
// picture can be prepared ahead in short steps, one per call of
// prepareStep: its bytes are read and handed to the decoding thread, and a
// later step takes the decoded picture.
#pragma once

#include "PictureLoader.h"
#include "ZImage.h"
#include "ZObject.h"
#include "ZString.h"

namespace quorvia {

class MapPictures : public zdr::lang::ZObject {
public:
    // 0 is the whole map; 1 to 9 its segments.
    static constexpr int PICTURES = 10;

    explicit MapPictures(PictureLoader::Decoder decoder = PictureLoader::decodeImage);

    // Pictures are kept for this map number; those of another map are
    // dropped.
    void setMap(int mapNumber);
    int getMap() const { return map; }

    // The picture of a segment of the current map, decoded now when it was
    // not prepared; null when it is missing or does not decode.
    zdr::microedition::lcdui::ZImagePtr get(int segment);

    // One step toward the picture of segment: false when it was ready (or
    // known to be missing) and nothing was left to do. A step may only find
    // its decode not done yet.
    bool prepareStep(int segment);
    // One step: a decoded picture taken, else, when none is being decoded,
    // the first picture not started handed to the decoder; false when
    // nothing was done.
    bool prepareNextStep();

    // Drops every picture and any decode in flight (not waited for).
    void clear();

    // The picture name of a segment of a map: "12" for the whole map 12,
    // "12/5" for its segment 5.
    static zdr::lang::ZStringPtr pictureName(int mapNumber, int segment);

    // The picture of segment is decoded, or known missing.
    bool isSettled(int segment) const;

private:
    void keepLoaded(int segment);

    int map = -1;
    zdr::microedition::lcdui::ZImagePtr pictures[PICTURES];
    bool missing[PICTURES] = {};
    PictureLoader loaders[PICTURES];
};

using MapPicturesPtr = zdr::lang::ZPtr<MapPictures>;

}  // namespace quorvia
