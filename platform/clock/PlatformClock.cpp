/*
 * Answers the milliseconds of the monotonic clock, or of a replacement function held in one atomic
 * pointer, and sleeps in real time whichever is set.
 */
#include "PlatformClock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace platform {
namespace clock {

namespace {

std::atomic<MillisSource> replacement{nullptr};

std::int64_t systemMillis() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

std::int64_t monotonicMillis() {
    MillisSource source = replacement.load();
    return source != nullptr ? source() : systemMillis();
}

void setMillisSource(MillisSource source) {
    replacement.store(source);
}

void sleepMillis(std::int64_t ms) {
    if (ms <= 0) {
        return;
    }
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
    // On EINTR nanosleep has stored the unslept time in left, so a retry waits only for the rest.
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

}  // namespace clock
}  // namespace platform
