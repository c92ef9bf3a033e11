// The main menu and the level map on the built data set, painted frame after
// frame as the game paints them, compared pixel for pixel with the pictures
// recorded when the painting was known to be right: a faster paint must draw
// the same. When a look changes on purpose (the data set's pictures or the
// screens' layout), the failure prints the new checksums to record here.
#include "MenusFixture.h"

#include <cstdint>
#include <functional>
#include <string>

using namespace menutest;

namespace {

struct Recorded {
    int width;
    int height;
    // FNV-1a of the screen's pixels, row by row, on three painted frames of
    // the main menu and of the level map (whose focus frame is animated)
    std::uint64_t menu[3];
    std::uint64_t levelMap[3];
};

std::uint64_t checksum(const platform::display::Surface* s)
{
    std::uint64_t h = 14695981039346656037ull;
    for (int y = 0; y < s->height(); y++) {
        const std::uint16_t* row = s->row(y);
        for (int x = 0; x < s->width(); x++) {
            h = (h ^ (row[x] & 0xFF)) * 1099511628211ull;
            h = (h ^ (row[x] >> 8)) * 1099511628211ull;
        }
    }
    return h;
}

class MenuPixels : public ::testing::TestWithParam<Recorded>, public MenuView {
protected:
    void SetUp() override
    {
        if (!openRealData(GetParam().width, GetParam().height)) {
            GTEST_SKIP() << "no data set in " << QUORVIA_GAME_DIR << " (tools/build-data.sh makes it)";
        }
    }
    void TearDown() override { close(); }
};

TEST_P(MenuPixels, FramesAreAsRecorded)
{
    const Recorded& r = GetParam();
    struct Shown {
        const char* name;
        const std::uint64_t* recorded;
        std::function<void()> open;
    };
    const Shown screens[] = {
        {"main_menu", r.menu, [this] { show(view->buildMainMenu(false)); }},
        {"level_map", r.levelMap,
         [this] {
             GUIEngine::getInstance()->popAllScreens();
             view->mainMenuScreen = view->buildMainMenu(false);
             view->showLevelMap();
             drain();
             view->refreshLevelMap();
             paint();
         }},
    };
    GUIEnginePtr engine = GUIEngine::getInstance();
    for (const Shown& s : screens) {
        s.open();
        for (int frame = 0; frame < 3; frame++) {
            if (frame > 0) {
                clockNow() += 42;
                engine->update();
                drain();
                paint();
            }
            std::uint64_t now = checksum(image->getSurface());
            EXPECT_EQ(now, s.recorded[frame])
                << s.name << " frame " << frame << " at " << r.width << "x" << r.height << ": 0x" << std::hex << now
                << " (" << savePng(std::string(s.name) + "_frame" + std::to_string(frame)) << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuPixels,
                         ::testing::Values(Recorded{240, 320, {0x3cf73b743fb75a1cull, 0x3cf73b743fb75a1cull, 0x3cf73b743fb75a1cull},
                                                    {0x578553f8f328f681ull, 0x761e88916aeae145ull, 0xe4b4fea47c971dc9ull}},
                                           Recorded{480, 640, {0xe11b3089b77567b9ull, 0xe11b3089b77567b9ull, 0xe11b3089b77567b9ull},
                                                    {0xc938a2ac4e582f13ull, 0x0b6a1383c22ff2c7ull, 0x4e7ecdd28477de43ull}}),
                         [](const ::testing::TestParamInfo<Recorded>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
