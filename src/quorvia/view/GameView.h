// The game's one view object: it holds the image sets and cached screens,
// builds every menu screen, paints the frame by view mode, shows the
// splash with its loading bar, places the map and drives the zoom.
#pragma once

#include <cstdint>

#include "ZObject.h"
#include "ZString.h"
#include "ZStringArray.h"
#include "ZGraphics.h"
#include "ZImage.h"

#include "Animation.h"
#include "ImageFont.h"
#include "ImageManager.h"
#include "SoundManager.h"
#include "StringManager.h"
#include "VirtualKeyboard.h"
#include "WrappedText.h"

#include "GUIMessageBox.h"
#include "GUIModalScreen.h"
#include "GUIText.h"
#include "GUIWidget.h"

#include "GameActions.h"
#include "GameLogic.h"
#include "HiscoreTable.h"
#include "MapPictures.h"
#include "PictureLoader.h"

namespace quorvia {

class GameView : public zdr::lang::ZObject {
public:
    using ZStringPtr = zdr::lang::ZStringPtr;
    using ZGraphicsPtr = zdr::microedition::lcdui::ZGraphicsPtr;
    using ZImagePtr = zdr::microedition::lcdui::ZImagePtr;
    using GUIWidgetPtr = gamelib::GUIWidgetPtr;
    using GUIModalScreenPtr = gamelib::GUIModalScreenPtr;
    using GUIMessageBoxPtr = gamelib::GUIMessageBoxPtr;
    using GUITextPtr = gamelib::GUITextPtr;
    using ImageManagerPtr = gamelib::ImageManagerPtr;

    // view modes of paint
    static constexpr int VIEW_MENU = 0;
    static constexpr int VIEW_PLAY = 1;
    static constexpr int VIEW_NAME_ENTRY = 2;

    // play states the painter tells apart
    static constexpr int STATE_GAME_OVER = 2;
    static constexpr int STATE_LEVEL_START = 3;
    static constexpr int STATE_LEVEL_PASSED = 4;
    static constexpr int STATE_GAME_COMPLETED = 5;
    // the waits after a level's last answer, before its results panel
    static constexpr int STATE_LEVEL_END = 8;
    static constexpr int STATE_COMPLETE_END = 9;
    static constexpr int STATE_FAILED_END = 10;
    static constexpr int STATE_ZOOM = 11;
    static constexpr int STATE_DIAGRAM = 13;
    static constexpr int STATE_DIAGRAM_IQ = 14;

    // colours of the play screen
    static constexpr int COLOUR_GRID = 0x34261B;
    static constexpr int COLOUR_CURSOR = 0x222220;
    static constexpr int COLOUR_RIGHT = 0x1DF942;
    static constexpr int COLOUR_WRONG = 0xFF0C00;
    static constexpr int COLOUR_ALMOST = 0xFFEA00;
    static constexpr int COLOUR_ZOOM = 0x000000;

    // flag questions, counted from 1
    static constexpr int FIRST_FLAG_QUESTION = 280;
    static constexpr int LAST_FLAG_QUESTION = 411;

    // highest timer digit of "img/Game" (animations 6 to 21)
    static constexpr int LAST_TIMER_DIGIT = 15;

    GameView();
    ~GameView() override;


    // ---- wiring (game view object)
    void setStringManager(gamelib::StringManagerPtr table);
    void setUrlStringManager(gamelib::StringManagerPtr table);
    void setGameLogic(GameLogicPtr gameLogic);
    void setVirtualKeyboard(gamelib::VirtualKeyboardPtr kb);
    void setLanguages(zdr::lang::ZStringArrayPtr names, zdr::lang::ZStringArrayPtr ids);
    void setSoundManager(gamelib::SoundManagerPtr manager);

    gamelib::AnimationPtr getGameAnimation(int index);
    void initImageSets();
    void loadShelves();
    void releasePlayImages();
    void releaseLevelMapImages();
    void showSplash();
    void stepLoadingBar();
    void paint(ZGraphicsPtr g, int viewMode, int playState);
    void layoutMap();
    int getSegmentAt();
    void startZoom(int ms);
    void stepZoom();

    // ---- screen kit
    GUIModalScreenPtr buildMenuFrame(ZStringPtr leftKey, ZStringPtr rightKey, GUIModalScreenPtr screen);
    // the text of key centred in the screen's top bar
    void addScreenTitle(GUIModalScreenPtr screen, ZStringPtr key);
    GUIWidgetPtr createMenuButton(GUIWidgetPtr widget);
    GUIWidgetPtr createPlainButton(GUIWidgetPtr widget);
    void addScrollArrows(GUIWidgetPtr scrolled, GUIWidgetPtr screen, bool withArrows);
    void addSideArrows(GUIWidgetPtr scrolled, GUIWidgetPtr screen, bool withArrows);
    void layoutColumn(GUIWidgetPtr container, int y, int step);
    GUIModalScreenPtr buildQuestionBox(ZStringPtr textKey, int yesType, int noType, GUIWidgetPtr yesScreen,
                                       GUIWidgetPtr noScreen);
    GUIMessageBoxPtr buildMessageBox(ZStringPtr textKey, ZStringPtr leftKey, int leftType, ZStringPtr rightKey,
                                     int rightType);
    void setTextFont(GUITextPtr text, gamelib::ImageFontPtr font);
    void postAction(int kind, int type);

    // ---- dialogs
    void askEnableSound();
    void askNewOrContinue();
    void askTerminateGame();
    void askRefreshWorldHiscores();
    void showLoadingBox();
    // the name entry's title and soft-key labels over the keyboard
    void paintNameEntryLabels(ZGraphicsPtr g);
    // the loading box's text replaced by the failure of the world exchange
    void showWorldScoresFailed(GUIWidgetPtr loadingBox);
    GUIMessageBoxPtr buildOpenUrlMessage(ZStringPtr url);
    // the notice of textKey with the link shown in it, broken into lines
    // that fit the box
    GUIMessageBoxPtr buildOpenUrlMessage(ZStringPtr url, ZStringPtr textKey);
    void showOpenUrlMessage(ZStringPtr url);
    // the notice that the link could not be opened, with its address
    void showUrlNotOpened(ZStringPtr url);

    // ---- start-up screens and main menu
    void showFirstScreen(bool askLanguage);
    GUIModalScreenPtr buildLanguageChoice();
    GUIModalScreenPtr buildStartMessage(GUIWidgetPtr next);
    GUIModalScreenPtr buildMainMenu(bool inGame);
    void showMainMenu(bool inGame);
    void refreshLanguageItem(GUIWidgetPtr item);
    void setContinueVisible(bool visible);

    // ---- settings, help, about, more games, mode choosers
    GUIModalScreenPtr buildSettingsScreen(bool inGame);
    GUIModalScreenPtr buildHelpScreen();
    GUIModalScreenPtr buildAboutScreen();
    GUIModalScreenPtr buildMoreGamesScreen();
    GUIModalScreenPtr buildNewGameModeChoice();
    GUIModalScreenPtr buildLocalHiscoreModeChoice();
    GUIModalScreenPtr buildWorldHiscoreModeChoice();
    GUIModalScreenPtr buildIqModeChoice();
    void showNewGameModeChoice();

    // ---- level map and level message
    GUIModalScreenPtr buildLevelMap();
    void showLevelMap();
    void refreshLevelMap();
    void placeLevelButtons(GUIWidgetPtr container, int yOffset);
    void selectLevelButton(GUIWidgetPtr button);
    bool isSelectedLevel(GUIWidgetPtr widget);
    GUIModalScreenPtr buildLevelMessage();
    void showLevelMessage();

    // ---- hiscore screens
    GUIModalScreenPtr buildHiscoreScreen(HiscoreTablePtr table);
    GUIModalScreenPtr buildWorldHiscoreScreen(HiscoreTablePtr table);

    // ---- play screen
    void prepareMapImage();
    // A level start: the play images and the map image are prepared a piece
    // per frame of the level message (levelStartStep), and finished at once
    // when play begins before they are.
    void beginLevelStart();
    bool levelStartStep();
    void finishLevelStart();
    bool preparePlayImagesStep(bool wait);
    void composeMapImage();
    // One piece of what the next frames need: a map picture of the level,
    // or the results panel a level's end leads to.
    void prepareAhead(int state);
    void paintPlay(ZGraphicsPtr g, int state);
    void buildMenuBackground();
    void paintMenuBackdrop(ZImagePtr back);
    void paintSeaBackdrop(ZImagePtr sea);
    void paintCursor(ZGraphicsPtr g, int segment, int colour);
    void tileImage(ZGraphicsPtr g, ImageManagerPtr set, int index, int x0, int y0, bool horizontal);
    void paintGrid(ZGraphicsPtr g);
    void paintSegmentNumbers(ZGraphicsPtr g);
    void paintBorder(ZGraphicsPtr g);
    void paintQuestionBar(ZGraphicsPtr g);
    ZStringPtr questionText(int number);
    const gamelib::WrappedText& questionLines(ZStringPtr text, int width);
    void paintZoomRect(ZGraphicsPtr g);
    void paintTopBar(ZGraphicsPtr g);
    void paintCornerIcons(ZGraphicsPtr g);
    void paintResult(ZGraphicsPtr g);
    // animation index of the hardcore timer digit for the time left
    static int timerDigitAnimation(std::int64_t timeLeftMs);

    // ---- results panels and progress diagram
    void prepareResults(int state);
    // One piece of the results panel that state leads to, ahead of the
    // frame that composes it (a picture handed to a worker, or an image set
    // loaded); false when all are done.
    bool prepareResultsStep(int state);
    void buildResultsText(int state);
    void paintGameEndPanel(ZGraphicsPtr g, int state);
    void paintLevelEndPanel(ZGraphicsPtr g);
    // the panel's title in font 4 at height y with its sign at signY
    void paintTitleWithSign(ZGraphicsPtr g, ZStringPtr title, int y, int signY);
    // the right, almost and wrong badges beside the counts of the results
    // text drawn at (x, y), width wide
    void paintBadges(ZGraphicsPtr g, int x, int y, int width);
    void paintDiagram(ZGraphicsPtr g);
    void loadDiagramCurves();
    void paintDiagramCurve(ZGraphicsPtr g, zdr::lang::ZStringArrayPtr values, int colour, int x0, int yb, int sx,
                           int sy);
    void paintLegendItem(ZGraphicsPtr g, ZStringPtr text, int x, int y, int colour);

    // ---- members, in declared order
    GUIWidgetPtr mainMenuScreen;
    GUIWidgetPtr levelMapScreen;
    ZImagePtr playImage;
    ZImagePtr playBackground;
    ZImagePtr menuBackground;
    ZImagePtr shelvesImage;
    ImageManagerPtr menuImages;
    ImageManagerPtr gameImages;
    ImageManagerPtr tourImages;
    ImageManagerPtr markerImages;
    ImageManagerPtr markerImages2;
    ImageManagerPtr borderImages;
    ImageManagerPtr signImages;
    ImageManagerPtr badgeImages;
    GUIWidgetPtr levelFocusFrame;
    GUIWidgetPtr selectedLevelButton;
    GUIWidgetPtr levelMapBackground;
    int mapX = 0;
    int mapY = 0;
    int cellSize = 0;
    int questionBarAlpha = 255;
    int loadSteps = 4;
    int loadProgress = 0;
    int mapSide = 0;
    int panelWidth = 0;
    int questionBarFrame = 0;
    int markerFrame = 0;
    gamelib::SoundManagerPtr soundManager;
    zdr::lang::ZStringArrayPtr languageNames;
    zdr::lang::ZStringArrayPtr languageIds;
    gamelib::StringManagerPtr strings;
    gamelib::StringManagerPtr urls;
    gamelib::VirtualKeyboardPtr keyboard;
    GameLogicPtr logic;
    zdr::lang::jbyte touchScreen = 0;
    int zoomX = 0;
    int zoomY = 0;
    int zoomWidth = 0;
    int zoomHeight = 0;
    zdr::lang::jbyte zoomFromCentre = 0;
    int signFrame = 0;
    zdr::lang::jbyte blink = 0;
    int zoomStep = 0;
    int questionBarHeight = 0;
    ZImagePtr flagImage;
    int flagIndex = -1;
    zdr::lang::jbyte markerToggle = 1;
    zdr::lang::jbyte resultsPrepared = 0;
    GUITextPtr resultsText;
    // the decoded map pictures of the current level (play images)
    MapPicturesPtr mapPictures;
    // 0 none; else a level start whose play images are prepared
    static constexpr zdr::lang::jbyte LEVEL_START_PREPARING = 1;
    static constexpr zdr::lang::jbyte LEVEL_START_NEXT_FRAME = 2;
    zdr::lang::jbyte levelStartPending = 0;
    // the map image was composed since the last play frame
    zdr::lang::jbyte composedThisFrame = 0;
    // the backdrop is painted and the sea not yet
    zdr::lang::jbyte seaPending = 0;
    // the backdrop pictures of the play screen, being decoded
    PictureLoader backdropLoader;
    PictureLoader seaLoader;
    // the pieces of the next results panel, prepared ahead (play images)
    int resultsStepsDone = 0;
    PictureLoader resultsBackdrop;
    PictureLoader resultsPanel;
    ImageManagerPtr resultsSigns;
    bool resultsSignsOver = false;
    // the level map's shelves, decoded ahead while a passed level's results show
    PictureLoader shelvesLoader;
    // the reference curves of the diagram: beginner, advanced, expert
    static constexpr int DIAGRAM_CURVES = 3;
    zdr::lang::ZStringArrayPtr diagramCurves[DIAGRAM_CURVES];
    // the question bar's text of the question last shown, and the table
    // it was looked up in
    int questionBarNumber = 0;
    const void* questionBarTable = nullptr;
    ZStringPtr questionBarText;
    // the lines of the question bar's text
    gamelib::WrappedTextPtr questionBarLines;
};

using GameViewPtr = zdr::lang::ZPtr<GameView>;

}  // namespace quorvia
