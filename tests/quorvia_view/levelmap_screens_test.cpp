// The level map (open levels, played marks, focus frame, description,
// keys, borders, button places) and the level message.
#include "MenusFixture.h"

#include "ZTestSupport.h"

using namespace menutest;
using zdr::lang::ZExceptionBase;

namespace {

// The tests find widgets by these ids. Every level button holds a mark with the same ID_MARK, so a
// search for a mark has to start at its button.
const int ID_CONTAINER = 5;
const int ID_PANEL = 7;
const int ID_FRAME = 9;
const int ID_MARK = 623;

// Name and options are parameters so that the derived fixtures can change the shelves or the
// layout before anything is built.
class LevelMap : public MenuTest {
protected:
    explicit LevelMap(const std::string& name = "levelmap", FixtureOptions opts = FixtureOptions())
        : MenuTest(name, opts)
    {
    }

    // Shows the map with levels 0..openHigh open at the level `current`,
    // as the game does on ACTION_LEVEL_MAP_SHOWN.
    void showMap(int openHigh, int current)
    {
        // Levels count from zero and openHigh is included: showMap(3, 0) opens four levels. Both
        // values are set before the map is shown and refreshed, as the buttons depend on them.
        logic->openHigh = openHigh;
        logic->level = current;
        GUIEngine::getInstance()->popAllScreens();
        view->showLevelMap();
        std::vector<int> done = types(drain());
        EXPECT_NE(std::find(done.begin(), done.end(), GameAction::ACTION_LEVEL_MAP_SHOWN), done.end());
        // The drained action is only checked for, so the refresh that answers it is called here by
        // hand.
        view->refreshLevelMap();
        paint();
    }

    GUIWidgetPtr container() { return view->levelMapScreen->findById(ID_CONTAINER, false); }
    // Level buttons have the ids 11 to 31, so button(7) has the id 18. They are searched by id
    // because selecting a button changes its place among its siblings.
    GUIWidgetPtr button(int i) { return container()->findById(11 + i, false); }
    GUIWidgetPtr mark(int i) { return button(i)->findById(ID_MARK, false); }
    std::string description() { return sourceOf(view->levelMapScreen->findById(ID_PANEL, false)); }

    // The offset that centres the shelves on a screen 320 high: shelves of 280 would start at 20,
    // shelves of 320 at 0.
    int yb() const { return (320 - options.shelvesHeight) >> 1; }
};

TEST_F(LevelMap, OnlyTheOpenLevelIsShownAndFocused)
{
    showMap(0, 0);
    for (int i = 0; i < 21; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(button(i)->hasState(GUIWidget::STATE_VISIBLE), i == 0);
        EXPECT_EQ(button(i)->hasState(GUIWidget::STATE_ENABLED), i == 0);
        EXPECT_EQ(button(i)->isFocusable(), i == 0);
    }
    EXPECT_TRUE(button(0)->hasState(GUIWidget::STATE_FOCUSED));
    EXPECT_TRUE(view->isSelectedLevel(button(0)));
    EXPECT_FALSE(view->isSelectedLevel(button(1)));
    // There is one focus frame for the whole map; it becomes a child of whichever button is
    // selected.
    EXPECT_EQ(view->levelFocusFrame->getParent().get(), button(0).get());
    EXPECT_EQ(view->levelFocusFrame->id, ID_FRAME);
    EXPECT_EQ(description(), "Theme 1<BR>Map 101");

    press(&ScreenCanvas::KeyStates::right);
    EXPECT_TRUE(button(0)->hasState(GUIWidget::STATE_FOCUSED)) << "nothing else can take the focus";
}

TEST_F(LevelMap, MarksShowTheLevelsScoredInThisGame)
{
    // A score of 0 counts as played and earns a mark, so level 2 must show one just as level 3
    // does.
    logic->gameScores->data[2] = 0;
    logic->gameScores->data[3] = 15;
    logic->gameScores->data[9] = 30;  // not open: stays hidden
    showMap(5, 4);
    for (int i = 0; i <= 5; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mark(i)->hasState(GUIWidget::STATE_VISIBLE), i == 2 || i == 3);
        // The icons repeat after five levels: levels 0 and 5 both have icon 1.
        EXPECT_EQ(iconOf(mark(i)), (i % 5) + 1);
    }
    EXPECT_FALSE(mark(9)->hasState(GUIWidget::STATE_VISIBLE));
    EXPECT_TRUE(button(4)->hasState(GUIWidget::STATE_FOCUSED));
    EXPECT_EQ(description(), "Theme 5<BR>Map 105");
    // placements of the marks by level
    EXPECT_EQ(mark(2)->anchor, 6);
    EXPECT_EQ(mark(2)->pivot, 10);
    EXPECT_EQ(mark(8)->anchor, 10);
    EXPECT_EQ(mark(8)->pivot, 8);
    EXPECT_EQ(mark(10)->pivot, 1);
    EXPECT_EQ(mark(0)->pivot, 2);
}

TEST_F(LevelMap, UpAndDownMoveTheFocusLikeRightAndLeft)
{
    showMap(3, 0);
    // Cleared after the map is shown, so that sound 2 found below must come from the key press.
    playedSounds().clear();
    // The focus runs in a ring over the open levels only: down from level 0 reaches level 3, and
    // up from there returns to 0.
    std::vector<int> done = types(press(&ScreenCanvas::KeyStates::down));
    EXPECT_TRUE(button(3)->hasState(GUIWidget::STATE_FOCUSED)) << "down goes back, round to the last open level";
    EXPECT_NE(std::find(done.begin(), done.end(), GameAction::ACTION_LEVEL_FOCUS), done.end());
    EXPECT_NE(std::find(playedSounds().begin(), playedSounds().end(), 2), playedSounds().end());
    press(&ScreenCanvas::KeyStates::up);
    EXPECT_TRUE(button(0)->hasState(GUIWidget::STATE_FOCUSED));
    press(&ScreenCanvas::KeyStates::right);
    EXPECT_TRUE(button(1)->hasState(GUIWidget::STATE_FOCUSED));
    press(&ScreenCanvas::KeyStates::left);
    EXPECT_TRUE(button(0)->hasState(GUIWidget::STATE_FOCUSED));
}

TEST_F(LevelMap, ActivatingAButtonPostsItsLevel)
{
    showMap(3, 0);
    press(&ScreenCanvas::KeyStates::right);
    press(&ScreenCanvas::KeyStates::right);
    std::vector<int> done = types(press(&ScreenCanvas::KeyStates::fire));
    // The level number is added to the action type, so two steps to the right from level 0 post
    // ACTION_SELECT_LEVEL + 2.
    EXPECT_NE(std::find(done.begin(), done.end(), GameAction::ACTION_SELECT_LEVEL + 2), done.end());
    view->selectLevelButton(button(2));
    EXPECT_TRUE(view->isSelectedLevel(button(2)));
    EXPECT_EQ(view->levelFocusFrame->getParent().get(), button(2).get());
    // Selecting moves the button to the end of the container's children, so that its frame is not
    // covered by neighbouring buttons.
    std::vector<GUIWidgetPtr> siblings = content(container());
    EXPECT_EQ(siblings.back().get(), button(2).get()) << "the selected button is painted last";
    // A tap posts the level of the button touched, even though another one is selected.
    done = types(tap(button(1)));
    EXPECT_NE(std::find(done.begin(), done.end(), GameAction::ACTION_SELECT_LEVEL + 1), done.end());
}

TEST_F(LevelMap, ButtonsArePlacedFromTheLayoutTable)
{
    // An openHigh of 20 opens all 21 levels. The background has to be the first child, or it would
    // be painted over the buttons.
    showMap(20, 0);
    EXPECT_EQ(content(container())[0].get(), view->levelMapBackground.get());
    EXPECT_EQ(view->levelMapBackground->bounds.y, yb());
    for (int i = 0; i < 21; i++) {
        SCOPED_TRACE(i);
        // Layout entries count from one, as in LEVEL_1, while buttons count from zero. The
        // layout's y is relative to the shelves, hence the added offset.
        std::pair<int, int> at = levelPosition(i + 1);
        EXPECT_EQ(button(i)->bounds.x, at.first);
        EXPECT_EQ(button(i)->bounds.y, at.second + yb());
        EXPECT_EQ(iconOf(button(i)), 6 + i);
        EXPECT_EQ(button(i)->tabIndex, i);
    }
    EXPECT_TRUE(container()->scrollsHorizontally);
    EXPECT_FALSE(container()->scrollsVertically);
}

TEST_F(LevelMap, DescriptionReadsTheLevelsCategoryAndMap)
{
    showMap(20, 0);
    // Id 18 is 11 + 7, the eighth level, which reads as Theme 8 and Map 108.
    view->selectLevelButton(container()->findById(18, false));
    EXPECT_EQ(description(), "Theme 8<BR>Map 108");
    GUIWidgetPtr panel = view->levelMapScreen->findById(ID_PANEL, false);
    EXPECT_EQ(panel->getText()->font->imageFont.get(), ScreenCanvas::fonts->get(1).get());
    EXPECT_EQ(panel->anchor, 6);
}

TEST_F(LevelMap, BothSoftKeysLeadBackToTheMainMenu)
{
    // Set before the map is built, because the push action is expected to hold this very screen as
    // its target.
    view->mainMenuScreen = view->buildMainMenu(false);
    GameView::GUIModalScreenPtr screen = view->buildLevelMap();
    EXPECT_EQ(chainOf(screen, GUIWidget::EVENT_RIGHT_SOFT_KEY),
              (std::vector<int>{GUIAction::ACTION_POP_SCREEN, GUIAction::ACTION_PUSH_SCREEN}));
    EXPECT_EQ(screen->getAction(GUIWidget::EVENT_RIGHT_SOFT_KEY)->next->getTarget().get(),
              view->mainMenuScreen.get());
    // The left key has no chain of its own; it sends the right key's event, so both keys share one
    // way back.
    GUIActionPtr left = screen->getAction(GUIWidget::EVENT_LEFT_SOFT_KEY);
    EXPECT_EQ(left->type, GUIAction::ACTION_SEND_EVENT);
    EXPECT_EQ(left->param, GUIWidget::EVENT_RIGHT_SOFT_KEY);
    EXPECT_TRUE(left->next.isNull());
    show(screen);
    press(&ScreenCanvas::KeyStates::softLeft);
    EXPECT_EQ(top().get(), view->mainMenuScreen.get());
}

TEST_F(LevelMap, ShelvesLowerThanTheScreenGetBorderStrips)
{
    GameView::GUIModalScreenPtr screen = view->buildLevelMap();
    int frames = 0;
    // A border frame is recognised in the decoration layer by its id of -1 together with exactly
    // two children.
    for (GUIWidgetPtr w : content(screen, GUIWidget::LAYER_DECORATION)) {
        if (w->id == -1 && content(w).size() == 2) frames++;
    }
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(view->borderImages.isNull());
}

TEST_F(LevelMap, ShowingAgainRestoresTheShelvesAfterAPlayedLevel)
{
    showMap(0, 0);
    view->releaseLevelMapImages();
    EXPECT_TRUE(view->shelvesImage.isNull());
    // Holding the first screen keeps its memory in use, so equal pointers later really mean that
    // no new screen was built.
    GUIWidgetPtr first = view->levelMapScreen;
    showMap(1, 1);
    EXPECT_EQ(view->levelMapScreen.get(), first.get()) << "built once";
    EXPECT_FALSE(view->shelvesImage.isNull());
    // A pixel in the middle of the screen shows that the reloaded shelves are painted, not merely
    // loaded.
    EXPECT_EQ(pixel(120, 160), playtest::rgb565(colour::SHELVES));
}

class LevelMapFullHeight : public LevelMap {
protected:
    // Static, because it is called for a base constructor's argument, before the object itself
    // exists.
    static FixtureOptions fullHeight()
    {
        FixtureOptions o;
        o.shelvesHeight = 320;
        return o;
    }
    LevelMapFullHeight() : LevelMap("levelmapfull", fullHeight()) {}
};

TEST_F(LevelMapFullHeight, ShelvesAsHighAsTheScreenGetNoBorders)
{
    GameView::GUIModalScreenPtr screen = view->buildLevelMap();
    for (GUIWidgetPtr w : content(screen, GUIWidget::LAYER_DECORATION)) {
        EXPECT_FALSE(w->id == -1 && content(w).size() == 2) << "a border frame";
    }
    EXPECT_TRUE(view->borderImages.isNull());
}

class LevelMapNoX : public LevelMap {
protected:
    static FixtureOptions layout(const std::string& text)
    {
        FixtureOptions o;
        o.layout = text;
        return o;
    }
    // The two numbers of an entry are parted by "x". "25" gives a single piece, so reading the
    // second one runs past the end of the array.
    LevelMapNoX() : LevelMap("levelmapnox", layout("LEVEL_1=25\r\n")) {}
};

TEST_F(LevelMapNoX, AValueWithoutItsSeparatorFailsTheBuild)
{
    EXPECT_ZTHROW(view->buildLevelMap(), ZExceptionBase::ArrayIndexOutOfBoundsException);
}

class LevelMapNotANumber : public LevelMapNoX {
protected:
    // The base constructor always passes its own layout, so the options are replaced afterwards.
    // This works because SetUp opens the fixture with them later. "ax5" does split in two, but "a"
    // is no number.
    LevelMapNotANumber() { options = layout("LEVEL_1=ax5\r\n"); }
    void SetUp() override { openFixture("levelmapnan", 240, 320, options); }
};

TEST_F(LevelMapNotANumber, APieceThatIsNoNumberFailsTheBuild)
{
    EXPECT_ZTHROW(view->buildLevelMap(), ZExceptionBase::NumberFormatException);
}

class LevelMessage : public MenuTest {
protected:
    LevelMessage() : MenuTest("levelmessage") {}
};

TEST_F(LevelMessage, IntroducesTheLevelAndStartsIt)
{
    // Level 8, counted from zero, is expected as level 2 of tour 2. That fits tours of seven
    // levels: 8 / 7 and 8 % 7 are both 1, and each is shown plus one.
    logic->level = 8;
    // The category is a key into the strings; the message has to show its text, "Category 9".
    logic->category = ZStringPtr(L"CAT9");
    GameView::GUIModalScreenPtr screen = view->buildLevelMessage();
    EXPECT_EQ(keyOf(screen->getLeftButton()), "START");
    EXPECT_EQ(keyOf(screen->getRightButton()), "");
    std::vector<GUIWidgetPtr> texts = content(screen);
    ASSERT_EQ(texts.size(), 1u);
    gamelib::GUITextPtr text = texts[0]->getText();
    EXPECT_EQ(keyOf(texts[0]), "LEVEL_MSG");
    auto resource = [&text](const wchar_t* name) {
        return u8(zdr::lang::zcast<ZString>(text->getResource(ZStringPtr(name))));
    };
    EXPECT_EQ(resource(L"%TOUR%"), "2");
    EXPECT_EQ(resource(L"%LEVEL%"), "2");
    // The value carries a font placeholder of its own, which is still unexpanded at this point.
    EXPECT_EQ(resource(L"%LEVEL_NAME%"), "<FONT FACE=%FONT_MENU_RED%>LEVEL");
    EXPECT_EQ(resource(L"%LEVEL_MESSAGE%"), "<FONT FACE=%FONT_MENU_WHITE%>Category 9");
    // The message is popped before the level starts, so it does not stay on top of the game.
    EXPECT_EQ(chainOf(screen, GUIWidget::EVENT_FIRE),
              (std::vector<int>{GUIAction::ACTION_POP_SCREEN, GameAction::ACTION_START_LEVEL}));

    view->showLevelMessage();
    std::vector<int> done = types(press(&ScreenCanvas::KeyStates::softLeft));
    EXPECT_NE(std::find(done.begin(), done.end(), GameAction::ACTION_START_LEVEL), done.end());
}

}  // namespace
