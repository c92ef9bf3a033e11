// The screen kit: menu frame, buttons, scroll and side arrows, the column
// layout, the question and message-box builders, text fonts and the
// posting of game actions.
#include "GameView.h"
#include "GameViewKit.h"

#include "GUIAction.h"
#include "GUIAnimation.h"
#include "GUIEngine.h"
#include "GUIFont.h"
#include "GameLib.h"
#include "ScreenCanvas.h"
#include "ZVector.h"

#include <algorithm>

using gamelib::GameLib;
using gamelib::GUIAction;
using gamelib::GUIActionPtr;
using gamelib::GUIAnimation;
using gamelib::GUIFont;
using gamelib::GUIMessageBox;
using gamelib::GUIModalScreen;
using gamelib::GUIRect;
using gamelib::GUIWidget;
using gamelib::ScreenCanvas;
using zdr::lang::ZStringPtr;

namespace quorvia {

// ---------------------------------------------------------------- helpers

namespace kit {

gamelib::ImageFontPtr font(int index) { return ScreenCanvas::fonts->get(index); }

int animationHeight(gamelib::ImageManagerPtr set, int index) { return set->getAnimationHeight(index); }

int animationWidth(gamelib::ImageManagerPtr set, int index) { return set->getAnimationWidth(index); }

// Returns a new set on each call, so a caller that needs the same pictures again has to keep the
// pointer.
gamelib::ImageManagerPtr loadImageSet(const wchar_t* name)
{
    gamelib::ImageManagerPtr set = new gamelib::ImageManager();
    set->load(zdr::lang::ZStringPtr(name));
    return set;
}

// Changes the given action in place and returns that same pointer, so a call can wrap chainAction
// directly. The action is dereferenced at once and must not be null; buildMenuFrame tests for that
// before it passes the up and down actions.
GUIActionPtr withSound(GUIActionPtr action, int slot)
{
    action->soundSlot = slot;
    action->soundLoop = false;
    action->soundPan = 0;
    return action;
}

// With sizeToIcon false the widget does not follow its picture's size, so the caller must call
// setSize, as buildMenuFrame does to stretch its bars over the screen's width.
gamelib::GUIWidgetPtr newSkinned(gamelib::ImageManagerPtr set, int index, int layer, bool sizeToIcon)
{
    gamelib::GUIWidgetPtr w = new GUIWidget(-1);
    w->sizeToIcon = sizeToIcon;
    w->addAnimationPart(GUIWidget::PART_ICON, set, index, true, 0, 0);
    w->layer = layer;
    return w;
}

void applyItemPattern(gamelib::GUIWidgetPtr item, int tabIndex, ZStringPtr key)
{
    item->tabIndex = tabIndex;
    item->setTextKey(key);
    item->getText()->defaultAlign = CENTRED;
    // A pointer can be released on an item that has no focus, so this action sets the focused
    // state along with the activated one. EVENT_FIRE below sets the activated state only.
    withSound(item->chainAction(GUIWidget::EVENT_POINTER_RELEASED, GUIAction::ACTION_SET_STATE,
                                GUIWidget::STATE_FOCUSED | GUIWidget::STATE_ACTIVATED, nullptr, nullptr),
              SOUND_SELECT);
    withSound(item->chainAction(GUIWidget::EVENT_FIRE, GUIAction::ACTION_SET_STATE, GUIWidget::STATE_ACTIVATED,
                                nullptr, nullptr),
              SOUND_SELECT);
}

// Replaces just the opening angle bracket, so that the text cannot start a markup tag; other
// characters, the ampersand among them, pass through as they are. A null text gives an empty
// string, so the result is not null.
ZStringPtr escapeMarkup(ZStringPtr text)
{
    if (text.isNull()) {
        return ZStringPtr(L"");
    }
    return text->replace(ZStringPtr(L"<"), ZStringPtr(L"&lt;"));
}

}  // namespace kit

// ---------------------------------------------------------------- frame and buttons

GameView::GUIModalScreenPtr GameView::buildMenuFrame(ZStringPtr leftKey, ZStringPtr rightKey,
                                                     GUIModalScreenPtr screen)
{
    const int w = ScreenCanvas::width;
    // buildMessageBox passes its own box here and gets the frame put on it; buildQuestionBox
    // passes null and gets a new screen. Either way the screen that was decorated is the one
    // returned.
    if (screen.isNull()) {
        screen = new GUIModalScreen(-1);
    }
    // The background is opened by the first frame built and kept in the view, so later frames
    // reuse the same image.
    if (menuBackground.isNull()) {
        menuBackground = GameLib::openImage(ZStringPtr(L"img/back_menu"));
    }
    screen->addPicturePart(GUIWidget::PART_ICON, menuBackground, 0, 0);

    // The bars span the screen's width but keep the height of their own picture, which is why they
    // are not sized to the icon.
    GUIWidgetPtr topBar = kit::newSkinned(menuImages, kit::MENU_TOP_BAR, GUIWidget::LAYER_DECORATION, false);
    topBar->setSize(w, kit::animationHeight(menuImages, kit::MENU_TOP_BAR));
    screen->addChild(topBar);

    GUIWidgetPtr bottomBar =
        kit::newSkinned(menuImages, kit::MENU_BOTTOM_BAR, GUIWidget::LAYER_DECORATION, false);
    bottomBar->setSize(w, kit::animationHeight(menuImages, kit::MENU_BOTTOM_BAR));
    // Setting both anchor and pivot to the bottom puts the bar's lower edge on the screen's lower
    // edge, whatever the bar's height. The right corner below does the same with the right edge.
    bottomBar->anchor = GUIWidget::ALIGN_BOTTOM;
    bottomBar->pivot = GUIWidget::ALIGN_BOTTOM;
    screen->addChild(bottomBar);

    screen->addChild(kit::newSkinned(menuImages, kit::MENU_CORNER_LEFT, GUIWidget::LAYER_DECORATION, true));
    GUIWidgetPtr rightCorner =
        kit::newSkinned(menuImages, kit::MENU_CORNER_RIGHT, GUIWidget::LAYER_DECORATION, true);
    rightCorner->anchor = GUIWidget::ALIGN_RIGHT;
    rightCorner->pivot = GUIWidget::ALIGN_RIGHT;
    screen->addChild(rightCorner);

    // A null key leaves that soft button without text, picture and id. The ids set here are 0 for
    // the left button and 1 for the right.
    if (!leftKey.isNull()) {
        GUIWidgetPtr button = screen->getLeftButton();
        button->id = 0;
        button->setTextKey(leftKey);
        button->getText()->defaultAlign = kit::CENTRED;
        button->addAnimationPart(GUIWidget::PART_ICON, menuImages, kit::MENU_SOFT_LEFT, true, 0, 0);
    }
    if (!rightKey.isNull()) {
        GUIWidgetPtr button = screen->getRightButton();
        button->id = 1;
        button->setTextKey(rightKey);
        button->getText()->defaultAlign = kit::CENTRED;
        button->addAnimationPart(GUIWidget::PART_ICON, menuImages, kit::MENU_SOFT_RIGHT, true, 0, 0);
    }

    // The sound is put on the up and down actions the screen already has; where it has none,
    // nothing is added.
    GUIActionPtr down = screen->getAction(GUIWidget::EVENT_DOWN);
    if (!down.isNull()) {
        kit::withSound(down, kit::SOUND_MOVE);
    }
    GUIActionPtr up = screen->getAction(GUIWidget::EVENT_UP);
    if (!up.isNull()) {
        kit::withSound(up, kit::SOUND_MOVE);
    }
    // The left soft key acts as fire for the widgets of the screen. A builder that gives this key
    // another meaning has to take this action off again, as buildQuestionBox does.
    screen->chainAction(GUIWidget::EVENT_LEFT_SOFT_KEY, GUIAction::ACTION_BROADCAST_EVENT, GUIWidget::EVENT_FIRE,
                        nullptr, nullptr);
    return screen;
}

// Skins the given widget, or a new one when it is null, and returns it. Position and text are left
// to the caller.
GameView::GUIWidgetPtr GameView::createMenuButton(GUIWidgetPtr widget)
{
    if (widget.isNull()) {
        widget = new GUIWidget(-1);
    }
    widget->sizeToIcon = true;
    // The last two arguments are the state bits wanted and the mask they are compared under. 0
    // with mask 0 matches in any state, so this is the base picture; the focused one needs
    // STATE_FOCUSED set, and the disabled one needs STATE_ENABLED clear.
    widget->addAnimationPart(GUIWidget::PART_ICON, menuImages, kit::MENU_BUTTON, true, 0, 0);
    widget->addAnimationPart(GUIWidget::PART_ICON, menuImages, kit::MENU_BUTTON_FOCUSED, true,
                             GUIWidget::STATE_FOCUSED, GUIWidget::STATE_FOCUSED);
    widget->addAnimationPart(GUIWidget::PART_ICON, menuImages, kit::MENU_BUTTON_DISABLED, true, 0,
                             GUIWidget::STATE_ENABLED);
    widget->anchor = GUIWidget::ALIGN_CENTER;
    widget->pivot = GUIWidget::ALIGN_CENTER;
    return widget;
}

// Unlike createMenuButton this adds no picture, and it resets the anchor and pivot a passed widget
// may have had. The caller supplies the icon that gives the button its size.
GameView::GUIWidgetPtr GameView::createPlainButton(GUIWidgetPtr widget)
{
    if (widget.isNull()) {
        widget = new GUIWidget(-1);
    }
    widget->sizeToIcon = true;
    widget->anchor = 0;
    widget->pivot = 0;
    return widget;
}

// ---------------------------------------------------------------- arrows and layout

static GameView::GUIWidgetPtr touchArea(int w, int h, int anchorAndPivot, int layer)
{
    // The area has no picture; it only gives the pointer a larger target than the arrow it
    // accompanies.
    GameView::GUIWidgetPtr area = new GUIWidget(-1);
    area->layer = layer;
    area->anchor = anchorAndPivot;
    area->pivot = anchorAndPivot;
    area->setSize(w, h);
    return area;
}

void GameView::addScrollArrows(GUIWidgetPtr scrolled, GUIWidgetPtr screen, bool withArrows)
{
    const int w = ScreenCanvas::width;
    const int h = ScreenCanvas::height;
    const int h31 = kit::animationHeight(menuImages, kit::MENU_TOP_BAR);
    const int h4 = kit::animationHeight(menuImages, kit::MENU_BOTTOM_BAR);
    // Seven eighths of the top bar's height: for a bar of 80 this is 80 - 10 = 70, so the content
    // starts slightly under the bar's lower edge.
    const int topPad = h31 - (h31 >> 3);
    scrolled->paddingLeft = 0;
    scrolled->paddingTop = topPad;
    scrolled->paddingRight = 0;
    // One and a half times the bottom bar: 60 gives 60 + 30 = 90, which lets the last item scroll
    // clear of the bar.
    scrolled->paddingBottom = h4 + (h4 >> 1);
    // The padding above is needed with or without arrows, so it is set before this return.
    if (!withArrows) {
        return;
    }
    const int stepSize = h >> 2;
    const int overlay = GUIWidget::LAYER_OVERLAY;

    GUIWidgetPtr upArrow = kit::newSkinned(menuImages, kit::MENU_ARROW_UP, overlay, true);
    // The pivot is the arrow's bottom centre, so its lower edge lies at half the bar's height. The
    // down arrow mirrors this with a top centre pivot: with h 800 and h31 80 the two edges are at
    // y 40 and y 760.
    upArrow->setPosition(w >> 1, h31 >> 1);
    upArrow->pivot = GUIWidget::ALIGN_CENTER | GUIWidget::ALIGN_BOTTOM;

    GUIWidgetPtr topArea = touchArea(w, topPad, GUIWidget::ALIGN_CENTER, overlay);

    GUIWidgetPtr downArrow = kit::newSkinned(menuImages, kit::MENU_ARROW_DOWN, overlay, true);
    downArrow->setPosition(w >> 1, h - (h31 >> 1));
    downArrow->pivot = GUIWidget::ALIGN_CENTER;

    // This area covers only the middle of the bottom edge, two bar heights wide, while the top one
    // takes the full width.
    GUIWidgetPtr bottomArea =
        touchArea(2 * h31, h31, GUIWidget::ALIGN_CENTER | GUIWidget::ALIGN_BOTTOM, overlay);

    // An arrow and its touch area get the same action, with scrolled as the source: holding either
    // one moves scrolled, not the part being held.
    GUIWidgetPtr ups[] = {upArrow, topArea};
    for (GUIWidgetPtr& part : ups) {
        part->chainActionWithSource(scrolled, GUIWidget::EVENT_POINTER_HELD, GUIAction::ACTION_SCROLL_UP,
                                    stepSize, nullptr, nullptr);
    }
    GUIWidgetPtr downs[] = {downArrow, bottomArea};
    for (GUIWidgetPtr& part : downs) {
        part->chainActionWithSource(scrolled, GUIWidget::EVENT_POINTER_HELD, GUIAction::ACTION_SCROLL_DOWN,
                                    stepSize, nullptr, nullptr);
    }
    // The up arrow has to be in the overlay layer before addScreenTitle runs, because findUpArrow
    // searches that layer to move it aside.
    screen->addChild(upArrow);
    screen->addChild(topArea);
    screen->addChild(downArrow);
    screen->addChild(bottomArea);
}

void GameView::addSideArrows(GUIWidgetPtr scrolled, GUIWidgetPtr screen, bool withArrows)
{
    // The side arrows lie over the content and reserve no room, so paddings left by an earlier
    // layout are cleared even when no arrows are wanted.
    scrolled->paddingLeft = 0;
    scrolled->paddingTop = 0;
    scrolled->paddingRight = 0;
    scrolled->paddingBottom = 0;
    if (!withArrows) {
        return;
    }
    const int stepSize = ScreenCanvas::width >> 1;
    // The side of the square touch areas, taken from the left arrow's width for both directions:
    // an arrow 20 wide gives areas of 60 by 60.
    const int s = 3 * kit::animationWidth(tourImages, 28);
    const int decoration = GUIWidget::LAYER_DECORATION;
    const int leftMiddle = GUIWidget::ALIGN_LEFT | GUIWidget::ALIGN_VCENTER;
    const int rightMiddle = GUIWidget::ALIGN_RIGHT | GUIWidget::ALIGN_VCENTER;

    GUIWidgetPtr leftArrow = kit::newSkinned(tourImages, 28, decoration, true);
    leftArrow->anchor = leftMiddle;
    leftArrow->pivot = leftMiddle;
    GUIWidgetPtr leftArea = touchArea(s, s, leftMiddle, decoration);
    GUIWidgetPtr rightArrow = kit::newSkinned(tourImages, 27, decoration, true);
    rightArrow->anchor = rightMiddle;
    rightArrow->pivot = rightMiddle;
    GUIWidgetPtr rightArea = touchArea(s, s, rightMiddle, decoration);

    GUIWidgetPtr lefts[] = {leftArrow, leftArea};
    for (GUIWidgetPtr& part : lefts) {
        part->chainActionWithSource(scrolled, GUIWidget::EVENT_POINTER_HELD, GUIAction::ACTION_SCROLL_LEFT,
                                    stepSize, nullptr, nullptr);
    }
    GUIWidgetPtr rights[] = {rightArrow, rightArea};
    for (GUIWidgetPtr& part : rights) {
        part->chainActionWithSource(scrolled, GUIWidget::EVENT_POINTER_HELD, GUIAction::ACTION_SCROLL_RIGHT,
                                    stepSize, nullptr, nullptr);
    }
    screen->addChild(leftArrow);
    screen->addChild(leftArea);
    screen->addChild(rightArrow);
    screen->addChild(rightArea);
}

void GameView::layoutColumn(GUIWidgetPtr container, int y, int step)
{
    zdr::util::ZVectorPtr items = container->getChildren(GUIWidget::LAYER_CONTENT);
    // A negative step asks for the height of the first item, which is measured even when that item
    // is hidden. An empty container must not reach elementAt(0), hence the 0.
    if (step < 0) {
        step = items->isEmpty() ? 0 : static_cast<GUIWidget*>(items->elementAt(0))->getBounds().h;
    }
    for (int i = 0; i < items->size(); i++) {
        GUIWidget* item = static_cast<GUIWidget*>(items->elementAt(i));
        // A hidden item is skipped without advancing y, so it leaves no gap. With y 10, step 40
        // and the second of three items hidden, the others land at 10 and 50.
        if (!item->hasState(GUIWidget::STATE_VISIBLE)) {
            continue;
        }
        item->setPosition(0, y);
        y += step;
    }
}

// ---------------------------------------------------------------- questions and message boxes

GameView::GUIModalScreenPtr GameView::buildQuestionBox(ZStringPtr textKey, int yesType, int noType,
                                                       GUIWidgetPtr yesScreen, GUIWidgetPtr noScreen)
{
    const int w = ScreenCanvas::width;
    const int h = ScreenCanvas::height;
    GUIModalScreenPtr screen = buildMenuFrame(ZStringPtr(L"YES"), ZStringPtr(L"NO"), GUIModalScreenPtr());

    GUIWidgetPtr text = new GUIWidget(-1);
    // Seven eighths of the width and half the height: on a screen 480 wide the text gets 480 - 60
    // = 420.
    text->setSize(w - (w >> 3), h >> 1);
    text->setTextKey(textKey);
    text->getText()->defaultAlign = kit::CENTRED;
    setTextFont(text->getText(), kit::font(kit::FONT_MENU_WHITE));
    text->anchor = kit::CENTRED;
    text->pivot = kit::CENTRED;
    screen->addChild(text);

    // Clears what the soft keys do so far, including the fire broadcast from buildMenuFrame. Fire
    // is bound next to send the left soft key, and with that broadcast still there the two events
    // would keep raising each other.
    screen->setAction(GUIWidget::EVENT_LEFT_SOFT_KEY, GUIActionPtr());
    screen->setAction(GUIWidget::EVENT_RIGHT_SOFT_KEY, GUIActionPtr());
    screen->bindAction(GUIWidget::EVENT_FIRE, GUIAction::ACTION_SEND_EVENT, GUIWidget::EVENT_LEFT_SOFT_KEY, nullptr,
                       nullptr);

    struct Answer {
        int event;
        int type;
        GUIWidgetPtr next;
    };
    Answer answers[] = {{GUIWidget::EVENT_LEFT_SOFT_KEY, yesType, yesScreen},
                        {GUIWidget::EVENT_RIGHT_SOFT_KEY, noType, noScreen}};
    // The order of the chain matters: the question is popped first, then the answer's action runs,
    // and the next screen is pushed last. A pop after the push would remove the new screen instead
    // of the question. A null next screen pushes nothing.
    for (const Answer& a : answers) {
        screen->chainAction(a.event, GUIAction::ACTION_POP_SCREEN, 0, nullptr, nullptr);
        screen->chainAction(a.event, a.type, 0, nullptr, nullptr);
        if (!a.next.isNull()) {
            screen->chainAction(a.event, GUIAction::ACTION_PUSH_SCREEN, 0, a.next, nullptr);
        }
    }
    return screen;
}

GameView::GUIMessageBoxPtr GameView::buildMessageBox(ZStringPtr textKey, ZStringPtr leftKey, int leftType,
                                                     ZStringPtr rightKey, int rightType)
{
    const int w = ScreenCanvas::width;
    const int h = ScreenCanvas::height;
    GUIMessageBoxPtr box = new GUIMessageBox(-1);
    // The text takes the width less a thirty-second and three quarters of the height: 480 by 800
    // gives 465 by 600.
    box->getTextWidget()->setSize(w - (w >> 5), (h * 3) >> 2);
    buildMenuFrame(leftKey, rightKey, box);
    if (!textKey.isNull()) {
        GUIWidgetPtr text = box->getTextWidget();
        text->setTextKey(textKey);
        setTextFont(text->getText(), kit::font(kit::FONT_MENU_WHITE));
    }
    // The key actions are attached even when a key text is null; the box closes before the action
    // of the chosen type runs.
    box->chainAction(GUIWidget::EVENT_RIGHT_SOFT_KEY, GUIAction::ACTION_POP_SCREEN, 0, nullptr, nullptr);
    box->chainAction(GUIWidget::EVENT_RIGHT_SOFT_KEY, rightType, 0, nullptr, nullptr);
    // Bound rather than chained, since buildMenuFrame has already put a fire broadcast on this key
    // and fire is bound below to send this key.
    box->bindAction(GUIWidget::EVENT_LEFT_SOFT_KEY, GUIAction::ACTION_POP_SCREEN, 0, nullptr, nullptr);
    box->chainAction(GUIWidget::EVENT_LEFT_SOFT_KEY, leftType, 0, nullptr, nullptr);
    box->bindAction(GUIWidget::EVENT_FIRE, GUIAction::ACTION_SEND_EVENT, GUIWidget::EVENT_LEFT_SOFT_KEY, nullptr,
                    nullptr);
    return box;
}

// The screen's up scroll arrow (an overlay child skinned with it), or null.
static GameView::GUIWidgetPtr findUpArrow(GameView::GUIWidgetPtr screen, gamelib::ImageManagerPtr menuImages)
{
    zdr::util::ZVectorPtr overlay = screen->getChildren(GUIWidget::LAYER_OVERLAY);
    for (int i = 0; i < overlay->size(); i++) {
        GUIWidget* child = static_cast<GUIWidget*>(overlay->elementAt(i));
        gamelib::GUIAnimationPtr icon = child->getPart(GUIWidget::PART_ICON);
        // The touch areas share this layer but have no icon, so the null test comes first. The set
        // is compared by identity, as an index means a given picture only within its own set.
        if (!icon.isNull() && icon->imageManager.get() == menuImages.get() &&
            icon->animationIndex == kit::MENU_ARROW_UP) {
            return GameView::GUIWidgetPtr(child);
        }
    }
    return GameView::GUIWidgetPtr();
}

// Call this after addScrollArrows when the screen has both; an arrow added later would stay in the
// middle, over the title.
void GameView::addScreenTitle(GUIModalScreenPtr screen, ZStringPtr key)
{
    const int w = ScreenCanvas::width;
    GUIWidgetPtr title = new GUIWidget(-1);
    title->layer = GUIWidget::LAYER_DECORATION;
    title->setSize(w, kit::animationHeight(menuImages, kit::MENU_TOP_BAR));
    title->setTextKey(key);
    setTextFont(title->getText(), kit::font(kit::FONT_MENU_WHITE));
    title->getText()->defaultAlign = kit::CENTRED;
    screen->addChild(title);

    // The up arrow stands in the middle of the bar, where the title is: it
    // moves beside the title, at its height, clear of the bar's corner.
    GUIWidgetPtr arrow = findUpArrow(screen, menuImages);
    if (arrow.isNull()) {
        return;
    }
    const int arrowHalf = kit::animationWidth(menuImages, kit::MENU_ARROW_UP) >> 1;
    const int cornerWidth = kit::animationWidth(menuImages, kit::MENU_CORNER_RIGHT);
    int titleWidth = title->getText()->getWidth(w);
    // The x is that of the arrow's middle, hence arrowHalf. With w 480, a title 200 wide and an
    // arrow 40 wide it is 240 + 100 + 15 + 20 = 375. A corner 60 wide limits it to 400, so a title
    // of 300, giving 425, is held at 400.
    int x = (w >> 1) + (titleWidth >> 1) + (w >> 5) + arrowHalf;
    arrow->setPosition(std::min(x, w - cornerWidth - arrowHalf), arrow->bounds.y);
}

void GameView::setTextFont(GUITextPtr text, gamelib::ImageFontPtr imageFont)
{
    // Each text gets a GUIFont of its own, so texts drawn with the same image font do not share
    // the wrapper.
    text->setFont(new GUIFont(imageFont));
}

// The action is fired before this returns, not queued. The kind only decides the source widget:
// the main menu screen for the two main menu kinds, null for the others.
void GameView::postAction(int kind, int type)
{
    GUIActionPtr action = new GUIAction(type, 0, nullptr, nullptr);
    bool fromMainMenu = kind == GameAction::KIND_MAIN_MENU || kind == GameAction::KIND_MAIN_MENU_2;
    action->fire(fromMainMenu ? mainMenuScreen : GUIWidgetPtr(), 0, nullptr, 0);
}

}  // namespace quorvia
