// The start-up screens and the main menu: visibility rules, item order and
// places, what each item does, the language item, the CONTINUE item, the
// language list and the start message.
#include "MenusFixture.h"

#include <algorithm>

using namespace menutest;

namespace {

// Drives the start-up screens and the main menu through the view's show methods, then checks what
// the player would see and what a key or tap sets off. The show methods can leave actions in the
// engine's queue, so a test drains it before it reads the top screen or sends input. Menu items
// are found inside the list with this id, and a key press or tap returns the actions it caused,
// from which a test tells what was started.
const int ID_LIST = 515;

class MainMenu : public MenuTest {
protected:
    MainMenu() : MenuTest("mainmenu") {}

    // Looked up at every call, because a test that shows the menu again could otherwise keep
    // reading the list of the earlier one.
    GUIWidgetPtr list() { return view->mainMenuScreen->findById(ID_LIST, false); }

    // the text keys (or literal texts) of the visible items, top to bottom
    std::vector<std::string> visibleItems()
    {
        std::vector<GUIWidgetPtr> items = content(list());
        std::vector<std::pair<int, std::string>> shown;
        for (GUIWidgetPtr item : items) {
            // Hidden items stay in the list with whatever place they had, so they must be left out
            // before the places are compared.
            if (!item->hasState(GUIWidget::STATE_VISIBLE)) continue;
            std::string label = keyOf(item).empty() ? sourceOf(item) : keyOf(item);
            shown.push_back({item->bounds.y, label});
        }
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> out;
        for (size_t i = 0; i < shown.size(); i++) {
            // Sorted by y, the visible items must stand at 0, BUTTON_H, 2 * BUTTON_H and so on; a
            // gap left by a hidden item, or two items at one place, fails here.
            EXPECT_EQ(shown[i].first, int(i) * BUTTON_H) << shown[i].second;
            out.push_back(shown[i].second);
        }
        return out;
    }

    GUIWidgetPtr item(const std::string& key)
    {
        // Hidden items are found too, and an unknown key gives a null pointer, so callers must
        // check before use.
        for (GUIWidgetPtr w : content(list())) {
            if (keyOf(w) == key) return w;
        }
        return GUIWidgetPtr();
    }
};

TEST_F(MainMenu, VisibilityRules)
{
    struct Case {
        const char* name;
        bool inGame;
        int languages;
        bool hideVendor;
        std::vector<std::string> items;
    };
    // CONTINUE needs a game in progress and IQ needs none, LANG needs more than one language, and
    // hiding vendor links takes MORE_GAMES away. The remaining items keep their order in every
    // row.
    const Case cases[] = {
        {"out of a game", false, 2, false,
         {"GAME", "LANG", "SETTINGS", "HIGHSCORES", "WORLD_HIGHSCORES", "IQ", "HELP", "MORE_GAMES", "ABOUT",
          "EXIT"}},
        {"in a game", true, 2, false,
         {"CONTINUE", "GAME", "LANG", "SETTINGS", "HIGHSCORES", "WORLD_HIGHSCORES", "HELP", "MORE_GAMES", "ABOUT",
          "EXIT"}},
        {"one language", false, 1, false,
         {"GAME", "SETTINGS", "HIGHSCORES", "WORLD_HIGHSCORES", "IQ", "HELP", "MORE_GAMES", "ABOUT", "EXIT"}},
        {"no vendor links", true, 2, true,
         {"CONTINUE", "GAME", "LANG", "SETTINGS", "HIGHSCORES", "WORLD_HIGHSCORES", "HELP", "ABOUT", "EXIT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zdr::lang::ZStringArrayPtr oneName = new zdr::lang::ZStringArray(1);
        oneName->at(0) = ZStringPtr(L"English");
        zdr::lang::ZStringArrayPtr oneId = new zdr::lang::ZStringArray(1);
        oneId->at(0) = ZStringPtr(L"en");
        if (c.languages == 1) {
            view->setLanguages(oneName, oneId);
        } else {
            view->setLanguages(names, ids);
        }
        // This setting lives on the shared library object, so it is set before the menu is shown
        // and put back after the loop for the tests that follow.
        gamelib::GameLib::instance->hideVendorLinks = c.hideVendor;
        view->showMainMenu(c.inGame);
        drain();
        EXPECT_EQ(visibleItems(), c.items);
        GUIWidgetPtr language = list()->findById(512, false);
        // An item that stays hidden must refuse the focus as well, or the keys could land on
        // something the player cannot see.
        EXPECT_EQ(language->isFocusable(), c.languages > 1);
        GUIWidgetPtr focused = list()->getFocusedChild();
        ASSERT_FALSE(focused.isNull());
        EXPECT_EQ(keyOf(focused), c.items[0]) << "the first visible item has the focus";
    }
    gamelib::GameLib::instance->hideVendorLinks = false;
}

TEST_F(MainMenu, ItemsRunTheirActionsWhenActivated)
{
    // Opened in a game, which shows CONTINUE and hides IQ; the IQ row still works because the
    // lookup by key also finds hidden items.
    view->showMainMenu(true);
    drain();
    struct Case {
        const char* key;
        int type;
        bool pushes;
    };
    const Case cases[] = {{"CONTINUE", GameAction::ACTION_CONTINUE, false},
                          {"GAME", GameAction::ACTION_GAME, false},
                          {"SETTINGS", GUIAction::ACTION_PUSH_SCREEN, true},
                          {"HIGHSCORES", GUIAction::ACTION_PUSH_SCREEN, true},
                          {"WORLD_HIGHSCORES", GUIAction::ACTION_PUSH_SCREEN, true},
                          {"IQ", GUIAction::ACTION_PUSH_SCREEN, true},
                          {"HELP", GUIAction::ACTION_PUSH_SCREEN, true},
                          {"MORE_GAMES", GUIAction::ACTION_PUSH_SCREEN, true},
                          {"ABOUT", GUIAction::ACTION_PUSH_SCREEN, true},
                          {"EXIT", GUIAction::ACTION_PUSH_SCREEN, true}};
    // Ten rows less CONTINUE and GAME push a screen, so eight different pointers are expected; two
    // items sharing a target would leave fewer in the set.
    std::set<GUIWidget*> targets;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        GUIWidgetPtr w = item(c.key);
        ASSERT_FALSE(w.isNull());
        GUIActionPtr activated = w->getAction(GUIWidget::EVENT_ACTIVATED);
        ASSERT_FALSE(activated.isNull());
        EXPECT_EQ(activated->type, c.type);
        EXPECT_TRUE(activated->next.isNull());
        if (c.pushes) {
            GUIWidgetPtr target = zdr::lang::zcast<GUIWidget>(activated->getTarget());
            ASSERT_FALSE(target.isNull());
            targets.insert(target.get());
        }
        // A released pointer sets focus and activation together, so one tap is enough, while fire
        // sets activation alone because the item it reaches already has the focus.
        EXPECT_EQ(w->getAction(GUIWidget::EVENT_POINTER_RELEASED)->param,
                  GUIWidget::STATE_FOCUSED | GUIWidget::STATE_ACTIVATED);
        EXPECT_EQ(w->getAction(GUIWidget::EVENT_POINTER_RELEASED)->soundSlot, 3);
        EXPECT_EQ(w->getAction(GUIWidget::EVENT_FIRE)->param, GUIWidget::STATE_ACTIVATED);
    }
    EXPECT_EQ(targets.size(), 8u) << "each item opens a screen of its own";
    GUIActionPtr exitKey = view->mainMenuScreen->getAction(GUIWidget::EVENT_RIGHT_SOFT_KEY);
    ASSERT_FALSE(exitKey.isNull());
    EXPECT_EQ(exitKey->type, GUIAction::ACTION_PUSH_SCREEN);
    EXPECT_EQ(exitKey->getTarget().get(),
              item("EXIT")->getAction(GUIWidget::EVENT_ACTIVATED)->getTarget().get());
    // The focus sound sits on the list and is absent from the screen, where a plain menu frame has
    // it; with both in place a move could sound twice.
    EXPECT_EQ(list()->getAction(GUIWidget::EVENT_DOWN)->soundSlot, 2);
    EXPECT_TRUE(view->mainMenuScreen->getAction(GUIWidget::EVENT_DOWN).isNull());
}

TEST_F(MainMenu, OneTapFocusesAndRunsAnItem)
{
    view->showMainMenu(false);
    drain();
    paint();
    GUIWidgetPtr game = item("GAME");
    GUIWidgetPtr settings = item("SETTINGS");
    EXPECT_TRUE(game->hasState(GUIWidget::STATE_FOCUSED));
    std::vector<int> done = types(tap(settings));
    EXPECT_TRUE(settings->hasState(GUIWidget::STATE_FOCUSED));
    EXPECT_EQ(std::count(done.begin(), done.end(), int(GUIAction::ACTION_PUSH_SCREEN)), 1);
    EXPECT_EQ(top().get(), settings->getAction(GUIWidget::EVENT_ACTIVATED)->getTarget().get());
}

TEST_F(MainMenu, FireAndLeftSoftKeyRunTheFocusedItem)
{
    for (auto key : {&ScreenCanvas::KeyStates::fire, &ScreenCanvas::KeyStates::softLeft}) {
        // Shown afresh for each key, so both start with GAME focused.
        view->showMainMenu(false);
        drain();
        std::vector<int> done = types(press(key));
        EXPECT_NE(std::find(done.begin(), done.end(), GameAction::ACTION_GAME), done.end());
    }
}

TEST_F(MainMenu, FocusMovesAndActivationsPlayTheirSounds)
{
    view->showMainMenu(false);
    drain();
    playedSounds().clear();
    press(&ScreenCanvas::KeyStates::down);
    EXPECT_TRUE(list()->findById(512, false)->hasState(GUIWidget::STATE_FOCUSED));
    EXPECT_EQ(playedSounds(), std::vector<int>{2});
    // The focus is on the language item, so the first press goes back to GAME and the second one
    // wraps to EXIT.
    press(&ScreenCanvas::KeyStates::up);
    press(&ScreenCanvas::KeyStates::up);
    EXPECT_TRUE(item("EXIT")->hasState(GUIWidget::STATE_FOCUSED)) << "up from the first item goes round";
    playedSounds().clear();
    press(&ScreenCanvas::KeyStates::fire);
    EXPECT_EQ(playedSounds(), std::vector<int>{3});
}

TEST_F(MainMenu, LanguageItemHasArrowsAndShowsTheCurrentLanguage)
{
    view->showMainMenu(false);
    drain();
    GUIWidgetPtr language = list()->findById(512, false);
    EXPECT_EQ(sourceOf(language), "LANG");
    std::vector<GUIWidgetPtr> arrows = content(language, GUIWidget::LAYER_DECORATION);
    ASSERT_EQ(arrows.size(), 2u);
    // The arrows stand low on the item: a height of 32 would give 32 - 2 - 8 = 22.
    const int ya = BUTTON_H - (BUTTON_H >> 4) - (BUTTON_H >> 2);
    EXPECT_EQ(arrows[0]->bounds.x, 0);
    EXPECT_EQ(arrows[0]->bounds.y, ya);
    EXPECT_EQ(arrows[0]->pivot, 9);
    EXPECT_EQ(arrows[0]->getAction(GUIWidget::EVENT_POINTER_RELEASED)->type, GameAction::ACTION_LANGUAGE_PREVIOUS);
    EXPECT_EQ(arrows[1]->bounds.x, BUTTON_W);
    EXPECT_EQ(arrows[1]->pivot, 8);
    EXPECT_EQ(arrows[1]->getAction(GUIWidget::EVENT_POINTER_RELEASED)->type, GameAction::ACTION_LANGUAGE_NEXT);
    // The left and right keys run the same actions as the two arrows, so keys and pointer change
    // the language alike.
    EXPECT_EQ(language->getAction(GUIWidget::EVENT_LEFT)->type, GameAction::ACTION_LANGUAGE_PREVIOUS);
    EXPECT_EQ(language->getAction(GUIWidget::EVENT_RIGHT)->type, GameAction::ACTION_LANGUAGE_NEXT);

    GUIEngine::getInstance()->languageIndex = 1;
    view->refreshLanguageItem(language);
    EXPECT_EQ(sourceOf(language), "<VALIGN ALIGN=VCENTER><ANIM SRC=%FLAG%> Deutsch");
    // The text names its picture by the tag %FLAG%, so a resource must be registered under that
    // same string for the flag to be found.
    EXPECT_FALSE(zdr::lang::zcast<gamelib::GUIAnimation>(
                     language->getText()->getResource(ZStringPtr(L"%FLAG%"))).isNull());
    EXPECT_NO_THROW(paint());
}

TEST_F(MainMenu, ContinueAppearsAtTheTopAndShiftsTheOthers)
{
    view->showMainMenu(false);
    drain();
    paint();
    GUIWidgetPtr game = item("GAME");
    EXPECT_EQ(game->bounds.y, 0);
    // Changes a menu already on show: GAME moves from 0 to BUTTON_H when CONTINUE takes the top
    // place, and back to 0 when it goes.
    view->setContinueVisible(true);
    paint();
    EXPECT_TRUE(item("CONTINUE")->hasState(GUIWidget::STATE_VISIBLE));
    EXPECT_EQ(item("CONTINUE")->bounds.y, 0);
    EXPECT_EQ(game->bounds.y, BUTTON_H);
    view->setContinueVisible(false);
    paint();
    EXPECT_EQ(game->bounds.y, 0);
}

TEST_F(MainMenu, LanguageListSelectsThenShowsTheStartMessage)
{
    view->showFirstScreen(true);
    drain();
    GUIWidgetPtr screen = top();
    std::vector<GUIWidgetPtr> lists = content(screen);
    ASSERT_EQ(lists.size(), 1u);
    std::vector<GUIWidgetPtr> languages = content(lists[0]);
    ASSERT_EQ(languages.size(), 2u);
    EXPECT_EQ(sourceOf(languages[0]), "English");
    EXPECT_EQ(sourceOf(languages[1]), "Deutsch");
    EXPECT_EQ(languages[1]->bounds.y, BUTTON_H);
    EXPECT_TRUE(languages[0]->hasState(GUIWidget::STATE_FOCUSED));
    EXPECT_TRUE(screen->getAction(GUIWidget::EVENT_DOWN).isNull());

    press(&ScreenCanvas::KeyStates::down);
    EXPECT_TRUE(languages[1]->hasState(GUIWidget::STATE_FOCUSED));
    std::vector<int> done = types(press(&ScreenCanvas::KeyStates::softLeft));
    // The action type carries the choice: the base plus the language's index, here 1 for Deutsch.
    // Types just above the base must therefore stay free of other actions.
    EXPECT_NE(std::find(done.begin(), done.end(), GameAction::ACTION_SELECT_LANGUAGE + 1), done.end());
    GUIWidgetPtr message = top();
    ASSERT_NE(message.get(), screen.get());
    bool startMessage = false;
    for (GUIWidgetPtr w : content(message)) startMessage = startMessage || keyOf(w) == "START_MSG";
    EXPECT_TRUE(startMessage);

    // OK leads on to the sound question, whose answers lead to the main menu
    press(&ScreenCanvas::KeyStates::softLeft);
    GUIWidgetPtr question = top();
    bool sound = false;
    for (GUIWidgetPtr w : content(question)) sound = sound || keyOf(w) == "ENABLE_SOUND";
    EXPECT_TRUE(sound);
    press(&ScreenCanvas::KeyStates::softRight);
    EXPECT_EQ(top().get(), view->mainMenuScreen.get());
}

TEST_F(MainMenu, StartMessageScrollsByHalfItsHeight)
{
    GameView::GUIModalScreenPtr message = view->buildStartMessage(GUIWidgetPtr());
    std::vector<GUIWidgetPtr> texts = content(message);
    ASSERT_EQ(texts.size(), 1u);
    GUIWidgetPtr text = texts[0];
    EXPECT_EQ(text->bounds.w, 240 - 60);
    EXPECT_EQ(text->paddingBottom, BOTTOM_BAR_H + BOTTOM_BAR_H / 2);
    // The right soft key scrolls the text by half the 320 height and leaves the message open; fire
    // is what closes it.
    GUIActionPtr right = message->getAction(GUIWidget::EVENT_RIGHT_SOFT_KEY);
    EXPECT_EQ(right->type, GUIAction::ACTION_SCROLL_DOWN);
    EXPECT_EQ(right->param, 160);
    EXPECT_EQ(right->getSource().get(), text.get());
    for (int event : {GUIWidget::EVENT_UP, GUIWidget::EVENT_DOWN}) {
        GUIActionPtr a = message->getAction(event);
        EXPECT_EQ(a->param, 0);
        EXPECT_EQ(a->getSource().get(), text.get());
    }
    EXPECT_EQ(message->getAction(GUIWidget::EVENT_UP)->type, GUIAction::ACTION_SCROLL_UP);
    // The message was built with a null next screen, and the chain still ends in a push after the
    // pop.
    EXPECT_EQ(chainOf(message, GUIWidget::EVENT_FIRE),
              (std::vector<int>{GUIAction::ACTION_POP_SCREEN, GUIAction::ACTION_PUSH_SCREEN}));
}

}  // namespace
