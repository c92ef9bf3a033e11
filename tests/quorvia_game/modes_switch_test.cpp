#include "GameRunFixture.h"

#include "HiscoreTable.h"
#include "ImageFont.h"
#include "SoundManager.h"

using namespace zdr::lang;
using apptest::TestClock;
using gamelib::GUIEngine;
using gamelib::GameLib;
using gamelib::ScreenCanvas;
using gametest::GameRun;
using gametest::ProgramFolder;
using quorvia::Game;

namespace {

// The real game past its start-up, sound switched on, a level of the
// normal mode prepared.
class ModesTest : public ::testing::Test {
protected:
    TestClock clock{800000, 0};
    ProgramFolder folder{"modes"};
    std::unique_ptr<GameRun> run;
    Game* game = nullptr;

    void SetUp() override
    {
        if (!gametest::haveGameDat()) {
            GTEST_SKIP() << "no data set at " << gametest::gameDat() << " (run tools/build-data.sh)";
        }
        run.reset(new GameRun());
        game = run->game;
        ASSERT_NE(nullptr, game);
        game->soundManager->enabled = true;
        game->logic->newGame();
        game->logic->startLevel(0);
    }
    void TearDown() override { run.reset(); }

    bool playing(int slot) { return game->soundManager->isPlaying(slot); }
    int playTune()
    {
        for (int slot = Game::SOUND_GAME_MUSIC; slot < Game::SOUND_GAME_MUSIC + 3; slot++) {
            if (playing(slot)) {
                return slot;
            }
        }
        return -1;
    }
    // play mode as ACTION_START_LEVEL opens it, past the input guard
    void enterPlay()
    {
        game->setPlayState(Game::PLAY_START_LEVEL);
        game->setMode(Game::MODE_PLAY);
        try {
            run->run(300);
        } catch (zdr::lang::ZExceptionBase* e) {
            ADD_FAILURE() << zdr::lang::ZExceptionBase::getName(e->code);
            delete e;
        }
    }
    std::int64_t now() const { return TestClock::time; }
};

}  // namespace

TEST_F(ModesTest, PlayModeSelectsTheCustomKeysAndAPlayTune)
{
    game->playMenuMusic();
    ScreenCanvas::cheatEntered = 1;
    game->gamePaused = 1;
    game->setMode(Game::MODE_PLAY);
    EXPECT_EQ(Game::MODE_PLAY, game->mode);
    EXPECT_EQ(Game::MODE_MENU, game->previousMode);
    EXPECT_EQ(1, ScreenCanvas::instance->getCurrentKeyMap());
    EXPECT_EQ(0, ScreenCanvas::cheatEntered);
    EXPECT_EQ(0, game->gamePaused);
    EXPECT_EQ(now(), game->inputGuardTime);
    EXPECT_EQ(now(), game->lastCursorTime);
    EXPECT_FALSE(playing(Game::SOUND_MENU_MUSIC));
    EXPECT_NE(-1, playTune());

    // back to the menus: default keys and the menu music again
    game->setMode(Game::MODE_MENU);
    EXPECT_EQ(0, ScreenCanvas::instance->getCurrentKeyMap());
    EXPECT_EQ(-1, playTune());
    EXPECT_TRUE(playing(Game::SOUND_MENU_MUSIC));
}

TEST_F(ModesTest, MenuToMenuAndKeyMappingKeepTheMusic)
{
    game->soundManager->stop(-1, false);
    game->setMode(Game::MODE_MENU);  // already in the menus: nothing starts
    EXPECT_FALSE(playing(Game::SOUND_MENU_MUSIC));

    game->playMenuMusic();
    game->setMode(Game::MODE_CONTROLS);
    game->setMode(Game::MODE_MENU);
    EXPECT_TRUE(playing(Game::SOUND_MENU_MUSIC));
}

TEST_F(ModesTest, KeyMappingModeReturnsOnAKeyAfterItsGuard)
{
    game->setMode(Game::MODE_CONTROLS);
    run->tick();
    ScreenCanvas::instance->keyPressed(53);
    run->tick();  // within 200 ms: dropped
    ScreenCanvas::instance->keyReleased(53);
    EXPECT_EQ(Game::MODE_CONTROLS, game->mode);
    run->run(250);
    EXPECT_EQ(Game::MODE_CONTROLS, game->mode);
    run->press(53);
    EXPECT_EQ(Game::MODE_MENU, game->mode);
    EXPECT_EQ(Game::MODE_CONTROLS, game->previousMode);
}

// A fresh install: both tables' last names are empty.
TEST_F(ModesTest, NameEntryStartsWithTheLastNameOfTheMode)
{
    const struct {
        const wchar_t* normalName;
        const wchar_t* hardcoreName;
        bool hardcore;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, false, ""},
        {L"NORA", nullptr, true, "NORA"},  // the other mode's name when this one has none
        {L"NORA", L"HANS", true, "HANS"},
        {L"NORA", L"HANS", false, "NORA"},
    };
    for (const auto& c : cases) {
        game->hiscores->setName(c.normalName ? ZStringPtr(c.normalName) : ZStringPtr());
        game->hardcoreHiscores->setName(c.hardcoreName ? ZStringPtr(c.hardcoreName) : ZStringPtr());
        game->logic->hardcore = c.hardcore;
        game->setMode(Game::MODE_NAME_ENTRY);
        ASSERT_FALSE(game->keyboard.isNull());
        EXPECT_EQ(game->keyboard.get(), game->view->keyboard.get());
        EXPECT_EQ(c.expected, game->keyboard->text->toUtf8());
        game->setMode(Game::MODE_MENU);
    }
    // the cells are widened to the confirm cell
    gamelib::VirtualKeyboard* kb = game->keyboard.get();
    int cell = ScreenCanvas::fonts->get(1)->stringWidth(ZStringPtr(L"OK")) + 4;
    EXPECT_EQ(cell, kb->cellWidth);
    EXPECT_EQ(cell, kb->cellHeight);
    EXPECT_EQ((240 - cell * kb->columns) >> 1, kb->gridX);
    EXPECT_EQ(kb->gridX + 5, kb->textX);
}

TEST_F(ModesTest, ConfirmedNameGoesIntoTheTableOfTheMode)
{
    game->logic->hardcore = true;
    game->logic->total = 500;
    game->logic->levelPoints = 40;
    game->logic->levelBonus = 7;
    game->setMode(Game::MODE_NAME_ENTRY);
    int screens = gametest::screenCount();
    run->tick(2);
    EXPECT_EQ(Game::MODE_NAME_ENTRY, game->mode);

    game->keyboard->text = ZStringPtr(L"ANNA");
    game->keyboard->finished = true;
    game->update();
    EXPECT_EQ(Game::MODE_MENU, game->mode);
    EXPECT_EQ("ANNA", game->hardcoreHiscores->getName()->toUtf8());
    EXPECT_EQ("ANNA", game->hardcoreHiscores->names->get(0)->toUtf8());
    EXPECT_EQ(547, game->hardcoreHiscores->scores->get(0)->data[0]);
    EXPECT_NE("ANNA", game->hiscores->names->get(0)->toUtf8());
    // the table over the world-hiscore question
    EXPECT_EQ(screens + 2, gametest::screenCount());
    EXPECT_TRUE(playing(Game::SOUND_MENU_MUSIC));

    // stored: a table loaded afresh has the entry
    quorvia::HiscoreTablePtr stored = new quorvia::HiscoreTable();
    stored->init(ZStringPtr(L"qvhsHardcore"), 10, ZStringPtr(L"NONAME"), 27, ZStringPtr(L"zennik_2"));
    stored->load();
    EXPECT_EQ("ANNA", stored->names->get(0)->toUtf8());
}

TEST_F(ModesTest, PlatformPauseWhileWaitingShowsTheMainMenuWithContinue)
{
    enterPlay();
    ASSERT_EQ(Game::MODE_PLAY, game->mode);
    ASSERT_EQ(Game::PLAY_WAITING, game->playState);
    ASSERT_NE(-1, playTune());

    GameLib::instance->pauseApp();
    EXPECT_EQ(1, game->gamePaused);
    EXPECT_EQ(Game::MODE_MENU, game->mode);
    EXPECT_EQ(1, game->resumeMusic);
    EXPECT_EQ(-1, playTune());
    EXPECT_EQ(game->view->mainMenuScreen.get(), gametest::topScreen().get());

    run->tick();
    EXPECT_EQ(0, game->resumeMusic);
    EXPECT_TRUE(playing(Game::SOUND_MENU_MUSIC));
    EXPECT_TRUE(gametest::continueShown(game));
}

// Time away from the application is not play time: a result on show
// when the application is hidden goes on from where it was.
TEST_F(ModesTest, PlatformPauseDuringAResultStopsItsTimer)
{
    enterPlay();
    game->setPlayState(Game::PLAY_NEXT_QUESTION);
    game->stateChangeTime = now();
    run->tick(5);  // 210 ms of the 1200
    GameLib::instance->pauseApp();
    EXPECT_EQ(Game::MODE_PLAY, game->mode);
    EXPECT_EQ(0, game->gamePaused);
    EXPECT_EQ(1, game->resumeMusic);
    EXPECT_EQ(-1, playTune());

    TestClock::time += 60000;  // a minute away
    run->tick();
    EXPECT_EQ(Game::PLAY_NEXT_QUESTION, game->playState);
    EXPECT_LT(now() - game->stateChangeTime, 400);
    run->run(1200);
    EXPECT_EQ(Game::PLAY_WAITING, game->playState);
}

// After the game goes on, the main menu left under the play screen must
// not offer CONTINUE when it comes back on top.
TEST_F(ModesTest, ContinueItemFollowsThePausedGame)
{
    enterPlay();
    GameLib::instance->pauseApp();
    run->tick();
    ASSERT_TRUE(gametest::continueShown(game));

    game->setMode(Game::MODE_PLAY);  // what CONTINUE does
    EXPECT_EQ(0, game->gamePaused);
    game->setMode(Game::MODE_MENU);
    GUIEngine::getInstance()->pushScreen(game->view->buildHelpScreen());
    run->tick();
    GUIEngine::getInstance()->popScreen();
    run->tick();
    EXPECT_EQ(game->view->mainMenuScreen.get(), gametest::topScreen().get());
    EXPECT_FALSE(gametest::continueShown(game));
}

TEST_F(ModesTest, PaintFollowsTheMode)
{
    const int modes[] = {Game::MODE_MENU, Game::MODE_CONTROLS, Game::MODE_NAME_ENTRY};
    for (int m : modes) {
        game->setMode(m);
        run->tick(2);
        EXPECT_EQ(m, game->mode);
    }
}

namespace {

// Pixels of the back buffer inside (x, y, w, h) that differ from colour.
int inkIn(const platform::display::Surface* s, int x, int y, int w, int h, std::uint16_t colour)
{
    int n = 0;
    for (int j = y; j < y + h; j++) {
        for (int i = x; i < x + w; i++) {
            n += s->pixel(i, j) != colour;
        }
    }
    return n;
}

}  // namespace

// The name entry says what it is for and what the soft keys do, in the
// chosen language: a title above the typed name and a label in each bottom
// corner; Return on the "OK" cell confirms the name.
TEST_F(ModesTest, NameEntryHasATitleSoftKeyLabelsAndReturnOnOkConfirms)
{
    for (const wchar_t* key : {L"NAME_ENTRY_TITLE", L"NAME_ENTRY_DELETE"}) {
        EXPECT_FALSE(gamelib::StringManager::global->get(ZStringPtr(key))->equals(key))
            << ZString(key).toUtf8() << " has no text";
    }
    game->hiscores->setName(ZStringPtr(L"AB"));
    game->setMode(Game::MODE_NAME_ENTRY);
    run->tick(3);  // the first paint lays the grid out
    gamelib::VirtualKeyboard* kb = game->keyboard.get();

    zdr::microedition::lcdui::ZGraphicsPtr g = ScreenCanvas::graphics;
    g->setClip(0, 0, 240, 320);
    g->setColor(0x102030);
    g->fillRect(0, 0, 240, 320);
    game->view->playImage = nullptr;  // the frame painted over the plain colour alone
    game->paint(g);
    ScreenCanvas::flushGraphics();
    const platform::display::Surface* s = run->host.backBuffer();
    std::uint16_t back = s->pixel(0, 0);
    int fh = ScreenCanvas::fonts->get(kb->fontIndex)->getHeight();
    EXPECT_GT(inkIn(s, 0, kb->textY - 3 * fh, 240, 2 * fh, back), 20) << "no title above the name";
    int left = 0;
    int right = 239;
    while (left < 240 && inkIn(s, left, kb->textY - 3 * fh, 1, 2 * fh, back) == 0) {
        left++;
    }
    while (right > 0 && inkIn(s, right, kb->textY - 3 * fh, 1, 2 * fh, back) == 0) {
        right--;
    }
    EXPECT_NEAR(240, left + right, 6) << "the title is not centred: ink from " << left << " to " << right;
    EXPECT_EQ(0, inkIn(s, 236, 0, 4, 320, back) + inkIn(s, 0, 0, 4, 320, back)) << "a label touches the edge";
    EXPECT_GT(inkIn(s, 0, 320 - 2 * fh, 80, 2 * fh, back), 10) << "no left soft-key label";
    EXPECT_GT(inkIn(s, 160, 320 - 2 * fh, 80, 2 * fh, back), 10) << "no right soft-key label";
    EXPECT_GT(inkIn(s, kb->textX, kb->textY - 4, 60, fh, back), 10) << "the typed name is not shown";

    // the frame moved onto "OK" (up wraps to the last row, left from "<-"),
    // then Return
    run->press(38);
    run->press(37);
    run->press(37);
    ASSERT_EQ(kb->characters->length(), kb->selected) << "the frame is not on OK";
    const int keySelect = 10002;  // Return, as the host hands it on
    run->press(keySelect);
    EXPECT_EQ(Game::MODE_MENU, game->mode);
    EXPECT_EQ("AB", game->hiscores->getName()->toUtf8());
}

// The name entry at both screen sizes, as PNGs for a person to look at.
TEST(NameEntryPictures, BothSizes)
{
    if (!gametest::haveGameDat()) {
        GTEST_SKIP() << "no data set at " << gametest::gameDat();
    }
    for (const std::pair<int, int>& size : {std::make_pair(240, 320), std::make_pair(480, 640)}) {
        TestClock clock{900000, 0};
        ProgramFolder folder{"name_entry_" + std::to_string(size.first)};
        GameRun run(size.first, size.second);
        run.game->hiscores->setName(ZStringPtr(L"HOST"));
        // over the game's end panel, as after a game
        run.game->logic->newGame();
        run.game->view->prepareResults(quorvia::GameView::STATE_GAME_OVER);
        run.game->setMode(Game::MODE_NAME_ENTRY);
        run.tick(3);
        std::string name = "name_entry_" + std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
        apptest::writeSurfacePng(name, run.host.backBuffer());
        EXPECT_EQ(Game::MODE_NAME_ENTRY, run.game->mode);
    }
}
