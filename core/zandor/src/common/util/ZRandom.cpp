/*
 * Produces pseudo-random numbers from a 48-bit seed held in two 32-bit halves. Each draw goes
 * through next, which advances the seed and returns its top bits, so the order and number of draws
 * determine the sequence.
 */
#include "ZRandom.h"

#include "ZSystem.h"

using namespace zdr::lang;

namespace zdr {
namespace util {

namespace {

const uint64_t kMultiplier = 0x5DEECE66DULL;
const uint64_t kAddend = 0xBULL;
const uint64_t kMask = (1ULL << 48) - 1;

} // namespace

ZRandom::ZRandom() : seedLow(0), seedHigh(0)
{
    setSeed(ZSystem::currentTimeMillis());
}

ZRandom::ZRandom(jlong seed) : seedLow(0), seedHigh(0)
{
    setSeed(seed);
}

void ZRandom::setSeed(jlong seed)
{
    uint64_t s = (static_cast<uint64_t>(seed) ^ kMultiplier) & kMask;
    seedLow = static_cast<uint32_t>(s);
    seedHigh = static_cast<uint32_t>(s >> 32);
}

jint ZRandom::next(int bits)
{
    uint64_t s = (static_cast<uint64_t>(seedHigh) << 32) | seedLow;
    // Wrapping at 64 bits does no harm, as only the low 48 bits are kept.
    s = (s * kMultiplier + kAddend) & kMask;
    seedLow = static_cast<uint32_t>(s);
    seedHigh = static_cast<uint32_t>(s >> 32);
    return static_cast<jint>(static_cast<uint32_t>(s >> (48 - bits)));
}

jint ZRandom::nextInt()
{
    return next(32);
}

jint ZRandom::nextInt(jint n)
{
    if (n <= 0)
        throw new ZExceptionBase(ZExceptionBase::IllegalArgumentException);
    if ((n & -n) == n)
        return static_cast<jint>((static_cast<int64_t>(n) * next(31)) >> 31);
    jint bits;
    jint val;
    // Redraws from the incomplete last block of n values, which would favour small results. For n
    // = 3, bits 2147483646 gives val 0, and adding 2 overflows, so it is rejected.
    do {
        bits = next(31);
        val = bits % n;
        // bits - val + (n - 1) overflowing below zero in 32-bit arithmetic
    } while (static_cast<jint>(static_cast<uint32_t>(bits) - static_cast<uint32_t>(val) +
                               static_cast<uint32_t>(n - 1)) < 0);
    return val;
}

jlong ZRandom::nextLong()
{
    uint64_t high = static_cast<uint64_t>(static_cast<int64_t>(next(32)));
    // The low half is sign-extended: high 1 and low -1 give 0xFFFFFFFF.
    return static_cast<jlong>((high << 32) + static_cast<uint64_t>(static_cast<int64_t>(next(32))));
}

bool ZRandom::nextBoolean()
{
    return next(1) != 0;
}

} // namespace util
} // namespace zdr
