// A whole simulated game of 21 levels on the real data set at 480 x 640,
// painted every tick: the real time of each frame tick (input, update and
// paint) against the 42 ms period, and the real time of the start-up from
// GameLib's startApp to the first screen. Input goes through the canvas as
// in play: a tap on the right segment, then the digit of the sub-segment.
// Runs headless with a stepped clock; prints the figures, asserts nothing.
#include "FlowFixture.h"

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
    std::vector<double> tickMs;
};

void report(std::vector<double> ms)
{
    if (ms.empty()) {
        return;
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    int over = 0;
    for (double v : ms) {
        sum += v;
        over += v > GameLib::framePeriod ? 1 : 0;
    }
    auto at = [&](double p) { return ms[std::min(ms.size() - 1, size_t(p * double(ms.size())))]; };
    std::printf("frame ticks: %zu, mean %.3f ms, median %.3f ms, p99 %.3f ms, max %.3f ms (period %d ms, %d over)\n",
                ms.size(), sum / double(ms.size()), at(0.5), at(0.99), ms.back(), GameLib::framePeriod, over);
}

}  // namespace

int main()
{
    if (!haveRealData()) {
        std::printf("no data set at %s (run tools/build-data.sh); nothing measured\n", realDataSet().c_str());
        return 0;
    }
    TimedRun bench;
    Clock::time_point t0 = Clock::now();
    bench.run.start();
    std::printf("start-up to the first screen: %.1f ms real time (start-up waits shortened)\n", millisSince(t0));
    if (!bench.run.game || !bench.run.toMainMenu()) {
        std::printf("the main menu was not reached\n");
        return 1;
    }
    bench.tickMs.clear();
    quorvia::GameLogic& logic = *bench.run.game->logic;
    logic.random = new zdr::util::ZRandom(6);
    logic.hardcore = false;
    logic.newGame();
    bench.run.game->loadProgress();

    int passed = 0;
    Clock::time_point g0 = Clock::now();
    for (int level = 0; level < quorvia::GameLogic::LEVEL_COUNT; level++) {
        if (!bench.playLevel(level)) {
            std::printf("level %d not passed (state %d)\n", level + 1, bench.run.game->playState);
            break;
        }
        passed++;
        bench.ticks(2);
        bench.key(KEY_SELECT);  // the results panel closes
        bench.ticks(5);
    }
    std::printf("levels passed: %d of %d in %.0f ms real time, score %d\n", passed, quorvia::GameLogic::LEVEL_COUNT,
                millisSince(g0), bench.run.game->finishedScore());
    report(bench.tickMs);
    bench.run.stop();
    return 0;
}
