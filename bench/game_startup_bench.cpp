// The game's start-up on the real data set: GameLib's startApp up to the
// first screen, at 240 x 320 and 480 x 640, with the logo and splash waits
// shortened by a clock that moves on at every reading. Prints the real and
// the CPU time per start-up and the first frame tick after it. Runs headless.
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

double cpuMillisSince(std::clock_t c0)
{
    return 1000.0 * double(std::clock() - c0) / CLOCKS_PER_SEC;
}

struct Timing {
    double startup;
    double startupCpu;
    double firstTick;
};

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
    std::clock_t c0 = std::clock();
    app->startApp();
    Timing t{millisSince(t0), cpuMillisSince(c0), 0};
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
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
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
    for (const auto& size : sizes) {
        std::vector<double> startups;
        std::vector<double> cpu;
        std::vector<double> ticks;
        for (int i = 0; i < RUNS; i++) {
            Timing t = startOnce(size[0], size[1]);
            startups.push_back(t.startup);
            cpu.push_back(t.startupCpu);
            ticks.push_back(t.firstTick);
        }
        std::sort(startups.begin(), startups.end());
        std::sort(cpu.begin(), cpu.end());
        std::sort(ticks.begin(), ticks.end());
        std::printf("%dx%d: start-up to the first screen %.1f ms real, %.1f ms CPU (medians of %d); "
                    "first tick %.2f ms (%.0f %% of the %d ms period)\n",
                    size[0], size[1], startups[RUNS / 2], cpu[RUNS / 2], RUNS, ticks[RUNS / 2],
                    100.0 * ticks[RUNS / 2] / gamelib::GameLib::framePeriod, gamelib::GameLib::framePeriod);
    }

    gamelib::GameLib::setGameFactory(nullptr);
    platform::clock::setMillisSource(nullptr);
    platform::registry::closeStore();
    for (const char* end : {"", "-wal", "-shm", "-journal"}) {
        ::unlink((registry + end).c_str());
    }
    return 0;
}
