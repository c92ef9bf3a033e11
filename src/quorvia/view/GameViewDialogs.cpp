// The questions and messages put over the current screen: sound, saved
// game, ending the game, fetching the world hiscores again, the loading
// box and the notice before a link is opened.
#include "GameView.h"
#include "GameViewKit.h"

#include "GUIEngine.h"
#include "GUIFont.h"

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

namespace {

// A place where an address may be broken: after a slash, a full stop and
// the like, so that each line ends at a part of the address.
bool breaksAfter(zdr::lang::jchar c) { return c == '/' || c == '.' || c == '-' || c == '?' || c == '&' || c == '='; }

// The address as mark-up in lines no wider than width: a line ends after
// the last break place that fits, or, without one, after the last
// character that fits (always after one character at least).
ZStringPtr breakToWidth(ZStringPtr address, gamelib::GUIFontPtr font, int width)
{
    ZStringPtr lines(L"");
    ZStringPtr rest = address;
    while (rest->length() > 0 && font->stringWidth(rest) > width) {
        int fits = 1;
        while (fits < rest->length() && font->stringWidth(rest->substring(0, fits + 1)) <= width) {
            fits++;
        }
        int cut = fits;
        for (int i = fits; i > 1; i--) {
            if (breaksAfter(rest->charAt(i - 1))) {
                cut = i;
                break;
            }
        }
        lines = lines + kit::escapeMarkup(rest->substring(0, cut)) + L"<BR>";
        rest = rest->substring(cut);
    }
    return lines + kit::escapeMarkup(rest);
}

}  // namespace

GameView::GUIMessageBoxPtr GameView::buildOpenUrlMessage(ZStringPtr url)
{
    return buildOpenUrlMessage(url, ZStringPtr(L"OPEN_URL_MESSAGE"));
}

GameView::GUIMessageBoxPtr GameView::buildOpenUrlMessage(ZStringPtr url, ZStringPtr textKey)
{
    ZStringPtr shown = url->toUpperCase();
    ZStringPtr scheme(L"HTTP://");
    if (shown->startsWith(scheme)) {
        shown = shown->substring(scheme->length());
    }
    GUIMessageBoxPtr box = buildMessageBox(textKey, ZStringPtr(L"OK"), 0, ZStringPtr(), 0);
    GUIWidgetPtr text = box->getTextWidget();
    gamelib::GUITextPtr markup = text->getText();
    markup->setResource(ZStringPtr(L"%URL%"), breakToWidth(shown, markup->getBaseFont(), text->getBounds().w));
    return box;
}

void GameView::showOpenUrlMessage(ZStringPtr url) { GUIEngine::getInstance()->pushScreen(buildOpenUrlMessage(url)); }

void GameView::showUrlNotOpened(ZStringPtr url)
{
    GUIEngine::getInstance()->pushScreen(buildOpenUrlMessage(url, ZStringPtr(L"OPEN_URL_FAILED")));
}

}  // namespace quorvia
