// The game action dispatcher: drains the GUI engine's action queue in the
// menus, carries out the game's own action types and hands every action on
// to the toolkit's built-in handling.
#include "Game.h"

#include <algorithm>

#include "GUIEngine.h"
#include "GUISlider.h"
#include "GameLib.h"
#include "ScreenCanvas.h"
#include "ZSystem.h"

using namespace zdr::lang;
using namespace gamelib;

namespace quorvia {

namespace {

// A run of 100 consecutive action types carries a language index: the index is the type minus
// ACTION_SELECT_LANGUAGE, so base + 3 means language 3 and base + 100 is already outside.
const int LANGUAGE_TYPES = 100;
const int LEVEL_TYPES = 500;
const int LANGUAGE_ITEM_ID = 512;
const int SOUND_ITEM_ID = 0;
const int SOUND_SLIDER_ID = 1;
const int MUSIC_SLIDER_ID = 2;
// Measured from stateChangeTime: a request 250 ms after the last change is ignored, one at 400 ms
// goes through.
const int DIAGRAM_REOPEN_MS = 400;

std::int64_t now() { return ZSystem::currentTimeMillis(); }

ZStringPtr soundKey(bool on) { return ZStringPtr(on ? L"SOUND_ON" : L"SOUND_OFF"); }

ZStringPtr textFileName(ZStringPtr id) { return ZStringPtr(L"res_") + id + L".dat"; }

// The two volume sliders of the settings screen follow the sound switch.
void enableSliders(GUIWidgetPtr settings, bool enabled)
{
    // toggleSound() passes the parent of the tapped item, which may be null.
    if (settings.isNull()) {
        return;
    }
    for (int id : {SOUND_SLIDER_ID, MUSIC_SLIDER_ID}) {
        GUIWidgetPtr slider = settings->findById(id, false);
        if (!slider.isNull()) {
            slider->setState(GUIWidget::STATE_ENABLED, enabled);
        }
    }
}

// A widget that is missing or not a slider is skipped, but settings itself must not be null;
// showSettings() checks that first.
void setSliderValue(GUIWidgetPtr settings, int id, int value)
{
    GUISliderPtr slider = zcast<GUISlider>(settings->findById(id, false));
    if (!slider.isNull()) {
        // the volume as it is, also between two of the slider's steps
        slider->snap = false;
        slider->setValue(value);
        slider->snap = true;
    }
}

}  // namespace

// Each action passes through handleAction() first and then the toolkit. The queue is polled again
// after every action, so one that is queued while another is being handled is drained in the same
// call.
void Game::processActions()
{
    GUIEnginePtr engine = GUIEngine::getInstance();
    engine->update();
    for (GUIActionPtr action = engine->pollAction(); !action.isNull(); action = engine->pollAction()) {
        handleAction(action);
        // Runs for every polled action, since the early returns in handleAction() leave only that
        // method.
        engine->processAction(action);
    }
}

void Game::handleAction(GUIActionPtr action)
{
    const int type = action->type;
    // The two index-carrying ranges are tested before the switch, because their types have no case
    // label of their own. The subtraction gives an index that is never negative, so the callee
    // checks only the upper end, if at all.
    if (type >= GameAction::ACTION_SELECT_LANGUAGE &&
        type < GameAction::ACTION_SELECT_LANGUAGE + LANGUAGE_TYPES) {
        selectLanguage(type - GameAction::ACTION_SELECT_LANGUAGE);
        return;
    }
    if (type >= GameAction::ACTION_SELECT_LEVEL && type < GameAction::ACTION_SELECT_LEVEL + LEVEL_TYPES) {
        selectLevel(type - GameAction::ACTION_SELECT_LEVEL, action);
        return;
    }
    GUIEnginePtr engine = GUIEngine::getInstance();
    switch (type) {
    case GameAction::ACTION_OPEN_LINK:
        openLink(action);
        break;
    case GameAction::ACTION_SOUND_ON:
        soundManager->enabled = true;
        playMenuMusic();
        break;
    case GameAction::ACTION_SOUND_OFF:
        soundManager->enabled = false;
        break;
    case GameAction::ACTION_LANGUAGE_PREVIOUS:
        stepLanguage(action, -1);
        break;
    case GameAction::ACTION_LANGUAGE_NEXT:
        stepLanguage(action, 1);
        break;
    case GameAction::ACTION_SETTINGS_SHOWN:
        showSettings(action);
        break;
    case GameAction::ACTION_TOGGLE_SOUND:
        toggleSound(action);
        break;
    case GameAction::ACTION_SETTINGS_HIDDEN:
        // Volumes and the like are stored once, when the settings screen goes away, not at each
        // slider step.
        saveSettings();
        break;
    case GameAction::ACTION_NEW_GAME_NORMAL:
    case GameAction::ACTION_NEW_GAME_HARDCORE:
        newGame(type == GameAction::ACTION_NEW_GAME_HARDCORE);
        break;
    case GameAction::ACTION_CONTROLS:
        setMode(MODE_CONTROLS);
        break;
    case GameAction::ACTION_GAME:
        // With a paused game the player is asked first. ACTION_TERMINATE_GAME then clears
        // gamePaused and posts ACTION_GAME again, which this time takes the other branch.
        if (gamePaused) {
            view->askTerminateGame();
        } else {
            view->showNewGameModeChoice();
        }
        break;
    case GameAction::ACTION_TERMINATE_GAME:
        view->releasePlayImages();
        // The store is picked by logic->hardcore, so only the record of the current mode goes; the
        // other mode keeps its saved game.
        deleteSavedGame();
        // Must be zero before the posted ACTION_GAME is handled, or the terminate question would
        // come up again.
        gamePaused = 0;
        view->postAction(GameAction::KIND_PLAIN, GameAction::ACTION_GAME);
        break;
    case GameAction::ACTION_MAIN_MENU_SHOWN:
        if (!action->source.isNull()) {
            view->refreshLanguageItem(action->source->findById(LANGUAGE_ITEM_ID, true));
        }
        // CONTINUE only while a paused game can go on
        view->setContinueVisible(gamePaused != 0);
        break;
    case GameAction::ACTION_CONTINUE:
        if (gamePaused) {
            setMode(MODE_PLAY);
            // The press that chose CONTINUE is used up here, so that play does not see it as
            // input. The countdown stamp also restarts, which leaves the time spent in the menu
            // out of the count.
            ScreenCanvas::keyStates.fire = 0;
            ScreenCanvas::pointer.pressed = 0;
            lastCountdownTime = now();
        }
        break;
    case GameAction::ACTION_CONTINUE_SAVED_GAME:
        continueSavedGame();
        break;
    case GameAction::ACTION_NEW_GAME:
        deleteSavedGame();
        logic->newGame();
        // Read after logic->newGame(), so the stored open levels and scores win over the values a
        // new game starts with. Without a usable record those starting values stay.
        loadProgress();
        logic->setTour(nullptr);
        view->showLevelMap();
        break;
    case GameAction::ACTION_START_LEVEL:
        view->finishLevelStart();
        lastCountdownTime = now();
        lastCursorTime = now();
        ScreenCanvas::resetKeys();
        setMode(MODE_PLAY);
        break;
    case GameAction::ACTION_LOCAL_HISCORES_NORMAL:
        engine->pushScreen(view->buildHiscoreScreen(hiscores));
        break;
    case GameAction::ACTION_LOCAL_HISCORES_HARDCORE:
        engine->pushScreen(view->buildHiscoreScreen(hardcoreHiscores));
        break;
    case GameAction::ACTION_WORLD_HISCORES_NORMAL:
        showWorldHiscores(hiscores);
        break;
    case GameAction::ACTION_WORLD_HISCORES_HARDCORE:
        showWorldHiscores(hardcoreHiscores);
        break;
    case GameAction::ACTION_LEVEL_MAP_SHOWN:
        // a level carried over from the other mode may be closed in this one
        if (!logic->isLevelOpen(logic->level)) {
            // openHigh may reach LEVEL_COUNT, which is no valid index; the last level, LEVEL_COUNT
            // - 1, is taken then, and a negative value falls back to level 0.
            int highest = logic->openHigh < GameLogic::LEVEL_COUNT ? logic->openHigh : GameLogic::LEVEL_COUNT - 1;
            logic->level = highest > 0 ? highest : 0;
        }
        view->refreshLevelMap();
        break;
    case GameAction::ACTION_UPDATE_CONTINUE:
        view->setContinueVisible(gamePaused != 0);
        break;
    case GameAction::ACTION_LEVEL_FOCUS:
        if (!action->source.isNull()) {
            view->selectLevelButton(action->source->getFocusedChild());
        }
        break;
    case GameAction::ACTION_CANCEL_REQUEST:
        cancelScoreExchange();
        break;
    case ACTION_REQUEST_DONE:
        finishWorldRequest();
        break;
    case GameAction::ACTION_REFRESH_WORLD_HISCORES:
        engine->popScreen();
        view->showLoadingBox();
        // Works on the exchangeTable of the last showing; its old reply is emptied and a
        // connection still held is dropped before the new one opens.
        startScoreExchange();
        break;
    case GameAction::ACTION_SUBMIT_HISCORES:
        view->showLoadingBox();
        switchExchangeTable(currentHiscores());
        // Set before the start, because a request that cannot be opened resets it to false; set
        // afterwards, it would mark a failed table as fetched.
        exchangeTable->submitted = true;
        startScoreExchange();
        break;
    case GameAction::ACTION_IQ_NORMAL:
    case GameAction::ACTION_IQ_HARDCORE:
        showProgressDiagram(type == GameAction::ACTION_IQ_HARDCORE);
        break;
    default:
        break;
    }
}

// Does not check index: callers keep it below languageIds->length.
void Game::loadLanguageTexts(int index)
{
    StringManager::global->load(textFileName(languageIds->get(index)), true, true);
}

void Game::selectLanguage(int index)
{
    // a name without an id in the language list has no texts to load
    if (index >= languageIds->length) {
        return;
    }
    loadLanguageTexts(index);
    // stepLanguage() counts on from this index.
    GUIEngine::getInstance()->languageIndex = index;
    urls = loadLinks(index);
    view->setUrlStringManager(urls);
    GUIEngine::getInstance()->setResource(ZStringPtr(L"%VENDOR_URL%"), link(L"VENDOR_URL"));
    saveLanguageId(index);
}

void Game::stepLanguage(GUIActionPtr action, int step)
{
    GUIEnginePtr engine = GUIEngine::getInstance();
    // only languages that have both a name and an id
    int count = std::min(languageNames->length, languageIds->length);
    // Wraps at both ends: with 5 languages, a step of -1 from 0 gives -1 and so 4, and a step of 1
    // from 4 gives 5 and so 0.
    int i = engine->languageIndex + step;
    if (i < 0) {
        i = count - 1;
    } else if (i >= count) {
        i = 0;
    }
    engine->languageIndex = i;
    loadLanguageTexts(i);
    saveLanguageId(i);
    GUIWidgetPtr item = action->source;
    // The action may come from the language item or from a widget directly inside it, so one step
    // up to the parent is tried before the id is checked again.
    if (!item.isNull() && item->id != LANGUAGE_ITEM_ID) {
        item = item->getParent();
    }
    if (!item.isNull() && item->id == LANGUAGE_ITEM_ID) {
        view->refreshLanguageItem(item);
    }
}

// The first choice of a level button only selects it; choosing the selected button again starts
// the level. An action without a source starts it at once.
void Game::selectLevel(int index, GUIActionPtr action)
{
    GUIWidgetPtr button = action->source;
    if (button.isNull() || view->isSelectedLevel(button)) {
        clearInput();
        ScreenCanvas::pointer.pressed = 0;
        logic->startLevel(index);
        // The mode stays MODE_MENU while the level start is shown; ACTION_START_LEVEL switches to
        // MODE_PLAY later.
        setMode(MODE_MENU);
        setPlayState(PLAY_START_LEVEL);
        return;
    }
    view->selectLevelButton(button);
    clearInput();
    ScreenCanvas::pointer.pressed = 0;
}

void Game::openLink(GUIActionPtr action)
{
    // A target that is not a string casts to null and the action is ignored.
    ZStringPtr url = zcast<ZString>(action->target);
    if (url.isNull()) {
        return;
    }
    // the browser opens beside the game, which stays where it was; without
    // one, the notice says so and shows the address for the player to open
    if (ZSystem::getIntProperty(ZStringPtr(L"platform.browser")) != 0 && GameLib::openLink(url)) {
        return;
    }
    view->showUrlNotOpened(url);
}

void Game::showSettings(GUIActionPtr action)
{
    GUIWidgetPtr settings = action->source;
    if (settings.isNull()) {
        return;
    }
    bool enabled = soundManager->enabled;
    GUIWidgetPtr soundItem = settings->findById(SOUND_ITEM_ID, false);
    if (!soundItem.isNull()) {
        soundItem->setTextKey(soundKey(enabled));
    }
    setSliderValue(settings, SOUND_SLIDER_ID, soundManager->getSoundVolume());
    setSliderValue(settings, MUSIC_SLIDER_ID, soundManager->getMusicVolume());
    enableSliders(settings, enabled);
}

void Game::toggleSound(GUIActionPtr action)
{
    bool enabled = !soundManager->enabled;
    soundManager->enabled = enabled;
    GUIWidgetPtr item = action->source;
    if (!item.isNull()) {
        item->setTextKey(soundKey(enabled));
        // The sliders are looked up through the item's parent, the screen that holds them all.
        enableSliders(item->getParent(), enabled);
    }
    if (enabled) {
        playMenuMusic();
    } else {
        stopAllSounds();
    }
}

void Game::newGame(bool hardcore)
{
    // Must come first: loadProgress() and hasSavedGame() choose their stores by this flag, so a
    // hardcore game reads the hardcore records.
    logic->hardcore = hardcore;
    logic->newGame();
    loadProgress();
    if (hasSavedGame()) {
        // Tour and level map wait for the player's answer, handled by ACTION_NEW_GAME or
        // ACTION_CONTINUE_SAVED_GAME.
        view->askNewOrContinue();
        return;
    }
    logic->setTour(nullptr);
    view->showLevelMap();
}

void Game::continueSavedGame()
{
    logic->newGame();
    loadProgress();
    // Loaded last, since loadProgress() may move logic->level to an open level and the saved level
    // has to win. A rejected record leaves the logic as the two calls above set it.
    if (loadSavedGame()) {
        logic->setTour(nullptr);
        view->showLevelMap();
        setMode(MODE_MENU);
        return;
    }
    // A record that cannot be continued is removed, so it is not offered again. The bare
    // ACTION_SELECT_LEVEL posted next stands for level index 0.
    deleteSavedGame();
    view->postAction(GameAction::KIND_PLAIN, GameAction::ACTION_SELECT_LEVEL);
}

void Game::switchExchangeTable(HiscoreTablePtr table)
{
    // a request still running for another table is dropped; that table
    // fetches anew next time
    if (requestPending && !exchangeTable.isNull() && exchangeTable.get() != table.get()) {
        // Has to run before exchangeTable changes, because it clears the submitted flag of the
        // table that exchangeTable still points to.
        cancelScoreExchange();
    }
    exchangeTable = table;
}

void Game::showWorldHiscores(HiscoreTablePtr table)
{
    switchExchangeTable(table);
    if (!exchangeTable->submitted) {
        // The box goes up before the request starts, because a failed start looks for it on the
        // screen stack to show the failure there.
        view->showLoadingBox();
        exchangeTable->submitted = true;
        startScoreExchange();
        return;
    }
    GUIEngine::getInstance()->pushScreen(view->buildWorldHiscoreScreen(exchangeTable));
}

void Game::showProgressDiagram(bool hardcore)
{
    if (now() - stateChangeTime < DIAGRAM_REOPEN_MS) {
        return;
    }
    // the diagram starts a new game: a paused one is kept for CONTINUE
    // (the main menu hides the diagram item while a game is paused)
    if (gamePaused) {
        return;
    }
    logic->hardcore = hardcore;
    clearInput();
    logic->newGame();
    loadProgress();
    stateChangeTime = now();
    // Assigned directly instead of through setMode(), so none of that method's work happens on
    // this path.
    mode = MODE_PLAY;
    inputGuardTime = now();
    setPlayState(PLAY_IQ);
}

}  // namespace quorvia
