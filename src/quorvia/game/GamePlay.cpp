// Placeholder definitions until the play-state machine lands.
#include "Game.h"

namespace quorvia {

void Game::setPlayState(int state)
{
    previousPlayState = playState;
    playState = state;
}
void Game::updateBlink() {}
void Game::startLevelState() {}
void Game::updatePlayState() {}
void Game::updateCountdown() {}

}  // namespace quorvia
