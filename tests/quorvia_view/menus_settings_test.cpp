// Settings, help, about, more games and the four mode choosers.
#include "MenusFixture.h"

#include <functional>

#include "GUISlider.h"
#include "GUIVScrollBar.h"

using namespace menutest;

namespace {

// the icon animation of each more-games entry
const int ICONS[9] = {7, 12, 10, 13, 11, 8, 9, 14, 15};

// The checks below spell out 240 and 320, the canvas size their expected bounds are worked out
// from.
class SubScreens : public MenuTest {
protected:
    SubScreens() : MenuTest("subscreens") {}

    // Looks at direct children in the content layer and keeps their order, so indexes into the
    // result count past hidden entries.
    std::vector<GUIWidgetPtr> visible(GUIWidgetPtr screen)
    {
        std::vector<GUIWidgetPtr> out;
        for (GUIWidgetPtr w : content(screen)) {
            if (w->hasState(GUIWidget::STATE_VISIBLE)) out.push_back(w);
        }
        return out;
    }
};

// Runs each chooser through both of its entries by key, then leaves it with BACK. The stack must
// be empty again at the end of a round, because the next chooser is shown on it.
TEST_F(SubScreens, ModeChoosersPostTheirModes)
{
    struct Case {
        const char* name;
        std::function<GameView::GUIModalScreenPtr(GameView&)> build;
        int normal;
        int hardcore;
    };
    const Case cases[] = {
        {"new game", [](GameView& v) { return v.buildNewGameModeChoice(); }, GameAction::ACTION_NEW_GAME_NORMAL,
         GameAction::ACTION_NEW_GAME_HARDCORE},
        {"local", [](GameView& v) { return v.buildLocalHiscoreModeChoice(); },
         GameAction::ACTION_LOCAL_HISCORES_NORMAL, GameAction::ACTION_LOCAL_HISCORES_HARDCORE},
        {"world", [](GameView& v) { return v.buildWorldHiscoreModeChoice(); },
         GameAction::ACTION_WORLD_HISCORES_NORMAL, GameAction::ACTION_WORLD_HISCORES_HARDCORE},
        {"iq", [](GameView& v) { return v.buildIqModeChoice(); }, GameAction::ACTION_IQ_NORMAL,
         GameAction::ACTION_IQ_HARDCORE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameView::GUIModalScreenPtr screen = c.build(*view);
        std::vector<GUIWidgetPtr> items = content(screen);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(keyOf(items[0]), "GAME_CUSTOM");
        EXPECT_EQ(keyOf(items[1]), "GAME_HARDCORE");
        // The second entry starts one button height down, so the two neither overlap nor leave a
        // gap.
        EXPECT_EQ(items[1]->bounds.y, BUTTON_H);
        // The list starts an eighth of the bar's height above the bar's lower edge. The division
        // rounds down: a bar 20 high would give 20 - 2 = 18.
        EXPECT_EQ(screen->paddingTop, TOP_BAR_H - TOP_BAR_H / 8);
        EXPECT_EQ(keyOf(screen->getLeftButton()), "OK");
        EXPECT_EQ(keyOf(screen->getRightButton()), "BACK");
        show(screen);
        // The first entry has the focus when the chooser opens, so FIRE alone must post the normal
        // mode. The type is searched for and not compared with the whole list, since a press may
        // post other actions too.
        std::vector<int> first = types(press(&ScreenCanvas::KeyStates::fire));
        EXPECT_NE(std::find(first.begin(), first.end(), c.normal), first.end());
        EXPECT_EQ(top().get(), screen.get()) << "the chooser stays until the game decides";
        press(&ScreenCanvas::KeyStates::down);
        // The left soft key activates the focused entry just as FIRE does, so after one step down
        // it posts the hardcore mode.
        std::vector<int> second = types(press(&ScreenCanvas::KeyStates::softLeft));
        EXPECT_NE(std::find(second.begin(), second.end(), c.hardcore), second.end());
        press(&ScreenCanvas::KeyStates::softRight);
        EXPECT_TRUE(top().isNull()) << "BACK pops the chooser";
    }
}

TEST_F(SubScreens, SettingsShowTheToggleAndTwoSliders)
{
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        // Set before the screen is built, because the toggle's text is checked straight after
        // building, with no refresh between.
        sound->enabled = on;
        GameView::GUIModalScreenPtr screen = view->buildSettingsScreen(false);
        std::vector<GUIWidgetPtr> all = content(screen);
        // Four entries are built but three are seen: CONTROLS comes first, hidden, and still
        // carries its action.
        ASSERT_EQ(all.size(), 4u);
        EXPECT_EQ(keyOf(all[0]), "CONTROLS");
        EXPECT_FALSE(all[0]->hasState(GUIWidget::STATE_VISIBLE));
        std::vector<GUIWidgetPtr> shown = visible(screen);
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(keyOf(shown[0]), on ? "SOUND_ON" : "SOUND_OFF");
        EXPECT_EQ(shown[0]->id, 0);
        EXPECT_EQ(shown[0]->getAction(GUIWidget::EVENT_ACTIVATED)->type, GameAction::ACTION_TOGGLE_SOUND);
        EXPECT_EQ(all[0]->getAction(GUIWidget::EVENT_ACTIVATED)->type, GameAction::ACTION_CONTROLS);
        // The hidden entry takes up no room, so the visible ones lie at 0, 1 and 2 button heights.
        for (int i = 0; i < 3; i++) EXPECT_EQ(shown[i]->bounds.y, i * BUTTON_H);
        EXPECT_EQ(keyOf(screen->getLeftButton()), "");
        EXPECT_EQ(keyOf(screen->getRightButton()), " OK ");
        // The whole chain is compared, so a second action added to showing or hiding the screen
        // fails here.
        EXPECT_EQ(chainOf(screen, GUIWidget::EVENT_SHOWN), std::vector<int>{GameAction::ACTION_SETTINGS_SHOWN});
        EXPECT_EQ(chainOf(screen, GUIWidget::EVENT_HIDDEN), std::vector<int>{GameAction::ACTION_SETTINGS_HIDDEN});
        // The focus passes over the hidden first entry to the toggle.
        EXPECT_TRUE(shown[0]->hasState(GUIWidget::STATE_FOCUSED));
    }
}

TEST_F(SubScreens, SlidersOpenAtTheVolumesAndStepByFour)
{
    // The volumes are set before building, and the sliders must open at them. The two differ, so
    // sliders wired to each other's volume would be noticed.
    sound->setSoundVolume(40);
    sound->setMusicVolume(20);
    GameView::GUIModalScreenPtr screen = view->buildSettingsScreen(true);
    std::vector<GUIWidgetPtr> shown = visible(screen);
    ASSERT_EQ(shown.size(), 3u);
    auto* soundSlider = dynamic_cast<gamelib::GUISlider*>(shown[1].get());
    auto* musicSlider = dynamic_cast<gamelib::GUISlider*>(shown[2].get());
    ASSERT_NE(soundSlider, nullptr);
    ASSERT_NE(musicSlider, nullptr);
    EXPECT_EQ(keyOf(shown[1]), "SOUND_VOL");
    EXPECT_EQ(keyOf(shown[2]), "MUSIC_VOL");
    EXPECT_EQ(soundSlider->getValue(), 40);
    EXPECT_EQ(musicSlider->getValue(), 20);
    EXPECT_EQ(soundSlider->step, 4);
    EXPECT_EQ(soundSlider->minimum, 0);
    // Steps of 4 from 0 to 64 make 16 steps from end to end.
    EXPECT_EQ(soundSlider->maximum, 64);
    GUIActionPtr changed = shown[1]->getAction(GUIWidget::EVENT_VALUE_CHANGED);
    ASSERT_FALSE(changed.isNull());
    EXPECT_EQ(changed->type, GUIAction::ACTION_SET_SOUND_VOLUME);
    EXPECT_EQ(changed->soundSlot, 3);
    EXPECT_EQ(shown[2]->getAction(GUIWidget::EVENT_VALUE_CHANGED)->type, GUIAction::ACTION_SET_MUSIC_VOLUME);

    show(screen);
    // One step down takes the focus from the toggle to the sound slider, which the left and right
    // keys then move.
    press(&ScreenCanvas::KeyStates::down);
    ASSERT_TRUE(shown[1]->hasState(GUIWidget::STATE_FOCUSED));
    press(&ScreenCanvas::KeyStates::right);
    EXPECT_EQ(soundSlider->getValue(), 44);
    // Ten steps from 44 would reach 84, but the slider stops at 64 after five.
    for (int i = 0; i < 10; i++) press(&ScreenCanvas::KeyStates::right);
    EXPECT_EQ(soundSlider->getValue(), 64);
    // Sixteen presses bring 64 down to 0, and the other four must not take it below.
    for (int i = 0; i < 20; i++) press(&ScreenCanvas::KeyStates::left);
    EXPECT_EQ(soundSlider->getValue(), 0);
    // The keys move the focused slider alone, so the music volume is still what it was set to.
    EXPECT_EQ(musicSlider->getValue(), 20);
}

TEST_F(SubScreens, SliderShowsAVolumeBetweenTwoSteps)
{
    sound->setSoundVolume(30);  // the default, no multiple of the step
    GameView::GUIModalScreenPtr screen = view->buildSettingsScreen(true);
    auto* soundSlider = dynamic_cast<gamelib::GUISlider*>(visible(screen)[1].get());
    ASSERT_NE(soundSlider, nullptr);
    // 30 lies between the steps 28 and 32. Opening the screen must show it as it is, as rounding
    // would change the player's volume by just looking at it.
    EXPECT_EQ(soundSlider->getValue(), 30);
    EXPECT_TRUE(soundSlider->snap) << "the keys still step on the grid";
}

TEST_F(SubScreens, HelpHasItsScrollBarAndOpensAtTheTop)
{
    GameView::GUIModalScreenPtr screen = view->buildHelpScreen();
    std::vector<GUIWidgetPtr> texts = content(screen);
    ASSERT_EQ(texts.size(), 1u);
    GUIWidgetPtr text = texts[0];
    // below the top bar
    const int t = TOP_BAR_H;
    EXPECT_EQ(keyOf(text), "HELP_STR");
    // 240 - 75 leaves the text 165 wide.
    EXPECT_EQ(text->bounds.w, 240 - 5 * 15);
    EXPECT_EQ(text->bounds.h, 320 - t);
    EXPECT_EQ(text->bounds.y, t);
    EXPECT_TRUE(text->getText()->breakOnNewline);
    EXPECT_EQ(text->getText()->defaultAlign, GUIWidget::ALIGN_JUSTIFY);

    gamelib::GUIVScrollBar* bar = nullptr;
    for (GUIWidgetPtr w : content(screen, GUIWidget::LAYER_OVERLAY)) {
        if (bar == nullptr) bar = dynamic_cast<gamelib::GUIVScrollBar*>(w.get());
    }
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->bounds.w, TRACK_W);
    const int room = 320 - 2 * SOFT_KEY_H;
    // The bar fills the height between two soft-key strips, less a thirty-second. With strips 20
    // high that would be 280 - 8 = 272.
    EXPECT_EQ(bar->bounds.h, room - (room >> 5));
    EXPECT_EQ(bar->bounds.x, -15);
    EXPECT_EQ(iconOf(bar->getThumb()), 26);
    EXPECT_EQ(iconOf(bar->getUpArrow()), 29);
    EXPECT_EQ(iconOf(bar->getDownArrow()), 27);
    EXPECT_EQ(iconOf(bar->getTrack()), 28);
    EXPECT_EQ(content(bar->getThumb(), GUIWidget::LAYER_DECORATION).size(), 1u);

    // half the text's height, in whole lines
    const int line = ScreenCanvas::fonts->get(5)->getHeight();
    EXPECT_EQ(screen->getAction(GUIWidget::EVENT_RIGHT_SOFT_KEY)->param, (320 - t) / 2 / line * line);
    GUIActionPtr shownAction = screen->getAction(GUIWidget::EVENT_SHOWN);
    ASSERT_FALSE(shownAction.isNull());
    EXPECT_EQ(shownAction->type, GUIAction::ACTION_SCROLL_TO_TOP);
    // The action names the text widget as its source, which ties the scroll to the text and not to
    // the screen that is shown.
    EXPECT_EQ(shownAction->getSource().get(), text.get());
    EXPECT_EQ(chainOf(screen, GUIWidget::EVENT_FIRE), std::vector<int>{GUIAction::ACTION_POP_SCREEN});
}

TEST_F(SubScreens, AboutLinksToTheSiteUnlessVendorLinksAreHidden)
{
    GameView::GUIModalScreenPtr screen = view->buildAboutScreen();
    EXPECT_EQ(keyOf(screen->getRightButton()), "SITE");
    GUIActionPtr site = screen->getAction(GUIWidget::EVENT_RIGHT_SOFT_KEY);
    ASSERT_FALSE(site.isNull());
    EXPECT_EQ(site->type, GameAction::ACTION_OPEN_LINK);
    // The address travels as the action's target object, so it has to be cast back to a string.
    EXPECT_EQ(u8(zdr::lang::zcast<ZString>(site->getTarget())), "www.example.org");
    EXPECT_EQ(chainOf(screen, GUIWidget::EVENT_FIRE), std::vector<int>{GUIAction::ACTION_POP_SCREEN});
    std::vector<GUIWidgetPtr> texts = content(screen);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(keyOf(texts[0]), "ABOUT_INFO");
    // Compares pointers: the text must use the canvas's own font 1 and not an equal copy.
    EXPECT_EQ(texts[0]->getText()->font->imageFont.get(), ScreenCanvas::fonts->get(1).get());

    gamelib::GameLib::instance->hideVendorLinks = true;
    GameView::GUIModalScreenPtr hidden = view->buildAboutScreen();
    // The flag sits on the shared GameLib instance and is read while the screen is built. Putting
    // it back before the checks keeps a failing one from leaving it set for later tests.
    gamelib::GameLib::instance->hideVendorLinks = false;
    EXPECT_EQ(keyOf(hidden->getRightButton()), "");
    // Both the label and the action must be gone, or the key would still open the site unseen.
    EXPECT_TRUE(hidden->getAction(GUIWidget::EVENT_RIGHT_SOFT_KEY).isNull());
}

TEST_F(SubScreens, MoreGamesEntriesAreAtLeastAsTallAsTheirIcons)
{
    GameView::GUIModalScreenPtr screen = view->buildMoreGamesScreen();
    std::vector<GUIWidgetPtr> lists = content(screen);
    ASSERT_EQ(lists.size(), 1u);
    GUIWidgetPtr list = lists[0];
    // 240 - 7 = 233, the width at which the entries' texts are wrapped and measured below.
    const int lw = 240 - (240 >> 5);
    EXPECT_EQ(list->bounds.w, lw);
    // Seven eighths of the height, 2240 / 8 = 280.
    EXPECT_EQ(list->bounds.h, (320 * 7) >> 3);
    std::vector<GUIWidgetPtr> entries = content(list);
    ASSERT_EQ(entries.size(), 9u);
    // Running total of the heights so far, so each entry must start exactly where the one before
    // it ends.
    int y = 0;
    for (int i = 0; i < 9; i++) {
        SCOPED_TRACE(i);
        GUIWidgetPtr e = entries[i];
        EXPECT_EQ(keyOf(e), "MORE_GAME" + std::to_string(i));
        EXPECT_EQ(e->tabIndex, i);
        // The text's wrapped height plus one line of the canvas font; the icon's height replaces
        // it when that is greater.
        int th = e->getText()->getHeight(lw) + ScreenCanvas::getFontHeight();
        // ICON_H starts at animation 7, so entry 4 with animation 11 reads ICON_H[4].
        const int icon = ICON_H[ICONS[i] - 7];
        if (th < icon) th = icon;
        // Six more than the content, matching the width, where the client area starts at 3 and is
        // 6 narrower than the list.
        EXPECT_EQ(e->bounds.h, th + 6);
        EXPECT_EQ(e->bounds.y, y);
        EXPECT_EQ(e->clientArea.x, 3);
        EXPECT_EQ(e->clientArea.w, lw - 6);
        y += th + 6;
        GUIActionPtr link = e->getAction(GUIWidget::EVENT_ACTIVATED);
        EXPECT_EQ(link->type, GameAction::ACTION_OPEN_LINK);
        EXPECT_EQ(u8(zdr::lang::zcast<ZString>(link->getTarget())), "http://games.example/" + std::to_string(i));
    }
    // A fixed number beside the computed ones: an icon 40 high plus 6 gives 46, so the loop above
    // cannot pass merely because texts are always taller than icons.
    EXPECT_EQ(entries[4]->bounds.h, 40 + 6) << "the tall icon (animation 11) sets the height";
    EXPECT_TRUE(entries[0]->hasState(GUIWidget::STATE_FOCUSED));
    show(screen);
    // The first entry is focused on opening, so FIRE without any other key must open a link.
    std::vector<int> done = types(press(&ScreenCanvas::KeyStates::fire));
    EXPECT_NE(std::find(done.begin(), done.end(), GameAction::ACTION_OPEN_LINK), done.end());
}

}  // namespace
