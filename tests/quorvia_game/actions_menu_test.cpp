// The game's menu actions in the running game: terminate and continue,
// languages, settings and sound, the saved game, the level map's focus and
// the progress diagram's reopening guard.
#include "FlowFixture.h"

#include <gtest/gtest.h>

#include "GUIAction.h"
#include "PlatformShell.h"
#include "GUISlider.h"
#include "ZRandom.h"
#include "ZRecordStore.h"
#include "ZbyteArray.h"

using namespace flowtest;
using quorvia::Game;
using quorvia::GameAction;

namespace {

// Ids of main menu items. The tests look these widgets up by id because their text changes with
// the language.
const int CONTINUE_ITEM = 513;
const int LANGUAGE_ITEM = 512;
// Level buttons are numbered from here by the zero-based level index: level 0 has id 11, level 1
// has id 12.
const int FIRST_LEVEL_BUTTON = 11;

// Each test starts where SetUp leaves off: at the main menu, with the first language chosen, the
// sound switched on and a fixed random seed. run.game is a new object after a restart, so nothing
// taken from the old one belongs to it.
class ActionsTest : public MainMenuTest {
protected:
    ActionsTest() : MainMenuTest("actions") {}

    // Passes only the action's number, with no widget behind it. Callers let ticks run before they
    // look at the result.
    void post(int type) { run.game->view->postAction(GameAction::KIND_PLAIN, type); }

    // An action fired by a widget, as its binding would.
    void fireFrom(GUIWidgetPtr source, int type)
    {
        // Unlike post, this sends the widget along as the action's source, as the language arrows
        // and level buttons are tested here.
        gamelib::GUIActionPtr action = new gamelib::GUIAction(type, 0, nullptr, nullptr);
        action->fire(source, 0, nullptr, 0);
    }

    bool continueShown()
    {
        // An item that is not found counts as not shown. A test that expects false should
        // therefore have seen true first, which proves that the id is right.
        GUIWidgetPtr item = run.game->view->mainMenuScreen->findById(CONTINUE_ITEM, true);
        return item && item->hasState(GUIWidget::STATE_VISIBLE);
    }

};

}  // namespace

TEST_F(ActionsTest, TerminatingAPausedGameLeadsToTheModeChoiceAndHidesContinue)
{
    // playLevel takes a zero-based level and returns true only when the level message is gone and
    // the game waits for an answer.
    ASSERT_TRUE(run.playLevel(0));
    run.key(KEY_SOFT_RIGHT);
    ASSERT_EQ(1, run.game->gamePaused);
    ASSERT_TRUE(run.tickUntil([&] { return run.mainMenuOnTop(); }, 5));
    run.ticks(2);
    EXPECT_TRUE(continueShown());

    // choose finds the item by text key, so it works in either language. It gives up after 16
    // moves down, and the assertion then stops the test.
    ASSERT_TRUE(run.choose(L"GAME"));
    ASSERT_TRUE(run.tickUntil([&] { return run.topShows(L"TERMINATE_GAME"); }, 10));
    run.menuKey(KEY_SOFT_LEFT);  // yes
    EXPECT_EQ(0, run.game->gamePaused);
    ASSERT_TRUE(run.tickUntil([&] { return run.topShows(L"GAME_CUSTOM"); }, 10)) << "the mode choice at once";
    run.menuKey(KEY_SOFT_RIGHT);  // back
    ASSERT_TRUE(run.mainMenuOnTop());
    run.tick();
    EXPECT_FALSE(continueShown()) << "no CONTINUE that would do nothing";

    // Posting the action goes past the hidden menu item, so this checks that the action itself
    // does nothing once gamePaused is 0.
    post(GameAction::ACTION_CONTINUE);
    run.ticks(2);
    EXPECT_EQ(Game::MODE_MENU, run.game->mode) << "nothing to continue";
}

TEST_F(ActionsTest, LanguageArrowsWrapAreStoredAndTheNextStartSkipsTheList)
{
    // The wrap checks below rely on exactly two languages: previous from index 0 must give 1, and
    // next from 1 must give 0.
    ASSERT_EQ(2, run.game->languageIds->length);
    EXPECT_EQ(0, run.game->readLanguageId()) << "written when chosen in the list";
    GUIWidgetPtr item = run.game->view->mainMenuScreen->findById(LANGUAGE_ITEM, true);
    ASSERT_TRUE(item);
    // The text is kept for comparison instead of being spelled out, so the test does not depend on
    // the wording in the data set.
    ZStringPtr english = gamelib::StringManager::global->get(ZStringPtr(L"GAME"));

    fireFrom(item, GameAction::ACTION_LANGUAGE_PREVIOUS);
    run.tick();
    EXPECT_EQ(1, GUIEngine::getInstance()->languageIndex) << "wraps to the last";
    EXPECT_EQ(1, run.game->readLanguageId());
    EXPECT_FALSE(gamelib::StringManager::global->get(ZStringPtr(L"GAME"))->equals(english));
    fireFrom(item, GameAction::ACTION_LANGUAGE_NEXT);
    run.tick();
    EXPECT_EQ(0, GUIEngine::getInstance()->languageIndex) << "wraps to the first";
    EXPECT_TRUE(gamelib::StringManager::global->get(ZStringPtr(L"GAME"))->equals(english));
    // Leaves index 1 stored for the restart. With 0 stored, a start that ignored the stored id
    // would look the same as one that read it.
    fireFrom(item, GameAction::ACTION_LANGUAGE_NEXT);
    run.tick();
    ASSERT_EQ(1, run.game->readLanguageId());

    // stop drops the game and its host, but the folder and registry file belong to run and stay,
    // so the new game finds what the old one wrote.
    run.stop();
    run.start();
    ASSERT_TRUE(run.game);
    EXPECT_EQ(0, run.game->askLanguage);
    EXPECT_EQ(1, GUIEngine::getInstance()->languageIndex);
    run.ticks(2);
    EXPECT_TRUE(run.topShows(L"ENABLE_SOUND"));
}

TEST_F(ActionsTest, SettingsFollowTheSoundSwitchAndStoreTheVolumes)
{
    // the default volume, between two of the slider's steps (set again:
    // without the host, the sound kit starts with the first sound and its
    // own volumes)
    run.game->soundManager->setSoundVolume(Game::DEFAULT_SOUND_VOLUME);
    ASSERT_TRUE(run.choose(L"SETTINGS"));
    ASSERT_TRUE(run.tickUntil([&] { return run.topShows(L"SOUND_ON"); }, 10));
    // The widgets are held from here on, so their states can be checked after the switch has
    // changed its text.
    GUIWidgetPtr settings = run.top();
    GUIWidgetPtr sound = settings->findById(1, false);
    GUIWidgetPtr music = settings->findById(2, false);
    ASSERT_TRUE(sound && music);
    EXPECT_TRUE(sound->hasState(GUIWidget::STATE_ENABLED));
    // the volume is shown as it is, and opening the screen keeps it
    EXPECT_EQ(Game::DEFAULT_SOUND_VOLUME, zdr::lang::zcast<gamelib::GUISlider>(sound)->getValue());
    EXPECT_EQ(Game::DEFAULT_SOUND_VOLUME, run.game->soundManager->getSoundVolume());

    // The item's text names the present state, not what firing it does: SOUND_ON shows while sound
    // is enabled. Switching back therefore has to look for SOUND_OFF.
    ASSERT_TRUE(run.choose(L"SOUND_ON"));
    run.ticks(5);
    EXPECT_FALSE(run.game->soundManager->enabled);
    EXPECT_TRUE(run.topShows(L"SOUND_OFF"));
    EXPECT_FALSE(sound->hasState(GUIWidget::STATE_ENABLED));
    EXPECT_FALSE(music->hasState(GUIWidget::STATE_ENABLED));

    // Clears each slot's last start time, so a menu music start found below must come from
    // switching the sound on and not from an earlier screen.
    run.markSounds();
    ASSERT_TRUE(run.choose(L"SOUND_OFF"));
    run.ticks(5);
    EXPECT_TRUE(run.game->soundManager->enabled);
    EXPECT_TRUE(sound->hasState(GUIWidget::STATE_ENABLED));
    EXPECT_EQ(1u, run.soundsSinceMark().count(Game::SOUND_MENU_MUSIC));

    // Two different volumes show the order of the stored bytes, sound first and then music: 64 is
    // read back as 0x40 and 0 as 0x00.
    run.game->soundManager->setSoundVolume(64);
    run.game->soundManager->setMusicVolume(0);
    run.menuKey(KEY_SOFT_RIGHT);  // OK: the screen is hidden and the volumes stored
    ASSERT_TRUE(run.mainMenuOnTop());
    // With false a missing store is an error and is not created, so this also proves that leaving
    // the screen wrote it. Record ids start at 1.
    zdr::microedition::rms::ZRecordStorePtr store =
        zdr::microedition::rms::ZRecordStore::openRecordStore(ZStringPtr(L"qvcfg"), false);
    zdr::lang::ZbyteArrayPtr record = store->getRecord(1);
    ASSERT_EQ(2, record->length);
    EXPECT_EQ(0x40, record->data[0]);
    EXPECT_EQ(0x00, record->data[1]);
}

TEST_F(ActionsTest, SavedGameIsOfferedAndContinuedAndABrokenOneStartsLevelOne)
{
    quorvia::GameLogic& logic = *run.game->logic;
    logic.hardcore = false;
    // newGame comes before the values below because it resets the total and the open levels, and
    // would wipe them if called later.
    logic.newGame();
    logic.level = 3;
    logic.total = 77;
    logic.openHigh = 4;
    run.game->saveGame();
    run.game->saveProgress();
    ASSERT_TRUE(run.game->hasSavedGame());

    // With a saved game present this action asks first. Without one it goes straight to the level
    // map, as the level map test below shows.
    post(GameAction::ACTION_NEW_GAME_NORMAL);
    ASSERT_TRUE(run.tickUntil([&] { return run.topShows(L"ASK_NEW_CONTINUE"); }, 5));
    post(GameAction::ACTION_CONTINUE_SAVED_GAME);  // the box's YES
    ASSERT_TRUE(run.tickUntil([&] { return run.top().get() == run.game->view->levelMapScreen.get(); }, 10));
    EXPECT_EQ(77, logic.total);
    EXPECT_EQ(3, logic.level);

    // a record cut short: the store is deleted and level 1 starts afresh
    GUIEngine::getInstance()->popScreen();
    {
        // The inner block drops this reference to the store before the game is told to load from
        // it.
        zdr::microedition::rms::ZRecordStorePtr store =
            zdr::microedition::rms::ZRecordStore::openRecordStore(ZStringPtr(L"qvsv"), true);
        zdr::lang::ZbyteArrayPtr cut = new zdr::lang::ZbyteArray(10);
        // Overwrites record 1 in place, which works only because the saves above created it.
        store->setRecord(1, cut, 0, cut->length);
    }
    post(GameAction::ACTION_CONTINUE_SAVED_GAME);
    ASSERT_TRUE(run.tickUntil([&] { return run.topShows(L"LEVEL_MSG"); }, 5));
    EXPECT_EQ(0, logic.level);
    EXPECT_EQ(0, logic.total);
    EXPECT_FALSE(run.game->hasSavedGame());
}

TEST_F(ActionsTest, LevelMapFocusesTheHighestOpenLevelWhenTheCurrentOneIsClosed)
{
    run.game->logic->level = 9;  // carried over from a hardcore game
    post(GameAction::ACTION_NEW_GAME_NORMAL);
    ASSERT_TRUE(run.tickUntil([&] { return run.top().get() == run.game->view->levelMapScreen.get(); }, 10));
    run.ticks(2);
    // Level 9 is not open in the new game, so the level falls back to 0, and the selected button
    // is 11 + 0 = 11.
    EXPECT_EQ(0, run.game->logic->level);
    ASSERT_TRUE(run.game->view->selectedLevelButton);
    EXPECT_EQ(FIRST_LEVEL_BUTTON, run.game->view->selectedLevelButton->id);

    // the first tap on another open level selects it, the second starts it
    run.game->logic->openHigh = 2;
    // The open range was raised to 2 by hand, so level index 1, button 12, lies inside it without
    // any level being played.
    GUIWidgetPtr second = run.game->view->selectedLevelButton->getParent()->findById(FIRST_LEVEL_BUTTON + 1, false);
    ASSERT_TRUE(second);
    // Both firings are identical; only the selection made by the first one tells them apart.
    // playLevel posts the same number from the menu without a widget and gets the level message
    // from a single post.
    fireFrom(second, GameAction::ACTION_SELECT_LEVEL + 1);
    run.tick();
    EXPECT_EQ(second.get(), run.game->view->selectedLevelButton.get());
    EXPECT_FALSE(run.topShows(L"LEVEL_MSG"));
    fireFrom(second, GameAction::ACTION_SELECT_LEVEL + 1);
    run.tick();
    EXPECT_TRUE(run.topShows(L"LEVEL_MSG"));
    EXPECT_EQ(1, run.game->logic->level);
}

TEST_F(ActionsTest, ProgressDiagramDoesNotReopenWithin400MsOfLeaving)
{
    // The diagram runs as a play state of its own, so opening it leaves MODE_MENU even though no
    // level is played.
    post(GameAction::ACTION_IQ_HARDCORE);
    run.tick();
    ASSERT_EQ(Game::PLAY_IQ, run.game->playState);
    ASSERT_EQ(Game::MODE_PLAY, run.game->mode);
    EXPECT_TRUE(run.game->logic->hardcore);
    run.ticks(6);
    run.key(KEY_SELECT);
    ASSERT_EQ(Game::MODE_MENU, run.game->mode);

    // Time moves only with the ticks, 42 ms each. The diagram closed during one of the two ticks
    // of key, so this action is handled 42 to 84 ms later, well inside the 400 ms.
    post(GameAction::ACTION_IQ_NORMAL);  // the same tap again at once
    run.tick();
    EXPECT_EQ(Game::MODE_MENU, run.game->mode);
    // Ten ticks are 420 ms, enough by themselves to pass the 400 ms limit.
    run.ticks(10);
    post(GameAction::ACTION_IQ_NORMAL);
    run.tick();
    EXPECT_EQ(Game::MODE_PLAY, run.game->mode);
    EXPECT_FALSE(run.game->logic->hardcore);
}

// On a desktop the browser opens beside the game: a paused game stays
// paused and the menus stay where they were; a link that cannot be opened
// shows the open-link notice instead.
TEST_F(ActionsTest, OpenLinkKeepsTheGameAndShowsTheNoticeWhenNoBrowserOpens)
{
    ASSERT_TRUE(run.playLevel(0));
    run.key(KEY_SOFT_RIGHT);
    ASSERT_EQ(1, run.game->gamePaused);
    ASSERT_TRUE(run.tickUntil([&] { return run.mainMenuOnTop(); }, 5));

    std::vector<std::string> opened;
    bool browserStarts = true;
    // Stands in for the real browser call: it records each address and reports success or failure
    // through browserStarts, which is captured by reference and can be flipped later in the test.
    platform::shell::setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return browserStarts;
    });
    auto fireLink = [&](const wchar_t* address) {
        // A null address becomes a null string pointer, the case of a link action that carries no
        // target.
        ZStringPtr target = address == nullptr ? ZStringPtr() : ZStringPtr(address);
        gamelib::GUIActionPtr link = new gamelib::GUIAction(GameAction::ACTION_OPEN_LINK, 0, target, nullptr);
        link->fire(GUIWidgetPtr(), 0, nullptr, 0);
        run.ticks(2);
    };

    fireLink(nullptr);
    EXPECT_TRUE(opened.empty()) << "no address, nothing";
    EXPECT_TRUE(run.mainMenuOnTop());

    fireLink(L"http://example.org/games");
    // This must be an assertion, since opened[0] is read next and would be out of range in an
    // empty list.
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ("http://example.org/games", opened[0]);
    EXPECT_EQ(1, run.host->app->running) << "the game runs on beside the browser";
    EXPECT_TRUE(run.mainMenuOnTop()) << "nothing else to show";
    EXPECT_EQ(1, run.game->gamePaused);

    browserStarts = false;
    fireLink(L"http://example.org/other");
    // The count rises to 2 because the opener is still called; the notice follows from its false
    // result.
    EXPECT_EQ(2u, opened.size());
    EXPECT_EQ(1, run.host->app->running);
    EXPECT_TRUE(run.topShows(L"OPEN_URL_FAILED")) << "the notice says so and shows the link to open";
    run.ticks(5);
    // The five ticks before this key make 210 ms, which passes the 200 ms during which widgets
    // take no second key.
    run.menuKey(KEY_SOFT_LEFT);  // OK
    EXPECT_TRUE(run.tickUntil([&] { return run.mainMenuOnTop(); }, 10));
    EXPECT_EQ(1, run.game->gamePaused);
    // The opener refers to local variables of this test, so it is removed before they go out of
    // scope.
    platform::shell::setUrlOpener(nullptr);
}

TEST_F(ActionsTest, ProgressDiagramLeavesAPausedGameToContinue)
{
    ASSERT_TRUE(run.playLevel(2));
    quorvia::GameLogic& logic = *run.game->logic;
    // Set after playLevel, which starts a new game and would reset it. The total and the question
    // noted next identify this game when it is continued.
    logic.total = 140;
    const int question = logic.currentQuestion;
    run.key(KEY_SOFT_RIGHT);
    ASSERT_EQ(1, run.game->gamePaused);
    ASSERT_TRUE(run.tickUntil([&] { return run.mainMenuOnTop(); }, 5));
    // findKeyed ignores visibility, so it returns the item even when hidden and the state can be
    // checked on its own.
    GUIWidget* iq = GameRun::findKeyed(run.game->view->mainMenuScreen.get(), L"IQ");
    ASSERT_NE(nullptr, iq);
    EXPECT_FALSE(iq->hasState(GUIWidget::STATE_VISIBLE)) << "no diagram item while a game is paused";

    // the diagram's action all the same: the paused game stays as it was
    run.ticks(10);
    // The ten ticks above are 420 ms, so the 400 ms reopening guard cannot be what keeps the
    // diagram shut; the paused game must be.
    post(GameAction::ACTION_IQ_NORMAL);
    run.ticks(2);
    EXPECT_EQ(Game::MODE_MENU, run.game->mode);
    EXPECT_EQ(1, run.game->gamePaused);
    EXPECT_EQ(140, logic.total);
    EXPECT_EQ(2, logic.level);

    post(GameAction::ACTION_CONTINUE);
    run.ticks(2);
    EXPECT_EQ(Game::MODE_PLAY, run.game->mode);
    EXPECT_EQ(Game::PLAY_WAITING, run.game->playState);
    EXPECT_EQ(question, logic.currentQuestion);
    EXPECT_EQ(140, logic.total);
}

TEST_F(ActionsTest, LanguageArrowsStayWithinTheIdsWhenTheNameListIsLonger)
{
    // a language list with one name more than it has ids
    zdr::lang::ZStringArrayPtr names = new zdr::lang::ZStringArray(3);
    for (int i = 0; i < 3; i++) {
        names->set(i, ZStringPtr(L"name") + i);
    }
    run.game->languageNames = names;
    ASSERT_EQ(2, run.game->languageIds->length);
    GUIEngine::getInstance()->languageIndex = 0;
    GUIWidgetPtr item = run.game->view->mainMenuScreen->findById(LANGUAGE_ITEM, true);
    // Wrapping by the three names would give index 2, which has no id. Wrapping by the two ids
    // gives 1.
    fireFrom(item, GameAction::ACTION_LANGUAGE_PREVIOUS);
    run.tick();
    EXPECT_EQ(1, GUIEngine::getInstance()->languageIndex) << "wraps to the last language with an id";
    fireFrom(item, GameAction::ACTION_LANGUAGE_NEXT);
    run.tick();
    EXPECT_EQ(0, GUIEngine::getInstance()->languageIndex);
    EXPECT_EQ(0, run.game->readLanguageId());
}

TEST_F(ActionsTest, LanguageChoiceOfANameWithoutAnIdChangesNothing)
{
    ZStringPtr before = gamelib::StringManager::global->get(ZStringPtr(L"GAME"));
    // The number added is the zero-based language index. With two ids the valid ones are 0 and 1,
    // so 2 is the first one past the end.
    post(GameAction::ACTION_SELECT_LANGUAGE + 2);
    run.tick();
    EXPECT_EQ(0, GUIEngine::getInstance()->languageIndex);
    EXPECT_EQ(0, run.game->readLanguageId());
    // Comparing the text as well shows that no other language was loaded, even though index and
    // stored id are unchanged.
    EXPECT_TRUE(gamelib::StringManager::global->get(ZStringPtr(L"GAME"))->equals(before));
}
