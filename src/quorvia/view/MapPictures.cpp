#include "MapPictures.h"

#include "GameLib.h"
#include "ZExceptionBase.h"
#include "ZInputStream.h"

using gamelib::GameLib;
using zdr::io::ZInputStreamPtr;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZImage;
using zdr::microedition::lcdui::ZImagePtr;

namespace quorvia {

namespace {

const int CHUNK = 64 * 1024;
const wchar_t* const EXTENSIONS[] = {L".png", L".jpg"};

// Every byte of the stream.
void readAll(ZInputStreamPtr in, std::vector<std::uint8_t>& out)
{
    for (;;) {
        std::size_t had = out.size();
        out.resize(had + CHUNK);
        int n = in->read(out.data() + had, CHUNK);
        out.resize(had + (n > 0 ? std::size_t(n) : 0));
        if (n <= 0) {
            return;
        }
    }
}

void closeQuietly(ZInputStreamPtr in)
{
    try {
        in->close();
    } catch (ZExceptionBase* e) {
        if (!e->isA(ZExceptionBase::Exception)) {
            throw;
        }
        delete e;
    }
}

}  // namespace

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
        pictures[s] = nullptr;
        missing[s] = false;
    }
    readSegment = -1;
    bytes.clear();
    bytes.shrink_to_fit();
    map = -1;
}

ZImagePtr MapPictures::get(int segment)
{
    if (segment < 0 || segment >= PICTURES) {
        return ZImagePtr();
    }
    while (prepareStep(segment)) {
    }
    return pictures[segment];
}

bool MapPictures::isSettled(int segment) const
{
    return !pictures[segment].isNull() || missing[segment];
}

bool MapPictures::prepareStep(int segment)
{
    if (segment < 0 || segment >= PICTURES || isSettled(segment)) {
        return false;
    }
    if (readSegment == segment) {
        decode(segment);
    } else {
        readBytes(segment);
    }
    return true;
}

bool MapPictures::prepareNextStep()
{
    // the picture whose bytes are read goes first
    if (readSegment >= 0 && prepareStep(readSegment)) {
        return true;
    }
    for (int s = 0; s < PICTURES; s++) {
        if (prepareStep(s)) {
            return true;
        }
    }
    return false;
}

// Reads the picture's bytes (a PNG, else a JPEG) in place of any read for
// another segment; a picture that is in neither form is missing.
void MapPictures::readBytes(int segment)
{
    bytes.clear();
    readSegment = -1;
    ZStringPtr name = pictureName(map, segment);
    for (const wchar_t* extension : EXTENSIONS) {
        ZInputStreamPtr in = GameLib::openResource(name + extension);
        if (in.isNull()) {
            continue;
        }
        try {
            readAll(in, bytes);
        } catch (ZExceptionBase* e) {
            closeQuietly(in);
            if (!e->isA(ZExceptionBase::Exception)) {
                throw;
            }
            delete e;
            bytes.clear();
            missing[segment] = true;
            return;
        }
        closeQuietly(in);
        readSegment = segment;
        return;
    }
    missing[segment] = true;
}

void MapPictures::decode(int segment)
{
    try {
        pictures[segment] = ZImage::createImage(bytes.data(), bytes.data() + bytes.size(), 0);
    } catch (ZExceptionBase* e) {
        if (!e->isA(ZExceptionBase::Exception)) {
            throw;
        }
        delete e;
        missing[segment] = true;
    }
    readSegment = -1;
    bytes.clear();
}

}  // namespace quorvia
