// The results panels of a level's and a game's end, and the progress
// diagram with the reference curves and the player's curve.
#include "GameView.h"

#include "GameLib.h"
#include "ScreenCanvas.h"
#include "ZInteger.h"

using gamelib::GameLib;
using gamelib::ImageManager;
using gamelib::ScreenCanvas;
using gamelib::StringManager;
using zdr::lang::ZInteger;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZGraphics;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImage;

namespace quorvia {

namespace {

const int TOP_LEFT = ZGraphics::TOP | ZGraphics::LEFT;
const int CENTRED = ZGraphics::HCENTER | ZGraphics::VCENTER;
const int CENTRE_BOTTOM = ZGraphics::HCENTER | ZGraphics::BOTTOM;

const int COLOUR_AXES = 0x000000;
const int COLOUR_BANDS = 0xF9CF86;
const int COLOUR_BEGINNER = 0x7A03E9;
const int COLOUR_ADVANCED = 0xE72829;
const int COLOUR_EXPERT = 0xF46F03;
const int COLOUR_PLAYER = 0x0ED511;

// two blank lines, three figures, three counts
const int RESULTS_LINES = 8;

ZStringPtr decimal(int n) { return ZStringPtr(L"") + n; }

// The end states whose panel is the game over one.
bool leadsToGameOver(int state)
{
    // Step 2 runs either in the wait (failed end) or in the panel's own state (game over). Both
    // must name the same sign, otherwise signs prepared ahead would be loaded again.
    return state == GameView::STATE_GAME_OVER || state == GameView::STATE_FAILED_END;
}

ZStringPtr countLine(int count)
{
    // The left-aligned part stays blank because paintBadges draws that line's badge there; the
    // count stands at the right.
    return ZStringPtr(L"<ALIGN ALIGN=LEFT><ALIGN ALIGN=RIGHT>") + count + L"<BR>";
}

// Black axes three pixels thick.
void paintAxes(ZGraphicsPtr g, int x0, int y0, int x1, int y1)
{
    // The thickness grows to the right and downwards: the columns are x0 to x0 + 2, the rows y1 to
    // y1 + 2. paintDiagram therefore starts its bands at x0 + 3.
    g->setColor(COLOUR_AXES);
    for (int i = 0; i < 3; i++) {
        g->drawLine(x0, y0, x0, y1);
        g->drawLine(x0 + i, y0, x0 + i, y1);
        g->drawLine(x0, y1, x1, y1);
        g->drawLine(x0, y1 + i, x1, y1 + i);
    }
}

void paintBand(ZGraphicsPtr g, int x, int y, int w, int h)
{
    g->setColor(COLOUR_BANDS);
    g->fillRect(x, y, w, h);
    g->setColor(COLOUR_AXES);
    g->drawRect(x, y, w, h);
}

}  // namespace

// Finishes whatever steps prepareAhead has not yet done during the wait, then composes backdrop
// and panel once into playImage. paintPlay calls this while resultsPrepared is 0, which it
// restores in any state that is not an end state.
void GameView::prepareResults(int state)
{
    while (prepareResultsStep(state)) {
    }
    int w = ScreenCanvas::width;
    int h = ScreenCanvas::height;
    ZImagePtr background = resultsBackdrop.take();
    // From here playImage no longer holds the map but the results screen, which both end panels
    // draw each frame.
    playImage = ZImage::createImage(background->getWidth(), background->getHeight());
    ZGraphicsPtr g = playImage->getGraphics();
    g->drawImageOpaque(background, 0, 0, TOP_LEFT);
    background = nullptr;

    ZImagePtr panel = resultsPanel.take();
    panelWidth = panel->getWidth();
    g->drawImage(panel, w >> 1, h >> 1, CENTRED);

    signImages = resultsSigns;
    resultsSigns = nullptr;
    // Backdrop, panel and signs have been handed over, so the next end must begin again at step 0.
    resultsStepsDone = 0;
    buildResultsText(state);
    resultsPrepared = 1;
}

// Does one step per call, chosen by resultsStepsDone, and returns false once all five are done.
// prepareAhead calls it once a frame to spread the work; prepareResults calls it in a loop.
// Backdrop and panel are only started here and are taken in prepareResults.
bool GameView::prepareResultsStep(int state)
{
    bool over = leadsToGameOver(state);
    // A count above 2 means signs are loaded. If they belong to the other kind of end, only step 2
    // has to be redone; steps 3 and 4 run again too, but their null and started checks keep them
    // from loading twice.
    if (resultsStepsDone > 2 && resultsSignsOver != over) {
        resultsStepsDone = 2;  // the signs of another end
    }
    switch (resultsStepsDone) {
    case 0:
        // the level is over: its map pictures are not shown again
        mapPictures->clear();
        resultsBackdrop.start(ZStringPtr(L"img/splesh_2"));
        break;
    case 1:
        resultsPanel.start(ZStringPtr(L"panel"));
        break;
    case 2:
        resultsSigns = new ImageManager();
        resultsSigns->load(ZStringPtr(over ? L"img/SignOver" : L"img/SignComplete"));
        resultsSignsOver = over;
        break;
    case 3:
        if (badgeImages.isNull()) {
            badgeImages = new ImageManager();
            badgeImages->load(ZStringPtr(L"img/znachki"));
        }
        break;
    case 4:
        // a passed level goes on to the level map: its shelves decode meanwhile
        if ((state == STATE_LEVEL_END || state == STATE_LEVEL_PASSED) && shelvesImage.isNull() &&
            !shelvesLoader.isStarted()) {
            shelvesLoader.start(ZStringPtr(L"img/shelves"));
        }
        break;
    default:
        return false;
    }
    resultsStepsDone++;
    return true;
}

// Both texts must have exactly RESULTS_LINES lines, with the counts last in the order right,
// almost, wrong: paintBadges finds its lines by that layout. For any other state the previous text
// stays.
void GameView::buildResultsText(int state)
{
    ZStringPtr left(L"<ALIGN ALIGN=LEFT>");
    ZStringPtr right(L"<ALIGN ALIGN=RIGHT>");
    ZStringPtr br(L"<BR>");
    // The sum adds this level's points and bonus to the total, so the total line of a passed level
    // already includes the two lines above it.
    int points = logic->total + logic->levelPoints + logic->levelBonus;
    ZStringPtr text;
    if (state == STATE_GAME_OVER || state == STATE_GAME_COMPLETED) {
        text = ZStringPtr(L"<BR><BR>") + left + strings->get(ZStringPtr(L"NAME_X")) + right + logic->levelsPlayed +
               br + left + strings->get(ZStringPtr(L"POINTS")) + right + points + br +
               ZStringPtr(L"<ALIGN ALIGN=LEFT>IQ") + right + logic->rating + br;
    } else if (state == STATE_LEVEL_PASSED) {
        text = ZStringPtr(L"<BR><BR>") + left + strings->get(ZStringPtr(L"POINTS")) + right + logic->levelPoints +
               br + left + strings->get(ZStringPtr(L"BONUS")) + right + logic->levelBonus + br +
               ZStringPtr(L"<FONT FACE=%FONT_MENU_RED%>") + left + strings->get(ZStringPtr(L"TOTAL")) + right +
               points + ZStringPtr(L"<BR><FONT FACE=%FONT_MENU%>");
    } else {
        return;
    }
    // These three lines are common to both texts. A passed level has switched back from the red
    // font before them, so only its total is red.
    text = text + countLine(logic->rightCount) + countLine(logic->almostCount) + countLine(logic->wrongCount);
    if (resultsText.isNull()) {
        resultsText = new gamelib::GUIText();
    }
    resultsText->setText(text);
}

void GameView::paintGameEndPanel(ZGraphicsPtr g, int state)
{
    int w = ScreenCanvas::width;
    int h = ScreenCanvas::height;
    // In the first frame of the panel paintPlay has drawn the map image before prepareResults
    // replaced it, so the new playImage has to be drawn again here to cover it.
    g->drawImage(playImage, 0, 0, TOP_LEFT);
    ScreenCanvas::setFont(0);
    ZStringPtr title = strings->get(ZStringPtr(state == STATE_GAME_OVER ? L"GAME_OVER" : L"GAME_COMPLETE"));
    int fh = ScreenCanvas::getFontHeight();
    int x = w >> 1;
    // Centres a block of eight lines: with h = 320 and a font height of 20, y is (320 - 160) / 2 =
    // 80. The title is centred on y, and the text's two blank lines leave room below it.
    int y = (h - 8 * fh) >> 1;
    int sh = signImages->getAnimationHeight(0);
    paintTitleWithSign(g, title, y, y - (sh >> 1) + (sh >> 2));
    // paintTitleWithSign leaves font 4 current.
    ScreenCanvas::setFont(0);

    // The text takes the middle two thirds of the panel's width, and the badges start at its left
    // edge.
    int t = panelWidth / 3;
    resultsText->draw(g, x - t, y, 2 * t, h);
    paintBadges(g, x - t, y, 2 * t);
}

void GameView::paintLevelEndPanel(ZGraphicsPtr g)
{
    int w = ScreenCanvas::width;
    int h = ScreenCanvas::height;
    // The tour is a whole-number quotient, so all levels of one tour share it; adding 1 makes
    // level 0 show as tour 1.
    ZStringPtr text = strings->get(ZStringPtr(L"LEVEL")) + L" " + (logic->level / GameLogic::LEVELS_PER_TOUR + 1) +
                      L"-" + (logic->getLevelInTour() + 1);
    g->drawImage(playImage, 0, 0, TOP_LEFT);

    ScreenCanvas::setFont(4);
    int fh4 = ScreenCanvas::getFontHeight();
    int x = w >> 1;
    int y = (h - 8 * fh4) >> 1;
    int sh = signImages->getAnimationHeight(0);
    paintTitleWithSign(g, text, y, y + sh / 5 - (sh >> 1));

    ScreenCanvas::setFont(0);
    int t = panelWidth / 3;
    resultsText->draw(g, x - t, y, 2 * t, h);
    paintBadges(g, x - t, y, 2 * t);
}

void GameView::paintTitleWithSign(ZGraphicsPtr g, ZStringPtr title, int y, int signY)
{
    // the title, a blank and the sign centred together on the panel; the
    // sign is as wide as its widest frame, so the title stays put while it
    // grows
    ScreenCanvas::setFont(4);
    int tw = ScreenCanvas::stringWidth(title);
    int gap = ScreenCanvas::stringWidth(ZStringPtr(L" "));
    gamelib::AnimationPtr sign = signImages->getAnimation(0);
    int signLeft = sign.isNull() ? 0 : sign->minX;
    int signWidth = sign.isNull() ? 0 : sign->maxX - sign->minX;
    // With a screen 240 wide, a title of 100, a gap of 6 and a sign of 34, left is 50: the title
    // is centred at 100 and the sign's left edge falls at 156.
    int left = (ScreenCanvas::width - (tw + gap + signWidth)) >> 1;
    ScreenCanvas::drawString(g, title, left + (tw >> 1), y, CENTRED, 255);
    // Subtracting signLeft puts the sign's leftmost pixel, not its origin, after the gap. The
    // frame returned is passed in again next time; paintPlay sets it to 0 outside the end states,
    // so each panel starts the sign anew.
    signFrame = signImages->drawAnimationOnce(g, 0, left + tw + gap - signLeft, signY, signFrame);
}

void GameView::paintBadges(ZGraphicsPtr g, int x, int y, int width)
{
    if (badgeImages.isNull()) {
        badgeImages = new ImageManager();
        badgeImages->load(ZStringPtr(L"img/znachki"));
    }
    // the results text has RESULTS_LINES lines of one height; the last
    // three are the counts, each badge is centred on its count's line
    int lineHeight = resultsText->getHeight(width) / RESULTS_LINES;
    // A text 160 high gives lines of 20, so the first count is at y + 100. A badge 14 high then
    // sits 3 below the top of its line; a taller one sticks out equally above and below.
    int line = y + (RESULTS_LINES - 3) * lineHeight;
    for (int i = 0; i < 3; i++) {
        int bh = badgeImages->getAnimationHeight(i);
        badgeImages->drawAnimation(g, i, x, line + ((lineHeight - bh) >> 1), 0, 0, false, 255);
        line += lineHeight;
    }
}

void GameView::paintDiagram(ZGraphicsPtr g)
{
    int w = ScreenCanvas::width;
    int h = ScreenCanvas::height;
    if (!menuBackground.isNull()) {
        g->drawImageOpaque(menuBackground, 0, 0, TOP_LEFT);
    }
    int x0 = w >> 3;
    int x1 = w - (w >> 3);
    int y0 = h / 5;
    int y1 = h - h / 3;
    // Twelve level steps across and eight steps of ten IQ points up, from 20 at the axis to 100.
    // For a screen of 240 by 320 the axes run from 30 to 210 and from 64 to 214, giving sx = 15
    // and sy = 18.
    int sx = (x1 - x0) / 12;
    int sy = (y1 - y0) / 8;
    paintAxes(g, x0, y0, x1, y1);

    ScreenCanvas::setFont(2);
    int fh = ScreenCanvas::getFontHeight();
    // every level is marked; where two-digit numbers would run together
    // only every other level is numbered
    int gap = ScreenCanvas::stringWidth(ZStringPtr(L" "));
    // With 2, the odd levels 1, 3, up to 11 get a number.
    int every = ScreenCanvas::stringWidth(decimal(12)) + gap > sx ? 2 : 1;
    int labelY = y1 + (fh >> 2) + 4;
    for (int n = 1; n <= 12; n++) {
        int xn = x0 + (n - 1) * sx;
        g->setColor(COLOUR_AXES);
        g->fillRect(xn, y1, 1, 4);
        if ((n - 1) % every != 0) {
            continue;
        }
        ZStringPtr label = decimal(n);
        int lw = ScreenCanvas::stringWidth(label);
        ScreenCanvas::drawString(g, label, xn - lw / 2, labelY, TOP_LEFT, 255);
    }
    // the scale's numbers end short of their marks and clear of the edge
    int margin = (w >> 6) + 1;
    for (int v = 30; v <= 100; v += 10) {
        int yv = y1 - ((v - 20) / 10) * sy;
        g->setColor(COLOUR_AXES);
        g->fillRect(x0 - 3, yv, 4, 1);
        ZStringPtr label = decimal(v);
        int lw = ScreenCanvas::stringWidth(label);
        int lx = x0 - lw - (lw >> 2) - 3;
        ScreenCanvas::drawString(g, label, lx < margin ? margin : lx, yv - (fh >> 1), TOP_LEFT, 255);
    }

    int bx = x0 + 3;
    paintBand(g, bx, y0, 3 * sx, y1 - y0);
    paintBand(g, bx + 3 * sx, y0, 4 * sx, y1 - y0);
    paintBand(g, bx + 7 * sx, y0, 5 * sx, y1 - y0);
    // Lies over the first four steps of the band before it, so that its outline draws the dividing
    // line at 11 steps, where the label 155 stands.
    paintBand(g, bx + 7 * sx, y0, 4 * sx, y1 - y0);

    ScreenCanvas::setFont(1);
    ScreenCanvas::drawString(g, decimal(105), bx + 3 * sx, y0 + fh, CENTRE_BOTTOM, 255);
    ScreenCanvas::drawString(g, decimal(130), bx + 7 * sx, y0 + fh, CENTRE_BOTTOM, 255);
    ScreenCanvas::drawString(g, decimal(155), bx + 11 * sx, y0 + fh, CENTRE_BOTTOM, 255);

    loadDiagramCurves();
    // Same order as the keys in loadDiagramCurves and the first three legend entries; change all
    // of them together.
    const int colours[] = {COLOUR_BEGINNER, COLOUR_ADVANCED, COLOUR_EXPERT};
    for (int i = 0; i < DIAGRAM_CURVES; i++) {
        paintDiagramCurve(g, diagramCurves[i], colours[i], bx, y1, sx, sy);
    }
    ZStringPtr player = logic->getDiagramString(false);
    // Without any player values only the reference curves appear. Drawn last, the player's curve
    // lies on top of them.
    if (!player.isNull() && player->length() > 0) {
        paintDiagramCurve(g, StringManager::split(player, u';'), COLOUR_PLAYER, bx, y1, sx, sy);
    }

    ScreenCanvas::setFont(5);
    ScreenCanvas::drawString(g, strings->get(ZStringPtr(L"PROGRESS_DIAGRAM")), w >> 1, y0 >> 2, CENTRED, 255);

    ScreenCanvas::setFont(2);
    // "Levels" under the level numbers, ending at the axis' end
    ScreenCanvas::drawString(g, strings->get(ZStringPtr(L"NAME_X")), x1, labelY + fh,
                             ZGraphics::RIGHT | ZGraphics::TOP, 255);
    ScreenCanvas::drawString(g, strings->get(ZStringPtr(L"RATING")), x0, y0 - (fh >> 1), CENTRE_BOTTOM, 255);
    ScreenCanvas::drawString(g, ZStringPtr(L"IQ"), w >> 1, y0 - (fh >> 1), CENTRE_BOTTOM, 255);

    const wchar_t* legend[] = {L"IQ_MIDDLE", L"IQ_ADVANCED", L"IQ_EXPERT", L"IQ_PLAYER"};
    const int legendColours[] = {COLOUR_BEGINNER, COLOUR_ADVANCED, COLOUR_EXPERT, COLOUR_PLAYER};
    int ly = y1 + ((h - y1) >> 1);
    for (int i = 0; i < 4; i++) {
        paintLegendItem(g, strings->get(ZStringPtr(legend[i])), w >> 1, ly, legendColours[i]);
        ly += fh + (fh >> 3);
    }
    // Drawn a second time because curves cover parts of the axes: values of 20 or less run along
    // the lower one, and the first point's doubled line touches the left one.
    paintAxes(g, x0, y0, x1, y1);
}

// The reference curves of "diagram.dat", read on the first diagram: the
// resource does not change while the program runs.
void GameView::loadDiagramCurves()
{
    // The first slot stands for all three, as they are filled together.
    if (!diagramCurves[0].isNull()) {
        return;
    }
    gamelib::StringManagerPtr curves = new StringManager();
    curves->load(ZStringPtr(L"diagram.dat"), true, true);
    const wchar_t* keys[DIAGRAM_CURVES] = {L"beginner", L"advanced", L"expert"};
    for (int i = 0; i < DIAGRAM_CURVES; i++) {
        diagramCurves[i] = StringManager::split(curves->get(ZStringPtr(keys[i])), u';');
    }
}

// Joins the values with straight lines, one step of sx per level from the first. A single value
// draws nothing, since a line needs two points.
void GameView::paintDiagramCurve(ZGraphicsPtr g, zdr::lang::ZStringArrayPtr values, int colour, int x0, int yb,
                                 int sx, int sy)
{
    g->setColor(colour);
    int px = 0;
    int py = 0;
    for (int i = 0; i < values->length; i++) {
        int v = ZInteger::parseInt(values->get(i));
        // Values below 20 are held on the axis; high values are not limited.
        int above = v - 20 > 0 ? v - 20 : 0;
        int x = x0 + i * sx;
        // Multiplying before dividing keeps the part between two marks: with sy = 18 a value of 75
        // gives 55 * 18 / 10 = 99 pixels, where dividing first would give 90.
        int y = yb - above * sy / 10;
        if (i > 0) {
            g->drawLine(px, py, x, y);
            // The same line one pixel to the left makes the curve thicker.
            g->drawLine(px - 1, py, x - 1, y);
        }
        px = x;
        py = y;
    }
}

void GameView::paintLegendItem(ZGraphicsPtr g, ZStringPtr text, int x, int y, int colour)
{
    int fh = ScreenCanvas::getFontHeight();
    ScreenCanvas::drawString(g, text, x, y, ZGraphics::LEFT | ZGraphics::BOTTOM, 255);
    g->setColor(colour);
    for (int i = 0; i < 3; i++) {
        // The colour sample is three pixels thick at half the text's height. It ends 6 pixels left
        // of the text and is an eighth of the screen long.
        int ly = y - (fh >> 1) + i;
        g->drawLine(x - 6, ly, x - (ScreenCanvas::width >> 3) - 6, ly);
    }
}

}  // namespace quorvia
