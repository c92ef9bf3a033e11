// The level map (shelves with 21 level buttons, played marks, a focus frame
// and a description panel) and the level message that starts a level.
#include "GameView.h"
#include "GameViewKit.h"

#include "GUIAction.h"
#include "GUIAnimation.h"
#include "GUIEngine.h"
#include "GameLib.h"
#include "ScreenCanvas.h"
#include "ZInteger.h"
#include "ZVector.h"

using gamelib::GUIAction;
using gamelib::GUIActionPtr;
using gamelib::GUIAnimation;
using gamelib::GUIEngine;
using gamelib::GUIModalScreen;
using gamelib::GUIWidget;
using gamelib::ScreenCanvas;
using gamelib::StringManager;
using gamelib::StringManagerPtr;
using zdr::lang::ZInteger;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;

namespace quorvia {

namespace {

// widget ids of the level map
constexpr int ID_CONTAINER = 5;
constexpr int ID_BACKGROUND = 6;
constexpr int ID_PANEL = 7;
constexpr int ID_FOCUS_FRAME = 9;
// Button i has the id 11 + i, so the 21 buttons take 11 to 31. refreshLevelMap finds a button by
// this id and selectLevelButton works the level number back out of it, so the range must stay free
// of other ids.
constexpr int ID_FIRST_BUTTON = 11;
// All the marks share this id, which works because a mark is looked up inside its own button.
constexpr int ID_PLAYED_MARK = 623;

// Bounds the loops that build and refresh the buttons. Button ids, select actions, pictures and
// layout entries all run in step with it.
constexpr int LEVELS = 21;

// animations of "img/Tours"
constexpr int TOURS_PANEL = 0;
// The button pictures follow one another from here, 6 for the first level up to 26 for the last;
// placeLevelButtons counts through them.
constexpr int TOURS_FIRST_BUTTON = 6;
constexpr int TOURS_BACK = 29;
constexpr int TOURS_FOCUS_FRAME = 30;

constexpr int TOP_RIGHT = GUIWidget::ALIGN_RIGHT | GUIWidget::ALIGN_TOP;
constexpr int BOTTOM_CENTRE = GUIWidget::ALIGN_CENTER | GUIWidget::ALIGN_BOTTOM;

// anchor and pivot of the played mark on button i
void markPlacement(int i, int& anchor, int& pivot)
{
    // The cases are level indexes from 0, so 20 is the last level. Levels that are not named share
    // the default placement.
    switch (i) {
    case 2: case 3: case 7: case 19:
        anchor = 6;
        pivot = 10;
        break;
    case 8:
        anchor = 10;
        pivot = 8;
        break;
    case 10: case 11: case 14: case 15: case 20:
        anchor = 6;
        pivot = 1;
        break;
    default:
        anchor = 6;
        pivot = 2;
        break;
    }
}

GameView::GUIWidgetPtr newPlayedMark(gamelib::ImageManagerPtr tours, int i)
{
    // Five mark pictures, animations 1 to 5, are used in turn: level index 0 gets 1, index 4 gets
    // 5 and index 5 starts again at 1.
    GameView::GUIWidgetPtr mark = kit::newSkinned(tours, (i % 5) + 1, GUIWidget::LAYER_DECORATION, true);
    mark->id = ID_PLAYED_MARK;
    markPlacement(i, mark->anchor, mark->pivot);
    // The mark lies on top of its button and must not swallow a tap meant for the button.
    mark->ignoresPress = true;
    // Starts hidden and disabled; refreshLevelMap makes it visible once the level has a score.
    mark->setStateImmediate(GUIWidget::STATE_VISIBLE | GUIWidget::STATE_ENABLED, false);
    return mark;
}

// Makes a strip as wide as the screen and as high as its picture. Using one alignment for both
// anchor and pivot pins it to that edge.
GameView::GUIWidgetPtr newStrip(gamelib::ImageManagerPtr set, int index, int alignment)
{
    GameView::GUIWidgetPtr strip = kit::newSkinned(set, index, GUIWidget::LAYER_CONTENT, false);
    strip->setSize(ScreenCanvas::width, set->getAnimationHeight(index));
    strip->anchor = alignment;
    strip->pivot = alignment;
    strip->ignoresPress = true;
    return strip;
}

}  // namespace

// Builds the map in its resting form: buttons, panel and frame are made and placed here, but which
// levels are open and played is left to refreshLevelMap. Images and the two widgets kept as
// members are created only if they are still empty. The main menu must exist already, because the
// way back pushes the mainMenuScreen of this moment.
GameView::GUIModalScreenPtr GameView::buildLevelMap()
{
    const int w = ScreenCanvas::width;
    const int h = ScreenCanvas::height;
    GUIModalScreenPtr screen = new GUIModalScreen(-1);
    if (shelvesImage.isNull()) {
        loadShelves();
    }
    if (tourImages.isNull()) {
        tourImages = kit::loadImageSet(L"img/Tours");
    }

    // There is a single focus frame for the whole map, kept as a member because selectLevelButton
    // moves it from button to button. It is disabled and not focusable in that state, so it does
    // not compete with the buttons for the focus, and it lets taps through to the button it
    // surrounds.
    if (levelFocusFrame.isNull()) {
        levelFocusFrame = new GUIWidget(ID_FOCUS_FRAME);
        levelFocusFrame->layer = GUIWidget::LAYER_DECORATION;
        levelFocusFrame->sizeToIcon = true;
        levelFocusFrame->setPartAnimation(GUIWidget::PART_ICON, new GUIAnimation(tourImages, TOURS_FOCUS_FRAME, true),
                                          0, 0);
        levelFocusFrame->setStateImmediate(GUIWidget::STATE_ENABLED, false);
        levelFocusFrame->focusableWhenDisabled = false;
        levelFocusFrame->anchor = kit::CENTRED;
        levelFocusFrame->pivot = kit::CENTRED;
        levelFocusFrame->ignoresPress = true;
    }
    // A new map has no selected button yet. A button left from an earlier map would make
    // selectLevelButton take the frame off the wrong widget.
    selectedLevelButton = nullptr;
    if (levelMapBackground.isNull()) {
        levelMapBackground = new GUIWidget(ID_BACKGROUND);
        levelMapBackground->sizeToIcon = true;
        levelMapBackground->ignoresPress = true;
    }
    levelMapBackground->addPicturePart(GUIWidget::PART_ICON, shelvesImage, 0, 0);

    screen->chainAction(GUIWidget::EVENT_SHOWN, GameAction::ACTION_LEVEL_MAP_SHOWN, 0, nullptr, nullptr);

    GUIWidgetPtr container = new GUIWidget(ID_CONTAINER);
    container->setSize(w, h);
    // The screen's own up and down actions are cleared so that the container's bindings below
    // decide what these keys do.
    screen->setAction(GUIWidget::EVENT_DOWN, GUIActionPtr());
    screen->setAction(GUIWidget::EVENT_UP, GUIActionPtr());
    kit::withSound(container->bindAction(GUIWidget::EVENT_RIGHT, GUIAction::ACTION_FOCUS_NEXT, 0, nullptr, nullptr),
                   kit::SOUND_MOVE);
    kit::withSound(
        container->bindAction(GUIWidget::EVENT_LEFT, GUIAction::ACTION_FOCUS_PREVIOUS, 0, nullptr, nullptr),
        kit::SOUND_MOVE);
    // Chained after the focus move bound above, so ACTION_LEVEL_FOCUS is handled when the focus is
    // already on the new button.
    container->chainAction(GUIWidget::EVENT_RIGHT, GameAction::ACTION_LEVEL_FOCUS, 0, nullptr, nullptr);
    container->chainAction(GUIWidget::EVENT_LEFT, GameAction::ACTION_LEVEL_FOCUS, 0, nullptr, nullptr);
    // Down is passed on as left and up as right, so the four keys share two chains, with the same
    // sound and the same ACTION_LEVEL_FOCUS.
    container->bindAction(GUIWidget::EVENT_DOWN, GUIAction::ACTION_SEND_EVENT, GUIWidget::EVENT_LEFT, nullptr,
                          nullptr);
    container->bindAction(GUIWidget::EVENT_UP, GUIAction::ACTION_SEND_EVENT, GUIWidget::EVENT_RIGHT, nullptr,
                          nullptr);
    container->setFocused(true);

    levelMapBackground->setStateImmediate(GUIWidget::STATE_ENABLED, false);
    levelMapBackground->focusableWhenDisabled = false;
    levelMapBackground->ignoresPress = true;
    levelMapBackground->setLayer(GUIWidget::LAYER_CONTENT);
    // the picture is the background's size before its skin is first chosen
    const int yb = (h - shelvesImage->getHeight()) >> 1;
    levelMapBackground->setPosition(0, yb);

    GUIWidgetPtr panel = kit::newSkinned(tourImages, TOURS_PANEL, GUIWidget::LAYER_DECORATION, true);
    panel->id = ID_PANEL;
    panel->anchor = BOTTOM_CENTRE;
    panel->pivot = BOTTOM_CENTRE;
    panel->ignoresPress = true;

    GUIWidgetPtr borderFrame;
    // Only a picture lower than the screen leaves bands above and below it, so the border images
    // are loaded and the strips built for that case alone.
    if (yb > 0) {
        if (borderImages.isNull()) {
            borderImages = kit::loadImageSet(L"img/Borders");
        }
        borderFrame = new GUIWidget(-1);
        borderFrame->layer = GUIWidget::LAYER_DECORATION;
        borderFrame->setSize(w, h);
        // the frame lies over the whole map: taps go through to the buttons
        borderFrame->ignoresPress = true;
        borderFrame->addChild(newStrip(borderImages, 0, GUIWidget::ALIGN_TOP));
        borderFrame->addChild(newStrip(borderImages, 1, GUIWidget::ALIGN_BOTTOM));
    }

    addSideArrows(container, screen, true);

    container->addChild(levelMapBackground);
    for (int i = 0; i < LEVELS; i++) {
        GUIWidgetPtr button = createPlainButton(GUIWidgetPtr(new GUIWidget(ID_FIRST_BUTTON + i)));
        button->tabIndex = i;
        // A tap can land on a button without focus, so it sets focus and activation together. Fire
        // reaches the button that has the focus and needs to set only the activation.
        kit::withSound(button->chainAction(GUIWidget::EVENT_POINTER_RELEASED, GUIAction::ACTION_SET_STATE,
                                           GUIWidget::STATE_FOCUSED | GUIWidget::STATE_ACTIVATED, nullptr, nullptr),
                       kit::SOUND_SELECT);
        kit::withSound(button->chainAction(GUIWidget::EVENT_FIRE, GUIAction::ACTION_SET_STATE,
                                           GUIWidget::STATE_ACTIVATED, nullptr, nullptr),
                       kit::SOUND_SELECT);
        // The level is coded in the action number, ACTION_SELECT_LEVEL for the first and 20 more
        // for the last. These 21 values must not be used for other actions.
        button->chainAction(GUIWidget::EVENT_ACTIVATED, GameAction::ACTION_SELECT_LEVEL + i, 0, nullptr, nullptr);
        button->addChild(newPlayedMark(tourImages, i));
        container->addChild(button);
    }

    container->scrollsHorizontally = true;
    container->scrollsVertically = false;
    // Must follow the loop above, because it walks the container's children and gives each button
    // its picture and position.
    placeLevelButtons(container, yb);
    container->focusFirst();

    screen->ignoresPress = true;
    // The container goes in first and the border, panel and focus frame after it, as they belong
    // over the shelves and buttons.
    screen->addChild(container);
    if (!borderFrame.isNull()) {
        screen->addChild(borderFrame);
    }
    screen->addChild(panel);
    screen->addChild(levelFocusFrame);

    // Without a touch screen this picture would be of no use; the soft keys below lead back in the
    // same way.
    if (touchScreen != 0) {
        GUIWidgetPtr back = kit::newSkinned(tourImages, TOURS_BACK, GUIWidget::LAYER_OVERLAY, true);
        back->anchor = TOP_RIGHT;
        back->pivot = TOP_RIGHT;
        // Pops the map first and then pushes the main menu, so the menu takes the map's place
        // instead of lying on top of it.
        back->bindAction(GUIWidget::EVENT_POINTER_RELEASED, GUIAction::ACTION_POP_SCREEN, 0, nullptr, nullptr);
        back->chainAction(GUIWidget::EVENT_POINTER_RELEASED, GUIAction::ACTION_PUSH_SCREEN, 0, mainMenuScreen,
                          nullptr);
        screen->addChild(back);
    }

    // The old soft key actions are cleared before the new ones are set. The right key pops the map
    // and pushes the main menu, and the left key is forwarded to the right one, so both leave the
    // map.
    screen->setAction(GUIWidget::EVENT_RIGHT_SOFT_KEY, GUIActionPtr());
    screen->setAction(GUIWidget::EVENT_LEFT_SOFT_KEY, GUIActionPtr());
    screen->bindAction(GUIWidget::EVENT_RIGHT_SOFT_KEY, GUIAction::ACTION_POP_SCREEN, 0, nullptr, nullptr);
    screen->chainAction(GUIWidget::EVENT_RIGHT_SOFT_KEY, GUIAction::ACTION_PUSH_SCREEN, 0, mainMenuScreen, nullptr);
    screen->bindAction(GUIWidget::EVENT_LEFT_SOFT_KEY, GUIAction::ACTION_SEND_EVENT, GUIWidget::EVENT_RIGHT_SOFT_KEY,
                       nullptr, nullptr);
    return screen;
}

// The map is built once and pushed again later. If the shelves picture has been dropped in the
// meantime, only that is loaded again and put back on the kept background widget.
void GameView::showLevelMap()
{
    releasePlayImages();
    if (levelMapScreen.isNull()) {
        levelMapScreen = buildLevelMap();
    } else if (shelvesImage.isNull()) {
        loadShelves();
        levelMapBackground->addPicturePart(GUIWidget::PART_ICON, shelvesImage, 0, 0);
    }
    GUIEngine::getInstance()->pushScreen(levelMapScreen);
}

// Gives the buttons their picture and place from levels_menu.dat. It relies on the children coming
// in the order in which buildLevelMap added them, because the counter a, not the button's id,
// picks both the picture and the layout entry.
void GameView::placeLevelButtons(GUIWidgetPtr container, int yOffset)
{
    StringManagerPtr layout = new StringManager();
    layout->load(ZStringPtr(L"levels_menu.dat"), false, true);
    zdr::util::ZVectorPtr children = container->getChildren(GUIWidget::LAYER_CONTENT);
    int a = TOURS_FIRST_BUTTON;
    for (int k = 0; k < children->size(); k++) {
        GUIWidget* child = static_cast<GUIWidget*>(children->elementAt(k));
        int id = child->id;
        // The background shares this layer with the buttons, so it has to be skipped, as do
        // widgets without an id of their own. A widget let through here would use up a layout
        // entry and shift the buttons after it.
        if (id == ID_CONTAINER || id == ID_BACKGROUND || id == ID_PANEL || id == ID_FOCUS_FRAME || id == -1) {
            continue;
        }
        // The counter starts at 6, so the first button reads LEVEL_1 and the twenty-first, at 26,
        // reads LEVEL_21.
        ZStringPtr place = layout->get(ZStringPtr(L"LEVEL_") + (a - 5));
        zdr::lang::ZStringArrayPtr pieces = StringManager::split(place, u'x');
        // An entry is written as x and y with the letter x between them: 12x34 gives x = 12 and y
        // = 34, and yOffset is then added to y.
        int x = ZInteger::parseInt(pieces->get(0));
        int y = ZInteger::parseInt(pieces->get(1));
        child->addAnimationPart(GUIWidget::PART_ICON, tourImages, a, true, 0, 0);
        if (child->hasState(GUIWidget::STATE_VISIBLE)) {
            child->setPosition(x, y + yOffset);
        }
        // Counts on for a hidden button too, so picture and entry stay matched with the level.
        a += 1;
    }
}

// Brings the buttons in line with the game's progress and then selects the current level. It works
// on the top screen, so the map has to be pushed before this is called; with another screen on top
// that has no such container, nothing happens.
void GameView::refreshLevelMap()
{
    GUIWidgetPtr top = GUIEngine::getInstance()->getTopScreen();
    if (top.isNull()) {
        return;
    }
    GUIWidgetPtr container = top->findById(ID_CONTAINER, false);
    if (container.isNull()) {
        return;
    }
    container->scrollsHorizontally = true;
    GUIWidgetPtr current;
    for (int i = 0; i < LEVELS; i++) {
        GUIWidgetPtr button = container->findById(ID_FIRST_BUTTON + i, false);
        if (button.isNull()) {
            continue;
        }
        bool open = logic->isLevelOpen(i);
        if (i == logic->level) {
            current = button;
        }
        // A closed level is hidden as well as disabled, and its mark needs no update because it
        // sits inside the hidden button.
        button->setState(GUIWidget::STATE_ENABLED | GUIWidget::STATE_VISIBLE, open);
        button->focusableWhenDisabled = open;
        if (!open) {
            continue;
        }
        GUIWidgetPtr mark = button->findById(ID_PLAYED_MARK, false);
        // A score of 0 counts as played; a negative one, or an index beyond the score array, means
        // not played.
        bool played = !logic->gameScores.isNull() && i < logic->gameScores->length && logic->gameScores->data[i] >= 0;
        if (!mark.isNull()) {
            mark->setState(GUIWidget::STATE_VISIBLE, played);
        }
    }
    if (current.isNull()) {
        return;
    }
    // The frame and panel are set before the focus is given to the button, so both already show
    // the current level.
    selectLevelButton(current);
    current->setFocused(true);
}

// Moves the focus frame to the button and fills the panel with that level's theme and map name. An
// empty pointer leaves the old selection in place.
void GameView::selectLevelButton(GUIWidgetPtr button)
{
    if (button.isNull()) {
        return;
    }
    // The frame is one shared widget and has to leave the old button before it joins the new one.
    if (!selectedLevelButton.isNull()) {
        selectedLevelButton->removeChild(levelFocusFrame);
    }
    selectedLevelButton = button;
    levelFocusFrame->setStateImmediate(GUIWidget::STATE_VISIBLE, true);
    button->addChild(levelFocusFrame);

    // Turns the id back into a level number from 1: id 11 gives 1, id 31 gives 21.
    int n = button->id - 10;
    ZStringPtr levelKey = ZStringPtr(L"B") + n;
    // Two lookups in a row: for level 1, B1_CAT gives a category, and that name with _THEME added
    // gives the text. The map name is found likewise through B1_MAP and the MAP_ prefix.
    ZStringPtr theme = strings->get(strings->get(levelKey + L"_CAT") + L"_THEME");
    ZStringPtr mapName = strings->get(ZStringPtr(L"MAP_") + strings->get(levelKey + L"_MAP"));
    ZStringPtr description = theme + L"<BR>" + mapName;

    // The panel is a child of the screen, not of the button's container, so the way leads up two
    // parents. If a parent or the panel is missing, only the text is left out.
    GUIWidgetPtr container = button->getParent();
    GUIWidgetPtr screen = container.isNull() ? GUIWidgetPtr() : container->getParent();
    GUIWidgetPtr panel = screen.isNull() ? GUIWidgetPtr() : screen->findById(ID_PANEL, false);
    if (!panel.isNull()) {
        panel->setText(description);
        panel->getText()->defaultAlign = kit::CENTRED;
        setTextFont(panel->getText(), kit::font(kit::FONT_GAME));
    }
    // Neighbouring buttons could otherwise cover the frame that now hangs on this one.
    button->bringToFront();
}

// Compares the widgets themselves, not their ids. The null test keeps an empty pointer from
// matching while nothing is selected.
bool GameView::isSelectedLevel(GUIWidgetPtr widget)
{
    return !widget.isNull() && widget.get() == selectedLevelButton.get();
}

GameView::GUIModalScreenPtr GameView::buildLevelMessage()
{
    GUIModalScreenPtr screen = buildMenuFrame(ZStringPtr(L"START"), ZStringPtr(), GUIModalScreenPtr());
    GUIWidgetPtr text = new GUIWidget(-1);
    text->setBounds(gamelib::GUIRect(0, 0, ScreenCanvas::width, ScreenCanvas::height));
    text->setTextKey(ZStringPtr(L"LEVEL_MSG"));
    GUITextPtr body = text->getText();
    body->defaultAlign = kit::CENTRED;
    int level = logic->level;
    // Levels are numbered through from 0 with seven to a tour, so level 9 is shown as tour 2,
    // level 3, and level 20 as tour 3, level 7.
    body->setResource(ZStringPtr(L"%TOUR%"), ZString::valueOf(level / 7 + 1));
    body->setResource(ZStringPtr(L"%LEVEL%"), ZString::valueOf(level % 7 + 1));
    body->setResource(ZStringPtr(L"%LEVEL_NAME%"),
                      ZStringPtr(L"<FONT FACE=%FONT_MENU_RED%>") + strings->get(ZStringPtr(L"LEVEL")));
    // A level without a category gets an empty text in this place, so the lookup is not made with
    // an empty pointer.
    ZStringPtr category = logic->category.isNull() ? ZStringPtr(L"") : strings->get(logic->category);
    body->setResource(ZStringPtr(L"%LEVEL_MESSAGE%"), ZStringPtr(L"<FONT FACE=%FONT_MENU_WHITE%>") + category);
    setTextFont(body, kit::font(kit::FONT_MENU_WHITE));
    screen->addChild(text);
    // The message is popped before ACTION_START_LEVEL is sent, so it no longer lies on top when
    // the level starts.
    screen->chainAction(GUIWidget::EVENT_FIRE, GUIAction::ACTION_POP_SCREEN, 0, nullptr, nullptr);
    screen->chainAction(GUIWidget::EVENT_FIRE, GameAction::ACTION_START_LEVEL, 0, nullptr, nullptr);
    return screen;
}

void GameView::showLevelMessage() { GUIEngine::getInstance()->pushScreen(buildLevelMessage()); }

}  // namespace quorvia
