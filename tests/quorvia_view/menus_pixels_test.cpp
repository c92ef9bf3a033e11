// The main menu and the level map on the built data set, painted frame after
// frame as the game paints them, once with the tiling that draws only the
// tiles reaching into the clip and once with every tile drawn: each frame
// shows the same pixels both ways, whatever the data set's pictures are.
#include "MenusFixture.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace menutest;

namespace {

struct Size {
    int width;
    int height;
};

using Frame = std::vector<std::uint16_t>;

Frame pixelsOf(const platform::display::Surface* s)
{
    Frame out;
    for (int y = 0; y < s->height(); y++) {
        const std::uint16_t* row = s->row(y);
        out.insert(out.end(), row, row + s->width());
    }
    return out;
}

class MenuPixels : public ::testing::TestWithParam<Size>, public MenuView {
protected:
    static constexpr int FRAMES = 3;

    void SetUp() override
    {
        if (!openRealData(GetParam().width, GetParam().height)) {
            GTEST_SKIP() << "no data set in " << QUORVIA_GAME_DIR << " (tools/build-data.sh makes it)";
        }
        close();
    }

    void TearDown() override { gamelib::GUIAnimation::setTilesClipped(true); }

    void showLevelMap()
    {
        GUIEngine::getInstance()->popAllScreens();
        view->mainMenuScreen = view->buildMainMenu(false);
        view->showLevelMap();
        drain();
        view->refreshLevelMap();
        paint();
    }

    // The frames of a screen opened on a fresh view, as the game paints them
    // (the level map's focus frame is animated).
    std::vector<Frame> paintFrames(const std::function<void()>& open, bool tilesClipped)
    {
        gamelib::GUIAnimation::setTilesClipped(tilesClipped);
        std::vector<Frame> frames;
        if (!openRealData(GetParam().width, GetParam().height)) {
            return frames;
        }
        open();
        GUIEnginePtr engine = GUIEngine::getInstance();
        for (int frame = 0; frame < FRAMES; frame++) {
            if (frame > 0) {
                clockNow() += 42;
                engine->update();
                drain();
                paint();
            }
            frames.push_back(pixelsOf(image->getSurface()));
        }
        close();
        return frames;
    }
};

TEST_P(MenuPixels, ClippedTilingShowsWhatEveryTileShows)
{
    const Size size = GetParam();
    const struct {
        const char* name;
        std::function<void()> open;
    } screens[] = {
        {"main menu", [this] { show(view->buildMainMenu(false)); }},
        {"level map", [this] { showLevelMap(); }},
        {"level map scrolling to its last tour",
         [this] {
             showLevelMap();
             view->levelMapBackground->getParent()->scrollToRight();
         }},
    };
    for (const auto& screen : screens) {
        std::vector<Frame> clipped = paintFrames(screen.open, true);
        std::vector<Frame> everyTile = paintFrames(screen.open, false);
        ASSERT_EQ(std::size_t(FRAMES), clipped.size());
        ASSERT_EQ(std::size_t(FRAMES), everyTile.size());
        for (int frame = 0; frame < FRAMES; frame++) {
            int differing = 0;
            int first = -1;
            for (std::size_t i = 0; i < clipped[frame].size(); i++) {
                if (clipped[frame][i] != everyTile[frame][i]) {
                    differing++;
                    first = first < 0 ? int(i) : first;
                }
            }
            EXPECT_EQ(0, differing) << screen.name << " frame " << frame << " at " << size.width << "x"
                                    << size.height << ": first at (" << first % size.width << ", "
                                    << first / size.width << ")";
        }
        std::set<std::uint16_t> colours(clipped[0].begin(), clipped[0].end());
        EXPECT_GT(colours.size(), 2u) << screen.name << " was painted";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuPixels, ::testing::Values(Size{240, 320}, Size{480, 640}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
