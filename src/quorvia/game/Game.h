// The game controller: owns the rules' state, the view, the sounds, the key
// mapping, the hiscore tables and the world-hiscore connection; runs the
// start-up, the modes, the play states, in-play input, the menu actions and
// the stored state.
#pragma once

#include <cstdint>

#include "ZObject.h"
#include "ZString.h"
#include "ZStringArray.h"
#include "ZbyteArray.h"
#include "ZRandom.h"
#include "ZGraphics.h"
#include "ZDataInputStream.h"

#include "GameInterface.h"
#include "CustomControls.h"
#include "SoundManager.h"
#include "StringManager.h"
#include "VirtualKeyboard.h"
#include "GUIAction.h"
#include "GUIWidget.h"

#include "GameActions.h"
#include "GameLogic.h"
#include "GameView.h"
#include "HiscoreTable.h"

// after the media headers: ZPlayer.h names io:: inside zdr::microedition
#include "ZHttpConnection.h"

namespace quorvia {

class Game : public gamelib::GameInterface {
public:
    using ZStringPtr = zdr::lang::ZStringPtr;
    using ZGraphicsPtr = zdr::lang::ZPtr<zdr::microedition::lcdui::ZGraphics>;

    // modes
    static constexpr int MODE_MENU = 0;
    static constexpr int MODE_PLAY = 1;
    static constexpr int MODE_NAME_ENTRY = 2;
    static constexpr int MODE_CONTROLS = 5;

    // play states
    static constexpr int PLAY_WAITING = 0;
    static constexpr int PLAY_GAME_OVER = 2;
    static constexpr int PLAY_START_LEVEL = 3;
    static constexpr int PLAY_LEVEL_PASSED = 4;
    static constexpr int PLAY_GAME_COMPLETED = 5;
    static constexpr int PLAY_CURSOR_MOVED = 6;
    static constexpr int PLAY_NEXT_QUESTION = 7;
    static constexpr int PLAY_LEVEL_END = 8;
    static constexpr int PLAY_COMPLETE_END = 9;
    static constexpr int PLAY_FAILED_END = 10;
    static constexpr int PLAY_ZOOMING = 11;
    static constexpr int PLAY_ZOOM = 12;
    static constexpr int PLAY_DIAGRAM = 13;
    static constexpr int PLAY_IQ = 14;
    static constexpr int PLAY_RIGHT = 15;
    static constexpr int PLAY_WRONG = 16;
    static constexpr int PLAY_ALMOST = 18;

    // sound slots
    static constexpr int SOUND_COUNT = 18;
    static constexpr int SOUND_MENU_MOVE = 2;
    static constexpr int SOUND_MENU_SELECT = 3;
    static constexpr int SOUND_CURSOR = 4;
    static constexpr int SOUND_RIGHT = 5;
    static constexpr int SOUND_ALMOST = 6;
    static constexpr int SOUND_WRONG = 7;
    static constexpr int SOUND_QUESTION = 8;
    static constexpr int SOUND_TIME = 9;
    static constexpr int SOUND_ZOOM = 10;
    static constexpr int SOUND_MENU_MUSIC = 11;
    static constexpr int SOUND_BLOCK = 12;
    static constexpr int SOUND_GAME_MUSIC = 13;  // 13, 14, 15
    static constexpr int SOUND_VICTORY = 16;
    static constexpr int SOUND_OVER = 17;
    static constexpr int SOUND_GROUPS = 4;
    static constexpr int DEFAULT_SOUND_VOLUME = 30;
    static constexpr int DEFAULT_MUSIC_VOLUME = 20;

    // the world exchange's completion
    static constexpr int ACTION_REQUEST_DONE = 66675;

    static constexpr int GAME_ID = 27;
    // most reply text kept from the score server
    static constexpr int MAX_REPLY_CHARS = 64 * 1024;
    // most reply bytes read in one tick, so a flood never stalls a frame
    static constexpr int MAX_REPLY_READ_PER_TICK = 4 * 1024;

    // record stores and the language file
    static const wchar_t* const STORE_SETTINGS;           // "qvcfg"
    static const wchar_t* const STORE_SAVED_GAME;         // "qvsv"
    static const wchar_t* const STORE_SAVED_GAME_HARD;    // "qvhsv"
    static const wchar_t* const STORE_PROGRESS;           // "qvac"
    static const wchar_t* const STORE_PROGRESS_HARD;      // "qvhac"
    static const wchar_t* const LANGUAGE_FILE;            // "/langid"

    // Makes a new game for GameLib.
    static gamelib::GameInterfacePtr create();
    // Installs create() as GameLib's game factory.
    static void registerFactory();

    Game();
    ~Game() override;

    const char* getClassName() override { return "Game"; }

    // ---- object and start-up
    bool init() override;
    void destroy() override;
    int chooseLanguage();
    void initSounds();
    void initControls();
    void initHiscoreTables();
    void initGuiResources(int index);
    void loadGameData();
    void connectView();
    // the link addresses of language i: "/url_" + id + ".dat", or "/url.dat"
    ZStringPtr urlFileName(int index);
    // the link table of language i; null (no links) when neither file exists
    gamelib::StringManagerPtr loadLinks(int index);
    // the address of a link key, empty when the links do not name it
    ZStringPtr link(const wchar_t* key);
    // refuses the start (GameLib::refuseStart) when a table, font, image set
    // or picture that the game cannot run without is missing or damaged,
    // naming the member and what is wrong with it
    void checkCoreMembers();
    void checkFont(int index);

    // ---- modes and per-tick update
    void update() override;
    void paint(ZGraphicsPtr g) override;
    void pause(bool stopSounds) override;
    void setMode(int m);
    void updateNameEntry();
    // the hiscore table of the current game mode
    HiscoreTablePtr currentHiscores();
    // levelPoints + levelBonus + total
    int finishedScore();
    // plays sound 11 looped
    void playMenuMusic();

    // ---- play-state machine
    void setPlayState(int state);
    void updateBlink();
    void startLevelState();
    // the current state's step; false when the tick ends there
    bool updatePlayState();
    // false when the thinking time ran out
    bool updateCountdown();
    // segment n (1 to 9) chosen: scored, and its result state entered
    void choose(int n);
    void playSoundOnce(int slot);
    void stopAllSounds();

    // ---- in-play input
    void updatePlay();
    void clearInput();
    void updateChoiceInput();
    void moveCursor(int dx, int dy);

    // ---- game action dispatcher
    void processActions();
    void handleAction(gamelib::GUIActionPtr action);
    void selectLanguage(int index);
    void stepLanguage(gamelib::GUIActionPtr action, int step);
    void selectLevel(int index, gamelib::GUIActionPtr action);
    void openLink(gamelib::GUIActionPtr action);
    void showSettings(gamelib::GUIActionPtr action);
    void toggleSound(gamelib::GUIActionPtr action);
    void newGame(bool hardcore);
    void continueSavedGame();
    void showWorldHiscores(HiscoreTablePtr table);
    void showProgressDiagram(bool hardcore);
    void cancelScoreExchange();
    // StringManager::global reloaded with the texts of language index
    void loadLanguageTexts(int index);
    // exchangeTable = table; a request still open for another table is dropped
    void switchExchangeTable(HiscoreTablePtr table);

    // ---- stored state
    void saveSettings();
    void loadSettings();
    void saveGame();
    bool loadSavedGame();
    bool hasSavedGame();
    void deleteSavedGame();
    void saveProgress();
    void loadProgress();
    void saveLanguageId(int index);
    int readLanguageId();
    // the language file's path beside the program
    static ZStringPtr languageFilePath();

    // ---- world-hiscore exchange
    void startScoreExchange();
    void pollScoreExchange();
    // one polling step; failures of the Exception family propagate
    void pollScoreExchangeStep();
    // appends to the exchanged table's reply up to MAX_REPLY_CHARS; false
    // once that much is kept
    bool appendReply(ZStringPtr text);
    // at most MAX_REPLY_READ_PER_TICK bytes of the reply body, never past
    // the room left under MAX_REPLY_CHARS; null when none came
    ZStringPtr readReplyChunk();
    // the reply is complete: ACTION_REQUEST_DONE posted, connection closed
    void finishScoreExchange();
    // flags cleared, connection closed
    void dropScoreConnection();
    // a request that could not be opened, connected or was refused: dropped,
    // and the loading box says so (CANCEL stays)
    void failScoreExchange();
    // the loading box on the screen stack, or null
    gamelib::GUIWidgetPtr findLoadingBox();
    // ACTION_REQUEST_DONE: the box replaced by the world hiscore screen
    void finishWorldRequest();

    // ---- members, in declared order
    gamelib::StringManagerPtr urls;
    zdr::lang::jbyte askLanguage = 0;
    zdr::lang::jbyte gamePaused = 0;
    gamelib::VirtualKeyboardPtr keyboard;
    gamelib::CustomControlsPtr controls;
    std::int64_t lastCountdownTime = 0;
    std::int64_t stateChangeTime = 0;
    std::int64_t lastDigitTime = 0;
    std::int64_t inputGuardTime = 0;
    int fadeStep = 0;
    int playState = 0;
    int previousPlayState = 0;
    int mode = 0;
    int previousMode = 0;
    std::int64_t lastCursorTime = 0;
    gamelib::SoundManagerPtr soundManager;
    zdr::lang::ZStringArrayPtr languageNames;
    zdr::lang::ZStringArrayPtr languageIds;
    zdr::util::ZRandomPtr random;
    GameLogicPtr logic;
    GameViewPtr view;
    int gameId = 0;
    HiscoreTablePtr hiscores;
    HiscoreTablePtr hardcoreHiscores;
    HiscoreTablePtr exchangeTable;
    zdr::lang::jbyte resumeMusic = 0;
    zdr::lang::jbyte requestSent = 0;
    zdr::microedition::io::ZHttpConnectionPtr connection;
    zdr::io::ZDataInputStreamPtr replyStream;
    zdr::lang::jbyte requestPending = 0;

    // set by a pause from the platform; the next tick moves the play
    // timers on by the time spent away
    bool hostPaused = false;
    std::int64_t hostPauseTime = 0;
    // the top screen seen by the last menu tick (compared, never used)
    const gamelib::GUIWidget* lastTopScreen = nullptr;
    // when the key-mapping mode opened
    std::int64_t controlsOpenTime = 0;

private:
    // the key-mapping mode: the menus stay on screen under a short note;
    // a key or a tap after the first 200 ms returns to the menus
    void updateControls();
    void paintControls(ZGraphicsPtr g);
    // shows CONTINUE by gamePaused each time the main menu comes on top
    void refreshContinueItem();
    // moves every play timer stamp on by ms
    void shiftTimers(std::int64_t ms);
    // the saved game's or the progress store of the current game mode
    ZStringPtr savedGameStore();
    ZStringPtr progressStore();
    // one record 1 written whole; false on a failure of the Exception family
    bool writeRecord(ZStringPtr store, zdr::lang::ZbyteArrayPtr bytes);
    // record 1 of store, or null when missing or empty
    zdr::lang::ZbyteArrayPtr readRecord(ZStringPtr store);
};

using GamePtr = zdr::lang::ZPtr<Game>;

}  // namespace quorvia
