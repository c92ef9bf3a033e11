// Placeholder definitions until the world-hiscore exchange lands.
#include "Game.h"

namespace quorvia {

void Game::startScoreExchange() {}
void Game::pollScoreExchange() {}
void Game::cancelScoreExchange() {}

}  // namespace quorvia
