// The dialogs: their texts, buttons and the game actions each answer posts,
// and the link shown before a link is opened.
#include "MenusFixture.h"

#include <functional>

using namespace menutest;

namespace {

// Runs on the menu fixture, whose show(), top(), press() and tap() drive the dialogs. The tests
// read the actions that press() and tap() return.
class Dialogs : public MenuTest {
protected:
    Dialogs() : MenuTest("dialogs") {}

    // the game's action types among the actions handled
    static std::vector<int> gameTypes(const std::vector<GUIActionPtr>& done)
    {
        std::vector<int> out;
        for (int t : types(done)) {
            // Keeps types above 65535 and the type 0, in their original order; the values between
            // are GUI actions that would clutter the comparison. Zero has to stay, because it is
            // what a plain closing answer is expected to give: types 5, 70000, 0 become 70000, 0.
            if (t > 65535 || t == 0) out.push_back(t);
        }
        return out;
    }
};

TEST_F(Dialogs, EveryAnswerPostsItsActionAndCloses)
{
    // One dialog with its expected button keys and answers. An empty button key means that the
    // dialog has no button on that side, yet the soft key there still has an expected result.
    struct Case {
        const char* name;
        std::function<void(GameView&)> open;
        std::string text;
        std::string left;
        std::string right;
        // Also the expected result for the fire key, which must act like the left answer.
        std::vector<int> onLeft;
        std::vector<int> onRight;
    };
    // The order within each action list matters: the sound setting has to be posted before the
    // main menu is reported as shown.
    const Case cases[] = {
        {"sound", [](GameView& v) { v.askEnableSound(); }, "ENABLE_SOUND", "YES", "NO",
         {GameAction::ACTION_SOUND_ON, GameAction::ACTION_MAIN_MENU_SHOWN},
         {GameAction::ACTION_SOUND_OFF, GameAction::ACTION_MAIN_MENU_SHOWN}},
        {"continue", [](GameView& v) { v.askNewOrContinue(); }, "ASK_NEW_CONTINUE", "YES", "NEW_GAME",
         {GameAction::ACTION_CONTINUE_SAVED_GAME}, {GameAction::ACTION_NEW_GAME}},
        {"terminate", [](GameView& v) { v.askTerminateGame(); }, "TERMINATE_GAME", "YES", "NO",
         {GameAction::ACTION_TERMINATE_GAME}, {0}},
        {"refresh", [](GameView& v) { v.askRefreshWorldHiscores(); }, "ASK_REFRESH_GLOBAL_HISCORE", "YES", "NO",
         {GameAction::ACTION_SUBMIT_HISCORES}, {0}},
        {"loading", [](GameView& v) { v.showLoadingBox(); }, "LOADING_MSG", "", "CANCEL", {0},
         {GameAction::ACTION_CANCEL_REQUEST}},
        {"link", [](GameView& v) { v.showOpenUrlMessage(ZStringPtr(L"http://a.example")); }, "OPEN_URL_MESSAGE",
         "OK", "", {0}, {0}},
    };
    // Built beforehand because the sound dialog is expected to end on this very screen, which is
    // compared by pointer below.
    view->mainMenuScreen = view->buildMainMenu(false);
    GUIWidgetPtr below = view->buildMenuFrame(ZStringPtr(L"OK"), ZStringPtr(), GameView::GUIModalScreenPtr());
    for (const Case& c : cases) {
        // Six dialogs and three keys give 18 runs. Each shows the lower screen anew, since the
        // previous run has closed its dialog.
        for (int side = 0; side < 3; side++) {  // left soft key, right soft key, fire
            SCOPED_TRACE(std::string(c.name) + " side " + std::to_string(side));
            show(below);
            c.open(*view);
            GUIWidgetPtr dialog = top();
            // Must stop the test on failure: the cast below is unchecked and is meant for a dialog
            // on top, not for the screen under it.
            ASSERT_NE(dialog.get(), below.get());
            auto* screen = static_cast<gamelib::GUIModalScreen*>(dialog.get());
            EXPECT_EQ(keyOf(screen->getLeftButton()), c.left);
            EXPECT_EQ(keyOf(screen->getRightButton()), c.right);
            bool found = false;
            // Looks through all children, so the text's position in the dialog is free to change.
            for (GUIWidgetPtr child : content(dialog)) found = found || keyOf(child) == c.text;
            EXPECT_TRUE(found) << "text " << c.text;

            // A pointer to the key's member lets one press() call serve all three keys.
            auto key = side == 0 ? &ScreenCanvas::KeyStates::softLeft
                                 : side == 1 ? &ScreenCanvas::KeyStates::softRight : &ScreenCanvas::KeyStates::fire;
            std::vector<GUIActionPtr> done = press(key);
            EXPECT_EQ(gameTypes(done), side == 1 ? c.onRight : c.onLeft);
            // The name is wrapped in std::string because comparing two const char pointers would
            // compare addresses. Only the sound dialog leads on to the main menu; the others
            // uncover the screen below.
            GUIWidgetPtr expectedTop = std::string(c.name) == "sound" ? view->mainMenuScreen : below;
            EXPECT_EQ(top().get(), expectedTop.get());
        }
    }
}

TEST_F(Dialogs, ATapOnAButtonAnswersAsItsKey)
{
    GUIWidgetPtr below = view->buildMenuFrame(ZStringPtr(L"OK"), ZStringPtr(), GameView::GUIModalScreenPtr());
    show(below);
    view->askNewOrContinue();
    paint();
    auto* box = static_cast<gamelib::GUIModalScreen*>(top().get());
    // The tap must give the same action as the right soft key in the "continue" case above, and
    // must close the dialog as well.
    EXPECT_EQ(gameTypes(tap(box->getRightButton())), std::vector<int>{GameAction::ACTION_NEW_GAME});
    EXPECT_EQ(top().get(), below.get());
}

TEST_F(Dialogs, TheLinkIsShownUpperCasedWithoutItsScheme)
{
    struct Case {
        const wchar_t* url;
        const char* shown;
    };
    const Case cases[] = {{L"http://www.example.org/x", "WWW.EXAMPLE.ORG/X"},
                          {L"HtTp://Games.Example", "GAMES.EXAMPLE"},
                          {L"https://secure.example", "HTTPS://SECURE.EXAMPLE"},
                          {L"ftp://files.example", "FTP://FILES.EXAMPLE"},
                          {L"http:/", "HTTP:/"},
                          {L"http://a<b", "A&lt;B"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        GameView::GUIMessageBoxPtr box = view->buildOpenUrlMessage(ZStringPtr(c.url));
        GUIWidgetPtr text = box->getTextWidget();
        EXPECT_EQ(keyOf(text), "OPEN_URL_MESSAGE");
        // The address is held as the %URL% resource of the text and not in the text key, which is
        // the same for every link.
        EXPECT_EQ(u8(zdr::lang::zcast<ZString>(text->getText()->getResource(ZStringPtr(L"%URL%")))), c.shown);
        // Laying out and showing the box parses the text, so this catches an address whose
        // characters upset the markup.
        EXPECT_NO_THROW(show(box));
    }
}

}  // namespace
