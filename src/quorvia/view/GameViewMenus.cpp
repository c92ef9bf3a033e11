// The start-up screens and the main menu with the screens it opens:
// language list, start message, main menu, settings, help, about, more
// games and the four mode choosers.
#include "GameView.h"
#include "GameViewKit.h"

#include "GUIAction.h"
#include "GUIAnimation.h"
#include "GUIEngine.h"
#include "GUISlider.h"
#include "GUIVScrollBar.h"
#include "GameLib.h"
#include "ScreenCanvas.h"

#include <algorithm>

using gamelib::GameLib;
using gamelib::GUIAction;
using gamelib::GUIActionPtr;
using gamelib::GUIAnimation;
using gamelib::GUIEngine;
using gamelib::GUISlider;
using gamelib::GUISliderPtr;
using gamelib::GUIVScrollBar;
using gamelib::GUIVScrollBarPtr;
using gamelib::GUIWidget;
using gamelib::ScreenCanvas;
using zdr::lang::ZStringPtr;

namespace quorvia {

namespace {

// widget ids of the main menu
constexpr int ID_LANGUAGE_ITEM = 512;
// Set on the CONTINUE item in buildMainMenu and looked up by setContinueVisible, so both must use
// the same id.
constexpr int ID_CONTINUE_ITEM = 513;
// Names the list that holds the menu items, so that setContinueVisible can find it and lay it out
// again.
constexpr int ID_MENU_LIST = 515;

// the more-games icon of each entry
constexpr int MORE_GAMES_ICONS[] = {7, 12, 10, 13, 11, 8, 9, 14, 15};
// Must match the number of icons above. The same index also forms the text and link keys of an
// entry, so a new entry needs an icon, a text and a link.
constexpr int MORE_GAMES_COUNT = 9;

// Before a GameLib instance exists the links count as shown. The screens ask this while they are
// being built, so a later change of the flag does not alter a finished screen.
bool vendorLinksHidden() { return !GameLib::instance.isNull() && GameLib::instance->hideVendorLinks; }

// A missing list counts as zero languages, which makes buildMainMenu hide the language item just
// as a single language does.
int languageCount(zdr::lang::ZStringArrayPtr ids) { return ids.isNull() ? 0 : ids->length; }

// binds up and down of a widget to the focus moves
void bindFocusKeys(GameView::GUIWidgetPtr w, int soundSlot)
{
    GUIActionPtr next = w->bindAction(GUIWidget::EVENT_DOWN, GUIAction::ACTION_FOCUS_NEXT, 0, nullptr, nullptr);
    GUIActionPtr previous =
        w->bindAction(GUIWidget::EVENT_UP, GUIAction::ACTION_FOCUS_PREVIOUS, 0, nullptr, nullptr);
    // A negative slot leaves the focus moves silent, as the language list wants. Any slot from 0
    // up gives both directions the same sound.
    if (soundSlot >= 0) {
        kit::withSound(next, soundSlot);
        kit::withSound(previous, soundSlot);
    }
}

// a tap pages the list at the pointer, page keys scroll it by a quarter screen
void bindListPaging(GameView::GUIWidgetPtr list)
{
    // A height of 320 gives a step of 80 pixels.
    const int quarter = ScreenCanvas::height >> 2;
    list->chainAction(GUIWidget::EVENT_POINTER_RELEASED, GUIAction::ACTION_PAGE_AT_POINTER, 0, nullptr, nullptr);
    list->chainAction(GUIWidget::EVENT_PAGE_UP, GUIAction::ACTION_SCROLL_UP, quarter, nullptr, nullptr);
    list->chainAction(GUIWidget::EVENT_PAGE_DOWN, GUIAction::ACTION_SCROLL_DOWN, quarter, nullptr, nullptr);
}

// up and down on the screen scroll the text by the default step
void bindTextScrollKeys(GameView::GUIWidgetPtr screen, GameView::GUIWidgetPtr text)
{
    screen->bindActionWithSource(text, GUIWidget::EVENT_UP, GUIAction::ACTION_SCROLL_UP, 0, nullptr, nullptr);
    screen->bindActionWithSource(text, GUIWidget::EVENT_DOWN, GUIAction::ACTION_SCROLL_DOWN, 0, nullptr, nullptr);
}

// Shared by the lists and text pages that stand in the middle of their screen. Callers pass -1 as
// the id when they don't look the widget up again.
GameView::GUIWidgetPtr newCentredWidget(int id, int w, int h)
{
    GameView::GUIWidgetPtr widget = new GUIWidget(id);
    widget->setSize(w, h);
    widget->anchor = kit::CENTRED;
    widget->pivot = kit::CENTRED;
    return widget;
}

}  // namespace

// ---------------------------------------------------------------- first screens

void GameView::showFirstScreen(bool askLanguage)
{
    gamelib::GUIEnginePtr engine = GUIEngine::getInstance();
    // The two paths end at the same place. The language list leads through the start message to
    // the sound question and the main menu, while the other path starts at the sound question.
    if (askLanguage) {
        engine->pushScreen(buildLanguageChoice());
        return;
    }
    // The menu has to exist before the question box, which takes it as the target of both answers.
    mainMenuScreen = buildMainMenu(false);
    engine->pushScreen(buildQuestionBox(ZStringPtr(L"ENABLE_SOUND"), GameAction::ACTION_SOUND_ON,
                                        GameAction::ACTION_SOUND_OFF, mainMenuScreen, mainMenuScreen));
}

// Builds the whole start-up chain from its end backwards: main menu, sound question, start
// message, then the list. Each screen needs the one that follows it as an argument, so the order
// of construction is the reverse of the order of showing.
GameView::GUIModalScreenPtr GameView::buildLanguageChoice()
{
    const int w = ScreenCanvas::width;
    const int h = ScreenCanvas::height;
    GUIModalScreenPtr screen = buildMenuFrame(ZStringPtr(L"OK"), ZStringPtr(), GUIModalScreenPtr());
    // Without names there is nothing to list, so the bare frame is returned and mainMenuScreen
    // keeps the value it had.
    if (languageNames.isNull()) {
        return screen;
    }
    mainMenuScreen = buildMainMenu(false);
    GUIWidgetPtr soundQuestion = buildQuestionBox(ZStringPtr(L"ENABLE_SOUND"), GameAction::ACTION_SOUND_ON,
                                                  GameAction::ACTION_SOUND_OFF, mainMenuScreen, mainMenuScreen);
    GUIWidgetPtr message = buildStartMessage(soundQuestion);

    GUIWidgetPtr list = newCentredWidget(-1, w, h);
    // The screen gives up its own up and down actions, so that these keys are left to the focus
    // moves bound to the list next.
    screen->setAction(GUIWidget::EVENT_DOWN, GUIActionPtr());
    screen->setAction(GUIWidget::EVENT_UP, GUIActionPtr());
    bindFocusKeys(list, -1);
    list->setFocused(true);
    bindListPaging(list);
    screen->addChild(list);

    const int itemHeight = kit::animationHeight(menuImages, kit::MENU_BUTTON);
    // The items are stacked by hand here, without layoutColumn: with buttons 40 high they stand at
    // 0, 40, 80 and so on.
    int y = 0;
    for (int i = 0; i < languageNames->length; i++) {
        GUIWidgetPtr item = createMenuButton(GUIWidgetPtr());
        item->tabIndex = i;
        // The names are set as plain text and not as text keys, since each language is listed
        // under its own name whatever language is current.
        item->setText(languageNames->get(i));
        item->getText()->defaultAlign = kit::CENTRED;
        item->setPosition(0, y);
        y += itemHeight;
        // Tap, fire and left soft key do no work themselves. They only put the item into the
        // activated state, and the actions chained to EVENT_ACTIVATED below do the rest, so all
        // three inputs behave alike. The tap also sets the focus, because it can land on an item
        // that did not have it.
        item->chainAction(GUIWidget::EVENT_POINTER_RELEASED, GUIAction::ACTION_SET_STATE,
                          GUIWidget::STATE_FOCUSED | GUIWidget::STATE_ACTIVATED, nullptr, nullptr);
        item->chainAction(GUIWidget::EVENT_FIRE, GUIAction::ACTION_SET_STATE, GUIWidget::STATE_ACTIVATED, nullptr,
                          nullptr);
        item->chainAction(GUIWidget::EVENT_LEFT_SOFT_KEY, GUIAction::ACTION_SET_STATE, GUIWidget::STATE_ACTIVATED,
                          nullptr, nullptr);
        // The index travels inside the action code: the third name, i = 2, sends
        // ACTION_SELECT_LANGUAGE + 2. The codes from ACTION_SELECT_LANGUAGE upwards must therefore
        // stay free for as many languages as there are names, and the handler must use the same
        // order.
        kit::withSound(item->chainAction(GUIWidget::EVENT_ACTIVATED, GameAction::ACTION_SELECT_LANGUAGE + i, 0,
                                         nullptr, nullptr),
                       kit::SOUND_SELECT);
        // The order of the chain matters: the language is chosen first, then the list is popped,
        // then the message is pushed. With pop and push exchanged, the pop would take away the
        // message instead of the list.
        item->chainAction(GUIWidget::EVENT_ACTIVATED, GUIAction::ACTION_POP_SCREEN, 0, nullptr, nullptr);
        item->chainAction(GUIWidget::EVENT_ACTIVATED, GUIAction::ACTION_PUSH_SCREEN, 0, message, nullptr);
        list->addChild(item);
        if (i == 0) {
            item->setFocused(true);
        }
    }
    addScrollArrows(list, screen, touchScreen != 0);
    return screen;
}

// Shows the START_MSG text and hands over to the given screen on fire. The right soft key,
// labelled DOWN, scrolls and does not leave the screen.
GameView::GUIModalScreenPtr GameView::buildStartMessage(GUIWidgetPtr next)
{
    const int w = ScreenCanvas::width;
    const int h = ScreenCanvas::height;
    GUIModalScreenPtr screen = buildMenuFrame(ZStringPtr(L"OK"), ZStringPtr(L"DOWN"), GUIModalScreenPtr());
    // Popped before the next screen is pushed, so the message does not remain underneath it.
    screen->chainAction(GUIWidget::EVENT_FIRE, GUIAction::ACTION_POP_SCREEN, 0, nullptr, nullptr);
    screen->chainAction(GUIWidget::EVENT_FIRE, GUIAction::ACTION_PUSH_SCREEN, 0, next, nullptr);

    const int h4 = kit::animationHeight(menuImages, kit::MENU_BOTTOM_BAR);
    // Three quarters of the screen width, for example 180 of 240, which leaves a margin at both
    // sides.
    GUIWidgetPtr text = newCentredWidget(-1, w - (w >> 2), h);
    text->setTextKey(ZStringPtr(L"START_MSG"));
    setTextFont(text->getText(), kit::font(kit::FONT_MENU_WHITE));
    text->paddingRight = 0;
    // One and a half times the height of the bottom bar, so the last lines can be scrolled clear
    // of it. A bar of 20 gives a padding of 30.
    text->paddingBottom = h4 + (h4 >> 1);
    screen->addChild(text);

    addScrollArrows(text, screen, true);
    bindTextScrollKeys(screen, text);
    // Half the height of the text widget, read once at this point, so the size must already be
    // set.
    screen->bindActionWithSource(text, GUIWidget::EVENT_RIGHT_SOFT_KEY, GUIAction::ACTION_SCROLL_DOWN,
                                 text->getBounds().h >> 1, nullptr, nullptr);
    return screen;
}

// ---------------------------------------------------------------- main menu

GameView::GUIModalScreenPtr GameView::buildMainMenu(bool inGame)
{
    // The screens that the items push are built here together with the menu, not when an item is
    // activated. What they read while being built, such as the volumes in the settings, therefore
    // dates from the making of the menu.
    const int w = ScreenCanvas::width;
    const int h = ScreenCanvas::height;
    GUIModalScreenPtr screen = buildMenuFrame(ZStringPtr(L"OK"), ZStringPtr(L"EXIT"), GUIModalScreenPtr());
    screen->chainAction(GUIWidget::EVENT_SHOWN, GameAction::ACTION_MAIN_MENU_SHOWN, 0, nullptr, nullptr);

    // One question box serves both the right soft key and the EXIT item, so it is made before the
    // item table.
    GUIWidgetPtr exitQuestion =
        buildQuestionBox(ZStringPtr(L"EXIT_GAME"), GUIAction::ACTION_EXIT, -1, GUIWidgetPtr(), GUIWidgetPtr());
    screen->chainAction(GUIWidget::EVENT_RIGHT_SOFT_KEY, GUIAction::ACTION_PUSH_SCREEN, 0, exitQuestion, nullptr);

    GUIWidgetPtr list = newCentredWidget(ID_MENU_LIST, w, h);
    // Cleared for the same reason as in the language list: up and down belong to the list, which
    // moves the focus with a sound.
    screen->setAction(GUIWidget::EVENT_DOWN, GUIActionPtr());
    screen->setAction(GUIWidget::EVENT_UP, GUIActionPtr());
    bindFocusKeys(list, kit::SOUND_MOVE);
    list->setFocused(true);
    bindListPaging(list);
    screen->addChild(list);

    // what each item does when activated: a game action or a screen to push
    struct Item {
        const wchar_t* key;
        // -1 for the items that no other method looks up.
        int id;
        // Zero means that the item pushes its target. The loop at the end of the method makes this
        // choice, so a row needs either a non-zero action or a target.
        int gameAction;
        GUIWidgetPtr target;
    };
    // The order of the rows is the order on screen and the tab order. The code below also reaches
    // items by position: 0 is CONTINUE, 2 is LANG, 6 is IQ and 8 is MORE_GAMES. Inserting or
    // moving a row means adjusting those indexes as well.
    Item items[] = {
        {L"CONTINUE", ID_CONTINUE_ITEM, GameAction::ACTION_CONTINUE, GUIWidgetPtr()},
        {L"GAME", -1, GameAction::ACTION_GAME, GUIWidgetPtr()},
        {L"LANG", ID_LANGUAGE_ITEM, GameAction::ACTION_LANGUAGE_NEXT, GUIWidgetPtr()},
        {L"SETTINGS", -1, 0, buildSettingsScreen(inGame)},
        {L"HIGHSCORES", -1, 0, buildLocalHiscoreModeChoice()},
        {L"WORLD_HIGHSCORES", -1, 0, buildWorldHiscoreModeChoice()},
        {L"IQ", -1, 0, buildIqModeChoice()},
        {L"HELP", -1, 0, buildHelpScreen()},
        {L"MORE_GAMES", -1, 0, buildMoreGamesScreen()},
        {L"ABOUT", -1, 0, buildAboutScreen()},
        {L"EXIT", -1, 0, exitQuestion},
    };
    const int itemHeight = kit::animationHeight(menuImages, kit::MENU_BUTTON);
    const int itemWidth = kit::animationWidth(menuImages, kit::MENU_BUTTON);
    const int count = int(sizeof items / sizeof items[0]);
    // Keeps the widgets in step with the table, so that made[i] is the button of items[i] when
    // states and actions are set later.
    GUIWidgetPtr made[sizeof items / sizeof items[0]];
    for (int i = 0; i < count; i++) {
        GUIWidgetPtr item = createMenuButton(GUIWidgetPtr(new GUIWidget(items[i].id)));
        item->tabIndex = i;
        // This item gets fixed text in place of a key, as refreshLanguageItem writes the name and
        // flag of the current language over it.
        if (items[i].id == ID_LANGUAGE_ITEM) {
            item->setText(ZStringPtr(L"LANG"));
        } else {
            item->setTextKey(ZStringPtr(items[i].key));
        }
        item->getText()->defaultAlign = kit::CENTRED;
        // The select sound hangs on the tap and fire actions, so the activation actions chained at
        // the end carry none and the sound is not given twice.
        kit::withSound(item->chainAction(GUIWidget::EVENT_POINTER_RELEASED, GUIAction::ACTION_SET_STATE,
                                         GUIWidget::STATE_FOCUSED | GUIWidget::STATE_ACTIVATED, nullptr, nullptr),
                       kit::SOUND_SELECT);
        kit::withSound(item->chainAction(GUIWidget::EVENT_FIRE, GUIAction::ACTION_SET_STATE,
                                         GUIWidget::STATE_ACTIVATED, nullptr, nullptr),
                       kit::SOUND_SELECT);
        list->addChild(item);
        made[i] = item;
    }

    // the language item's arrows
    GUIWidgetPtr language = made[2];
    // Three sixteenths of the button's height less than its bottom would be too little: a quarter
    // and a sixteenth are taken off, so a height of 32 gives 32 - 2 - 8 = 22.
    const int arrowY = itemHeight - (itemHeight >> 4) - (itemHeight >> 2);
    struct Arrow {
        int animation;
        int x;
        // The left arrow is held by its right edge at x 0 and the right arrow by its left edge at
        // the button's width, so both stand just outside the button.
        int pivot;
        int action;
    };
    Arrow arrows[] = {
        {kit::MENU_LANG_LEFT, 0, GUIWidget::ALIGN_RIGHT | GUIWidget::ALIGN_VCENTER,
         GameAction::ACTION_LANGUAGE_PREVIOUS},
        {kit::MENU_LANG_RIGHT, itemWidth, GUIWidget::ALIGN_LEFT | GUIWidget::ALIGN_VCENTER,
         GameAction::ACTION_LANGUAGE_NEXT},
    };
    for (const Arrow& a : arrows) {
        GUIWidgetPtr arrow = kit::newSkinned(menuImages, a.animation, GUIWidget::LAYER_DECORATION, true);
        arrow->setPosition(a.x, arrowY);
        arrow->pivot = a.pivot;
        arrow->bindAction(GUIWidget::EVENT_POINTER_RELEASED, a.action, 0, nullptr, nullptr);
        language->addChild(arrow);
    }
    // The left and right keys do the same as the arrows. Activating the item also moves to the
    // next language, through its row in the table.
    language->chainAction(GUIWidget::EVENT_LEFT, GameAction::ACTION_LANGUAGE_PREVIOUS, 0, nullptr, nullptr);
    language->chainAction(GUIWidget::EVENT_RIGHT, GameAction::ACTION_LANGUAGE_NEXT, 0, nullptr, nullptr);
    // With one language or none there is nothing to switch to, so the item is hidden and disabled
    // too.
    if (languageCount(languageIds) <= 1) {
        language->setStateImmediate(GUIWidget::STATE_VISIBLE | GUIWidget::STATE_ENABLED, false);
    }

    // CONTINUE shows only in a game and IQ only outside one. CONTINUE can still be shown later by
    // setContinueVisible, which is why the item is always built.
    if (!inGame) {
        made[0]->setStateImmediate(GUIWidget::STATE_VISIBLE, false);
    } else {
        made[6]->setStateImmediate(GUIWidget::STATE_VISIBLE, false);
    }
    if (vendorLinksHidden()) {
        made[8]->setStateImmediate(GUIWidget::STATE_VISIBLE, false);
    }

    // Comes after the items have been hidden, since the column is laid out according to what is
    // visible. setContinueVisible repeats the layout after its change for the same reason.
    layoutColumn(list, 0, itemHeight);
    addScrollArrows(list, screen, true);
    list->focusFirst();

    // Hidden items get their action as well, so CONTINUE works as soon as it is made visible. As
    // examples, GAME sends ACTION_GAME, while HELP has a zero action and pushes the screen from
    // buildHelpScreen.
    for (int i = 0; i < count; i++) {
        if (items[i].gameAction != 0) {
            made[i]->chainAction(GUIWidget::EVENT_ACTIVATED, items[i].gameAction, 0, nullptr, nullptr);
        } else {
            made[i]->chainAction(GUIWidget::EVENT_ACTIVATED, GUIAction::ACTION_PUSH_SCREEN, 0, items[i].target,
                                 nullptr);
        }
    }
    return screen;
}

// Builds a new menu each time and stores it before pushing, so that setContinueVisible acts on the
// menu now on show and not on an earlier one.
void GameView::showMainMenu(bool inGame)
{
    mainMenuScreen = buildMainMenu(inGame);
    GUIEngine::getInstance()->pushScreen(mainMenuScreen);
}

// Writes the current language into the given item, as flag and name or as the name alone.
void GameView::refreshLanguageItem(GUIWidgetPtr item)
{
    int i = GUIEngine::getInstance()->languageIndex;
    // The engine's index is checked against the list before use. A negative index, one past the
    // end, or a missing item or list leaves the text as it was.
    if (item.isNull() || languageNames.isNull() || i < 0 || i >= languageNames->length) {
        return;
    }
    ZStringPtr name = languageNames->get(i);
    ZImagePtr flag;
    // The ids are checked separately because that list may be missing or shorter than the names.
    // An id of "en" asks for the picture "lang_en", and a language without an id is treated like
    // one without a picture.
    if (!languageIds.isNull() && i < languageIds->length) {
        flag = GameLib::openImage(ZStringPtr(L"lang_") + languageIds->get(i));
    }
    if (flag.isNull()) {
        // no flag picture: the name alone
        item->setText(ZStringPtr(L"<VALIGN ALIGN=VCENTER>") + name);
        return;
    }
    item->setText(ZStringPtr(L"<VALIGN ALIGN=VCENTER><ANIM SRC=%FLAG%> ") + name);
    // %FLAG% in the mark-up is only a name, and this call ties it to the picture. The two
    // spellings must agree.
    item->getText()->setResource(ZStringPtr(L"%FLAG%"), new GUIAnimation(flag));
}

// Switches the CONTINUE item of the stored main menu without rebuilding the menu. Does nothing
// while no menu has been built.
void GameView::setContinueVisible(bool visible)
{
    if (mainMenuScreen.isNull()) {
        return;
    }
    // The item lies inside the list and is searched for in depth, whereas the list below is a
    // direct child of the screen.
    GUIWidgetPtr item = mainMenuScreen->findById(ID_CONTINUE_ITEM, true);
    if (!item.isNull()) {
        item->setState(GUIWidget::STATE_VISIBLE, visible);
    }
    GUIWidgetPtr list = mainMenuScreen->findById(ID_MENU_LIST, false);
    if (!list.isNull()) {
        // The items below CONTINUE have to close the gap or make room for it. The content bounds
        // follow the new positions, so they are updated after the layout.
        layoutColumn(list, 0, -1);
        list->updateContentBounds();
    }
}

// ---------------------------------------------------------------- mode choosers

static GameView::GUIModalScreenPtr buildModeChoice(GameView& view, int normalType, int hardcoreType)
{
    // The four choosers share this body and differ only in the two action codes they send. It is a
    // free function that works through the view passed to it.
    GameView::GUIModalScreenPtr screen =
        view.buildMenuFrame(ZStringPtr(L"OK"), ZStringPtr(L"BACK"), GameView::GUIModalScreenPtr());
    screen->chainAction(GUIWidget::EVENT_RIGHT_SOFT_KEY, GUIAction::ACTION_POP_SCREEN, 0, nullptr, nullptr);
    const wchar_t* keys[] = {L"GAME_CUSTOM", L"GAME_HARDCORE"};
    // Runs parallel to the keys above: index 0 is GAME_CUSTOM with the normal action, index 1 is
    // GAME_HARDCORE with the hardcore one.
    const int types[] = {normalType, hardcoreType};
    GameView::GUIWidgetPtr items[2];
    for (int i = 0; i < 2; i++) {
        items[i] = view.createMenuButton(GameView::GUIWidgetPtr());
        kit::applyItemPattern(items[i], i, ZStringPtr(keys[i]));
        screen->addChild(items[i]);
    }
    // The two buttons are children of the screen itself, with no list between, so the screen is
    // what gets laid out and given the arrows.
    view.layoutColumn(screen, 0, kit::animationHeight(view.menuImages, kit::MENU_BUTTON));
    view.addScrollArrows(screen, GameView::GUIWidgetPtr(), false);
    screen->focusFirst();
    for (int i = 0; i < 2; i++) {
        items[i]->chainAction(GUIWidget::EVENT_ACTIVATED, types[i], 0, nullptr, nullptr);
    }
    return screen;
}

GameView::GUIModalScreenPtr GameView::buildNewGameModeChoice()
{
    return buildModeChoice(*this, GameAction::ACTION_NEW_GAME_NORMAL, GameAction::ACTION_NEW_GAME_HARDCORE);
}

GameView::GUIModalScreenPtr GameView::buildLocalHiscoreModeChoice()
{
    return buildModeChoice(*this, GameAction::ACTION_LOCAL_HISCORES_NORMAL,
                           GameAction::ACTION_LOCAL_HISCORES_HARDCORE);
}

GameView::GUIModalScreenPtr GameView::buildWorldHiscoreModeChoice()
{
    return buildModeChoice(*this, GameAction::ACTION_WORLD_HISCORES_NORMAL,
                           GameAction::ACTION_WORLD_HISCORES_HARDCORE);
}

GameView::GUIModalScreenPtr GameView::buildIqModeChoice()
{
    return buildModeChoice(*this, GameAction::ACTION_IQ_NORMAL, GameAction::ACTION_IQ_HARDCORE);
}

// The chooser is built anew on every call, unlike the hiscore and IQ choosers, which are made
// together with the main menu.
void GameView::showNewGameModeChoice() { GUIEngine::getInstance()->pushScreen(buildNewGameModeChoice()); }

// ---------------------------------------------------------------- settings

GameView::GUIModalScreenPtr GameView::buildSettingsScreen(bool inGame)
{
    (void)inGame;  // the same items in and out of a game
    GUIModalScreenPtr screen = buildMenuFrame(ZStringPtr(), ZStringPtr(L" OK "), GUIModalScreenPtr());
    screen->chainAction(GUIWidget::EVENT_RIGHT_SOFT_KEY, GUIAction::ACTION_POP_SCREEN, 0, nullptr, nullptr);
    // Sent when the screen goes away, as the counterpart of ACTION_SETTINGS_SHOWN, which is
    // chained below.
    screen->chainAction(GUIWidget::EVENT_HIDDEN, GameAction::ACTION_SETTINGS_HIDDEN, 0, nullptr, nullptr);

    // Without a sound manager the screen still opens, showing the sound as off and both volumes as
    // 0.
    bool soundOn = !soundManager.isNull() && soundManager->enabled;
    int soundVolume = soundManager.isNull() ? 0 : soundManager->getSoundVolume();
    int musicVolume = soundManager.isNull() ? 0 : soundManager->getMusicVolume();

    GUIWidgetPtr controls = createMenuButton(GUIWidgetPtr(new GUIWidget(-1)));
    kit::applyItemPattern(controls, 0, ZStringPtr(L"CONTROLS"));
    screen->addChild(controls);

    GUIWidgetPtr toggle = createMenuButton(GUIWidgetPtr(new GUIWidget(0)));
    // The key names the present state, not what a press would do: SOUND_ON stands there while the
    // sound is on.
    kit::applyItemPattern(toggle, 1, ZStringPtr(soundOn ? L"SOUND_ON" : L"SOUND_OFF"));
    screen->addChild(toggle);

    struct Slider {
        // Also gives the tab index, as id + 1: the sliders take 2 and 3, after CONTROLS at 0 and
        // the sound toggle at 1.
        int id;
        const wchar_t* key;
        int volume;
        int action;
    };
    Slider sliders[] = {{1, L"SOUND_VOL", soundVolume, GUIAction::ACTION_SET_SOUND_VOLUME},
                        {2, L"MUSIC_VOL", musicVolume, GUIAction::ACTION_SET_MUSIC_VOLUME}};
    for (const Slider& s : sliders) {
        GUISliderPtr slider = new GUISlider(s.id);
        // The slider is passed in to be dressed as a menu button, so the returned widget is not
        // needed.
        createMenuButton(slider);
        // The range is 0 to 64 in steps of 4, which makes 17 positions. It is set before the
        // value, which has to lie within it.
        slider->setMin(0);
        slider->setMax(64);
        slider->step = 4;
        // the button's rect 1: a track inset from its rounded ends
        slider->trackKey = 1;
        // the volume as it is, also between two steps (the default 30 is)
        slider->snap = false;
        slider->setValue(s.volume);
        // Only the starting value is exempt from the steps. A volume of 30 lies between 28 and 32
        // and is kept because snapping was still off when it was set.
        slider->snap = true;
        const int focusedAndEnabled = GUIWidget::STATE_ENABLED | GUIWidget::STATE_FOCUSED;
        // The last two arguments are the wanted state bits and the mask they are compared under.
        // Picture 33 is for a slider enabled and focused, 35 for one enabled without focus, and 34
        // for one with neither bit.
        slider->addAnimationPart(GUIWidget::PART_SLIDER_THUMB, menuImages, 33, false, focusedAndEnabled,
                                 focusedAndEnabled);
        slider->addAnimationPart(GUIWidget::PART_SLIDER_THUMB, menuImages, 35, false, GUIWidget::STATE_ENABLED,
                                 focusedAndEnabled);
        slider->addAnimationPart(GUIWidget::PART_SLIDER_THUMB, menuImages, 34, false, 0, focusedAndEnabled);
        slider->anchor = GUIWidget::ALIGN_CENTER;
        slider->pivot = GUIWidget::ALIGN_CENTER;
        // Chained after setValue, so filling in the starting value cannot run the volume action or
        // its sound.
        kit::withSound(slider->chainAction(GUIWidget::EVENT_VALUE_CHANGED, s.action, 0, nullptr, nullptr),
                       kit::SOUND_SELECT);
        kit::applyItemPattern(slider, s.id + 1, ZStringPtr(s.key));
        screen->addChild(slider);
    }

    addScrollArrows(screen, GUIWidgetPtr(), false);
    // Hidden before the layout and before focusFirst, so the column and the first focus are worked
    // out without this item.
    controls->setStateImmediate(GUIWidget::STATE_VISIBLE, false);
    layoutColumn(screen, 0, kit::animationHeight(menuImages, kit::MENU_BUTTON));

    screen->chainAction(GUIWidget::EVENT_SHOWN, GameAction::ACTION_SETTINGS_SHOWN, 0, nullptr, nullptr);
    screen->focusFirst();
    controls->chainAction(GUIWidget::EVENT_ACTIVATED, GameAction::ACTION_CONTROLS, 0, nullptr, nullptr);
    toggle->chainAction(GUIWidget::EVENT_ACTIVATED, GameAction::ACTION_TOGGLE_SOUND, 0, nullptr, nullptr);
    return screen;
}

// ---------------------------------------------------------------- help and about

GameView::GUIModalScreenPtr GameView::buildHelpScreen()
{
    // A text page with its own scroll bar. Keys, soft key and bar all use the same two distances,
    // step and page, both whole numbers of lines.
    const int w = ScreenCanvas::width;
    const int h = ScreenCanvas::height;
    GUIModalScreenPtr screen = buildMenuFrame(ZStringPtr(L"OK"), ZStringPtr(L"DOWN"), GUIModalScreenPtr());
    screen->chainAction(GUIWidget::EVENT_FIRE, GUIAction::ACTION_POP_SCREEN, 0, nullptr, nullptr);

    const int h31 = kit::animationHeight(menuImages, kit::MENU_TOP_BAR);
    const int h4 = kit::animationHeight(menuImages, kit::MENU_BOTTOM_BAR);
    const int h6 = kit::animationHeight(menuImages, kit::MENU_SOFT_RIGHT);
    // The text shows below the top bar, never under it, and scrolls by
    // whole lines: every step and the end of the text leave a whole line at
    // the top (the text is one font, so its height is a number of lines).
    gamelib::ImageFontPtr font = kit::font(kit::FONT_MENU_WHITE);
    // At least 1, because the height is used as a divisor below.
    const int line = std::max(1, font->getHeight());
    const int shown = h - h31;
    // Rounds down to full lines but never below one: with lines of 14 pixels, 40 becomes 28 and 9
    // becomes 14.
    auto wholeLines = [line](int pixels) { return std::max(line, pixels / line * line); };
    // The padding set below adds the remainder of a line to this. With 300 pixels shown, a room of
    // 30 and lines of 14, 270 % 14 is 4. The padding becomes 34 and leaves 266 pixels, exactly 19
    // lines.
    const int bottomRoom = h4 + (h4 >> 1);
    GUIWidgetPtr text = new GUIWidget(-1);
    // Takes five sixteenths off the width, 75 of 240, which leaves a free strip at the right for
    // the scroll bar.
    text->setSize(w - 5 * (w >> 4), shown);
    text->anchor = GUIWidget::ALIGN_CENTER;
    text->pivot = GUIWidget::ALIGN_CENTER;
    text->setPosition(0, h31);
    text->setTextKey(ZStringPtr(L"HELP_STR"));
    text->getText()->breakOnNewline = true;
    text->getText()->defaultAlign = GUIWidget::ALIGN_JUSTIFY;
    setTextFont(text->getText(), font);
    text->paddingRight = 0;
    // room for the last line above the bottom bar, so much more that the
    // text's end is a whole number of lines below its top
    text->paddingBottom = bottomRoom + (shown - bottomRoom) % line;
    screen->addChild(text);

    // A height of 320 gives 40, cut to 28 for lines of 14. The page is half the visible height in
    // the same way, so 150 becomes 140.
    const int step = wholeLines(h >> 3);
    const int page = wholeLines(shown >> 1);
    const int w26 = kit::animationWidth(menuImages, 26);
    const int h26 = kit::animationHeight(menuImages, 26);
    const int w28 = kit::animationWidth(menuImages, 28);
    const int w30 = kit::animationWidth(menuImages, 30);
    GUIVScrollBarPtr bar = new GUIVScrollBar(text, page, page, step, step, -1);
    bar->layer = GUIWidget::LAYER_OVERLAY;
    // the thumb's face keeps a gap to the arrows at both ends of the track
    const int gap = w26 >> 1;
    GUIWidgetPtr thumb = bar->getThumb();
    thumb->setPosition((w26 - w28) >> 4, 0);
    thumb->addAnimationPart(GUIWidget::PART_ICON, menuImages, 26, true, 0, 0);
    // The thumb must not shrink to its picture, since the size set next is taller by a gap at each
    // end.
    thumb->sizeToIcon = false;
    thumb->setSize(w26, h26 + 2 * gap);
    // Puts the picture in the middle of the taller thumb. With a gap of 8 and a picture 24 high,
    // the thumb is 40 high and the picture fills rows 8 to 31.
    thumb->setClientArea(0, gap, w26, h26, false);
    GUIWidgetPtr decoration = kit::newSkinned(menuImages, 30, GUIWidget::LAYER_DECORATION, true);
    decoration->anchor = GUIWidget::ALIGN_RIGHT | GUIWidget::ALIGN_BOTTOM;
    decoration->pivot = 0;
    // Raised by the gap because the anchor is the bottom of the thumb, while the decoration
    // belongs at the bottom of the picture.
    decoration->setPosition(-(w30 >> 1), -gap);
    thumb->addChild(decoration);
    bar->getUpArrow()->addAnimationPart(GUIWidget::PART_ICON, menuImages, 29, true, 0, 0);
    bar->getDownArrow()->addAnimationPart(GUIWidget::PART_ICON, menuImages, 27, true, 0, 0);
    bar->getTrack()->addAnimationPart(GUIWidget::PART_ICON, menuImages, 28, true, 0, 0);
    const int rightMiddle = GUIWidget::ALIGN_RIGHT | GUIWidget::ALIGN_VCENTER;
    bar->anchor = rightMiddle;
    bar->pivot = rightMiddle;
    const int barRoom = h - 2 * h6;
    // The bar keeps clear of a soft key's height at the top and at the bottom, and then loses
    // another 1/32: 272 becomes 264.
    bar->setSize(w28, barRoom - (barRoom >> 5));
    bar->setPosition(-(w >> 4), 0);
    text->chainAction(GUIWidget::EVENT_POINTER_HELD, GUIAction::ACTION_PAGE_AT_POINTER, 0, nullptr, nullptr);
    screen->addChild(bar);

    screen->bindActionWithSource(text, GUIWidget::EVENT_UP, GUIAction::ACTION_SCROLL_UP, step, nullptr, nullptr);
    screen->bindActionWithSource(text, GUIWidget::EVENT_DOWN, GUIAction::ACTION_SCROLL_DOWN, step, nullptr, nullptr);
    screen->bindActionWithSource(text, GUIWidget::EVENT_RIGHT_SOFT_KEY, GUIAction::ACTION_SCROLL_DOWN, page, nullptr,
                                 nullptr);
    // The screen is built once with the menu and can be opened repeatedly, so every showing starts
    // the text again at its first line.
    screen->chainActionWithSource(text, GUIWidget::EVENT_SHOWN, GUIAction::ACTION_SCROLL_TO_TOP, 0, nullptr,
                                  nullptr);
    return screen;
}

GameView::GUIModalScreenPtr GameView::buildAboutScreen()
{
    const int w = ScreenCanvas::width;
    const int h = ScreenCanvas::height;
    GUIModalScreenPtr screen;
    // With the links hidden, the right soft key gets neither a label nor an action.
    if (vendorLinksHidden()) {
        screen = buildMenuFrame(ZStringPtr(L"OK"), ZStringPtr(), GUIModalScreenPtr());
    } else {
        screen = buildMenuFrame(ZStringPtr(L"OK"), ZStringPtr(L"SITE"), GUIModalScreenPtr());
        ZStringPtr key(L"VENDOR_URL");
        // A missing table or key gives an empty address, so the replace below always has a string
        // to work on.
        ZStringPtr address = urls.isNull() || !urls->containsKey(key) ? ZStringPtr(L"") : urls->get(key);
        // Drops the space after each dot, so "a. b" becomes "a.b" before it is handed to the link
        // action.
        ZStringPtr link = address->replace(ZStringPtr(L". "), ZStringPtr(L"."));
        screen->bindAction(GUIWidget::EVENT_RIGHT_SOFT_KEY, GameAction::ACTION_OPEN_LINK, 0, link, nullptr);
    }
    screen->bindAction(GUIWidget::EVENT_FIRE, GUIAction::ACTION_POP_SCREEN, 0, nullptr, nullptr);

    GUIWidgetPtr text = newCentredWidget(-1, w, h);
    text->setTextKey(ZStringPtr(L"ABOUT_INFO"));
    setTextFont(text->getText(), kit::font(kit::FONT_GAME));
    text->getText()->defaultAlign = GUIWidget::ALIGN_CENTER;
    text->chainAction(GUIWidget::EVENT_POINTER_HELD, GUIAction::ACTION_PAGE_AT_POINTER, 0, nullptr, nullptr);
    screen->addChild(text);
    addScrollArrows(text, screen, true);
    // Done once while building, whereas the help text returns to its top at every showing.
    text->scrollToTop();

    bindTextScrollKeys(screen, text);
    return screen;
}

// ---------------------------------------------------------------- more games

GameView::GUIModalScreenPtr GameView::buildMoreGamesScreen()
{
    const int w = ScreenCanvas::width;
    const int h = ScreenCanvas::height;
    GUIModalScreenPtr screen = buildMenuFrame(ZStringPtr(L"OK"), ZStringPtr(L"BACK"), GUIModalScreenPtr());
    screen->chainAction(GUIWidget::EVENT_RIGHT_SOFT_KEY, GUIAction::ACTION_POP_SCREEN, 0, nullptr, nullptr);

    const int listWidth = w - (w >> 5);
    GUIWidgetPtr list = newCentredWidget(-1, listWidth, (h * 7) >> 3);
    bindFocusKeys(list, kit::SOUND_MOVE);
    screen->addChild(list);
    addScrollArrows(list, screen, true);

    // One animation is shared by all entries. The state and mask given with it below limit it to
    // the entry that has the focus.
    gamelib::GUIAnimationPtr focusBackground = new GUIAnimation(0x402902, 0x4A0800);
    int y = 0;
    for (int i = 0; i < MORE_GAMES_COUNT; i++) {
        GUIWidgetPtr entry = new GUIWidget(-1);
        entry->addRectPart(GUIWidget::PART_BACKGROUND, -1, -1, 0, 0);
        entry->setPartAnimation(GUIWidget::PART_BACKGROUND, focusBackground, GUIWidget::STATE_FOCUSED,
                                GUIWidget::STATE_FOCUSED);
        entry->tabIndex = i;
        // The keys run from MORE_GAME0 to MORE_GAME8, in the order of the icon table.
        entry->setTextKey(ZStringPtr(L"MORE_GAME") + i);
        GUITextPtr text = entry->getText();
        text->defaultAlign = GUIWidget::ALIGN_JUSTIFY;
        const int icon = MORE_GAMES_ICONS[i];
        text->setResource(ZStringPtr(L"%ICON%"), new GUIAnimation(menuImages, icon, true));
        // The icon and the font must both be in place before the height is measured below, because
        // both affect how much room the text takes.
        setTextFont(text, kit::font(kit::FONT_GAME_WHITE));
        int th = text->getHeight(listWidth) + ScreenCanvas::getFontHeight();
        int iconHeight = kit::animationHeight(menuImages, icon);
        // A short text must not make the entry lower than its icon.
        if (th < iconHeight) {
            th = iconHeight;
        }
        // The 6 pixels are a border of 3 on each side, which the client area leaves free. A
        // content height of 50 makes an entry of 56, and the next one starts 56 further down.
        entry->setSize(listWidth, th + 6);
        entry->setPosition(0, y);
        entry->setClientArea(3, 3, listWidth - 6, th, false);
        kit::withSound(entry->bindAction(GUIWidget::EVENT_POINTER_RELEASED, GUIAction::ACTION_SET_STATE,
                                         GUIWidget::STATE_FOCUSED | GUIWidget::STATE_ACTIVATED, nullptr, nullptr),
                       kit::SOUND_SELECT);
        kit::withSound(entry->bindAction(GUIWidget::EVENT_FIRE, GUIAction::ACTION_SET_STATE,
                                         GUIWidget::STATE_ACTIVATED, nullptr, nullptr),
                       kit::SOUND_SELECT);
        // Without a string table the link is empty and the entry is still listed.
        ZStringPtr link = strings.isNull() ? ZStringPtr(L"") : strings->get(ZStringPtr(L"MORE_GAME_URL") + i);
        entry->chainAction(GUIWidget::EVENT_ACTIVATED, GameAction::ACTION_OPEN_LINK, 0, link, nullptr);
        list->addChild(entry);
        y += th + 6;
    }
    list->focusFirst();
    return screen;
}

}  // namespace quorvia
