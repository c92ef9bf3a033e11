// Painting into a small back buffer: faces, clipping by the client area,
// the nine-slice frame, layers and what is skipped off the screen.
#include "widget_support.h"

#include "GUIAnimation.h"
#include "GUIClip.h"
#include "GUIFont.h"
#include "GUIText.h"
#include "ZFont.h"
#include "PictureTestSupport.h"

#include <algorithm>

using namespace widgettest;
using gamelib::GUIAnimationPtr;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImagePtr;

namespace {

// The surface holds 16-bit pixels, so the tests compare through rgb565 and these colours have to
// stay distinct after that conversion, from each other and from the white of an untouched image.
const int RED = 0xFF0000;
const int GREEN = 0x00FF00;
const int BLUE = 0x0000FF;
const int BLACK = 0x000000;
const int YELLOW = 0xFFFF00;
const int CYAN = 0x00FFFF;
// In 16 bits this becomes 0xF818; a full blue part of 0xFF would give 0xF81F and leave holes in
// the picture.
const int MAGENTA = 0xFF00C0;  // not the transparent 0xF81F
const int GREY = 0x808080;
// Already in the form of the surface, so it is compared without rgb565. It stands for "nothing was
// painted here".
const std::uint16_t WHITE565 = 0xFFFF;

// A widget that counts the calls of its face painters.
class CountingWidget : public GUIWidget {
public:
    explicit CountingWidget(int id) : GUIWidget(id) {}
    void paintBackground(ZGraphicsPtr g, const GUIRect& r) override
    {
        // Counted before the base class paints, so a call shows up even when clipping keeps every
        // pixel off the surface.
        ++backgrounds;
        GUIWidget::paintBackground(g, r);
    }
    void paintIcon(ZGraphicsPtr g, const GUIRect& r) override
    {
        ++icons;
        GUIWidget::paintIcon(g, r);
    }
    int backgrounds = 0;
    int icons = 0;
};
using CountingWidgetPtr = zdr::lang::ZPtr<CountingWidget>;

class WidgetPaint : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // A new image is white all over, which the tests use to recognise pixels that were not
        // painted.
        target = zdr::microedition::lcdui::ZImage::createImage(240, 320);
        g = target->getGraphics();
        screen = new GUIWidget(0);
        screen->setFullScreen();
    }

    // The order matters: the screen is told that it is shown, then the normal pass runs, and the
    // overlay pass comes last so that its widgets lie on top.
    void paintAll()
    {
        screen->handleEvent(GUIWidget::EVENT_SHOWN, true, nullptr, 0);
        screen->paint(g, GUIRect::fullScreen());
        screen->paintOverlay(g, GUIRect::fullScreen());
    }

    // Reads from the current g, so after a test has replaced the image it answers for the new one.
    std::uint16_t at(int x, int y) { return g->getSurface()->pixel(x, y); }

    ZImagePtr target;
    ZGraphicsPtr g;
    GUIWidgetPtr screen;
};

TEST_F(WidgetPaint, BackgroundCoversTheBoundsAndChildrenAreCutByTheClientArea)
{
    GUIWidgetPtr panel(new GUIWidget(1));
    panel->setBounds(GUIRect(10, 10, 100, 80));
    // Relative to the panel: 10 + 10 puts the client area at 20 on both axes. The background
    // ignores it and fills the full bounds, 10..109 by 10..89.
    panel->setClientArea(10, 10, 80, 60, false);
    panel->addRectPart(GUIWidget::PART_BACKGROUND, RED, -1, 0, 0);
    screen->addChild(panel);
    GUIWidgetPtr child(new GUIWidget(2));
    // Placed from the corner of the client area, not of the panel: x runs from 20 - 20 = 0 to 199
    // and y from 20 + 40 = 60 to 99. Clipping leaves 20..99 by 60..79 of it.
    child->setBounds(GUIRect(-20, 40, 200, 40));  // sticks out on three sides
    child->addRectPart(GUIWidget::PART_BACKGROUND, BLUE, -1, 0, 0);
    panel->addChild(child);

    paintAll();
    EXPECT_EQ(WHITE565, at(9, 9));
    EXPECT_EQ(rgb565(RED), at(10, 10));
    EXPECT_EQ(rgb565(RED), at(109, 89));
    EXPECT_EQ(WHITE565, at(110, 90));
    // the child only inside the client area (20..99, 20..79)
    EXPECT_EQ(rgb565(RED), at(19, 65));
    EXPECT_EQ(rgb565(BLUE), at(20, 65));
    EXPECT_EQ(rgb565(BLUE), at(99, 79));
    EXPECT_EQ(rgb565(RED), at(100, 65));
    EXPECT_EQ(rgb565(RED), at(50, 80));
    EXPECT_EQ(rgb565(RED), at(50, 59));
    EXPECT_EQ(rgb565(BLUE), at(50, 60));
    // the clip is put back
    EXPECT_EQ(GUIRect(0, 0, 240, 320), gamelib::getClipRect(g));
}

TEST_F(WidgetPaint, ScrolledContentMovesAndDecorationStays)
{
    GUIWidgetPtr panel(new GUIWidget(1));
    panel->setBounds(GUIRect(0, 0, 100, 100));
    screen->addChild(panel);
    GUIWidgetPtr item(new GUIWidget(2));
    // Starts just below the visible part of the panel. Scrolled by 40 it covers y 60..159, of
    // which 60..99 remain inside the panel.
    item->setBounds(GUIRect(0, 100, 100, 100));
    item->addRectPart(GUIWidget::PART_BACKGROUND, GREEN, -1, 0, 0);
    panel->addChild(item);
    GUIWidgetPtr tag(new GUIWidget(3));
    // Decoration is placed without the scroll offset: the tag stays at 0..9, where a content child
    // would have moved up by 40 and out of sight.
    tag->layer = GUIWidget::LAYER_DECORATION;
    tag->setBounds(GUIRect(0, 0, 10, 10));
    tag->addRectPart(GUIWidget::PART_BACKGROUND, BLACK, -1, 0, 0);
    panel->addChild(tag);
    panel->scrollY = 40;
    panel->scrollTargetY = 40;

    paintAll();
    EXPECT_EQ(WHITE565, at(50, 59));
    EXPECT_EQ(rgb565(GREEN), at(50, 60));
    EXPECT_EQ(rgb565(GREEN), at(50, 99));
    EXPECT_EQ(WHITE565, at(50, 100));
    EXPECT_EQ(rgb565(BLACK), at(5, 5));
}

TEST_F(WidgetPaint, IconIsTiledOverTheClientAreaOrDrawnOnce)
{
    GUIWidgetPtr tiledIcon(new GUIWidget(1));
    tiledIcon->setBounds(GUIRect(0, 0, 30, 30));
    // The icon belongs to the client area, 5..24 on both axes, and not to the full bounds as a
    // background does.
    tiledIcon->setClientArea(5, 5, 20, 20, false);
    tiledIcon->addRectPart(GUIWidget::PART_ICON, CYAN, -1, 0, 0);
    screen->addChild(tiledIcon);

    GUIWidgetPtr onceIcon(new GUIWidget(2));
    onceIcon->setBounds(GUIRect(100, 0, 30, 30));
    onceIcon->setClientArea(5, 5, 20, 20, false);
    GUIAnimationPtr picture = onceIcon->addPicturePart(GUIWidget::PART_ICON, solidImage(4, 4, MAGENTA), 0, 0);
    // Pictures repeat unless this is turned off. Drawn once, the 4 x 4 picture covers 105..108 by
    // 5..8, so (109, 9) is the first point past it.
    picture->tiled = false;
    screen->addChild(onceIcon);

    paintAll();
    EXPECT_EQ(WHITE565, at(4, 4));
    EXPECT_EQ(rgb565(CYAN), at(5, 5));
    EXPECT_EQ(rgb565(CYAN), at(24, 24));
    EXPECT_EQ(WHITE565, at(25, 25));
    EXPECT_EQ(rgb565(MAGENTA), at(105, 105 - 100));
    EXPECT_EQ(rgb565(MAGENTA), at(108, 8));
    EXPECT_EQ(WHITE565, at(109, 9));
}

// The edge pictures are 3 pixels long and get repeated. The top edge from x = 54 to 89 takes 12
// whole tiles; the left edge from y = 64 to 89 is 26 pixels, 8 tiles and 2 pixels over, and the
// corner must still show from y = 90.
TEST_F(WidgetPaint, NineSliceFrameRunsEachEdgeBetweenItsCorners)
{
    // client area on screen: (50, 60, 40, 30); corners 4 x 4, edges 4 thick
    GUIWidgetPtr box(new GUIWidget(1));
    box->setBounds(GUIRect(40, 50, 60, 50));
    // Gives the corner points used below: x = 40 + 10 = 50 and 50 + 40 = 90, y = 50 + 10 = 60 and
    // 60 + 30 = 90.
    box->setClientArea(10, 10, 40, 30, false);
    box->addPicturePart(GUIWidget::PART_CORNER_TOP_LEFT, solidImage(4, 4, RED), 0, 0);
    box->addPicturePart(GUIWidget::PART_CORNER_TOP_RIGHT, solidImage(4, 4, GREEN), 0, 0);
    box->addPicturePart(GUIWidget::PART_CORNER_BOTTOM_LEFT, solidImage(4, 4, BLUE), 0, 0);
    box->addPicturePart(GUIWidget::PART_CORNER_BOTTOM_RIGHT, solidImage(4, 4, YELLOW), 0, 0);
    box->addPicturePart(GUIWidget::PART_EDGE_TOP, solidImage(3, 4, CYAN), 0, 0);
    box->addPicturePart(GUIWidget::PART_EDGE_BOTTOM, solidImage(3, 4, MAGENTA), 0, 0);
    box->addPicturePart(GUIWidget::PART_EDGE_LEFT, solidImage(4, 3, GREY), 0, 0);
    box->addPicturePart(GUIWidget::PART_EDGE_RIGHT, solidImage(4, 3, BLACK), 0, 0);
    screen->addChild(box);

    paintAll();
    struct Probe {
        int x;
        int y;
        int rgb;
    };
    // with no frame offsets the corners sit on the client area's corner
    // points and each edge runs from the end of its first corner to the
    // start of the second
    const Probe probes[] = {
        {50, 60, RED},     {53, 63, RED},      {90, 60, GREEN},   {93, 63, GREEN},
        {50, 90, BLUE},    {90, 90, YELLOW},   {93, 93, YELLOW},
        {54, 60, CYAN},    {89, 63, CYAN},     {54, 90, MAGENTA}, {89, 93, MAGENTA},
        {50, 64, GREY},    {53, 89, GREY},     {90, 64, BLACK},   {93, 89, BLACK},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(rgb565(p.rgb), at(p.x, p.y)) << p.x << "," << p.y;
    // One pixel right of the top right corner, which ends at x = 93; the second probe is inside
    // the ring, where no part paints.
    EXPECT_EQ(WHITE565, at(94, 60));
    EXPECT_EQ(WHITE565, at(60, 75));
}

TEST_F(WidgetPaint, OffScreenWidgetsAreSkippedButFinishTheirTransition)
{
    CountingWidgetPtr away(new CountingWidget(1));
    // The back buffer is 240 wide, so nothing of this widget can show.
    away->setBounds(GUIRect(300, 0, 20, 20));
    away->addRectPart(GUIWidget::PART_BACKGROUND, RED, -1, 0, 0);
    // This part applies only during a change into the focused state, as the transition bit in its
    // mask says; the red one serves the steady states.
    away->addRectPart(GUIWidget::PART_BACKGROUND, BLUE, -1, GUIWidget::STATE_FOCUSED,
                      GUIWidget::STATE_FOCUSED | GUIWidget::MASK_TRANSITION);
    screen->addChild(away);
    paintAll();
    EXPECT_EQ(0, away->backgrounds);

    // a transition paints even off the screen, then commits
    away->setState(GUIWidget::STATE_FOCUSED, true);
    // setState changes the target alone. The state follows when a paint finishes the transition,
    // so skipping the paint off the screen would leave the widget between two states for good.
    EXPECT_NE(away->state, away->targetState);
    screen->paint(g, GUIRect::fullScreen());
    EXPECT_EQ(1, away->backgrounds);
    EXPECT_EQ(away->state, away->targetState);
    screen->paint(g, GUIRect::fullScreen());
    // With the transition committed, the widget is again skipped like any other one off the
    // screen, and the count stays at 1.
    EXPECT_EQ(1, away->backgrounds);
}

// The widget lies on the screen at y 150..199 but below its panel, which ends at 99. Its
// background painter is still called, with nothing left of the clip, while the icon painter is not
// called at all.
TEST_F(WidgetPaint, AFullyClippedWidgetPaintsItsBackgroundButNotItsContent)
{
    GUIWidgetPtr panel(new GUIWidget(1));
    panel->setBounds(GUIRect(0, 0, 100, 100));
    screen->addChild(panel);
    CountingWidgetPtr below(new CountingWidget(2));
    below->setBounds(GUIRect(0, 150, 50, 50));
    panel->addChild(below);
    paintAll();
    EXPECT_EQ(1, below->backgrounds);
    EXPECT_EQ(0, below->icons);
}

TEST_F(WidgetPaint, HiddenWidgetsAndTheirChildrenAreNotPainted)
{
    CountingWidgetPtr hidden(new CountingWidget(1));
    hidden->setBounds(GUIRect(0, 0, 50, 50));
    CountingWidgetPtr inner(new CountingWidget(2));
    // The inner widget is itself visible and within bounds; it goes unpainted because the walk
    // stops at its hidden parent.
    inner->setBounds(GUIRect(0, 0, 10, 10));
    hidden->addChild(inner);
    screen->addChild(hidden);
    hidden->setStateImmediate(GUIWidget::STATE_VISIBLE, false);
    paintAll();
    EXPECT_EQ(0, hidden->backgrounds);
    EXPECT_EQ(0, inner->backgrounds);
}

// The overlay pass looks at the direct children of the screen. An overlay child of a panel is left
// out of the normal pass by its layer and never reached by the overlay pass, so (105, 105) stays
// white.
TEST_F(WidgetPaint, OnlyAScreensOverlayChildrenArePainted)
{
    GUIWidgetPtr pop(new GUIWidget(1));
    pop->layer = GUIWidget::LAYER_OVERLAY;
    pop->setBounds(GUIRect(0, 0, 10, 10));
    pop->addRectPart(GUIWidget::PART_BACKGROUND, RED, -1, 0, 0);
    screen->addChild(pop);

    GUIWidgetPtr panel(new GUIWidget(2));
    panel->setBounds(GUIRect(100, 100, 50, 50));
    screen->addChild(panel);
    GUIWidgetPtr nested(new GUIWidget(3));
    nested->layer = GUIWidget::LAYER_OVERLAY;
    nested->setBounds(GUIRect(0, 0, 10, 10));
    nested->addRectPart(GUIWidget::PART_BACKGROUND, BLUE, -1, 0, 0);
    panel->addChild(nested);

    // The two passes are called one by one and not through paintAll, so that the pixel can be
    // checked between them.
    screen->handleEvent(GUIWidget::EVENT_SHOWN, true, nullptr, 0);
    screen->paint(g, GUIRect::fullScreen());
    EXPECT_EQ(WHITE565, at(5, 5));
    screen->paintOverlay(g, GUIRect::fullScreen());
    EXPECT_EQ(rgb565(RED), at(5, 5));
    EXPECT_EQ(WHITE565, at(105, 105));
}

}  // namespace

namespace {

// Bounds of the pixels that differ from white inside r; w = 0 when none.
GUIRect inkBox(ZGraphicsPtr g, const GUIRect& r)
{
    // The minimum starts just past the far edges and the maximum at -1, so the first inked pixel
    // replaces all four. This expects r to lie within the surface, at coordinates of 0 or more.
    int minX = r.x + r.w, minY = r.y + r.h, maxX = -1, maxY = -1;
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            if (g->getSurface()->pixel(x, y) == WHITE565)
                continue;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    // Still at its starting value: no pixel differed from white, and the empty rectangle tells the
    // caller so.
    if (maxX < 0)
        return GUIRect();
    // Both ends are inclusive, hence the + 1: ink from x = 20 to 24 is 5 wide.
    return GUIRect(minX, minY, maxX - minX + 1, maxY - minY + 1);
}

// Adds a text label without a client area of its own, so its text lies within the full bounds,
// 20..219 by 50..149. The text is black, so that inkBox can tell it from the white image.
class WidgetTextPaint : public WidgetPaint {
protected:
    void SetUp() override
    {
        WidgetPaint::SetUp();
        font = new gamelib::GUIFont(zdr::microedition::lcdui::ZFont::getDefaultFont(), BLACK);
        label = new GUIWidget(1);
        label->setBounds(GUIRect(20, 50, 200, 100));
        label->setText(zdr::lang::ZStringPtr(new zdr::lang::ZString(L"Wavy Hill")));
        label->getText()->setFont(font);
        screen->addChild(label);
    }

    // Paints into a new image each time, as ink of an earlier call would widen the box. It
    // replaces target and g, and sends no EVENT_SHOWN, so a test has to do that once beforehand.
    GUIRect paintedInk()
    {
        target = zdr::microedition::lcdui::ZImage::createImage(240, 320);
        g = target->getGraphics();
        screen->paint(g, GUIRect::fullScreen());
        return inkBox(g, GUIRect(0, 0, 240, 320));
    }

    gamelib::GUIFontPtr font;
    GUIWidgetPtr label;
};

TEST_F(WidgetTextPaint, TextIsDrawnInTheClientAreaAndScrollsWithTheContent)
{
    screen->handleEvent(GUIWidget::EVENT_SHOWN, true, nullptr, 0);
    GUIRect still = paintedInk();
    ASSERT_GT(still.w, 0);
    EXPECT_GE(still.x, 20);
    EXPECT_GE(still.y, 50);
    EXPECT_LE(still.y + still.h, 150);

    // Scrolling moves the text the opposite way: -3 shifts it 3 to the right, 2 shifts it 2 up.
    // The bottom edges are compared, because the top may be cut at the client area.
    label->scrollX = -3;
    label->scrollY = 2;
    GUIRect moved = paintedInk();
    EXPECT_EQ(still.x + 3, moved.x);
    EXPECT_EQ(still.y + still.h - 2, moved.y + moved.h);

    // what scrolls out of the client area is cut
    label->scrollX = 0;
    // Leaves one row of ink. If the text spans y 53 to 64, the offset is 53 + 12 - 50 - 1 = 14,
    // which lifts its last row to y = 50, the first row of the label.
    label->scrollY = still.y + still.h - 50 - 1;
    GUIRect cut = paintedInk();
    EXPECT_EQ(50, cut.y);
    EXPECT_EQ(1, cut.h);
}

TEST_F(WidgetTextPaint, TheTextsHeightCountsInTheContentBounds)
{
    label->updateContentBounds();
    // 200 is the label's full width, the width the text is laid out in; a different one could
    // break the lines elsewhere and change the height.
    EXPECT_EQ(label->getText()->getHeight(200), label->contentBounds.h);
    EXPECT_GT(label->contentBounds.h, 0);
}

}  // namespace

namespace {

class WidgetSkin : public WidgetPaint {
protected:
    // Unlike the plain pictures of the other frame test, the image made here carries its own
    // offset dx, dy from the point at which the part is drawn.
    GUIAnimationPtr skin(GUIWidgetPtr w, int part, int dx, int dy, int width, int height, int rgb)
    {
        return w->addAnimationPart(part, pieceSet(dx, dy, width, height, rgb), 0, true, 0, 0);
    }
};

TEST_F(WidgetSkin, FrameImagesCarryTheirOwnPlacementAroundTheClientArea)
{
    // client area on screen: (50, 60, 40, 30)
    GUIWidgetPtr box(new GUIWidget(1));
    box->setBounds(GUIRect(40, 50, 60, 50));
    box->setClientArea(10, 10, 40, 30, false);
    // The offset of -4 moves this corner out of the client area, to 46..49 by 56..59. The corners
    // no longer take room from the edges, so the top edge runs the full 40 pixels from x = 50 to
    // 89.
    skin(box, GUIWidget::PART_CORNER_TOP_LEFT, -4, -4, 4, 4, RED);
    skin(box, GUIWidget::PART_CORNER_TOP_RIGHT, 0, -4, 4, 4, GREEN);
    skin(box, GUIWidget::PART_CORNER_BOTTOM_LEFT, -4, 0, 4, 4, BLUE);
    skin(box, GUIWidget::PART_CORNER_BOTTOM_RIGHT, 0, 0, 4, 4, YELLOW);
    skin(box, GUIWidget::PART_EDGE_TOP, 0, -4, 3, 4, CYAN);
    skin(box, GUIWidget::PART_EDGE_BOTTOM, 0, 0, 3, 4, MAGENTA);
    skin(box, GUIWidget::PART_EDGE_LEFT, -4, 0, 4, 3, GREY);
    skin(box, GUIWidget::PART_EDGE_RIGHT, 0, 0, 4, 3, BLACK);
    screen->addChild(box);

    paintAll();
    // The four rows of the ring above the client area, 48 wide: 4 of the left corner, 40 of the
    // edge and 4 of the right corner. Tiles of 3 do not divide 40, so the last one must not run
    // into the corner.
    const std::string expected = picturetest::picture({
        "RRRRCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCGGGG",
        "RRRRCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCGGGG",
        "RRRRCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCGGGG",
        "RRRRCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCGGGG",
    });
    std::string top;
    for (int y = 56; y < 60; ++y) {
        for (int x = 46; x < 94; ++x) {
            std::uint16_t p = at(x, y);
            // Any other colour becomes a dot, which the expected picture does not contain, so a
            // gap or a stray pixel fails the comparison and shows where it is.
            top += p == rgb565(RED) ? 'R' : p == rgb565(CYAN) ? 'C' : p == rgb565(GREEN) ? 'G' : '.';
        }
        top += '\n';
    }
    EXPECT_EQ(expected, top);
    struct Probe {
        int x;
        int y;
        int rgb;
    };
    const Probe probes[] = {
        {46, 60, GREY},  {49, 89, GREY},  {90, 60, BLACK}, {93, 89, BLACK},
        {46, 90, BLUE},  {49, 93, BLUE},  {50, 90, MAGENTA}, {89, 93, MAGENTA},
        {90, 90, YELLOW}, {93, 93, YELLOW},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(rgb565(p.rgb), at(p.x, p.y)) << p.x << "," << p.y;
    // nothing inside the client area, nothing outside the ring
    EXPECT_EQ(WHITE565, at(50, 60));
    EXPECT_EQ(WHITE565, at(89, 89));
    EXPECT_EQ(WHITE565, at(45, 55));
    EXPECT_EQ(WHITE565, at(94, 94));
}

TEST_F(WidgetSkin, TextGoesIntoTheIconsNamedRectangle)
{
    GUIWidgetPtr button(new GUIWidget(1));
    button->setBounds(GUIRect(0, 0, 200, 100));
    // The same key, 7, is given to the rectangle in the image set below. The match moves the text
    // from the client area into that rectangle, x 100..190 and y 60..90.
    button->textBoxKey = 7;
    GUIAnimationPtr face = button->addAnimationPart(
        GUIWidget::PART_ICON, pieceSet(0, 0, 10, 10, GREEN, 1, 7, GUIRect(100, 60, 90, 30)), 0, true, 0, 0);
    // A repeated face would fill the client area and be measured as ink along with the text.
    face->tiled = false;
    button->setText(zdr::lang::ZStringPtr(new zdr::lang::ZString(L"Go")));
    button->getText()->setFont(new gamelib::GUIFont(zdr::microedition::lcdui::ZFont::getDefaultFont(), BLACK));
    screen->addChild(button);

    paintAll();
    // Starts at x = 20 to leave out the green face at 0..9, so that the box holds the text alone.
    GUIRect ink = inkBox(g, GUIRect(20, 0, 220, 320));
    ASSERT_GT(ink.w, 0);
    EXPECT_GE(ink.x, 100);
    EXPECT_GE(ink.y, 60);
    EXPECT_LE(ink.x + ink.w, 190);
    EXPECT_LE(ink.y + ink.h, 90);
    // the face itself, drawn once at the client area's corner
    EXPECT_EQ(rgb565(GREEN), at(9, 9));
    EXPECT_EQ(WHITE565, at(10, 10));
}

TEST_F(WidgetSkin, APlayedOnceTransitionCommitsWhenItsLastFrameIsShown)
{
    RecordingWidgetPtr w(new RecordingWidget(1));
    w->setBounds(GUIRect(0, 0, 20, 20));
    GUIAnimationPtr steady = w->addRectPart(GUIWidget::PART_ICON, RED, -1, 0, 0);
    // Three frames, played once, for the change into the pressed state. The red part has no state
    // condition and serves the steady states.
    GUIAnimationPtr press = w->addAnimationPart(GUIWidget::PART_ICON, pieceSet(0, 0, 5, 5, BLUE, 3), 0, false,
                                                GUIWidget::STATE_PRESSED,
                                                GUIWidget::STATE_PRESSED | GUIWidget::MASK_TRANSITION);
    press->tiled = false;
    screen->addChild(w);
    screen->handleEvent(GUIWidget::EVENT_SHOWN, true, nullptr, 0);

    w->setState(GUIWidget::STATE_PRESSED, true);
    std::vector<bool> pressed;
    for (int frame = 0; frame < 4; ++frame) {
        screen->paint(g, GUIRect::fullScreen());
        // hasState answers for the committed state, so it is false right after setState. The first
        // two paints show frames 0 and 1; the third shows the last frame and commits.
        pressed.push_back(w->hasState(GUIWidget::STATE_PRESSED));
    }
    EXPECT_EQ((std::vector<bool>{false, false, true, true}), pressed);
    // Once the state is committed, the transition part no longer applies and the widget falls back
    // to its steady picture.
    EXPECT_EQ(steady.get(), w->getPart(GUIWidget::PART_ICON).get());

    // the next transition starts the animation from its first frame again
    w->setState(GUIWidget::STATE_PRESSED, false);
    // Off and on again without a paint in between. The finished animation has to be rewound by the
    // state change itself, or the transition would count as over at once.
    w->setState(GUIWidget::STATE_PRESSED, true);
    EXPECT_EQ(0, press->frame);
    EXPECT_FALSE(press->isFinished());
}

}  // namespace
