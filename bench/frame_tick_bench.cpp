// One frame tick of the game library at 480 x 640: the game's paint draws a
// full-screen image-set animation and a screen of bitmap-font text, then the
// canvas is flushed to the display kit and presented. Each tick is followed
// by one frame of the floor (upload and present of a 480 x 640 texture),
// interleaved, after 10 ticks of warm-up. Prints the time per tick beside
// the floor's, and its share of the 42 ms frame period. Runs headless
// (SDL's dummy drivers, set here).
#include "GameFixture.h"
#include "FloorFrame.h"

#include "GameInterface.h"
#include "GameLib.h"
#include "ImageManager.h"
#include "PlatformClock.h"
#include "PlatformDisplay.h"
#include "PlatformFs.h"
#include "ScreenCanvas.h"
#include "ZDisplay.h"
#include "ZGraphics.h"
#include "ZMIDlet.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace zdr::lang;
using gamelib::GameLib;
using gamelib::ImageManager;
using gamelib::ImageManagerPtr;
using gamelib::ScreenCanvas;

namespace {

const int W = 480;
const int H = 640;
const int FRAMES = 4;

// Simulated milliseconds, moved by each reading and by the tick loop in main. The durations
// reported come from steady_clock instead, so stepping this value does not distort them.
std::int64_t benchTime = 0;
std::int64_t readClock()
{
    // each reading moves on, so the start-up screens pass at once
    benchTime += 50;
    return benchTime;
}

// Held at file scope because the game object is made by a factory function; init fills it and
// destroy lets it go.
ImageManagerPtr sprites;
int frame = 0;
// Never reset, so it also counts paints made during start-up and the warm-up ticks.
int paints = 0;

class BenchGame : public gamelib::GameInterface {
public:
    bool init() override
    {
        sprites = new ImageManager();
        // The name has to match the bench.png and bench.bin that writeResources packs.
        sprites->load(ZStringPtr(L"/bench"));
        return true;
    }
    void destroy() override { sprites = nullptr; }
    // Runs 0, 1, 2, 3, 0, which keeps the index within the frames written to bench.bin.
    void update() override { frame = (frame + 1) % FRAMES; }
    void paint(zdr::microedition::lcdui::ZGraphicsPtr g) override
    {
        paints++;
        sprites->drawAnimation(g, 0, 0, 0, frame, 0, false, 255);
        ZStringPtr line(L"THE QUICK BROWN FOX JUMPS OVER 0123456789");
        int fh = ScreenCanvas::getFontHeight();
        // Whole lines only, so the count equals the H / font height printed at the end: a height
        // of 20 gives 32 lines, the last at y 620. The height must be above zero or the loop would
        // not end.
        for (int y = 0; y + fh <= H; y += fh) {
            ScreenCanvas::drawString(g, line, 4, y, 0, 255);
        }
    }
    void pause(bool) override {}
};

gamelib::GameInterfacePtr makeBenchGame()
{
    return gamelib::GameInterfacePtr(new BenchGame());
}

// Writes the loose files that main then packs into game.dat, so it has to run before the archive
// is made.
void writeResources(const std::string& res)
{
    fixture::writeText(res + "/480x640.dat", "PATH=\r\n");
    std::vector<fixture::Glyph> glyphs;
    const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (size_t i = 0; i < chars.size(); i++) {
        // A different colour per glyph without a carry between bytes: the last one, i = 35, gives
        // 0xAC8966FF, and the low byte stays 0xFF throughout.
        std::uint32_t colour = 0x202020FF + std::uint32_t(i) * 0x04030200;
        glyphs.push_back({chars.substr(i, 1), 9, colour});
    }
    // Every font the canvas names gets a page with the same glyphs, under its name less the first
    // character.
    for (const char* name : ScreenCanvas::fontNames) {
        fixture::writeFontPage(res, std::string(name).substr(1), 0, 14, 1, glyphs);
    }
    // the atlas: four full-screen pictures side by side, each a gradient
    fixture::Picture atlas(W * FRAMES, H);
    for (int f = 0; f < FRAMES; f++) {
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) {
                // The shift of 60 per frame makes the pictures differ: red at the left edge is 0,
                // 60, 120 and 180.
                std::uint32_t r = std::uint32_t((x + f * 60) & 0xFF);
                std::uint32_t g = std::uint32_t(y & 0xFF);
                atlas.set(f * W + x, y, (r << 24) | (g << 16) | (0x80u << 8) | 0xFF);
            }
        }
    }
    fixture::writePng(res + "/bench.png", atlas);
    // The order and width of these writes are the file's format, so they must agree with what
    // ImageManager::load reads. The atlas rectangles come first, frame 2 being 960, 0, 480, 640;
    // the records after them differ only in f.
    fixture::Bytes b;
    b.i16(FRAMES);
    for (int f = 0; f < FRAMES; f++) {
        b.i16(f * W).i16(0).i16(W).i16(H);
    }
    b.i16(1);
    b.i16(FRAMES);
    for (int f = 0; f < FRAMES; f++) {
        b.i16(1).i16(0).i16(0).i16(f).u8(0);
    }
    b.u8(0);
    fixture::writeFile(res + "/bench.bin", b.data);
}

}  // namespace

int main(int argc, char** argv)
{
    int ticks = argc > 1 ? std::atoi(argv[1]) : 300;
    bench::useHeadlessDrivers();

    // The process id keeps simultaneous runs in separate folders, and a leftover folder of the
    // same name is removed first.
    std::string dir = "/tmp/quorvia_frame_bench_" + std::to_string(getpid());
    sevenzip::removeTree(dir);
    writeResources(dir + "/res");
    if (!sevenzip::makeArchive(dir + "/game.dat", dir + "/res", {"."}, {})) {
        std::fprintf(stderr, "7-Zip is needed to pack the bench archive\n");
        return 1;
    }
    // Folder and clock source are set before the library starts, so that start-up already uses the
    // bench archive and the stepped clock.
    platform::fs::setApplicationFolder(dir);
    platform::clock::setMillisSource(&readClock);

    platform::display::DisplayParams params;
    params.width = W;
    params.height = H;
    std::unique_ptr<platform::display::Display> kit(platform::display::Display::create(nullptr, params));
    if (!kit) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    zdr::microedition::midlet::ZMIDletPtr app = gamelib::createMIDlet();
    // Receives a plain pointer while kit keeps ownership, so kit has to outlive this object.
    zdr::microedition::lcdui::ZDisplayPtr display = new zdr::microedition::lcdui::ZDisplay(kit.get());
    // Must come before startApp, so that the library makes BenchGame when it starts.
    GameLib::setGameFactory(&makeBenchGame);
    app->startApp();
    if (!app->running) {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }

    bench::FloorFrame floor(W, H);
    std::vector<double> times, floors;
    // Negative rounds are the warm-up and are not recorded. With a period of 42 the clock first
    // moves by -8, then the next reading adds its 50, so that reading lies exactly one period
    // after the last one.
    for (int i = -10; i < ticks; i++) {
        // every tick is due, and the previous one counts as quick
        benchTime += GameLib::framePeriod - 50;
        GameLib::frameTiming.lastTickDuration = 0;
        auto start = std::chrono::steady_clock::now();
        app->tick();
        double took = bench::millisSince(start);
        // Measured right after each tick, so that both lists see the same changes in machine load.
        double floorTook = floor.present();
        if (i >= 0) {
            times.push_back(took);
            floors.push_back(floorTook);
        }
    }
    bench::Figures t = bench::figuresOf(times);
    bench::Figures f = bench::figuresOf(floors);
    std::printf("frame tick at %dx%d, full-screen animation + %d text lines, %d ticks (%d painted)\n", W, H,
                H / ScreenCanvas::getFontHeight(), ticks, paints);
    std::printf("  %-12s mean %.3f ms, median %.3f ms, max %.3f ms\n", "tick", t.mean, t.median, t.worst);
    std::printf("  %-12s mean %.3f ms, median %.3f ms, max %.3f ms\n", "floor frame", f.mean, f.median, f.worst);
    // The share sets the mean against the period: 2.1 ms of 42 ms would print 5.0 %.
    std::printf("  tick / floor: mean %.2fx, median %.2fx; share of the %d ms period: mean %.1f %%\n",
                bench::ratio(t.mean, f.mean), bench::ratio(t.median, f.median), GameLib::framePeriod,
                100.0 * t.mean / GameLib::framePeriod);

    // Teardown runs from the game outwards: the app is destroyed and its references dropped, then
    // the display, and only then the kit whose pointer the display was given. The clock source and
    // folder are put back last, once nothing of the game is left to use them.
    app->destroyApp(true);
    zdr::microedition::midlet::ZMIDlet::releaseCurrentMIDlet();
    display->setCurrent(zdr::microedition::lcdui::ZDisplayablePtr());
    app->display = nullptr;
    app = nullptr;
    display = nullptr;
    kit.reset();
    platform::clock::setMillisSource(nullptr);
    platform::fs::setApplicationFolder("");
    sevenzip::removeTree(dir);
    return 0;
}
