// Ends the test program when a test runs far longer than any should: the
// window layer turns SIGTERM into a quit request, so an outside time-out
// alone may not stop a hung run. SIGALRM keeps its default action.
#pragma once

#include <unistd.h>

namespace gametest {

class TestWatchdog {
public:
    static constexpr unsigned LIMIT_SECONDS = 120;

    // an outer watchdog's time left is given back at the end
    TestWatchdog() : outer(::alarm(LIMIT_SECONDS)) {}
    ~TestWatchdog() { ::alarm(outer); }
    TestWatchdog(const TestWatchdog&) = delete;
    TestWatchdog& operator=(const TestWatchdog&) = delete;

private:
    unsigned outer;
};

}  // namespace gametest
