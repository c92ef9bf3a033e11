#include "Game.h"

#include "GUIEngine.h"
#include "GameLib.h"
#include "ImageFont.h"
#include "ScreenCanvas.h"
#include "Z7zipInputStream.h"
#include "ZSystem.h"
#include "ZintArray.h"

using namespace zdr::lang;
using namespace gamelib;
using zdr::io::Z7zipInputStream;

namespace quorvia {

const wchar_t* const Game::STORE_SETTINGS = L"qvcfg";
const wchar_t* const Game::STORE_SAVED_GAME = L"qvsv";
const wchar_t* const Game::STORE_SAVED_GAME_HARD = L"qvhsv";
const wchar_t* const Game::STORE_PROGRESS = L"qvac";
const wchar_t* const Game::STORE_PROGRESS_HARD = L"qvhac";
const wchar_t* const Game::LANGUAGE_FILE = L"/langid";

namespace {

// The sound slots: resource name, kind and group.
struct SoundSlot {
    const wchar_t* name;
    int kind;
    int group;
};

const SoundSlot SOUND_SLOTS[Game::SOUND_COUNT] = {
    {nullptr, 0, 0},
    {nullptr, 0, 3},
    {L"snd/menu_move", 0, 2},
    {L"snd/menu_select", 0, 2},
    {L"snd/choosesegment", 1, 3},
    {L"snd/right", 1, 3},
    {L"snd/almost", 1, 0},
    {L"snd/wrong2", 1, 3},
    {L"snd/question", 1, 3},
    {L"snd/time", 1, 3},
    {L"snd/enlargemap2", 1, 3},
    {L"snd/menu", 0, 0},
    {L"snd/block", 0, 0},
    {L"snd/game1", 0, 1},
    {L"snd/game2", 0, 1},
    {L"snd/game3", 0, 1},
    {L"snd/victory", 1, 3},
    {L"snd/over", 1, 3},
};

// Indexes into ScreenCanvas::fonts.
const int FONT_MENU = 0;
const int FONT_GAME_WHITE = 2;
const int FONT_SCORE = 3;
const int FONT_MENU_RED = 4;
const int FONT_MENU_WHITE = 5;

StringManagerPtr loadTable(ZStringPtr path)
{
    StringManagerPtr table = new StringManager();
    table->load(path, true, true);
    return table;
}

ImageFontPtr font(int index)
{
    return ImageFontPtr(ScreenCanvas::fonts->get(index));
}

}  // namespace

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

bool Game::init()
{
    resumeMusic = 0;
    gameId = GAME_ID;
    stateChangeTime = ZSystem::currentTimeMillis();

    view->loadSteps = 6;
    view->showSplash();
    int index = chooseLanguage();

    view->stepLoadingBar();
    initSounds();
    view->stepLoadingBar();
    initControls();
    view->stepLoadingBar();
    initHiscoreTables();
    view->stepLoadingBar();
    initGuiResources(index);
    view->stepLoadingBar();
    loadGameData();
    connectView();
    view->stepLoadingBar();
    view->showFirstScreen(askLanguage != 0);

    loadSettings();
    setMode(MODE_MENU);
    return true;
}

void Game::destroy()
{
    controls = nullptr;
    hiscores = nullptr;
    hardcoreHiscores = nullptr;
    keyboard = nullptr;
    GUIEngine::getInstance()->shutdown();
    if (soundManager) {
        soundManager->release();
    }
    languageNames = nullptr;
    soundManager = nullptr;
    random = nullptr;
    StringManager::global = nullptr;
    urls = nullptr;
}

int Game::chooseLanguage()
{
    StringManagerPtr languages = loadTable(ZStringPtr(L"lang.dat"));
    languageNames = StringManager::split(languages->get(ZStringPtr(L"LANG")), jchar(';'));
    languageIds = StringManager::split(languages->get(ZStringPtr(L"ID")), jchar(';'));

    int stored = readLanguageId();
    askLanguage = (stored < 0 && languageIds->length > 1) ? 1 : 0;
    int index = (stored < 0 || stored >= languageIds->length) ? 0 : stored;

    StringManager::global = loadTable(ZStringPtr(L"res_") + languageIds->get(index) + L".dat");
    urls = loadTable(urlFileName(index));
    return index;
}

ZStringPtr Game::urlFileName(int index)
{
    ZStringPtr path = ZStringPtr(L"/url_") + languageIds->get(index) + L".dat";
    if (Z7zipInputStream::getMemberSize(path) < 0) {
        path = ZStringPtr(L"/url.dat");
    }
    return path;
}

void Game::initSounds()
{
    ZStringArrayPtr names = new ZStringArray(SOUND_COUNT);
    ZintArrayPtr kinds = new ZintArray(SOUND_COUNT);
    ZintArrayPtr groups = new ZintArray(SOUND_COUNT);
    for (int i = 0; i < SOUND_COUNT; i++) {
        if (SOUND_SLOTS[i].name != nullptr) {
            names->set(i, ZStringPtr(SOUND_SLOTS[i].name));
        }
        kinds->data[i] = SOUND_SLOTS[i].kind;
        groups->data[i] = SOUND_SLOTS[i].group;
    }
    soundManager = new SoundManager();
    soundManager->init(names, kinds, groups, SOUND_GROUPS, true);
    soundManager->setSoundVolume(DEFAULT_SOUND_VOLUME);
    soundManager->setMusicVolume(DEFAULT_MUSIC_VOLUME);
    soundManager->enabled = false;
}

void Game::initControls()
{
    controls = new CustomControls(0x1FF);
    ZStringPtr appName;
    if (GameLib::instance) {
        appName = GameLib::instance->getAppProperty(ZStringPtr(L"app.name"));
    }
    controls->init(appName);
    ZintArray2dPtr table = controls->load();
    if (ScreenCanvas::instance) {
        ScreenCanvas::instance->setKeyMap(1, table);
    }
}

void Game::initHiscoreTables()
{
    hiscores = new HiscoreTable();
    hiscores->init(ZStringPtr(L"qvhs"), 10, ZStringPtr(L"NONAME"), gameId, ZStringPtr(L"zennik_1"));
    hiscores->load();
    hardcoreHiscores = new HiscoreTable();
    hardcoreHiscores->init(ZStringPtr(L"qvhsHardcore"), 10, ZStringPtr(L"NONAME"), gameId, ZStringPtr(L"zennik_2"));
    hardcoreHiscores->load();
}

void Game::initGuiResources(int index)
{
    GUIEnginePtr engine = GUIEngine::getInstance();
    engine->setStringManager(StringManager::global);
    engine->setDefaultImageFont(font(FONT_MENU));
    engine->setSoundManager(soundManager);
    engine->languageIndex = index;

    engine->setResource(ZStringPtr(L"%LOGO%"), GameLib::openImage(ZStringPtr(L"logo")));
    engine->setResource(ZStringPtr(L"%VENDOR_URL%"), ZStringPtr(L"<FONT FACE=%FONT_MENU_RED%>") +
                                                         urls->get(ZStringPtr(L"VENDOR_URL")) +
                                                         L"<FONT FACE=DEFAULT>");
    engine->setResource(ZStringPtr(L"%VERSION%"), GameLib::getVersion());
    engine->setResource(ZStringPtr(L"%FONT_MENU%"), font(FONT_MENU));
    engine->setResource(ZStringPtr(L"%FONT_MENU_RED%"), font(FONT_MENU_RED));
    engine->setResource(ZStringPtr(L"%FONT_SCORE%"), font(FONT_SCORE));
    engine->setResource(ZStringPtr(L"%FONT_MENU_WHITE%"), font(FONT_MENU_WHITE));
    engine->setResource(ZStringPtr(L"%FONT_GAME_WHITE%"), font(FONT_GAME_WHITE));
}

void Game::loadGameData()
{
    StringManagerPtr tours = loadTable(ZStringPtr(L"tours_params.dat"));
    StringManagerPtr levels = loadTable(ZStringPtr(L"levels.dat"));
    logic->init(tours, levels);
}

void Game::connectView()
{
    fadeStep = GameLib::framePeriod * 255 / 1200;
    view->setGameLogic(logic);
    view->setSoundManager(soundManager);
    view->setLanguages(languageNames, languageIds);
    view->setStringManager(StringManager::global);
    view->setUrlStringManager(urls);
    view->setVirtualKeyboard(keyboard);
    view->initImageSets();
}

}  // namespace quorvia
