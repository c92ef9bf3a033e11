/*
 * Numbers map cells row by row in threes: with segmentSize 240, point (500, 100) is segment 3 and
 * sub-segment 4.
 */
#include "Answer.h"

#include "GameLogic.h"

namespace quorvia {

void Answer::setPoint(int px, int py)
{
    x = px;
    y = py;
}

int Answer::getSegment(bool inner) const
{
    int s = GameLogic::segmentSize;
    if (!inner) {
        return (y / s) * 3 + (x / s) + 1;
    }
    // segmentSize must be at least 3 here, or c is a zero divisor.
    int c = s / 3;
    return ((y % s) / c) * 3 + ((x % s) / c) + 1;
}

bool Answer::isInSegment(bool inner, int number) const
{
    return getSegment(inner) == number;
}

}  // namespace quorvia
