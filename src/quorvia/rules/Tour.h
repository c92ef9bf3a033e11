// The parameters of one tour, read from "tours_params.dat".
#pragma once

#include "ZObject.h"
#include "ZObjectArray.h"

namespace quorvia {

// Plain data with public fields; all values are zero until setParams is called.
class Tour : public zdr::lang::ZObject {
public:
    Tour() = default;

    // All nine arguments are ints, so the compiler cannot notice two that are swapped; their order
    // is that of the fields below.
    void setParams(int points1, int points2, int bonus1, int bonus2, int bonus3, int passPoints,
                   int bonusPassPoints, int thinkingTime, int lostPoints);

    int points1 = 0;
    int points2 = 0;
    int bonus1 = 0;
    int bonus2 = 0;
    int bonus3 = 0;
    int passPoints = 0;
    int bonusPassPoints = 0;
    int thinkingTime = 0;  // seconds
    int lostPoints = 0;    // percent
    // Has to be assigned separately.
    int maxPoints = 0;
};

using TourPtr = zdr::lang::ZPtr<Tour>;

class TourArray : public zdr::lang::ZObjectArrayOf<Tour> {
public:
    explicit TourArray(int length) : ZObjectArrayOf<Tour>(length) {}
};

using TourArrayPtr = zdr::lang::ZPtr<TourArray>;

}  // namespace quorvia
