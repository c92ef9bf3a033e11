/*
 * Decodes one animation record into two tables indexed by frame number: the image pieces of each
 * frame and, when the record has them, keyed rectangles. In both tables a row of length 1 is a
 * reference that holds another frame's number, and the getters resolve it one level when asked.
 * load creates the piece table, so it must run before getFramePieces; it works out the bounding
 * boxes in the same pass.
 */
#include "Animation.h"

#include "ZDataInputStream.h"

namespace gamelib {

using zdr::io::ZDataInputStreamPtr;
using zdr::lang::jshort;
using zdr::lang::ZshortArray;
using zdr::lang::ZshortArray2d;
using zdr::lang::ZshortArrayPtr;

Animation::Animation()
    : boxX(0), boxY(0), boxW(0), boxH(0), extra1(0), extra2(0), minX(0), minY(0), maxX(0), maxY(0)
{
}

void Animation::load(ZDataInputStreamPtr stream, GameImageArrayPtr images)
{
    int header = stream->readChar();
    if (header & 0x8000) {
        extra1 = stream->readByte();
        extra2 = stream->readByte();
    }
    int frameCount = header & 0x7FFF;
    frames = new ZshortArray2d(frameCount);
    PieceBox firstBox;
    PieceBox allBox;
    for (int i = 0; i < frameCount; i++) {
        int n = stream->readChar();
        // A set top bit makes this a reference instead of a piece count: 0x8003 stores the single
        // value 3, the frame whose pieces to use. Piece rows have lengths that are multiples of 4,
        // so length 1 is unambiguous.
        if (n & 0x8000) {
            ZshortArrayPtr row = new ZshortArray(1);
            row->data[0] = jshort(n & 0x7FFF);
            frames->set(i, row);
            continue;
        }
        ZshortArrayPtr row = new ZshortArray(4 * n);
        frames->set(i, row);
        for (int p = 0; p < n; p++) {
            int dx = stream->readShort();
            int dy = stream->readShort();
            int image = stream->readShort();
            int layers = stream->readByte() & 0xFF;
            row->data[4 * p] = jshort(dx);
            row->data[4 * p + 1] = jshort(dy);
            row->data[4 * p + 2] = jshort(image);
            row->data[4 * p + 3] = jshort(layers);
            // The top bit is masked off only for this lookup; the row keeps the full value.
            GameImagePtr region = images->get(image & 0x7FFF);
            allBox.add(dx, dy);
            allBox.add(dx + region->w, dy + region->h);
            // With one piece at (-8, -20) and a 16 by 20 region, the box becomes -8, -20, 16, 20.
            // If frame 0 is a reference or has no pieces, it stays 0, 0, 0, 0.
            if (i == 0) {
                firstBox.add(dx, dy);
                firstBox.add(dx + region->w, dy + region->h);
            }
        }
    }
    boxX = firstBox.minX;
    boxY = firstBox.minY;
    boxW = firstBox.width();
    boxH = firstBox.height();
    minX = allBox.minX;
    minY = allBox.minY;
    maxX = allBox.maxX;
    maxY = allBox.maxY;

    // The end of the data in place of this byte (-1) means no lists.
    int hasRects = stream->read();
    if (hasRects <= 0) {
        return;
    }
    rects = new ZshortArray2d(frameCount);
    for (int i = 0; i < frameCount; i++) {
        int m = stream->readChar();
        if (m & 0x8000) {
            ZshortArrayPtr row = new ZshortArray(1);
            row->data[0] = jshort(m & 0x7FFF);
            rects->set(i, row);
            continue;
        }
        ZshortArrayPtr row = new ZshortArray(5 * m);
        for (int k = 0; k < 5 * m; k++) {
            row->data[k] = jshort(stream->readShort());
        }
        rects->set(i, row);
    }
}

ZshortArrayPtr Animation::getFramePieces(int frame)
{
    ZshortArrayPtr row = frames->get(frame);
    if (row && row->length == 1) {
        row = frames->get(row->data[0]);
    }
    return row;
}

bool Animation::getRect(int key, int frame, int& x, int& y, int& w, int& h)
{
    if (rects.isNull() || frame < 0 || frame >= rects->length) {
        return false;
    }
    ZshortArrayPtr row = rects->get(frame);
    if (row && row->length == 1) {
        int target = row->data[0];
        // The target comes from the data, so it gets the same range test as the frame argument.
        if (target < 0 || target >= rects->length) {
            return false;
        }
        row = rects->get(target);
    }
    if (row.isNull()) {
        return false;
    }
    for (int k = 0; k + 4 < row->length; k += 5) {
        if (row->data[k] == key) {
            x = row->data[k + 1];
            y = row->data[k + 2];
            w = row->data[k + 3];
            h = row->data[k + 4];
            return true;
        }
    }
    return false;
}

bool Animation::findRect(int key, int& x, int& y, int& w, int& h)
{
    int count = rects.isNull() ? 0 : rects->length;
    for (int frame = 0; frame < count; frame++) {
        if (getRect(key, frame, x, y, w, h)) {
            return true;
        }
    }
    return false;
}

}  // namespace gamelib
