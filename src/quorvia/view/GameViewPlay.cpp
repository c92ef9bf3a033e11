// The play screen: the map composed once per question into playImage, then
// per frame the cursor, the result overlay, the zoom rectangle, the top bar,
// the question bar and the corner icons.
#include "GameView.h"

#include <algorithm>

#include "GUIRect.h"
#include "GameLib.h"
#include "ScreenCanvas.h"
#include "WrappedText.h"

using gamelib::GameLib;
using gamelib::ImageManager;
using gamelib::ScreenCanvas;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZGraphics;
using zdr::microedition::lcdui::ZImage;

namespace quorvia {

namespace {

const int TOP_LEFT = ZGraphics::TOP | ZGraphics::LEFT;
const int CENTRED = ZGraphics::HCENTER | ZGraphics::VCENTER;

// animations of "img/Game"
const int ANIM_TOP_BAR = 0;
const int ANIM_LEFT_STRIP = 1;
const int ANIM_RIGHT_STRIP = 2;
const int ANIM_PAUSE_CORNER = 3;
const int ANIM_NORMAL_CORNER = 4;
// In the methods below this animation is only measured: its width places the pause corner in
// hardcore.
const int ANIM_PAUSE_WIDTH = 5;
const int ANIM_FIRST_DIGIT = 6;
const int ANIM_HARDCORE_CORNER = 22;
const int ANIM_TOP_LEFT_CORNER = 23;
const int ANIM_TOP_STRIP = 24;
const int ANIM_BOTTOM_STRIP = 25;
// Nine animations in a row, 26 to 34, one per map segment counted row by row; the question bar's
// index follows directly, so there is no room for a tenth.
const int ANIM_FIRST_NUMBER = 26;
const int ANIM_QUESTION_BAR = 35;

// rectangle 0 of an animation, zeros when it has none
gamelib::GUIRect rectOf(gamelib::ImageManagerPtr set, int index)
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    // On failure all four values are zeroed again, so callers get an empty box whatever findRect
    // left in the variables.
    if (!set->getAnimation(index)->findRect(0, x, y, w, h)) {
        x = y = w = h = 0;
    }
    return gamelib::GUIRect(x, y, w, h);
}

// Any other value of resultState means the question is still open: paintPlay then draws no overlay
// and paintQuestionBar shows the current question instead of the previous one.
bool isResultShown(int resultState)
{
    return resultState == GameLogic::RESULT_RIGHT || resultState == GameLogic::RESULT_WRONG ||
           resultState == GameLogic::RESULT_ALMOST;
}

}  // namespace

// Runs all preparation in one call: with wait set, each step finishes its piece instead of
// reporting a busy worker. The loop must end before composing, because composeMapImage needs the
// backdrop and the map's position. Setting composedThisFrame makes the next prepareAhead skip its
// turn.
void GameView::prepareMapImage()
{
    levelStartPending = 0;
    composedThisFrame = 1;
    while (preparePlayImagesStep(true)) {
    }
    composeMapImage();
}

// The frame of the level start itself (the level message built, the level
// map's images dropped) prepares nothing yet.
void GameView::beginLevelStart()
{
    levelStartPending = LEVEL_START_NEXT_FRAME;
}

// Completes at once whatever levelStartStep has not reached yet. With nothing pending it does
// nothing, so paintPlay can call it on each frame.
void GameView::finishLevelStart()
{
    if (levelStartPending != 0) {
        prepareMapImage();
    }
}

// Advances a pending level start by one piece per call. The first call only moves from
// LEVEL_START_NEXT_FRAME to LEVEL_START_PREPARING; later ones run a step without waiting. The call
// that finds nothing left composes the map image and still returns true, as it used its turn; only
// the call after that returns false.
bool GameView::levelStartStep()
{
    if (levelStartPending == 0) {
        return false;
    }
    if (levelStartPending == LEVEL_START_NEXT_FRAME) {
        levelStartPending = LEVEL_START_PREPARING;
        return true;
    }
    if (!preparePlayImagesStep(false)) {
        levelStartPending = 0;
        composeMapImage();
    }
    return true;
}

// One piece of what the map image needs: the play image set; the menu
// backdrop and the sea handed to workers; the map picture handed to one;
// then each taken as its worker is done (without wait, a step may only find
// a worker busy). False when everything is ready (or the map picture is
// missing).
bool GameView::preparePlayImagesStep(bool wait)
{
    if (gameImages.isNull()) {
        gameImages = new ImageManager();
        gameImages->load(ZStringPtr(L"img/Game"));
        if (playImage.isNull()) {
            playImage = ZImage::createImage(ScreenCanvas::width, ScreenCanvas::height);
        }
        return true;
    }
    // Checked apart from the image set, which may already be loaded while the play image does not
    // exist.
    if (playImage.isNull()) {
        playImage = ZImage::createImage(ScreenCanvas::width, ScreenCanvas::height);
    }
    // Set on each call, before any picture is asked for, so that the queries below concern the map
    // the logic is on now.
    mapPictures->setMap(logic->mapNumber);
    // A mapSide of 0 marks that the backdrop has not been built. Once it is set, later calls reuse
    // playBackground and only the map picture is still fetched. The isStarted test keeps repeated
    // steps from starting the loaders twice.
    if (mapSide == 0 && seaPending == 0 && !backdropLoader.isStarted()) {
        // the backdrop and the sea are decoded beside the map picture
        backdropLoader.start(ZStringPtr(L"img/back_menu"));
        seaLoader.start(ZStringPtr(L"img/back"));
        if (!wait) {
            return true;
        }
    }
    if (!mapPictures->isSettled(logic->zoomSegment)) {
        if (!wait) {
            mapPictures->prepareStep(logic->zoomSegment);
            return true;
        }
        mapPictures->get(logic->zoomSegment);
    }
    if (mapSide == 0) {
        ZImagePtr map = mapPictures->get(logic->zoomSegment);
        // mapSide stays 0 here, so a later call tries the backdrop again.
        if (map.isNull()) {
            return false;
        }
        if (!wait && !backdropLoader.isReady()) {
            return true;
        }
        // The order matters: the sea is painted in a later step because it goes onto the image
        // paintMenuBackdrop creates and is clipped to the map square, which must be known by then.
        mapSide = map->getWidth();
        layoutMap();
        paintMenuBackdrop(backdropLoader.take());
        seaPending = 1;
        return true;
    }
    if (seaPending != 0) {
        if (!wait && !seaLoader.isReady()) {
            return true;
        }
        paintSeaBackdrop(seaLoader.take());
        seaPending = 0;
        return true;
    }
    return false;
}

// Paints the layers from bottom to top. Without a map picture it returns early and playImage keeps
// its former content. The border comes after the grid to cover the map's edges, and the numbers
// come last so that the strips do not hide them.
void GameView::composeMapImage()
{
    ZImagePtr map = mapPictures->get(logic->zoomSegment);
    if (map.isNull()) {
        return;
    }
    ZGraphicsPtr p = playImage->getGraphics();
    p->drawImageOpaque(playBackground, 0, 0, TOP_LEFT);
    p->drawImage(map, mapX, mapY, 0);
    map = nullptr;
    if (logic->cursor != 0) {
        paintCursor(p, logic->cursor, COLOUR_CURSOR);
    }
    paintGrid(p);
    paintBorder(p);
    paintSegmentNumbers(p);
    p->setClip(0, 0, playBackground->getWidth(), playBackground->getHeight());
}

// The picture of the zoomed segment first, then the rest of the level's, so
// that the ticks which show them only compose; in the wait after a level's
// last answer, the pieces of its results panel. Ticks that composed the
// map image, a results panel or the diagram do no more.
void GameView::prepareAhead(int state)
{
    // The flag is good for one skip only; it is cleared here and preparation resumes with the next
    // call.
    if (composedThisFrame != 0) {
        composedThisFrame = 0;  // this frame's tick did its share
        return;
    }
    if (state == STATE_LEVEL_END || state == STATE_COMPLETE_END || state == STATE_FAILED_END) {
        prepareResultsStep(state);
        return;
    }
    bool busy = state == STATE_GAME_OVER || state == STATE_LEVEL_PASSED || state == STATE_GAME_COMPLETED ||
                state == STATE_DIAGRAM || state == STATE_DIAGRAM_IQ;
    // Until preparePlayImagesStep has passed on the new map number, mapPictures still works for
    // another map, and preparing its pictures would be wasted.
    if (busy || playImage.isNull() || mapPictures->getMap() != logic->mapNumber) {
        return;
    }
    // The zoomed segment has priority: the other pictures get a turn only when no segment is
    // zoomed or prepareStep returns false for it.
    if (logic->zoomSegment == 0 || !mapPictures->prepareStep(logic->zoomSegment)) {
        mapPictures->prepareNextStep();
    }
}

void GameView::buildMenuBackground()
{
    paintMenuBackdrop(GameLib::openImage(ZStringPtr(L"img/back_menu")));
    paintSeaBackdrop(GameLib::openImage(ZStringPtr(L"img/back")));
}

// Starts a new image of the backdrop's own size, so a sea painted earlier is lost and
// paintSeaBackdrop has to follow.
void GameView::paintMenuBackdrop(ZImagePtr back)
{
    playBackground = ZImage::createImage(back->getWidth(), back->getHeight());
    ZGraphicsPtr g = playBackground->getGraphics();
    g->drawImage(back, 0, 0, 0);
}

void GameView::paintSeaBackdrop(ZImagePtr sea)
{
    ZGraphicsPtr g = playBackground->getGraphics();
    // The sea is drawn from the screen's corner, not the map's; the clip lets through just the
    // part lying under the map square.
    g->setClip(mapX, mapY, mapSide, mapSide);
    g->drawImage(sea, 0, 0, TOP_LEFT);
    g->setClip(0, 0, ScreenCanvas::width, ScreenCanvas::height);
}

// Segments run from 1 to 9, row by row; 0 stands for the logic's own cursor. With mapSide 480,
// segment 6 gives c = 160, column 2 and row 1, so the frame starts at mapX + 319, mapY + 159.
// Three rectangles, each one pixel further in, make a frame three pixels thick.
void GameView::paintCursor(ZGraphicsPtr g, int segment, int colour)
{
    int s = segment == 0 ? logic->cursor : segment;
    if (s < 1 || s > 9) {
        return;  // no segment chosen: no frame
    }
    int c = mapSide / 3;
    int x = mapX + ((s - 1) % 3) * c - 1;
    int y = mapY + ((s - 1) / 3) * c - 1;
    g->setClip(0, 0, ScreenCanvas::width, ScreenCanvas::height);
    g->setColor(colour);
    g->drawRect(x, y, c, c);
    g->drawRect(x + 1, y + 1, c - 2, c - 2);
    g->drawRect(x + 2, y + 2, c - 4, c - 4);
}

// Repeats one animation from the start point until the screen's right or bottom edge is passed.
// The start may be negative, and the last tile may stick out: with height 320 and tiles of 100,
// starting at 0, they land at 0, 100, 200 and 300.
void GameView::tileImage(ZGraphicsPtr g, ImageManagerPtr set, int index, int x0, int y0, bool horizontal)
{
    if (horizontal) {
        int w = set->getAnimationWidth(index);
        if (w <= 0) {
            return;  // an empty strip would never reach the edge
        }
        for (int x = x0; x < ScreenCanvas::width; x += w) {
            set->drawAnimation(g, index, x, y0, 0, 0, false, 255);
        }
    } else {
        int h = set->getAnimationHeight(index);
        if (h <= 0) {
            return;
        }
        for (int y = y0; y < ScreenCanvas::height; y += h) {
            set->drawAnimation(g, index, x0, y, 0, 0, false, 255);
        }
    }
}

void GameView::paintGrid(ZGraphicsPtr g)
{
    int c = mapSide / 3;
    // The grid lines are drawn as far as the screen's edges; this clip cuts them off at the map
    // square.
    g->setClip(mapX, mapY, mapSide, mapSide);
    g->setColor(COLOUR_GRID);
    for (int k = 1; k <= 2; k++) {
        g->drawLine(mapX, mapY + k * c - 1, ScreenCanvas::width, mapY + k * c);
        g->drawLine(mapX + k * c - 1, mapY, mapX + k * c, ScreenCanvas::height);
    }
    g->setClip(0, 0, ScreenCanvas::width, ScreenCanvas::height);
    // drawRect covers one pixel more than the width and height it is given, so the 1 taken off
    // keeps the outline inside the square.
    g->drawRect(mapX, mapY, mapSide - 1, mapSide - 1);
}

void GameView::paintBorder(ZGraphicsPtr g)
{
    g->setClip(0, 0, ScreenCanvas::width, ScreenCanvas::height);
    int w1 = gameImages->getAnimationWidth(ANIM_LEFT_STRIP);
    // Half the strip's width, rounded up, is what hangs off each side. A strip of 15 gives h = 8:
    // the left one starts at -8 and shows 7 pixels, and on a screen of 240 a right one of 15
    // starts at 233, also showing 7.
    int h = w1 - (w1 >> 1);
    tileImage(g, gameImages, ANIM_LEFT_STRIP, -h, 0, false);
    int w2 = gameImages->getAnimationWidth(ANIM_RIGHT_STRIP);
    tileImage(g, gameImages, ANIM_RIGHT_STRIP, ScreenCanvas::width + h - w2, 0, false);
    tileImage(g, gameImages, ANIM_TOP_STRIP, 0, 0, true);
    tileImage(g, gameImages, ANIM_BOTTOM_STRIP, 0, ScreenCanvas::height, true);
    // Painted last, over the place where the left and top strips meet.
    gameImages->drawAnimation(g, ANIM_TOP_LEFT_CORNER, 0, 0, 0, 0, false, 255);
}

void GameView::paintSegmentNumbers(ZGraphicsPtr g)
{
    int c = mapSide / 3;
    int ht = gameImages->getAnimationHeight(ANIM_TOP_STRIP);
    int wl = gameImages->getAnimationWidth(ANIM_LEFT_STRIP);
    for (int row = 0; row < 3; row++) {
        for (int col = 0; col < 3; col++) {
            // A first column or row that would begin under the border is moved clear of it. With a
            // left strip of 15 and mapX 0, x becomes 7, just past the strip's visible part; y
            // becomes the top strip's full height.
            int x = col == 0 && mapX < wl ? wl >> 1 : mapX + col * c;
            int y = row == 0 && mapY < ht ? ht : mapY + row * c;
            gameImages->drawAnimation(g, ANIM_FIRST_NUMBER + 3 * row + col, x, y, 0, 0, false, 255);
        }
    }
}

void GameView::paintZoomRect(ZGraphicsPtr g)
{
    // Keeps a rectangle reaching past the map from being drawn over its surroundings. The full
    // clip is restored below because the bars painted next set none themselves.
    g->setClip(mapX, mapY, mapSide, mapSide);
    g->setColor(COLOUR_ZOOM);
    g->drawRect(zoomX, zoomY, zoomWidth, zoomHeight);
    g->drawRect(zoomX - 1, zoomY - 1, zoomWidth + 2, zoomHeight + 2);
    g->setClip(0, 0, ScreenCanvas::width, ScreenCanvas::height);
}

void GameView::paintTopBar(ZGraphicsPtr g)
{
    int previousFont = ScreenCanvas::currentFont;
    ScreenCanvas::setFont(3);
    int w = gameImages->getAnimationWidth(ANIM_TOP_BAR);
    gameImages->drawAnimation(g, ANIM_TOP_BAR, (ScreenCanvas::width - w) >> 1, 0, 0, 0, false, 255);
    gamelib::GUIRect r = rectOf(gameImages, ANIM_TOP_BAR);
    // levelPoints is kept apart from total, so the sum is taken on each frame.
    ZStringPtr score = ZStringPtr(L"") + (logic->total + logic->levelPoints);
    ScreenCanvas::drawString(g, score, ScreenCanvas::width >> 1, (r.y + r.h) >> 1, CENTRED, 255);
    ScreenCanvas::setFont(previousFont);
}

void GameView::paintQuestionBar(ZGraphicsPtr g)
{
    int w = ScreenCanvas::width;
    int h = ScreenCanvas::height;
    int b = gameImages->getAnimationWidth(ANIM_QUESTION_BAR);
    questionBarFrame =
        gameImages->drawAnimation(g, ANIM_QUESTION_BAR, (w - b) >> 1, h, questionBarFrame, 0, false, 255);
    gamelib::GUIRect box = rectOf(gameImages, ANIM_QUESTION_BAR);
    if (questionBarHeight == 0) {
        questionBarHeight = gameImages->getAnimationHeight(ANIM_QUESTION_BAR);
    }
    int q = logic->currentQuestion;
    bool answered = false;
    if (isResultShown(logic->resultState)) {
        q = logic->previousQuestion;
        answered = true;
    }
    int number = q + 1;
    bool flagQuestion = number >= FIRST_FLAG_QUESTION && number <= LAST_FLAG_QUESTION && !answered;
    if (flagQuestion) {
        if (flagIndex != q) {
            flagImage = GameLib::openImage(ZStringPtr(L"img/flags/") + (q + 2));
            flagIndex = q;
        }
        if (!flagImage.isNull()) {
            // in the middle of the bar's text box, clear of the bottom edge
            int fh = flagImage->getHeight();
            int y = h + box.y + (box.h >> 1);
            int lowest = h - (h >> 6) - 1 - (fh >> 1);
            g->drawImageAlpha(flagImage, w >> 1, y < lowest ? y : lowest, questionBarAlpha, CENTRED);
            return;
        }
        // no flag picture: the question's text stands in for it
    } else {
        flagIndex = -1;
        flagImage = nullptr;
    }
    ZStringPtr text = questionText(number);
    int previousFont = ScreenCanvas::currentFont;
    ScreenCanvas::setFont(1);
    // a question of two lines or more stands centred in the text box as one
    // line does: its lines start that much lower
    const gamelib::WrappedText& wrapped = questionLines(text, box.w);
    int top = h + box.y;
    int boxHeight = box.h;
    int block = int(wrapped.lines.size()) * ScreenCanvas::getFontHeight();
    if (!wrapped.fitsOnOneLine && block < boxHeight) {
        top += (boxHeight - block) / 2;
        boxHeight = block;
    }
    ScreenCanvas::drawStringInRect(g, text, ((w - b) >> 1) + box.x, top, box.w, boxHeight, ZGraphics::HCENTER,
                                   questionBarAlpha);
    ScreenCanvas::setFont(previousFont);
}

// The lines the question wraps into in the current font, wrapped again
// only for another text, width or font.
const gamelib::WrappedText& GameView::questionLines(ZStringPtr text, int width)
{
    gamelib::ImageFontPtr current = ScreenCanvas::fonts->get(ScreenCanvas::currentFont);
    if (questionBarLines.isNull() || !questionBarLines->isFor(current.get(), text.get(), width)) {
        questionBarLines = new gamelib::WrappedText(current, text, width);
    }
    return *questionBarLines;
}

// The text of question number, looked up again only for another question
// or another table of texts.
ZStringPtr GameView::questionText(int number)
{
    // Tables are told apart by address alone, so one changed in place would leave the old text
    // showing.
    const void* table = strings->table.get();
    if (questionBarText.isNull() || number != questionBarNumber || table != questionBarTable) {
        questionBarText = strings->get(ZStringPtr(L"") + number);
        questionBarNumber = number;
        questionBarTable = table;
    }
    return questionBarText;
}

// Counts in units of two seconds, rounded up: 2001 ms gives 2, 2000 and 1 ms give 1, and only 0 or
// less gives 0. Clamping at both ends comes before the cast, so the value fits an int and the
// index stays within the digits.
int GameView::timerDigitAnimation(std::int64_t timeLeftMs)
{
    std::int64_t digit = (timeLeftMs + 1999) / 2000;
    if (digit < 0) {
        digit = 0;
    }
    if (digit > LAST_TIMER_DIGIT) {
        digit = LAST_TIMER_DIGIT;
    }
    return ANIM_FIRST_DIGIT + int(digit);
}

void GameView::paintCornerIcons(ZGraphicsPtr g)
{
    int w = ScreenCanvas::width;
    if (!logic->hardcore) {
        gameImages->drawAnimation(g, ANIM_NORMAL_CORNER, w - gameImages->getAnimationWidth(ANIM_NORMAL_CORNER), 0,
                                  0, 0, false, 255);
        if (touchScreen == 1) {
            gameImages->drawAnimation(g, ANIM_PAUSE_CORNER, w - gameImages->getAnimationWidth(ANIM_PAUSE_CORNER),
                                      0, 0, 0, false, 255);
        }
        // Leaves before the timer digit, which is for hardcore play only.
        return;
    }
    gameImages->drawAnimation(g, ANIM_HARDCORE_CORNER, w - gameImages->getAnimationWidth(ANIM_HARDCORE_CORNER), 0,
                              0, 0, false, 255);
    if (touchScreen == 1) {
        gameImages->drawAnimation(g, ANIM_PAUSE_CORNER, w - gameImages->getAnimationWidth(ANIM_PAUSE_WIDTH), 0, 0,
                                  0, false, 255);
    }
    int digit = timerDigitAnimation(logic->timeLeft);
    gameImages->drawAnimation(g, digit, w - gameImages->getAnimationWidth(digit), 0, 0, 0, false, 255);
}

void GameView::paintResult(ZGraphicsPtr g)
{
    paintBorder(g);
    paintSegmentNumbers(g);
    paintCursor(g, logic->lastChoice, COLOUR_CURSOR);
    if (blink == 1) {
        switch (logic->resultState) {
        case GameLogic::RESULT_RIGHT:
            paintCursor(g, logic->lastChoice, COLOUR_RIGHT);
            break;
        case GameLogic::RESULT_WRONG:
            paintCursor(g, logic->getRightSegment(), COLOUR_WRONG);
            break;
        case GameLogic::RESULT_ALMOST:
            paintCursor(g, logic->getRightSegment(), COLOUR_ALMOST);
            break;
        default:
            break;
        }
    }
    gamelib::GUIPoint point;
    if (!logic->getAnswerPoint(point)) {
        return;
    }
    int x = mapX + mapSide * point.x / 480;
    int y = mapY + mapSide * point.y / 480;
    ImageManagerPtr marker = markerToggle == 0 ? markerImages : markerImages2;
    // A pin stands on its point; near the map's left or right edge it
    // leans in so that the whole pin is on the map, its tip still at the
    // point's height and within its half width of it.
    gamelib::AnimationPtr pin = marker->getAnimation(0);
    if (!pin.isNull() && pin->maxX - pin->minX <= mapSide) {
        x = std::max(x, mapX - pin->minX);
        x = std::min(x, mapX + mapSide - pin->maxX);
    }
    markerFrame = marker->drawAnimation(g, 0, x, y, markerFrame, 0, false, 255);
}

// Finishes a pending level start first, so that the image copied to the screen is the current one.
// Only then come the overlays, the preparation for later frames and whatever the state calls for.
// End panels and the diagram return early and get no bars or corner icons.
void GameView::paintPlay(ZGraphicsPtr g, int state)
{
    finishLevelStart();
    if (!playImage.isNull()) {
        g->drawImageOpaque(playImage, 0, 0, TOP_LEFT);
        // playImage is composed once per question, so the cursor is drawn again here to follow
        // later moves.
        if (logic->cursor != 0) {
            paintCursor(g, logic->cursor, COLOUR_CURSOR);
        }
        if (isResultShown(logic->resultState)) {
            paintResult(g);
        } else {
            // Between results the marker's animation is rewound and the choice of marker set flips
            // on each frame. Neither happens while a result shows, so one marker plays through
            // undisturbed.
            markerFrame = 0;
            markerToggle = markerToggle == 0 ? 1 : 0;
        }
    }
    prepareAhead(state);
    bool endState = state == STATE_GAME_OVER || state == STATE_LEVEL_PASSED || state == STATE_GAME_COMPLETED;
    if (endState) {
        if (resultsPrepared == 0) {
            prepareResults(state);
        }
    } else {
        // Leaving the end states clears this, so the next one prepares its panel afresh, while
        // repeated frames of the same end state do not.
        resultsPrepared = 0;
        signFrame = 0;
    }
    switch (state) {
    case STATE_GAME_OVER:
    case STATE_GAME_COMPLETED:
        paintGameEndPanel(g, state);
        return;
    case STATE_LEVEL_PASSED:
        paintLevelEndPanel(g);
        return;
    case STATE_DIAGRAM:
    case STATE_DIAGRAM_IQ:
        paintDiagram(g);
        return;
    case STATE_ZOOM:
        // Breaks rather than returns, so the bars and icons are painted over the zoomed map as
        // well.
        paintZoomRect(g);
        break;
    default:
        break;
    }
    paintTopBar(g);
    paintQuestionBar(g);
    paintCornerIcons(g);
}

}  // namespace quorvia
