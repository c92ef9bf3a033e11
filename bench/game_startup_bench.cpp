// The game's start-up on the real data set: GameLib's startApp up to the
// first screen, at 240 x 320 and 480 x 640, with the logo and splash waits
// shortened by a clock that moves on at every reading. The waits still
// sleep a little for real, so the work is the main thread's CPU time, and
// the rest of the real time is waiting. Beside it, interleaved, the floor's
// start: SDL's video, a window, a renderer, a texture and the first frame.
// Runs headless (SDL's dummy drivers, set here).
#include "FloorFrame.h"
#include "Game.h"
#include "GameLib.h"
#include "PlatformClock.h"
#include "PlatformDisplay.h"
#include "PlatformFs.h"
#include "PlatformRegistry.h"
#include "ZDisplay.h"
#include "ZMIDlet.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int RUNS = 5;

std::int64_t benchTime = 0;
std::int64_t stepping = 50;
std::int64_t readClock()
{
    benchTime += stepping;
    return benchTime;
}

double millisSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// CPU time of the calling thread (the sound kit mixes on a thread of its own)
double threadCpuMillis()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

struct Timing {
    double startup;
    double startupCpu;
    double firstTick;
};

Timing floorStart(int w, int h)
{
    auto t0 = std::chrono::steady_clock::now();
    double c0 = threadCpuMillis();
    {
        bench::FloorFrame floor(w, h);
        floor.present();
    }
    return Timing{millisSince(t0), threadCpuMillis() - c0, 0};
}

Timing startOnce(int w, int h)
{
    platform::display::DisplayParams params;
    params.width = w;
    params.height = h;
    std::unique_ptr<platform::display::Display> kit(platform::display::Display::create(nullptr, params));
    zdr::microedition::midlet::ZMIDletPtr app = gamelib::createMIDlet();
    zdr::microedition::lcdui::ZDisplayPtr display = new zdr::microedition::lcdui::ZDisplay(kit.get());

    stepping = 50;
    auto t0 = std::chrono::steady_clock::now();
    double c0 = threadCpuMillis();
    app->startApp();
    Timing t{millisSince(t0), threadCpuMillis() - c0, 0};
    stepping = 0;
    benchTime += gamelib::GameLib::framePeriod;
    t0 = std::chrono::steady_clock::now();
    app->tick();
    t.firstTick = millisSince(t0);

    app->destroyApp(true);
    zdr::microedition::midlet::ZMIDlet::releaseCurrentMIDlet();
    display->setCurrent(zdr::microedition::lcdui::ZDisplayablePtr());
    app->display = nullptr;
    return t;
}

}  // namespace

int main()
{
    bench::useHeadlessDrivers();
    std::string dir = QUORVIA_GAME_DIR;
    if (::access((dir + "/game.dat").c_str(), R_OK) != 0) {
        std::printf("no data set at %s/game.dat (run tools/build-data.sh)\n", dir.c_str());
        return 0;
    }
    std::string registry = "/tmp/game_startup_bench_" + std::to_string(::getpid()) + ".sqlite";
    ::setenv("QUORVIA_REGISTRY", registry.c_str(), 1);
    platform::fs::setApplicationFolder(dir);
    platform::clock::setMillisSource(&readClock);
    gamelib::GameLib::setGameFactory(&quorvia::Game::create);

    const int sizes[][2] = {{240, 320}, {480, 640}};
    std::printf("%-8s %-24s %12s %12s %12s\n", "screen", "median of 5, interleaved", "real", "CPU", "waiting");
    for (const auto& size : sizes) {
        startOnce(size[0], size[1]);  // warm-up: the data set in the page cache
        floorStart(size[0], size[1]);
        std::vector<double> real, cpu, tick, floorReal, floorCpu;
        for (int i = 0; i < RUNS; i++) {
            Timing t = startOnce(size[0], size[1]);
            real.push_back(t.startup);
            cpu.push_back(t.startupCpu);
            tick.push_back(t.firstTick);
            Timing f = floorStart(size[0], size[1]);
            floorReal.push_back(f.startup);
            floorCpu.push_back(f.startupCpu);
        }
        bench::Figures r = bench::figuresOf(real), c = bench::figuresOf(cpu), k = bench::figuresOf(tick);
        bench::Figures fr = bench::figuresOf(floorReal), fc = bench::figuresOf(floorCpu);
        char screen[16];
        std::snprintf(screen, sizeof screen, "%dx%d", size[0], size[1]);
        std::printf("%-8s %-24s %9.1f ms %9.1f ms %9.1f ms\n", screen, "game start-up", r.median, c.median,
                    r.median - c.median);
        std::printf("%-8s %-24s %9.1f ms %9.1f ms\n", "", "floor start-up", fr.median, fc.median);
        std::printf("%-8s %-24s %10.2fx %10.2fx\n", "", "game / floor", bench::ratio(r.median, fr.median),
                    bench::ratio(c.median, fc.median));
        std::printf("%-8s %-24s %9.2f ms (%.0f %% of the %d ms period)\n", "", "first tick after it", k.median,
                    100.0 * k.median / gamelib::GameLib::framePeriod, gamelib::GameLib::framePeriod);
    }

    gamelib::GameLib::setGameFactory(nullptr);
    platform::clock::setMillisSource(nullptr);
    platform::registry::closeStore();
    for (const char* end : {"", "-wal", "-shm", "-journal"}) {
        ::unlink((registry + end).c_str());
    }
    return 0;
}
