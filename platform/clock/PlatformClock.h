// The millisecond tick counter: a 64-bit monotonic count that never wraps.
#pragma once

#include <cstdint>

namespace platform {
namespace clock {

// Milliseconds of the monotonic clock (counted from the machine's start).
std::int64_t monotonicMillis();

// A replacement clock for tests.
using MillisSource = std::int64_t (*)();

// Makes monotonicMillis answer source(); nullptr puts the system clock back.
void setMillisSource(MillisSource source);

// Sleeps the calling thread for ms milliseconds (nothing for ms <= 0).
void sleepMillis(std::int64_t ms);

}  // namespace clock
}  // namespace platform
