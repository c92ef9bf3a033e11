#include "Game.h"

#include "GameLib.h"

using namespace zdr::lang;
using namespace gamelib;

namespace quorvia {

const wchar_t* const Game::STORE_SETTINGS = L"qvcfg";
const wchar_t* const Game::STORE_SAVED_GAME = L"qvsv";
const wchar_t* const Game::STORE_SAVED_GAME_HARD = L"qvhsv";
const wchar_t* const Game::STORE_PROGRESS = L"qvac";
const wchar_t* const Game::STORE_PROGRESS_HARD = L"qvhac";
const wchar_t* const Game::LANGUAGE_FILE = L"/langid";

GameInterfacePtr Game::create()
{
    return GameInterfacePtr(new Game());
}

void Game::registerFactory()
{
    GameLib::setGameFactory(&Game::create);
}

Game::Game() : random(new zdr::util::ZRandom()), logic(new GameLogic()), view(new GameView()) {}

Game::~Game() {}

bool Game::init() { return true; }
void Game::destroy() {}
int Game::chooseLanguage() { return 0; }
void Game::initSounds() {}
void Game::initControls() {}
void Game::initHiscoreTables() {}
void Game::initGuiResources(int) {}
void Game::loadGameData() {}
void Game::connectView() {}
ZStringPtr Game::urlFileName(int) { return ZStringPtr(); }
void Game::update() {}
void Game::paint(ZGraphicsPtr) {}
void Game::pause(bool) {}
void Game::setMode(int m) { mode = m; }
void Game::updateNameEntry() {}
HiscoreTablePtr Game::currentHiscores() { return logic->hardcore ? hardcoreHiscores : hiscores; }
int Game::finishedScore() { return logic->levelPoints + logic->levelBonus + logic->total; }
void Game::playMenuMusic() {}
void Game::saveSettings() {}
void Game::loadSettings() {}
void Game::saveGame() {}
bool Game::loadSavedGame() { return false; }
bool Game::hasSavedGame() { return false; }
void Game::deleteSavedGame() {}
void Game::saveProgress() {}
void Game::loadProgress() {}
void Game::saveLanguageId(int) {}
int Game::readLanguageId() { return -1; }
ZStringPtr Game::languageFilePath() { return ZStringPtr(LANGUAGE_FILE); }
void Game::shiftTimers(std::int64_t) {}
ZStringPtr Game::savedGameStore() { return ZStringPtr(); }
ZStringPtr Game::progressStore() { return ZStringPtr(); }
bool Game::writeRecord(ZStringPtr, ZbyteArrayPtr) { return false; }
ZbyteArrayPtr Game::readRecord(ZStringPtr) { return ZbyteArrayPtr(); }

}  // namespace quorvia
