// Placeholder definitions until the action dispatcher lands.
#include "Game.h"

namespace quorvia {

void Game::processActions() {}
void Game::handleAction(gamelib::GUIActionPtr) {}
void Game::selectLanguage(int) {}
void Game::stepLanguage(gamelib::GUIActionPtr, int) {}
void Game::selectLevel(int, gamelib::GUIActionPtr) {}
void Game::openLink(gamelib::GUIActionPtr) {}
void Game::showSettings(gamelib::GUIActionPtr) {}
void Game::toggleSound(gamelib::GUIActionPtr) {}
void Game::newGame(bool) {}
void Game::continueSavedGame() {}
void Game::showWorldHiscores(HiscoreTablePtr) {}
void Game::showProgressDiagram(bool) {}

}  // namespace quorvia
