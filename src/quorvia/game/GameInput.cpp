// Placeholder definitions until the in-play input lands.
#include "Game.h"

namespace quorvia {

void Game::updatePlay() {}
void Game::clearInput() {}
void Game::updateChoiceInput() {}
void Game::moveCursor(int, int) {}

}  // namespace quorvia
