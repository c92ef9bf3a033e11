// What the benchmarks share: the headless drivers set before SDL starts,
// a screen copy as the reference of the ones that draw without SDL
// (FloorFrame.h has the floor's frame), the figures of a list of timings,
// and this process's resident memory.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// SDL's dummy video and audio drivers, whatever the environment says.
inline void useHeadlessDrivers()
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

using Clock = std::chrono::steady_clock;

inline double millisSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The reference of the benchmarks that draw without SDL: one screen of
// RGB565 pixels copied with memcpy.
class ScreenCopy {
public:
    ScreenCopy(int width, int height) : from_(static_cast<size_t>(width) * height, 1), to_(from_.size()) {}
    // one copy; answers its time in ms
    double copy()
    {
        Clock::time_point t0 = Clock::now();
        std::memcpy(to_.data(), from_.data(), from_.size() * sizeof(std::uint16_t));
        from_[0] = static_cast<std::uint16_t>(from_[0] ^ to_.back());
        return millisSince(t0);
    }

private:
    std::vector<std::uint16_t> from_;
    std::vector<std::uint16_t> to_;
};

struct Figures {
    size_t count = 0;
    double mean = 0;
    double median = 0;
    double p99 = 0;
    double worst = 0;
};

inline Figures figuresOf(std::vector<double> ms)
{
    Figures f;
    if (ms.empty()) {
        return f;
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) {
        sum += v;
    }
    auto at = [&](double p) { return ms[std::min(ms.size() - 1, size_t(p * double(ms.size())))]; };
    f.count = ms.size();
    f.mean = sum / double(ms.size());
    f.median = at(0.5);
    f.p99 = at(0.99);
    f.worst = ms.back();
    return f;
}

inline double ratio(double a, double b) { return b > 0 ? a / b : 0; }

// Kibibytes of a line of /proc/self/status ("VmRSS", "VmHWM"); -1 when
// there is none.
inline long statusKib(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    std::string prefix = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            return std::atol(line.c_str() + prefix.size());
        }
    }
    return -1;
}

// Sets the peak resident size (VmHWM) back to the present size; false
// where the system does not allow it.
inline bool resetPeak()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return bool(out);
}

}  // namespace bench
