#ifndef ZRANDOM_H
#define ZRANDOM_H

#include <cstdint>

#include "ZObject.h"

namespace zdr {
namespace util {

// A 48-bit linear congruential generator (multiplier 0x5DEECE66D, addend
// 0xB); for one seed it gives the sequence of java.util.Random.
class ZRandom : public lang::ZObject {
public:
    // seeded from ZSystem::currentTimeMillis
    ZRandom();
    explicit ZRandom(jlong seed);

    // seed = (seed XOR 0x5DEECE66D) mod 2^48
    void setSeed(jlong seed);
    // the top `bits` (1 to 32) of the next seed
    jint next(int bits);
    jint nextInt();
    // 0 to n - 1; n <= 0 throws IllegalArgumentException
    jint nextInt(jint n);
    jlong nextLong();
    bool nextBoolean();

    uint32_t seedLow;   // bits 0 to 31 of the seed
    uint32_t seedHigh;  // bits 32 to 47
};

using ZRandomPtr = lang::ZPtr<ZRandom>;

} // namespace util
} // namespace zdr

#endif
