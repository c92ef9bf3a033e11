// Every menu screen, dialog, level-map and hiscore screen built and painted
// headless at 240x320 and 480x640, on the small data set and on the built
// data set; each picture is written to screens/ for a person to look at.
#include "MenusFixture.h"

#include <functional>

#include "GUIVScrollBar.h"
#include "ZStringBuffer.h"

using namespace menutest;

namespace {

// One parameter of the suite: which data set to open and the canvas size in pixels.
struct Setting {
    bool realData;
    int width;
    int height;
};

// Makes the test name's suffix, so {false, 240, 320} becomes "Fixture240x320". GoogleTest wants
// these names unique and made of letters, digits and underscores, so a new Setting that differs in
// some other field must add that field here.
std::string settingName(const ::testing::TestParamInfo<Setting>& info)
{
    return std::string(info.param.realData ? "Data" : "Fixture") + std::to_string(info.param.width) + "x" +
           std::to_string(info.param.height);
}

// Joins GoogleTest's parameter to the MenuView helpers, so one test body runs for each Setting.
// The helpers below read widgets back out of a built screen, so that checks can compare text keys
// and icon numbers instead of pictures.
class Screens : public ::testing::TestWithParam<Setting>, public MenuView {
protected:
    void SetUp() override
    {
        const Setting& s = GetParam();
        if (s.realData) {
            // GTEST_SKIP returns from SetUp and the test body does not run, but GoogleTest still
            // calls TearDown, so close() also runs after an opening that failed.
            if (!openRealData(s.width, s.height)) {
                GTEST_SKIP() << "no data set in " << QUORVIA_GAME_DIR << " (tools/build-data.sh makes it)";
            }
            logic->startLevel(3);
        } else {
            openFixture("screens" + std::to_string(s.width), s.width, s.height);
            logic->level = 3;
            logic->openHigh = 5;
            logic->gameScores->data[1] = 10;
        }
        logic->openHigh = 5;
        // Scores 0, 10 and 20 for the first three entries. This comes after startLevel and the
        // fixture's own set-up, so both data sets paint from the same progress.
        for (int i = 0; i < 3; i++) logic->gameScores->data[i] = 10 * i;
    }
    void TearDown() override { close(); }

    // Builds a hiscore table of ten rows with scores falling from 900 to 270 in steps of 70. The
    // reply is the text the world hiscore screen is given: one row a line, with rank, name and
    // score parted by "-*-". The local screen's tests pass an empty one.
    quorvia::HiscoreTablePtr table(const std::string& reply)
    {
        quorvia::HiscoreTablePtr t = new quorvia::HiscoreTable();
        t->size = 10;
        t->names = new zdr::lang::ZStringArray(10);
        t->scores = new zdr::lang::ZintArray2d(10, 1);
        for (int i = 0; i < 10; i++) {
            // Row 4 holds a bare "<", the character that also opens tags such as <BR> in the
            // game's texts, so a name is painted that could be taken for markup.
            t->names->at(i) = z(i == 3 ? "A<B" : "PLAYER" + std::to_string(i + 1));
            t->scores->get(i)->data[0] = 900 - 70 * i;
        }
        t->reply = new zdr::lang::ZStringBuffer();
        t->reply->append(z(reply));
        return t;
    }

    // paints and saves what is on the engine's stack now
    void capture(const std::string& name)
    {
        SCOPED_TRACE(name);
        // A failed ASSERT here leaves capture() but not the test that called it, so the remaining
        // screens are still tried.
        ASSERT_NO_THROW(paint());
        std::string path = savePng(name);
        EXPECT_EQ(::access(path.c_str(), R_OK), 0) << path;
        // Four different colours are the least that passes. A screen filled with one colour, or
        // with a plain bar or two, counts as blank.
        EXPECT_GT(distinctColours(), 3) << name << " looks blank";
    }

    // Gives an empty string both for a widget without text and for a text without a key, so
    // comparing a soft key with "" means that it carries no keyed label.
    static std::string keyOf(GUIWidgetPtr w)
    {
        return w->getText().isNull() || w->getText()->key.isNull() ? std::string() : u8(w->getText()->key);
    }

    // Copies one layer's direct children, in list order, so callers can index them. The cast is
    // unchecked and relies on the layer's list holding nothing but widgets.
    static std::vector<GUIWidgetPtr> content(GUIWidgetPtr w, int layer = GUIWidget::LAYER_CONTENT)
    {
        std::vector<GUIWidgetPtr> out;
        zdr::util::ZVectorPtr list = w->getChildren(layer);
        for (int i = 0; i < list->size(); i++) out.push_back(GUIWidgetPtr(static_cast<GUIWidget*>(list->elementAt(i))));
        return out;
    }

    static std::vector<GUIWidgetPtr> decoration(GUIWidgetPtr w) { return content(w, GUIWidget::LAYER_DECORATION); }

    // the animation index of a widget's icon, or -1
    static int iconOf(GUIWidgetPtr w)
    {
        gamelib::GUIAnimationPtr a = w->getPart(GUIWidget::PART_ICON);
        return a.isNull() ? -1 : a->animationIndex;
    }

    void backgroundAt(int x, int y, std::uint32_t rgb, const std::string& name)
    {
        // The expected colours belong to the small data set, so with the built one this check does
        // nothing.
        if (realData) return;
        // The canvas is compared in 16-bit colour, so the 24-bit constant has to be reduced the
        // same way first.
        EXPECT_EQ(pixel(x, y), playtest::rgb565(rgb)) << name << " at " << x << "," << y;
    }
};

TEST_P(Screens, EveryMenuScreenPaints)
{
    const int w = ScreenCanvas::width;
    const int h = ScreenCanvas::height;
    // The builder is a function and not a finished screen, so that each screen is made inside its
    // own trace and an exception is reported under its name.
    struct Shot {
        const char* name;
        std::function<GUIWidgetPtr()> build;
        const char* left;   // soft-key text keys
        const char* right;
    };
    GameView& v = *view;
    const Shot shots[] = {
        {"main_menu", [&v] { return v.buildMainMenu(false); }, "OK", "EXIT"},
        {"main_menu_in_game", [&v] { return v.buildMainMenu(true); }, "OK", "EXIT"},
        {"language_list", [&v] { return v.buildLanguageChoice(); }, "OK", ""},
        {"start_message", [&v] { return v.buildStartMessage(GUIWidgetPtr()); }, "OK", "DOWN"},
        {"settings", [&v] { return v.buildSettingsScreen(false); }, "", " OK "},
        {"help", [&v] { return v.buildHelpScreen(); }, "OK", "DOWN"},
        {"about", [&v] { return v.buildAboutScreen(); }, "OK", "SITE"},
        {"more_games", [&v] { return v.buildMoreGamesScreen(); }, "OK", "BACK"},
        {"new_game_mode", [&v] { return v.buildNewGameModeChoice(); }, "OK", "BACK"},
        {"local_hiscore_mode", [&v] { return v.buildLocalHiscoreModeChoice(); }, "OK", "BACK"},
        {"world_hiscore_mode", [&v] { return v.buildWorldHiscoreModeChoice(); }, "OK", "BACK"},
        {"iq_mode", [&v] { return v.buildIqModeChoice(); }, "OK", "BACK"},
        {"level_message", [&v] { return v.buildLevelMessage(); }, "START", ""},
        {"local_hiscores", [this, &v] { return v.buildHiscoreScreen(table("")); }, "", "BACK"},
        {"world_hiscores",
         [this, &v] {
             // Rows that strain the layout: a tag closed by a different one, a name of 80 letters
             // with no place to break, and a name of many words.
             return v.buildWorldHiscoreScreen(
                 table("1-*-ANNA-*-1500\n2-*-<b>BOLD</x>-*-1400\n3-*-" + std::string(80, 'W') + "-*-1300\n4-*-"
                       "A VERY LONG NAME WITH MANY WORDS IN IT-*-1200"));
         }, "REFRESH_HISCORE", "BACK"},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        GUIWidgetPtr screen;
        ASSERT_NO_THROW(screen = s.build());
        show(screen);
        auto* modal = dynamic_cast<gamelib::GUIModalScreen*>(screen.get());
        // A builder that returns something other than a modal screen gives null here, which ends
        // the whole test, as the soft keys below could not be read.
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(keyOf(modal->getLeftButton()), s.left);
        EXPECT_EQ(keyOf(modal->getRightButton()), s.right);
        // Screens without a widget of id 512 skip the refresh.
        GUIWidgetPtr language = screen->findById(512, true);
        if (!language.isNull()) view->refreshLanguageItem(language);  // as the game does when it is shown
        capture(s.name);
        backgroundAt(2, h / 2, colour::BACK_MENU, s.name);
    }

    // the first screen with its sound question
    GUIEngine::getInstance()->popAllScreens();
    // The question is opened on an empty stack, so the picture does not depend on the last screen
    // of the loop above.
    view->showFirstScreen(false);
    drain();
    capture("sound_question");

    // the dialogs over the main menu
    struct Dialog {
        const char* name;
        std::function<void()> open;
    };
    const Dialog dialogs[] = {
        {"ask_new_or_continue", [&v] { v.askNewOrContinue(); }},
        {"ask_terminate", [&v] { v.askTerminateGame(); }},
        {"ask_refresh_world", [&v] { v.askRefreshWorldHiscores(); }},
        {"loading", [&v] { v.showLoadingBox(); }},
        {"open_url", [&v] { v.showOpenUrlMessage(ZStringPtr(L"http://www.example.org/games")); }},
        {"url_not_opened", [&v] { v.showUrlNotOpened(ZStringPtr(L"https://www.example.org/games/capitals")); }},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.name);
        // Each dialog starts from an emptied stack with a fresh main menu. The menu is drained
        // before the dialog opens, so that what the menu queued is dealt with first and no earlier
        // dialog lies underneath.
        GUIEngine::getInstance()->popAllScreens();
        view->showMainMenu(false);
        drain();
        ASSERT_NO_THROW(d.open());
        drain();
        capture(d.name);
        // Two pixels from the left edge at half height the menu's background must still show, so a
        // dialog that covered the full width would fail here.
        backgroundAt(2, h / 2, colour::BACK_MENU, d.name);
    }

    // the level map as the game shows it
    GUIEngine::getInstance()->popAllScreens();
    view->mainMenuScreen = view->buildMainMenu(false);
    ASSERT_NO_THROW(view->showLevelMap());
    drain();
    view->refreshLevelMap();
    capture("level_map");
    // The sample points suit the narrow layout of the small data set: (210, 170) must be shelf and
    // (120, 2) border on a 240x320 canvas.
    if (!realData && w == 240) {
        backgroundAt(w - 30, h / 2 + 10, colour::SHELVES, "level map");
        backgroundAt(w / 2, 2, colour::BORDER, "level map top border");
    }
}

// The notice of a link that cannot be opened shows the address in lines
// that fit its box, broken after a part of the address where one fits.
TEST_P(Screens, LinkNoticeKeepsTheAddressInsideItsBox)
{
    // Nine addresses come from the open data set's own strings, so the built data set checks its
    // real links; the two added below are long ones.
    std::vector<std::string> links;
    for (int i = 0; i < 9; i++) {
        links.push_back(u8(strings->get(z("MORE_GAME_URL" + std::to_string(i)))));
    }
    links.push_back("http://www.example.org/a/rather/long/address/of/the/games/page/with-more-words-than-fit");
    links.push_back("https://example.org/" + std::string(150, 'X'));  // a part too long for any line
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        GUIEngine::getInstance()->popAllScreens();
        view->showUrlNotOpened(z(link));
        auto* box = dynamic_cast<gamelib::GUIMessageBox*>(top().get());
        ASSERT_NE(box, nullptr);
        GUIWidgetPtr text = box->getTextWidget();
        EXPECT_EQ(keyOf(text), "OPEN_URL_FAILED");
        int width = text->getBounds().w;
        // Measures the text as wrapped at the widget's width. A part that could not be broken
        // would come out wider than the widget.
        EXPECT_LE(text->getText()->getWidth(width), width) << "a line runs off the box";

        std::string shown = u8(z(link)->toUpperCase());
        if (shown.rfind("HTTP://", 0) == 0) shown = shown.substr(7);
        std::string lines = u8(zdr::lang::zcast<ZString>(text->getText()->getResource(ZStringPtr(L"%URL%"))));
        std::string joined;
        std::vector<std::string> pieces;
        // Splits at each <BR>. "A/<BR>B" gives "A/" with the break at 2, then goes on at 6 and
        // gives "B". The "<=" lets a text that ends in <BR> yield a last empty piece, and an empty
        // text yield one piece.
        for (std::size_t at = 0; at <= lines.size();) {
            std::size_t br = lines.find("<BR>", at);
            pieces.push_back(lines.substr(at, br == std::string::npos ? std::string::npos : br - at));
            if (br == std::string::npos) break;
            at = br + 4;
        }
        for (std::size_t i = 0; i < pieces.size(); i++) {
            joined += pieces[i];
            // a line ends after a part of the address unless that part is too long
            if (i + 1 < pieces.size() && pieces[i].find('X') == std::string::npos) {
                // The last piece is left out of this check, since it ends where the address ends.
                EXPECT_NE(std::string("/.-?&=").find(pieces[i].back()), std::string::npos) << pieces[i];
            }
        }
        // Joining the pieces without their breaks must restore the address, so a lost character or
        // an added hyphen would show here.
        EXPECT_EQ(joined, shown) << "the lines are the whole address";
    }
}

// A screen's title, as drawn (its line centred in its widget), and its
// up scroll arrow do not meet, on every screen that has both.
TEST_P(Screens, TitlesStayClearOfTheScrollArrows)
{
    // Ten rows, from "1-*-PLAYER1-*-999" to "10-*-PLAYER10-*-990".
    std::string tenRows;
    for (int i = 1; i <= 10; i++) {
        tenRows += std::to_string(i) + "-*-PLAYER" + std::to_string(i) + "-*-" + std::to_string(1000 - i) + "\n";
    }
    const int w = ScreenCanvas::width;
    // The height of animation 31 stands for the height of the top bar in the checks below.
    const int h31 = view->menuImages->getAnimationHeight(31);
    struct Case {
        const char* name;
        std::function<GameView::GUIModalScreenPtr()> build;
    };
    const Case cases[] = {
        {"world table", [&] { return view->buildWorldHiscoreScreen(table(tenRows)); }},
        {"local table", [&] { return view->buildHiscoreScreen(table("")); }},
    };
    int titled = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameView::GUIModalScreenPtr screen = c.build();
        show(screen);
        GUIWidgetPtr title;
        for (GUIWidgetPtr d : decoration(screen)) {
            // The title is found as the decoration that has a keyed text. If a screen had several,
            // the last would be taken.
            if (!d->getText().isNull() && !d->getText()->key.isNull()) title = d;
        }
        ASSERT_FALSE(title.isNull()) << "no title";
        titled++;
        // Both rectangles are turned into screen coordinates before they are compared, since the
        // title and the arrow are placed by their own widgets.
        gamelib::GUIRect box = title->rectToScreen(gamelib::GUIRect(0, 0, title->bounds.w, title->bounds.h));
        int tw = title->getText()->getWidth(box.w);
        int lh = title->getText()->getHeight(box.w);
        // The rectangle of the drawn line and not of its widget, which may be much wider. In a box
        // 240 wide and 32 high at 0,0, a line of 100 by 12 would lie at x 120 - 50 = 70 and y (32
        // - 12) / 2 = 10.
        gamelib::GUIRect line((box.x + box.w / 2) - tw / 2, box.y + (box.h - lh) / 2, tw, lh);
        EXPECT_GE(line.y, 0);
        EXPECT_LE(line.y + line.h, h31) << "the title stays in the top bar";
        EXPECT_GE(line.x, 0);
        EXPECT_LE(line.x + line.w, w);
        for (GUIWidgetPtr o : content(screen, GUIWidget::LAYER_OVERLAY)) {
            if (iconOf(o) != 3) continue;  // the up arrow
            gamelib::GUIRect arrow = o->rectToScreen(gamelib::GUIRect(0, 0, o->bounds.w, o->bounds.h));
            EXPECT_FALSE(gamelib::GUIRect::intersects(arrow, line))
                << "arrow at " << arrow.x << "," << arrow.y << " " << arrow.w << "x" << arrow.h << ", title at "
                << line.x << "," << line.y << " " << line.w << "x" << line.h;
            EXPECT_LE(arrow.x + arrow.w, w) << "the arrow stays on the screen";
        }
        capture(std::string("title_") + c.name);
    }
    // Must equal the number of cases, so a new case raises it.
    EXPECT_EQ(titled, 2);
}

// The help text shows below the top bar and scrolls by whole lines, so that
// the top line is never cut; at either end the thumb's face stops short of
// the bar's arrows.
TEST_P(Screens, HelpScrollsByWholeLinesAndItsThumbStopsShortOfTheArrows)
{
    if (!realData) {
        GTEST_SKIP() << "the small data set's help fits its view";
    }
    GameView::GUIModalScreenPtr screen = view->buildHelpScreen();
    show(screen);
    GUIWidgetPtr text = content(screen)[0];
    gamelib::GUIVScrollBar* bar = nullptr;
    for (GUIWidgetPtr o : content(screen, GUIWidget::LAYER_OVERLAY)) {
        // The cast gives null for overlays of other types, so the first scroll bar found is kept.
        if (bar == nullptr) bar = dynamic_cast<gamelib::GUIVScrollBar*>(o.get());
    }
    ASSERT_NE(bar, nullptr);
    const int h31 = view->menuImages->getAnimationHeight(31);
    // The height of one line of font 5, the unit in which each scroll position below is checked.
    const int line = ScreenCanvas::fonts->get(5)->getHeight();
    gamelib::GUIRect client = text->rectToScreen(text->clientArea);
    EXPECT_GE(client.y, h31) << "the text's view starts under the top bar";

    // Runs the scroll animation to its end by moving the test's clock on 42 at a time. The limit
    // of 200 rounds keeps a scroll that never reaches its target from hanging the test.
    auto settle = [&] {
        for (int i = 0; i < 200 && text->scrollY != text->scrollTargetY; i++) {
            clockNow() += 42;
            GUIEngine::getInstance()->update();
            drain();
        }
        paint();
    };
    auto screenRect = [](GUIWidgetPtr w, gamelib::GUIRect r) { return w->rectToScreen(r); };
    // Asks the bar for its thumb on each call, so it gives the place after the latest scroll. It
    // takes the client area, the face, while the arrows are measured by their full bounds.
    auto thumbFace = [&] { return screenRect(bar->getThumb(), bar->getThumb()->clientArea); };
    auto whole = [](GUIWidgetPtr w) { return w->rectToScreen(gamelib::GUIRect(0, 0, w->bounds.w, w->bounds.h)); };

    gamelib::GUIRect up = whole(bar->getUpArrow());
    EXPECT_GT(thumbFace().y, up.y + up.h) << "at the top the thumb meets the up arrow";
    // No scroll position yet, so the loop runs at least once.
    int last = -1;
    int pages = 0;
    // Pages down until a press changes nothing. With stops at 0, 240 and 400 the third press
    // leaves 400 as it was and ends the loop. A hundred pages is the limit.
    while (text->scrollY != last && pages < 100) {
        last = text->scrollY;
        press(&ScreenCanvas::KeyStates::softRight);
        settle();
        EXPECT_EQ(text->scrollY % line, 0) << "a cut line at the top, scrolled " << text->scrollY;
        pages++;
    }
    // Without this a help that never scrolled would pass the whole-line checks, as 0 divides by
    // any line height.
    EXPECT_GT(text->scrollY, 0) << "the help is longer than its view";
    gamelib::GUIRect down = whole(bar->getDownArrow());
    gamelib::GUIRect face = thumbFace();
    EXPECT_LT(face.y + face.h, down.y) << "at the end the thumb meets the down arrow";
    capture("help_at_its_end");
    // Steps back up from the end, which shows that the furthest position is itself on the line
    // grid and that steps taken from it stay there.
    for (int i = 0; i < 3; i++) {
        press(&ScreenCanvas::KeyStates::up);
        settle();
        EXPECT_EQ(text->scrollY % line, 0) << "a cut line at the top, scrolled " << text->scrollY;
    }
}

// Two data sets at two sizes, four runs of each test.
INSTANTIATE_TEST_SUITE_P(Sizes, Screens,
                         ::testing::Values(Setting{false, 240, 320}, Setting{false, 480, 640},
                                           Setting{true, 240, 320}, Setting{true, 480, 640}),
                         settingName);

}  // namespace
