// The questions and messages put over the current screen: sound, saved
// game, ending the game, fetching the world hiscores again, the loading
// box and the notice before a link is opened.
#include "GameView.h"
#include "GameViewKit.h"

#include "GUIEngine.h"

using gamelib::GUIEngine;
using zdr::lang::ZStringPtr;

namespace quorvia {

// Either answer leads on to mainMenuScreen, which is passed once for each, so the main menu has to
// be built before this is called.
void GameView::askEnableSound()
{
    GUIEngine::getInstance()->pushScreen(buildQuestionBox(ZStringPtr(L"ENABLE_SOUND"), GameAction::ACTION_SOUND_ON,
                                                          GameAction::ACTION_SOUND_OFF, mainMenuScreen,
                                                          mainMenuScreen));
}

void GameView::askNewOrContinue()
{
    // One box carries both choices: the YES key sends the action that continues the saved game,
    // the other key the one for a new game.
    GUIEngine::getInstance()->pushScreen(buildMessageBox(ZStringPtr(L"ASK_NEW_CONTINUE"), ZStringPtr(L"YES"),
                                                         GameAction::ACTION_CONTINUE_SAVED_GAME,
                                                         ZStringPtr(L"NEW_GAME"), GameAction::ACTION_NEW_GAME));
}

void GameView::askTerminateGame()
{
    // The second answer has action 0 and no screen is named to follow either answer, so declining
    // requests nothing from the game.
    GUIEngine::getInstance()->pushScreen(buildQuestionBox(ZStringPtr(L"TERMINATE_GAME"),
                                                          GameAction::ACTION_TERMINATE_GAME, 0, GUIWidgetPtr(),
                                                          GUIWidgetPtr()));
}

void GameView::askRefreshWorldHiscores()
{
    // Agreeing sends ACTION_SUBMIT_HISCORES; the key on the world hiscore screen sends
    // ACTION_REFRESH_WORLD_HISCORES instead.
    GUIEngine::getInstance()->pushScreen(buildQuestionBox(ZStringPtr(L"ASK_REFRESH_GLOBAL_HISCORE"),
                                                          GameAction::ACTION_SUBMIT_HISCORES, 0, GUIWidgetPtr(),
                                                          GUIWidgetPtr()));
}

// Changes the text of the box it is given instead of pushing another one, so the keys of that box
// stay as they were.
void GameView::showWorldScoresFailed(GUIWidgetPtr loadingBox)
{
    gamelib::GUIMessageBox* box = dynamic_cast<gamelib::GUIMessageBox*>(loadingBox.get());
    // An empty pointer, a widget of another class or a box without a text widget is passed over
    // silently.
    if (box != nullptr && box->getTextWidget()) {
        box->getTextWidget()->setTextKey(ZStringPtr(L"WORLD_SCORES_FAILED"));
    }
}

void GameView::showLoadingBox()
{
    // The first key gets an empty label and action 0, which leaves CANCEL as the one choice with
    // an effect.
    GUIEngine::getInstance()->pushScreen(buildMessageBox(ZStringPtr(L"LOADING_MSG"), ZStringPtr(), 0,
                                                         ZStringPtr(L"CANCEL"), GameAction::ACTION_CANCEL_REQUEST));
}

GameView::GUIMessageBoxPtr GameView::buildOpenUrlMessage(ZStringPtr url)
{
    // Upper case comes before the test, so the scheme is found in whatever letter case it was
    // written.
    ZStringPtr shown = url->toUpperCase();
    ZStringPtr scheme(L"HTTP://");
    if (shown->startsWith(scheme)) {
        shown = shown->substring(scheme->length());
    }
    GUIMessageBoxPtr box = buildMessageBox(ZStringPtr(L"OPEN_URL_MESSAGE"), ZStringPtr(L"OK"), 0, ZStringPtr(), 0);
    // The address goes into a text that is read as mark-up, so a left angle bracket in it has to
    // be escaped first.
    box->getTextWidget()->getText()->setResource(ZStringPtr(L"%URL%"), kit::escapeMarkup(shown));
    return box;
}

void GameView::showOpenUrlMessage(ZStringPtr url) { GUIEngine::getInstance()->pushScreen(buildOpenUrlMessage(url)); }

}  // namespace quorvia
