/*
 * Starts the whole game on a test clock and a program folder, then inspects what start-up left
 * behind. Building a GameRun performs the start, so a stored language must be in the folder before
 * that, and the checks can follow without a tick. The tests cover the language question, the
 * controller's initial state and its links to toolkit and view, unusable language files, the first
 * painted frame and the release at the end. Much of the state sits in static objects such as
 * StringManager::global and GUIEngine, so runs follow one another and do not overlap.
 */
#include "GameRunFixture.h"

#include "ImageFont.h"
#include "ZImage.h"
#include "ZString.h"

using namespace zdr::lang;
using apptest::TestClock;
using gamelib::GUIEngine;
using gamelib::GameLib;
using gamelib::ScreenCanvas;
using gamelib::StringManager;
using gametest::GameRun;
using gametest::ProgramFolder;
using quorvia::Game;

namespace {

// A null string turns into visible text, so a comparison fails with a readable message instead of
// a crash.
std::string utf8(ZStringPtr s)
{
    return s.isNull() ? std::string("(null)") : s->toUtf8();
}

std::string bigEndian(int v)
{
    std::string b(4, '\0');
    // The highest byte comes first: 1 gives 0, 0, 0, 1, and -2 gives 255, 255, 255, 254.
    for (int i = 0; i < 4; i++) {
        b[i] = char((unsigned(v) >> (24 - 8 * i)) & 0xFF);
    }
    return b;
}

// The real data set lists two languages, "en" and "de".
class StartupTest : public ::testing::Test {
protected:
    // Clock and folder are members, so they exist before a test body builds its GameRun and
    // outlive it.
    TestClock clock{500000, 0};
    ProgramFolder folder{"startup"};
};

}  // namespace

TEST_F(StartupTest, FirstStartAsksForTheLanguageAndLoadsTheFirstMeanwhile)
{
    SKIP_WITHOUT_GAME_DAT();
    GameRun run;
    Game* game = run.game;
    ASSERT_NE(nullptr, game);

    EXPECT_EQ(1, game->askLanguage);
    ASSERT_EQ(2, game->languageIds->length);
    EXPECT_EQ("en", utf8(game->languageIds->get(0)));
    EXPECT_EQ("de", utf8(game->languageIds->get(1)));
    // Index 0 is already in force while the question is open, so the list itself can be shown with
    // loaded texts.
    EXPECT_EQ(0, GUIEngine::getInstance()->languageIndex);
    // the first language's texts, and its own link addresses
    EXPECT_TRUE(StringManager::global->containsKey(ZStringPtr(L"ENABLE_SOUND")));
    EXPECT_TRUE(game->urls->containsKey(ZStringPtr(L"VENDOR_URL")));

    // the language list alone, no sound question yet
    EXPECT_EQ(1, gametest::screenCount());
    EXPECT_FALSE(gametest::showsTextKey(gametest::topScreen().get(), L"ENABLE_SOUND"));
    // the choice is not written back at start-up
    EXPECT_NE(0, ::access(folder.languageFile().c_str(), F_OK));
}

TEST_F(StartupTest, StartupSetsTheControllerUp)
{
    SKIP_WITHOUT_GAME_DAT();
    GameRun run;
    Game* game = run.game;
    ASSERT_NE(nullptr, game);

    EXPECT_EQ(Game::MODE_MENU, game->mode);
    EXPECT_EQ(0, game->playState);
    EXPECT_EQ(27, game->gameId);
    // the logo's 2 s, then the splash's 500 ms
    EXPECT_GE(TestClock::time - run.startedAt, 2500);
    // The state change was stamped before the splash's wait, so at least those 500 ms have passed
    // since.
    EXPECT_LE(game->stateChangeTime, TestClock::time - 500);
    EXPECT_EQ(8, game->fadeStep);
    EXPECT_EQ(0, game->resumeMusic);
    EXPECT_EQ(0, game->requestPending);

    // sound stays off until the question is answered; default volumes
    ASSERT_FALSE(game->soundManager.isNull());
    EXPECT_FALSE(game->soundManager->enabled);
    EXPECT_EQ(30, game->soundManager->soundVolume);
    EXPECT_EQ(20, game->soundManager->musicVolume);
    // The table must have one entry per sound number before the single entries below are looked up
    // by index.
    ASSERT_EQ(Game::SOUND_COUNT, game->soundManager->infos->length);
    EXPECT_TRUE(game->soundManager->infos->get(0)->fileName.isNull());
    EXPECT_TRUE(game->soundManager->infos->get(1)->fileName.isNull());
    EXPECT_EQ(3, game->soundManager->infos->get(1)->group);
    EXPECT_EQ(0, game->soundManager->infos->get(6)->group);
    EXPECT_EQ(1, game->soundManager->infos->get(14)->group);
    EXPECT_EQ(1, game->soundManager->infos->get(16)->kind);
    EXPECT_EQ(0, game->soundManager->infos->get(11)->kind);

    // hiscore tables, key mapping installed as canvas map 1
    EXPECT_EQ("qvhs", utf8(game->hiscores->storeName));
    EXPECT_EQ("qvhsHardcore", utf8(game->hardcoreHiscores->storeName));
    EXPECT_EQ("zennik_2", utf8(game->hardcoreHiscores->tableId));
    EXPECT_FALSE(game->controls.isNull());
    // Installing the mapping does not select it: the menu still runs on map 0.
    EXPECT_EQ(0, ScreenCanvas::instance->getCurrentKeyMap());

    // named resources of the toolkit
    GUIEngine* engine = GUIEngine::getInstance().get();
    EXPECT_EQ("v1.0", utf8(zcast<ZString>(engine->getResource(ZStringPtr(L"%VERSION%")))));
    std::string vendor = utf8(zcast<ZString>(engine->getResource(ZStringPtr(L"%VENDOR_URL%"))));
    // Position 0 means that the text begins with the font tag; the address may follow anywhere
    // after it.
    EXPECT_EQ(0u, vendor.find("<FONT FACE=%FONT_MENU_RED%>")) << vendor;
    EXPECT_NE(std::string::npos, vendor.find(utf8(game->urls->get(ZStringPtr(L"VENDOR_URL")))));
    const struct {
        const wchar_t* name;
        int font;
    } fonts[] = {{L"%FONT_MENU%", 0}, {L"%FONT_MENU_RED%", 4}, {L"%FONT_SCORE%", 3},
                 {L"%FONT_MENU_WHITE%", 5}, {L"%FONT_GAME_WHITE%", 2}};
    for (const auto& f : fonts) {
        // Compares pointers, so the named resource has to be the very font object in the canvas's
        // table and not an equal copy. The casts bring both sides to one pointer type.
        EXPECT_EQ(static_cast<ZObject*>(ScreenCanvas::fonts->get(f.font).get()), engine->getResource(ZStringPtr(f.name)).get())
            << ZStringPtr(f.name)->toUtf8();
    }
    EXPECT_FALSE(zcast<zdr::microedition::lcdui::ZImage>(engine->getResource(ZStringPtr(L"%LOGO%"))).isNull());
    EXPECT_EQ(StringManager::global.get(), engine->getStringManager().get());
    EXPECT_EQ(game->soundManager.get(), engine->getSoundManager().get());

    // the rules' data and the view's wiring
    EXPECT_FALSE(game->logic->tours.isNull());
    // Logic and link addresses are shared objects: the view must see later changes made through
    // the controller.
    EXPECT_EQ(game->logic.get(), game->view->logic.get());
    EXPECT_EQ(game->urls.get(), game->view->urls.get());
    EXPECT_FALSE(game->view->menuImages.isNull());
    // six bar steps after the splash's own
    EXPECT_EQ(6, game->view->loadSteps);
    int m = 240 >> 4;
    // For the 240 pixel screen m is 15, a step is (240 - 30) / 6 = 35 and seven steps make 245.
    // The division drops fractions, so the step has to be rounded before it is multiplied.
    EXPECT_EQ(7 * ((240 - 2 * m) / 6), game->view->loadProgress);
}

TEST_F(StartupTest, StoredLanguageSkipsTheList)
{
    SKIP_WITHOUT_GAME_DAT();
    // Must be written before the GameRun, which reads it while starting; index 1 is "de".
    gametest::writeFile(folder.languageFile(), bigEndian(1));
    GameRun run;
    Game* game = run.game;
    ASSERT_NE(nullptr, game);

    EXPECT_EQ(0, game->askLanguage);
    EXPECT_EQ(1, GUIEngine::getInstance()->languageIndex);
    // The expected texts come from a separate manager that loads the German files directly, so the
    // test needs no copy of them and does not rely on the index alone.
    gamelib::StringManagerPtr german = new StringManager();
    german->load(ZStringPtr(L"res_de.dat"), true, true);
    EXPECT_EQ(utf8(german->get(ZStringPtr(L"ENABLE_SOUND"))),
              utf8(StringManager::global->get(ZStringPtr(L"ENABLE_SOUND"))));
    gamelib::StringManagerPtr germanUrls = new StringManager();
    germanUrls->load(ZStringPtr(L"/url_de.dat"), true, true);
    EXPECT_EQ(utf8(germanUrls->get(ZStringPtr(L"VENDOR_URL"))), utf8(game->urls->get(ZStringPtr(L"VENDOR_URL"))));

    // the sound question over the main menu
    EXPECT_TRUE(gametest::showsTextKey(gametest::topScreen().get(), L"ENABLE_SOUND"));
    EXPECT_FALSE(game->view->mainMenuScreen.isNull());
}

// A stored index the lists do not have, or a file that is not a whole int.
TEST_F(StartupTest, UnusableLanguageFiles)
{
    SKIP_WITHOUT_GAME_DAT();
    const struct {
        // Holds raw bytes, zeros included; the short case passes its length of 3, because a plain
        // literal would end at the first zero.
        std::string bytes;
        int askLanguage;
    } cases[] = {
        {bigEndian(5), 0},           // beyond the list: the first language, no list
        {std::string("\0\0\1", 3), 1},  // short: as if none was stored
        {bigEndian(-2), 1},          // negative: none
    };
    for (const auto& c : cases) {
        gametest::writeFile(folder.languageFile(), c.bytes);
        // Each run ends with its pass of the loop, before the next case overwrites the file.
        GameRun run;
        ASSERT_NE(nullptr, run.game);
        EXPECT_EQ(c.askLanguage, run.game->askLanguage) << c.bytes.size();
        // Whether or not the player is asked, the first language is the one loaded.
        EXPECT_EQ(0, GUIEngine::getInstance()->languageIndex);
        EXPECT_EQ(c.bytes, gametest::readFile(folder.languageFile()));  // left as it was
    }
}

TEST_F(StartupTest, FirstScreenIsPaintedByTheFrameTickOnBothScreenSizes)
{
    SKIP_WITHOUT_GAME_DAT();
    const int sizes[][2] = {{240, 320}, {480, 640}};
    for (const auto& size : sizes) {
        GameRun run(size[0], size[1]);
        ASSERT_NE(nullptr, run.game) << size[0];
        // Start-up alone is not enough here: the picture has to come from the frame ticks.
        run.tick(5);
        EXPECT_EQ(Game::MODE_MENU, run.game->mode);
        const platform::display::Surface* s = run.host.backBuffer();
        ASSERT_EQ(size[0], s->width());
        std::uint16_t first = s->pixel(0, 0);
        int other = 0;
        for (int y = 0; y < s->height(); y += 4) {
            for (int x = 0; x < s->width(); x += 4) {
                // Counts samples that differ from the corner pixel, on every fourth column and
                // row: 60 x 80 = 4800 samples on the small screen and 19200 on the large one. A
                // screen filled with one colour gives 0.
                other += s->pixel(x, y) != first;
            }
        }
        EXPECT_GT(other, 100) << size[0];
        // Setting this environment variable keeps a picture of each size for viewing; the result
        // of the test does not depend on it.
        if (::getenv("QUORVIA_KEEP_PICTURES")) {
            apptest::writeSurfacePng("startup_first_screen_" + std::to_string(size[0]) + ".png", s);
        }
    }
}

TEST_F(StartupTest, TeardownReleasesTheController)
{
    SKIP_WITHOUT_GAME_DAT();
    GameRun run;
    ASSERT_NE(nullptr, run.game);
    // This counted reference keeps the controller alive past end(), so its members can still be
    // read to see that they were let go.
    quorvia::GamePtr held = run.game;
    run.host.end();
    EXPECT_TRUE(held->controls.isNull());
    EXPECT_TRUE(held->hiscores.isNull());
    EXPECT_TRUE(held->soundManager.isNull());
    EXPECT_TRUE(held->urls.isNull());
    EXPECT_TRUE(StringManager::global.isNull());
}
