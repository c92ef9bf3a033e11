// A whole simulated game of 21 levels on the real data set at 480 x 640,
// painted every tick: the real time of each frame tick (input, update,
// paint and present) against the 42 ms period, each tick followed by one
// frame of the floor (upload and present of a 480 x 640 texture) as the
// reference, interleaved. Input goes through the canvas as in play: a tap
// on the right segment, then the digit of the sub-segment. Runs headless
// (SDL's dummy drivers, set here) with a stepped clock; prints the figures,
// asserts nothing. A first game warms up; the second is measured.
#include "FlowFixture.h"
#include "FloorFrame.h"
#include "PlatformMemory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "ZRandom.h"

using namespace flowtest;
using quorvia::Game;

namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

class TimedRun {
public:
    TimedRun() : run("bench_playthrough", 480, 640) {}

    void tick()
    {
        Clock::time_point t0 = Clock::now();
        run.tick();
        tickMs.push_back(millisSince(t0));
        floorMs.push_back(floor.present());
    }

    void ticks(int n)
    {
        for (int i = 0; i < n; i++) {
            tick();
        }
    }

    bool tickUntil(const std::function<bool()>& done, int limit)
    {
        for (int i = 0; i < limit && !done(); i++) {
            tick();
        }
        return done();
    }

    void key(int code)
    {
        ScreenCanvas::instance->keyPressed(code);
        tick();
        ScreenCanvas::instance->keyReleased(code);
        tick();
    }

    void tap(int x, int y)
    {
        ScreenCanvas::instance->pointerPressed(x, y);
        tick();
        ScreenCanvas::instance->pointerReleased(x, y);
        tick();
    }

    // One question answered right: the segment tapped, then the sub-segment's digit.
    void answerRight()
    {
        int x;
        int y;
        run.segmentCentre(run.rightSegment(), x, y);
        tap(x, y);
        if (run.game->playState == Game::PLAY_ZOOMING) {
            tickUntil([&] { return run.game->playState == Game::PLAY_WAITING; }, 20);
            key('0' + run.rightSegment());
        }
        tickUntil([&] { return run.game->playState != Game::PLAY_NEXT_QUESTION; }, 60);
    }

    // Level n from the menus: its message, then play to its end.
    bool playLevel(int n)
    {
        run.game->view->postAction(0, quorvia::GameAction::ACTION_SELECT_LEVEL + n);
        if (!tickUntil([&] { return run.topShows(L"LEVEL_MSG"); }, 20)) {
            return false;
        }
        ticks(5);
        key(KEY_SELECT);
        ticks(5);
        for (int q = 0; q < 7 && run.game->playState == Game::PLAY_WAITING; q++) {
            answerRight();
        }
        tickUntil([&] { return run.game->playState < Game::PLAY_NEXT_QUESTION; }, 60);
        return run.game->playState == Game::PLAY_LEVEL_PASSED || run.game->playState == Game::PLAY_GAME_COMPLETED;
    }

    GameRun run;
    bench::FloorFrame floor{480, 640};
    std::vector<double> tickMs;
    std::vector<double> floorMs;
};

void report(const std::vector<double>& ticks, const std::vector<double>& floors)
{
    bench::Figures t = bench::figuresOf(ticks);
    bench::Figures f = bench::figuresOf(floors);
    int over = 0;
    for (double v : ticks) {
        over += v > GameLib::framePeriod ? 1 : 0;
    }
    std::printf("%-22s %9s %9s %9s %9s\n", "", "mean", "median", "p99", "worst");
    std::printf("%-22s %6.3f ms %6.3f ms %6.3f ms %6.3f ms  (%zu ticks, %d over the %d ms period)\n", "game tick",
                t.mean, t.median, t.p99, t.worst, t.count, over, GameLib::framePeriod);
    std::printf("%-22s %6.3f ms %6.3f ms %6.3f ms %6.3f ms\n", "floor frame", f.mean, f.median, f.p99, f.worst);
    std::printf("%-22s %8.2fx %8.2fx %8.2fx %8.2fx\n", "game / floor", bench::ratio(t.mean, f.mean),
                bench::ratio(t.median, f.median), bench::ratio(t.p99, f.p99), bench::ratio(t.worst, f.worst));
}

// One whole game from the main menu; false when it did not get through.
bool playGame(TimedRun& bench)
{
    bench.run.start();
    if (!bench.run.game || !bench.run.toMainMenu()) {
        std::printf("the main menu was not reached\n");
        return false;
    }
    bench.tickMs.clear();
    bench.floorMs.clear();
    quorvia::GameLogic& logic = *bench.run.game->logic;
    logic.random = new zdr::util::ZRandom(6);
    logic.hardcore = false;
    logic.newGame();
    bench.run.game->loadProgress();
    for (int level = 0; level < quorvia::GameLogic::LEVEL_COUNT; level++) {
        if (!bench.playLevel(level)) {
            std::printf("level %d not passed (state %d)\n", level + 1, bench.run.game->playState);
            return false;
        }
        bench.ticks(2);
        bench.key(KEY_SELECT);  // the results panel closes
        bench.ticks(5);
    }
    return true;
}

}  // namespace

int main()
{
    bench::useHeadlessDrivers();
    platform::memory::keepLargeBlocksApart();  // as the program does
    if (!haveRealData()) {
        std::printf("no data set at %s (run tools/build-data.sh); nothing measured\n", realDataSet().c_str());
        return 0;
    }
    {
        TimedRun warmUp;
        if (!playGame(warmUp)) {
            return 1;
        }
        warmUp.run.stop();
    }
    TimedRun measured;
    Clock::time_point g0 = Clock::now();
    if (!playGame(measured)) {
        return 1;
    }
    std::printf("21 levels at 480x640 in %.0f ms real time, score %d\n", millisSince(g0),
                measured.run.game->finishedScore());
    report(measured.tickMs, measured.floorMs);
    measured.run.stop();
    return 0;
}
