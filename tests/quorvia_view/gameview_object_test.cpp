// The view object itself: defaults, image families, the segment hit test,
// the map picture's preparation, view modes, the splash and the loading bar.
#include "PlayFixture.h"

#include "GUIModalScreen.h"
#include "PlatformClock.h"
#include "VirtualKeyboard.h"
#include "ZTestSupport.h"

using playtest::rgb565;
namespace colour = playtest::colour;
using gamelib::GameLib;
using gamelib::ScreenCanvas;
using quorvia::GameView;
using quorvia::GameViewPtr;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZStringPtr;

namespace {

// The view here is built bare, without the play fixture, so nothing has been loaded or laid out.
// Later tests lean on these values: mapSide 0 stands for no map, and null image members for sets
// not loaded.
TEST(GameViewDefaults, MembersStartAsDocumented)
{
    GameViewPtr view = new GameView();
    EXPECT_EQ(255, view->questionBarAlpha);
    EXPECT_EQ(4, view->loadSteps);
    EXPECT_EQ(-1, view->flagIndex);
    EXPECT_EQ(1, view->markerToggle);
    EXPECT_EQ(0, view->mapSide);
    EXPECT_EQ(0, view->cellSize);
    EXPECT_EQ(0, view->resultsPrepared);
    EXPECT_TRUE(view->playImage.isNull());
    EXPECT_TRUE(view->gameImages.isNull());
    EXPECT_TRUE(view->resultsText.isNull());
    // With no play set loaded the index isn't range-checked against anything: the answer is a null
    // animation, not an exception.
    EXPECT_TRUE(view->getGameAnimation(0).isNull()) << "no play images loaded yet";
}

class ViewObject : public playtest::PlayTest {
protected:
    ViewObject() : PlayTest("gameview_object") {}

    // getSegmentAt takes no coordinates but reads the static ScreenCanvas::pointer, so the point
    // has to be written there before the call. The pointer keeps its last value afterwards.
    int segmentAt(int x, int y)
    {
        ScreenCanvas::pointer.x = x;
        ScreenCanvas::pointer.y = y;
        return view->getSegmentAt();
    }
};

TEST_F(ViewObject, ImageSetsOfTheMenusAreLoadedAndThePlayImagesLater)
{
    EXPECT_FALSE(view->menuImages.isNull());
    EXPECT_FALSE(view->tourImages.isNull());
    EXPECT_FALSE(view->markerImages.isNull());
    EXPECT_FALSE(view->markerImages2.isNull());
    EXPECT_FALSE(view->resultsText.isNull());
    EXPECT_FALSE(view->shelvesImage.isNull()) << "the level map's shelves load with the menus' sets";
    EXPECT_TRUE(view->gameImages.isNull());

    startLevel(0);
    ASSERT_FALSE(view->gameImages.isNull());
    // Index 35 is the last one of a loaded set and 36 the first past its end. Once the set exists
    // a bad index throws, while without a set even index 0 just gives null.
    EXPECT_FALSE(view->getGameAnimation(35).isNull());
    EXPECT_ZTHROW(view->getGameAnimation(36), ZExceptionBase::ArrayIndexOutOfBoundsException);

    // Releasing also puts mapSide back to 0, so the view counts as having no map until
    // prepareMapImage lays the square out again.
    view->releasePlayImages();
    EXPECT_TRUE(view->playImage.isNull());
    EXPECT_TRUE(view->playBackground.isNull());
    EXPECT_TRUE(view->gameImages.isNull());
    EXPECT_EQ(0, view->mapSide);
    EXPECT_TRUE(view->getGameAnimation(0).isNull());
    EXPECT_FALSE(view->menuImages.isNull()) << "the permanent sets stay";

    // the next map lays the square out again
    view->prepareMapImage();
    EXPECT_EQ(playtest::MAP_SIDE, view->mapSide);
}

TEST_F(ViewObject, LevelMapImagesAreDroppedBeforeALevel)
{
    // The picture is held twice, by the view's member and by the widget's icon part. Both must be
    // let go, because a part left in the widget would still refer to the picture during the level.
    view->shelvesImage = GameLib::openImage(ZStringPtr(L"img/back"));
    view->levelMapBackground = new gamelib::GUIWidget(6);
    view->levelMapBackground->addPicturePart(gamelib::GUIWidget::PART_ICON, view->shelvesImage, 0, 0);
    view->releaseLevelMapImages();
    EXPECT_TRUE(view->shelvesImage.isNull());
    EXPECT_TRUE(view->levelMapBackground->getPart(gamelib::GUIWidget::PART_ICON).isNull());

    // before any level map was built there is no widget to clear
    view->levelMapBackground = nullptr;
    // There is no expectation after this call: the test passes if the null widget is tolerated.
    view->releaseLevelMapImages();
}

// Without a map there is no cell size to measure by, so each x tried, including 0, must give 0 and
// cellSize must stay 0.
TEST_F(ViewObject, SegmentHitTestWithoutAMapIsNoSegment)
{
    ASSERT_EQ(0, view->mapSide);
    for (int x : {0, 7, 100, 239}) {
        EXPECT_EQ(0, segmentAt(x, 100)) << x;
    }
    EXPECT_EQ(0, view->cellSize);
}

TEST_F(ViewObject, SegmentHitTestOnTheMapSquare)
{
    startLevel(0);
    const int x0 = view->mapX;
    const int y0 = view->mapY;
    // The square is 225 pixels wide with cells of 75, numbered by row from 1: row * 3 + column +
    // 1. Offset (100, 100) lies in row 1, column 1, which gives 5, and (224, 224) gives 9, while
    // 225 is already outside. Offset (-74, -74) matters because -74 / 75 truncates to 0 in C++, so
    // a test on the quotient alone would take it for segment 1.
    struct Case {
        int x;
        int y;
        int segment;
    } cases[] = {{x0, y0, 1},           {x0 + 74, y0 + 74, 1},   {x0 + 75, y0, 2},        {x0 + 150, y0, 3},
                 {x0, y0 + 75, 4},      {x0 + 100, y0 + 100, 5}, {x0, y0 + 150, 7},       {x0 + 224, y0 + 224, 9},
                 {x0 + 225, y0 + 10, 0}, {x0 + 10, y0 + 225, 0}, {x0 - 1, y0 + 10, 0},    {x0 + 10, y0 - 1, 0},
                 {x0 - 74, y0 - 74, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.segment, segmentAt(c.x, c.y)) << c.x << "," << c.y;
    }
    EXPECT_EQ(75, view->cellSize);
}

TEST_F(ViewObject, MissingMapPictureKeepsThePreviousContents)
{
    // The logic is started directly, not through the fixture's startLevel, so that the first
    // preparation this view makes is the one with the missing map 99.
    logic->newGame();
    logic->startLevel(0);
    logic->mapNumber = 99;
    view->prepareMapImage();
    ASSERT_FALSE(view->playImage.isNull());
    EXPECT_EQ(0, view->mapSide);
    EXPECT_EQ(0xFFFF, view->playImage->getSurface()->pixel(120, 160)) << "the white image of a first preparation";

    // A good map goes first this time. The failed preparation after it must leave those pixels
    // alone and not whiten the image again.
    logic->mapNumber = 1;
    view->prepareMapImage();
    logic->mapNumber = 99;
    view->prepareMapImage();
    EXPECT_EQ(rgb565(colour::LAND), view->playImage->getSurface()->pixel(60, 60)) << "the previous map stays";
}

TEST_F(ViewObject, ViewModesPaintPlayKeyboardOrNothing)
{
    startLevel(0);
    view->paint(g, GameView::VIEW_PLAY, 0);
    EXPECT_EQ(rgb565(colour::BAR), pixel(3, 318));

    g->setColor(0x123456);
    g->fillRect(0, 0, 240, 320);
    // The colour is read back from the surface, so the comparison doesn't depend on how 0x123456
    // is rounded to 16 bits.
    std::uint16_t filled = pixel(5, 5);
    view->paint(g, 7, 0);
    EXPECT_EQ(filled, pixel(5, 5)) << "a view mode without a row paints nothing";
    EXPECT_EQ(filled, pixel(120, 318));

    // menu mode: the GUI engine's screens, drawn on the screen canvas's graphics
    ScreenCanvas::graphics = g;
    gamelib::GUIWidgetPtr menu = new gamelib::GUIModalScreen(-1);
    menu->addRectPart(gamelib::GUIWidget::PART_BACKGROUND, 0x00FC00, -1, 0, 0);
    // The engine is a single shared instance, and paint is given only the mode, so the screen to
    // draw has to be on the engine's stack beforehand.
    gamelib::GUIEngine::getInstance()->pushScreen(menu);
    view->paint(g, GameView::VIEW_MENU, 0);
    // The static is cleared before the check, so it can't keep pointing at this test's graphics
    // after the test ends.
    ScreenCanvas::graphics = nullptr;
    EXPECT_EQ(rgb565(0x00FC00), pixel(120, 160));

    gamelib::VirtualKeyboardPtr keyboard = new gamelib::VirtualKeyboard();
    keyboard->init(ZStringPtr(L"AB"));
    view->setVirtualKeyboard(keyboard);
    view->paint(g, GameView::VIEW_NAME_ENTRY, 0);
    savePng("gameview_name_entry_240x320");
    EXPECT_EQ(rgb565(colour::BACK_MENU), pixel(120, view->mapY - 3)) << "the keyboard over playImage";
}

// The splash and loading bar draw on the screen canvas of a headless host.
class SplashScreen : public playtest::PlayTest {
protected:
    SplashScreen() : PlayTest("gameview_splash") {}

    void SetUp() override
    {
        PlayTest::SetUp();
        host.reset(new apptest::HostStandIn(240, 320));
        ScreenCanvas::instance = new ScreenCanvas();
    }
    // The canvas and its graphics are statics, so they are cleared before the host is destroyed
    // and before the base fixture is torn down. Otherwise they would carry over into the next
    // test.
    void TearDown() override
    {
        ScreenCanvas::instance = nullptr;
        ScreenCanvas::graphics = nullptr;
        host.reset();
        PlayTest::TearDown();
    }

    const platform::display::Surface* canvas() const { return ScreenCanvas::instance->getSurface(); }

    // The outline has another colour, so counting the fill colour along a row inside the bar gives
    // the width drawn so far.
    int filledInRow(int y) const
    {
        int n = 0;
        for (int x = 0; x < 240; x++) {
            n += canvas()->pixel(x, y) == rgb565(0xDC3B05) ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<apptest::HostStandIn> host;
};

TEST_F(SplashScreen, LoadingBarGrowsByOneStepPerCallUpToItsWidth)
{
    // Six steps over a bar of 210 pixels make 210 / 6 = 35 pixels a step.
    view->loadSteps = 6;
    // 320 >> 5 is 10, so the outline's top is at y 310 and the row read is 312, inside the bar.
    const int row = 320 - (320 >> 5) + 2;
    std::vector<int> widths;
    for (int call = 0; call < 9; call++) {
        view->stepLoadingBar();
        widths.push_back(filledInRow(row));
    }
    // m = 15, B = 210, step 35: 15, 50, 85, 120, 155, 190, then 210, whose
    // last column lies under the outline's right side
    std::vector<int> steps;
    for (size_t i = 1; i < widths.size(); i++) {
        // Growth is compared instead of absolute widths, so a pixel hidden by the outline at the
        // left end doesn't upset each value.
        steps.push_back(widths[i] - widths[i - 1]);
    }
    EXPECT_EQ((std::vector<int>{35, 35, 35, 35, 35, 19, 0, 0}), steps);
    EXPECT_NEAR(15, widths[0], 1);
    // The progress counter isn't clamped: after nine calls it stands at 315, although the drawn
    // bar stopped at 210.
    EXPECT_EQ(9 * 35, view->loadProgress);
    // the outline in white around the bar
    EXPECT_EQ(0xFFFF, canvas()->pixel(15, 320 - (320 >> 5)));
    EXPECT_EQ(0xFFFF, canvas()->pixel(225, row));
}

TEST_F(SplashScreen, SplashIsCentredAndLastsHalfASecond)
{
    apptest::TestClock clock(5000, 40);
    view->showSplash();
    EXPECT_GE(apptest::TestClock::time - 5000, 500);
    EXPECT_EQ(rgb565(0x00C0C0), canvas()->pixel(120, 160));
    // These two points straddle the upper left corner. A picture of about 100 by 50 pixels centred
    // on (120, 160) begins near (70, 135), so (71, 136) is inside it and (69, 134) outside.
    EXPECT_EQ(rgb565(0x00C0C0), canvas()->pixel(71, 136));
    EXPECT_NE(rgb565(0x00C0C0), canvas()->pixel(69, 134));
    EXPECT_GT(filledInRow(320 - (320 >> 5) + 2), 0) << "the first loading-bar step";
}

class MissingSplash : public playtest::PlayTest {
protected:
    MissingSplash() : PlayTest("gameview_no_splash", playtest::optionsWith(&playtest::Options::splash, false)) {}
};

TEST_F(MissingSplash, SplashWaitsEvenWithoutItsPicture)
{
    apptest::TestClock clock(5000, 40);
    view->showSplash();
    EXPECT_GE(apptest::TestClock::time - 5000, 500);
    // The wait doesn't depend on the picture, but the first bar step does.
    EXPECT_EQ(0, view->loadProgress) << "no bar drawn without the picture";
}

}  // namespace
