#include "GameView.h"

namespace quorvia {

GameView::GameView() = default;

GameView::~GameView() = default;

void GameView::setStringManager(gamelib::StringManagerPtr table) { strings = table; }

void GameView::setUrlStringManager(gamelib::StringManagerPtr table) { urls = table; }

void GameView::setGameLogic(GameLogicPtr gameLogic) { logic = gameLogic; }

void GameView::setVirtualKeyboard(gamelib::VirtualKeyboardPtr kb) { keyboard = kb; }

void GameView::setLanguages(zdr::lang::ZStringArrayPtr names, zdr::lang::ZStringArrayPtr ids)
{
    languageNames = names;
    languageIds = ids;
}

void GameView::setSoundManager(gamelib::SoundManagerPtr manager) { soundManager = manager; }

}  // namespace quorvia
