/*
 * Loads and releases image sets, picks what each frame paints, and keeps the geometry of the
 * square map with its 3 by 3 segments. The geometry rests on mapSide: 0 means no map is ready, and
 * layoutMap turns it into the corner mapX, mapY that hit-testing and zooming measure from. So
 * layoutMap has to run again after mapSide changes and before getSegmentAt or startZoom. startZoom
 * sets the rectangle and speed, and each stepZoom call then moves it one step.
 */
#include "GameView.h"
#include "GameViewKit.h"

#include <chrono>
#include <thread>

#include "GUIEngine.h"
#include "GameLib.h"
#include "ScreenCanvas.h"
#include "ZSystem.h"

using gamelib::GameLib;
using gamelib::ScreenCanvas;
using zdr::lang::ZSystem;
using zdr::microedition::lcdui::ZGraphics;

namespace quorvia {

// The picture holder lives as long as the view: releasePlayImages empties it but keeps the object.
GameView::GameView() : mapPictures(new MapPictures()) {}

GameView::~GameView() = default;

void GameView::setStringManager(gamelib::StringManagerPtr table) { strings = table; }

void GameView::setUrlStringManager(gamelib::StringManagerPtr table) { urls = table; }

// startZoom takes its segment from this object, so it must be set before a zoom begins.
void GameView::setGameLogic(GameLogicPtr gameLogic) { logic = gameLogic; }

void GameView::setVirtualKeyboard(gamelib::VirtualKeyboardPtr kb) { keyboard = kb; }

void GameView::setLanguages(zdr::lang::ZStringArrayPtr names, zdr::lang::ZStringArrayPtr ids)
{
    languageNames = names;
    languageIds = ids;
}

void GameView::setSoundManager(gamelib::SoundManagerPtr manager) { soundManager = manager; }

// Gives a null pointer while the play images are not loaded, as after releasePlayImages; index is
// passed on unchecked.
gamelib::AnimationPtr GameView::getGameAnimation(int index)
{
    if (gameImages.isNull()) {
        return gamelib::AnimationPtr();
    }
    return gameImages->animations->get(index);
}

void GameView::initImageSets()
{
    if (shelvesImage.isNull()) {
        loadShelves();  // the start-up check may have decoded them already
    }
    menuImages = kit::loadImageSet(L"img/Menu");
    tourImages = kit::loadImageSet(L"img/Tours");
    markerImages = kit::loadImageSet(L"img/Flajek");
    markerImages2 = kit::loadImageSet(L"img/Flajek_2");
    touchScreen = ZSystem::getIntProperty(zdr::lang::ZStringPtr(L"input.touchscreen")) != 0 ? 1 : 0;
    questionBarFrame = 0;
    mapSide = 0;
    resultsText = new gamelib::GUIText();
    resultsPrepared = 0;
}

void GameView::loadShelves()
{
    // decoded ahead at the end of a passed level, else here
    shelvesImage = shelvesLoader.isStarted() ? shelvesLoader.take()
                                             : GameLib::openImage(zdr::lang::ZStringPtr(L"img/shelves"));
}

// Menu, tour and marker sets stay loaded. Setting mapSide to 0 makes getSegmentAt answer 0 until a
// new map is sized.
void GameView::releasePlayImages()
{
    playImage = nullptr;
    playBackground = nullptr;
    gameImages = nullptr;
    signImages = nullptr;
    badgeImages = nullptr;
    mapPictures->clear();
    mapSide = 0;
    seaPending = 0;
    backdropLoader.cancel();
    seaLoader.cancel();
    levelStartPending = 0;
    resultsBackdrop.cancel();
    resultsPanel.cancel();
    resultsSigns = nullptr;
    resultsStepsDone = 0;
}

void GameView::releaseLevelMapImages()
{
    // The background widget is cleared as well as shelvesImage, since dropping the member alone
    // does not touch the widget's parts.
    if (!levelMapBackground.isNull()) {
        levelMapBackground->addPicturePart(gamelib::GUIWidget::PART_ICON, ZImagePtr(), 0, 0);
        levelMapBackground->clearParts();
    }
    shelvesImage = nullptr;
    shelvesLoader.cancel();
}

void GameView::showSplash()
{
    ZImagePtr splash = GameLib::openImage(zdr::lang::ZStringPtr(L"img/splesh"));
    // The clock starts after the picture is opened, so decoding time does not shorten the 500 ms.
    // The wait blocks the calling thread, and happens even without a picture.
    std::int64_t t0 = ZSystem::currentTimeMillis();
    if (!splash.isNull()) {
        ScreenCanvas::graphics->drawImageOpaque(splash, ScreenCanvas::width / 2, ScreenCanvas::height / 2,
                                                ZGraphics::HCENTER | ZGraphics::VCENTER);
        stepLoadingBar();
    }
    while (ZSystem::currentTimeMillis() - t0 < 500) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void GameView::stepLoadingBar()
{
    int w = ScreenCanvas::width;
    int h = ScreenCanvas::height;
    int m = w >> 4;
    int barY = h - (h >> 5);
    int barWidth = w - 2 * m;
    int step = loadSteps > 0 ? barWidth / loadSteps : barWidth;
    ZGraphicsPtr g = ScreenCanvas::graphics;
    g->setColor(0xDC3B05);
    // The bar is drawn before the progress grows, so the margin gives the first call a visible
    // sliver. With w = 240 and 4 steps, m is 15, barWidth 210 and step 52: the fills are 15, 67,
    // 119, 171, and later ones stop at 210.
    int filled = m + loadProgress;
    g->fillRect(m, barY, filled < barWidth ? filled : barWidth, h / 50);
    g->setColor(0xFFFFFF);
    g->drawRect(m, barY, barWidth, h / 50);
    loadProgress += step;
    ScreenCanvas::flushGraphics();
}

void GameView::paint(ZGraphicsPtr g, int viewMode, int playState)
{
    switch (viewMode) {
    case VIEW_MENU:
        gamelib::GUIEngine::getInstance()->paint(false);
        // Runs after the menu is painted, so one piece of level preparation is done per menu
        // frame.
        levelStartStep();
        break;
    case VIEW_PLAY:
        paintPlay(g, playState);
        break;
    case VIEW_NAME_ENTRY:
        // Must come before the keyboard is painted, because playImage is handed to it as a
        // picture.
        finishLevelStart();
        keyboard->paint(g, playImage);
        paintNameEntryLabels(g);
        break;
    default:
        break;
    }
}

void GameView::paintNameEntryLabels(ZGraphicsPtr g)
{
    const int w = ScreenCanvas::width;
    const int h = ScreenCanvas::height;
    using zdr::microedition::lcdui::ZGraphics;
    int previousFont = ScreenCanvas::currentFont;
    g->setClip(0, 0, w, h);

    // the title above the typed name, in the name's font
    ScreenCanvas::setFont(keyboard->fontIndex);
    // Measured after setFont, so the title's distance follows the name's font.
    int fh = ScreenCanvas::getFontHeight();
    ScreenCanvas::drawString(g, strings->get(ZStringPtr(L"NAME_ENTRY_TITLE")), w >> 1, keyboard->textY - 2 * fh,
                             ZGraphics::HCENTER | ZGraphics::VCENTER, 255);

    // the soft keys: the left one confirms, the right one deletes
    ScreenCanvas::setFont(5);
    int margin = w >> 5;
    ScreenCanvas::drawString(g, strings->get(ZStringPtr(L"OK")), margin, h - margin, ZGraphics::LEFT | ZGraphics::BOTTOM,
                             255);
    ScreenCanvas::drawString(g, strings->get(ZStringPtr(L"NAME_ENTRY_DELETE")), w - margin, h - margin,
                             ZGraphics::RIGHT | ZGraphics::BOTTOM, 255);
    ScreenCanvas::setFont(previousFont);
}

void GameView::layoutMap()
{
    int a = gameImages->getAnimationHeight(24);
    int b = gameImages->getAnimationHeight(35);
    mapX = (ScreenCanvas::width - mapSide) >> 1;
    // Centres the map between a and a line b / 3 below height - b. With height 320, mapSide 210, a
    // = 20 and b = 30 that is 20 to 300, leaving 35 on each side, so mapY is 55.
    mapY = a + ((b / 3 + ScreenCanvas::height - mapSide - b - a) >> 1);
}

int GameView::getSegmentAt()
{
    cellSize = mapSide / 3;
    if (cellSize <= 0) {
        return 0;  // no map picture yet
    }
    int dx = ScreenCanvas::pointer.x - mapX;
    int dy = ScreenCanvas::pointer.y - mapY;
    // Tested before dividing, because integer division rounds towards zero and would put a point
    // just outside the left or top edge in the first column or row.
    if (dx < 0 || dy < 0) {
        return 0;
    }
    int col = dx / cellSize;
    int row = dy / cellSize;
    // Also catches the one or two pixels left over when mapSide is not a multiple of 3.
    if (col > 2 || row > 2) {
        return 0;
    }
    // Segments count from 1 row by row, 0 meaning none. With cells of 70, dx = 150 and dy = 80
    // give column 2, row 1, so segment 6.
    return row * 3 + col + 1;
}

void GameView::startZoom(int ms)
{
    // Expects a segment from 1 to 9; the cursor is used when no zoom segment is set.
    int s = logic->zoomSegment != 0 ? logic->zoomSegment : logic->cursor;
    zoomFromCentre = s == 5 ? 1 : 0;
    int c = mapSide / 3;
    zoomWidth = c;
    zoomHeight = c;
    zoomX = mapX + ((s - 1) % 3) * c;
    zoomY = mapY + ((s - 1) / 3) * c;
    // a zoom of no duration grows to the whole map in one step
    zoomStep = ms > 0 ? 2 * ((GameLib::framePeriod * c) / ms) : mapSide;
}

void GameView::stepZoom()
{
    // The centre segment grows one cell outwards on each side, but the others have up to two cells
    // to cover in one direction, hence the double step.
    int d = zoomFromCentre == 1 ? zoomStep : 2 * zoomStep;
    zoomX -= d;
    if (zoomX < mapX) {
        zoomX = mapX + 1;
    }
    zoomY -= d;
    if (zoomY < mapY) {
        zoomY = mapY + 1;
    }
    zoomWidth += 2 * d;
    if (zoomWidth > mapSide) {
        // The rectangle settles just inside the map, at offset 1 with sides of mapSide - 3. From
        // the centre with mapSide 210 and step 14, the width goes 70, 98, 126, 154, 182, 210, then
        // 207.
        zoomWidth = mapSide - 3;
    }
    zoomHeight += 2 * d;
    if (zoomHeight > mapSide) {
        zoomHeight = mapSide - 3;
    }
}

}  // namespace quorvia
