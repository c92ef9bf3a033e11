/*
 * Fills a tour's parameters in one call; maxPoints is not among them and keeps its value.
 */
#include "Tour.h"

namespace quorvia {

void Tour::setParams(int p1, int p2, int b1, int b2, int b3, int pass, int bonusPass, int thinking,
                     int lost)
{
    points1 = p1;
    points2 = p2;
    bonus1 = b1;
    bonus2 = b2;
    bonus3 = b3;
    passPoints = pass;
    bonusPassPoints = bonusPass;
    thinkingTime = thinking;
    lostPoints = lost;
}

}  // namespace quorvia
