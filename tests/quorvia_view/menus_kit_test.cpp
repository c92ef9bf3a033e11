// The screen kit: menu frame, menu buttons, scroll and side arrows, the
// column layout, question and message boxes, and posted game actions.
#include "MenusFixture.h"

using namespace menutest;

namespace {

// Builds the view's shared screen parts one at a time and reads icons, sizes, anchors and action
// chains back through the fixture's helpers. Tests of structure stop at the built widgets, while
// tests of input show the screen first, press a key or tap a button, and compare the actions that
// came out and the screen left on top. Plain numbers such as 240, 320 and 120 come from a screen
// of 240 by 320, so another size would need new expectations.
class ScreenKit : public MenuTest {
protected:
    ScreenKit() : MenuTest("kit") {}
};

TEST_F(ScreenKit, MenuFrameHasBarsCornersAndSoftKeys)
{
    GameView::GUIModalScreenPtr screen =
        view->buildMenuFrame(ZStringPtr(L"OK"), ZStringPtr(L"EXIT"), GameView::GUIModalScreenPtr());
    std::vector<GUIWidgetPtr> decoration = content(screen, GUIWidget::LAYER_DECORATION);
    ASSERT_EQ(decoration.size(), 4u);
    struct Expect {
        int animation;
        int anchor;
        int w;
        int h;
    };
    // Rows follow the order in which the frame adds its decoration. There is no pivot column
    // because the pivot must equal the anchor: the second row expects 4 for both.
    const Expect expect[] = {{31, 0, 240, TOP_BAR_H}, {4, 4, 240, BOTTOM_BAR_H}, {21, 0, 12, 12}, {25, 1, 12, 12}};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(iconOf(decoration[i]), expect[i].animation);
        EXPECT_EQ(decoration[i]->anchor, expect[i].anchor);
        EXPECT_EQ(decoration[i]->pivot, expect[i].anchor);
        EXPECT_EQ(sizeOf(decoration[i]).w, expect[i].w);
        EXPECT_EQ(sizeOf(decoration[i]).h, expect[i].h);
    }
    settle(screen);
    EXPECT_FALSE(screen->getPart(GUIWidget::PART_ICON).isNull()) << "the background is the screen's face";

    GUIWidgetPtr left = screen->getLeftButton();
    GUIWidgetPtr right = screen->getRightButton();
    EXPECT_EQ(left->id, 0);
    EXPECT_EQ(keyOf(left), "OK");
    EXPECT_EQ(iconOf(left), 5);
    EXPECT_EQ(right->id, 1);
    EXPECT_EQ(keyOf(right), "EXIT");
    EXPECT_EQ(iconOf(right), 6);

    EXPECT_EQ(screen->getAction(GUIWidget::EVENT_DOWN)->soundSlot, 2);
    EXPECT_EQ(screen->getAction(GUIWidget::EVENT_UP)->soundSlot, 2);
    // The left soft key has no work of its own but broadcasts the fire event, so a screen that
    // chains an action to fire gets it on this key too.
    GUIActionPtr leftSoft = screen->getAction(GUIWidget::EVENT_LEFT_SOFT_KEY);
    ASSERT_FALSE(leftSoft.isNull());
    EXPECT_EQ(leftSoft->type, GUIAction::ACTION_BROADCAST_EVENT);
    EXPECT_EQ(leftSoft->param, GUIWidget::EVENT_FIRE);
}

TEST_F(ScreenKit, FrameWithoutRightKeyShowsNoButtonYetTheKeyStillFires)
{
    GameView::GUIModalScreenPtr screen =
        view->buildMenuFrame(ZStringPtr(L"OK"), ZStringPtr(), GameView::GUIModalScreenPtr());
    // A null key text still leaves a widget here, with id -1, no text, no icon and no width, so
    // the right button can be read without a null check.
    GUIWidgetPtr right = screen->getRightButton();
    EXPECT_EQ(right->id, -1);
    EXPECT_EQ(keyOf(right), "");
    EXPECT_EQ(iconOf(right), -1);
    EXPECT_EQ(sizeOf(right).w, 0);
    // The action hangs on the screen's key event and not on the button, which is why the key works
    // with no button to show.
    screen->chainAction(GUIWidget::EVENT_RIGHT_SOFT_KEY, GameAction::ACTION_GAME, 0, nullptr, nullptr);
    show(screen);
    EXPECT_EQ(types(press(&ScreenCanvas::KeyStates::softRight)), std::vector<int>{GameAction::ACTION_GAME});
}

TEST_F(ScreenKit, MenuButtonSkinFollowsFocusAndEnabledStates)
{
    GUIWidgetPtr screen = new GUIWidget(-1);
    GUIWidgetPtr button = view->createMenuButton(GUIWidgetPtr());
    button->tabIndex = 0;
    screen->addChild(button);
    EXPECT_TRUE(button->sizeToIcon);
    EXPECT_EQ(button->anchor, 2);
    EXPECT_EQ(button->pivot, 2);
    struct Case {
        bool enabled;
        bool focused;
        int animation;
    };
    // Focus wins over the disabled look: unfocused gives 22 when enabled and 23 when disabled, but
    // both give 24 with the focus. The rows run on one button, so they also prove that it changes
    // back, from 24 to 23 between the second and third.
    const Case cases[] = {{true, false, 22}, {true, true, 24}, {false, false, 23}, {false, true, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.enabled) + "/" + std::to_string(c.focused));
        button->setStateImmediate(GUIWidget::STATE_ENABLED, c.enabled);
        button->setStateImmediate(GUIWidget::STATE_FOCUSED, c.focused);
        EXPECT_EQ(iconOf(button), c.animation);
    }
    EXPECT_EQ(sizeOf(button).w, BUTTON_W);
    EXPECT_EQ(sizeOf(button).h, BUTTON_H);
}

TEST_F(ScreenKit, ScrollArrowsPadTheWidgetAndScrollItWhileHeld)
{
    GameView::GUIModalScreenPtr screen =
        view->buildMenuFrame(ZStringPtr(L"OK"), ZStringPtr(), GameView::GUIModalScreenPtr());
    GUIWidgetPtr list = screen->addChild(GUIWidgetPtr());
    // Overlay widgets that the frame already has are counted first, and the four new ones are
    // found from that index on.
    size_t overlayBefore = content(screen, GUIWidget::LAYER_OVERLAY).size();
    view->addScrollArrows(list, screen, true);
    // These are whole-number divisions. A top bar of 40 would give 40 - 5 = 35 here, and a bottom
    // bar of 40 would give 40 + 20 = 60 below.
    EXPECT_EQ(list->paddingTop, TOP_BAR_H - TOP_BAR_H / 8);
    EXPECT_EQ(list->paddingBottom, BOTTOM_BAR_H + BOTTOM_BAR_H / 2);
    EXPECT_EQ(list->paddingLeft, 0);
    EXPECT_EQ(list->paddingRight, 0);

    std::vector<GUIWidgetPtr> overlay = content(screen, GUIWidget::LAYER_OVERLAY);
    ASSERT_EQ(overlay.size(), overlayBefore + 4);
    struct Expect {
        int animation;
        int type;
        int w;
        int h;
    };
    // Widgets come in pairs: an arrow with a picture, then a larger one with icon -1 and the same
    // action, so a pointer held near the arrow scrolls as well.
    const Expect expect[] = {{3, GUIAction::ACTION_SCROLL_UP, 16, 8},
                             {-1, GUIAction::ACTION_SCROLL_UP, 240, TOP_BAR_H - TOP_BAR_H / 8},
                             {0, GUIAction::ACTION_SCROLL_DOWN, 16, 8},
                             {-1, GUIAction::ACTION_SCROLL_DOWN, 2 * TOP_BAR_H, TOP_BAR_H}};
    for (size_t i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        GUIWidgetPtr w = overlay[overlayBefore + i];
        EXPECT_EQ(iconOf(w), expect[i].animation);
        EXPECT_EQ(sizeOf(w).w, expect[i].w);
        EXPECT_EQ(sizeOf(w).h, expect[i].h);
        GUIActionPtr held = w->getAction(GUIWidget::EVENT_POINTER_HELD);
        ASSERT_FALSE(held.isNull());
        EXPECT_EQ(held->type, expect[i].type);
        EXPECT_EQ(held->param, 320 / 4);
        // The arrows are children of the screen, yet the action must name the list as its source,
        // or holding an arrow would scroll the wrong widget.
        EXPECT_EQ(held->getSource().get(), list.get());
    }
    EXPECT_EQ(overlay[overlayBefore]->bounds.x, 120);
    EXPECT_EQ(overlay[overlayBefore + 2]->bounds.y, 320 - TOP_BAR_H / 2);

    // With a null screen the widget gets its padding but no arrows, so the overlay count must stay
    // where the first call left it.
    GUIWidgetPtr other = screen->addChild(GUIWidgetPtr());
    view->addScrollArrows(other, GUIWidgetPtr(), false);
    EXPECT_EQ(other->paddingTop, TOP_BAR_H - TOP_BAR_H / 8);
    EXPECT_EQ(content(screen, GUIWidget::LAYER_OVERLAY).size(), overlayBefore + 4);
}

TEST_F(ScreenKit, SideArrowsScrollByHalfTheScreen)
{
    GUIWidgetPtr screen = new GUIWidget(-1);
    GUIWidgetPtr container = screen->addChild(GUIWidgetPtr());
    // Set to a value other than zero, so that the check after the call proves the top padding was
    // cleared and not merely left alone.
    container->paddingTop = 9;
    view->addSideArrows(container, screen, true);
    EXPECT_EQ(container->paddingTop, 0);
    std::vector<GUIWidgetPtr> decoration = content(screen, GUIWidget::LAYER_DECORATION);
    ASSERT_EQ(decoration.size(), 4u);
    const int icons[] = {28, -1, 27, -1};
    const int types[] = {GUIAction::ACTION_SCROLL_LEFT, GUIAction::ACTION_SCROLL_LEFT,
                         GUIAction::ACTION_SCROLL_RIGHT, GUIAction::ACTION_SCROLL_RIGHT};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(iconOf(decoration[i]), icons[i]);
        EXPECT_EQ(decoration[i]->anchor, i < 2 ? 8 : 9);
        GUIActionPtr held = decoration[i]->getAction(GUIWidget::EVENT_POINTER_HELD);
        EXPECT_EQ(held->type, types[i]);
        EXPECT_EQ(held->param, 120);
        EXPECT_EQ(held->getSource().get(), container.get());
    }
    EXPECT_EQ(sizeOf(decoration[1]).w, 36);
    EXPECT_EQ(sizeOf(decoration[1]).h, 36);
}

TEST_F(ScreenKit, ColumnPlacesOnlyVisibleItems)
{
    GUIWidgetPtr list = new GUIWidget(-1);
    std::vector<GUIWidgetPtr> items;
    for (int i = 0; i < 4; i++) items.push_back(list->addChild(view->createMenuButton(GUIWidgetPtr())));
    for (GUIWidgetPtr& item : items) settle(item);  // as shown
    items[0]->setStateImmediate(GUIWidget::STATE_VISIBLE, false);
    items[2]->setStateImmediate(GUIWidget::STATE_VISIBLE, false);
    items[0]->setPosition(5, 77);
    // Layout starts at y 10, and -1 asks for the step to be taken from the first child, even
    // though that child is hidden here. Hidden items use up no step: items 1 and 3 land at 10 and
    // 10 + BUTTON_H, with no gap for item 2.
    view->layoutColumn(list, 10, -1);
    EXPECT_EQ(items[0]->bounds.y, 77) << "a hidden item keeps its place";
    EXPECT_EQ(items[1]->bounds.y, 10);
    EXPECT_EQ(items[3]->bounds.y, 10 + BUTTON_H) << "the first child's height is the step";
    EXPECT_EQ(items[3]->bounds.x, 0);

    items[1]->setStateImmediate(GUIWidget::STATE_VISIBLE, false);
    // An explicit 50 must not push down the first item placed: item 3 goes to 0, although three
    // hidden ones stand before it.
    view->layoutColumn(list, 0, 50);
    EXPECT_EQ(items[3]->bounds.y, 0) << "the one visible item is at the top";
}

TEST_F(ScreenKit, QuestionBoxAnswersByKeysAndButtons)
{
    GUIWidgetPtr yesNext = view->buildMenuFrame(ZStringPtr(L"OK"), ZStringPtr(), GameView::GUIModalScreenPtr());
    GUIWidgetPtr noNext = view->buildMenuFrame(ZStringPtr(L"OK"), ZStringPtr(), GameView::GUIModalScreenPtr());
    GameView::GUIModalScreenPtr box =
        view->buildQuestionBox(ZStringPtr(L"EXIT_GAME"), GameAction::ACTION_SOUND_ON, GameAction::ACTION_SOUND_OFF,
                               yesNext, noNext);
    std::vector<GUIWidgetPtr> texts = content(box);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(keyOf(texts[0]), "EXIT_GAME");
    EXPECT_EQ(texts[0]->bounds.w, 240 - 240 / 8);
    EXPECT_EQ(texts[0]->bounds.h, 160);
    EXPECT_EQ(texts[0]->getText()->defaultAlign, 10);
    EXPECT_EQ(texts[0]->getText()->font->imageFont.get(), ScreenCanvas::fonts->get(5).get());
    EXPECT_EQ(keyOf(box->getLeftButton()), "YES");
    EXPECT_EQ(keyOf(box->getRightButton()), "NO");

    // Order matters: the box is popped before the next screen is pushed, since a pop that came
    // last would take the new screen away again.
    const std::vector<int> yes{GUIAction::ACTION_POP_SCREEN, GameAction::ACTION_SOUND_ON,
                               GUIAction::ACTION_PUSH_SCREEN};
    const std::vector<int> no{GUIAction::ACTION_POP_SCREEN, GameAction::ACTION_SOUND_OFF,
                              GUIAction::ACTION_PUSH_SCREEN};
    struct Case {
        const char* name;
        int answer;  // 0 fire, 1 left soft key, 2 right soft key, 3 tap YES, 4 tap NO
        bool yes;
    };
    const Case cases[] = {{"fire", 0, true}, {"left soft key", 1, true}, {"right soft key", 2, false},
                          {"tap YES", 3, true}, {"tap NO", 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(box);
        std::vector<GUIActionPtr> done;
        switch (c.answer) {
        case 0: done = press(&ScreenCanvas::KeyStates::fire); break;
        case 1: done = press(&ScreenCanvas::KeyStates::softLeft); break;
        case 2: done = press(&ScreenCanvas::KeyStates::softRight); break;
        case 3: done = tap(box->getLeftButton()); break;
        default: done = tap(box->getRightButton()); break;
        }
        std::vector<int> posted;
        for (int t : types(done)) {
            // Key presses and taps can yield other toolkit actions, such as a broadcast event, and
            // these are dropped. The sound actions are numbered above 65535, which keeps them in
            // the list.
            if (t == GUIAction::ACTION_POP_SCREEN || t == GUIAction::ACTION_PUSH_SCREEN || t > 65535) {
                posted.push_back(t);
            }
        }
        EXPECT_EQ(posted, c.yes ? yes : no);
        EXPECT_EQ(top().get(), (c.yes ? yesNext : noNext).get());
    }
}

TEST_F(ScreenKit, MessageBoxWithoutLeftKeyStillClosesOnLeftAndFire)
{
    // A null left text removes the label, not the action: 77 stays chained to the left key and 88
    // to the right one.
    GameView::GUIMessageBoxPtr box = view->buildMessageBox(ZStringPtr(L"LOADING_MSG"), ZStringPtr(), 77,
                                                           ZStringPtr(L"CANCEL"), 88);
    // Whole-number division again: 240 / 32 is 7, so the text is 233 wide.
    EXPECT_EQ(box->getTextWidget()->bounds.w, 240 - 240 / 32);
    EXPECT_EQ(box->getTextWidget()->bounds.h, 240);
    EXPECT_EQ(keyOf(box->getTextWidget()), "LOADING_MSG");
    EXPECT_EQ(keyOf(box->getLeftButton()), "");
    EXPECT_EQ(chainOf(box, GUIWidget::EVENT_LEFT_SOFT_KEY), (std::vector<int>{GUIAction::ACTION_POP_SCREEN, 77}));
    EXPECT_EQ(chainOf(box, GUIWidget::EVENT_RIGHT_SOFT_KEY), (std::vector<int>{GUIAction::ACTION_POP_SCREEN, 88}));

    GUIWidgetPtr below = view->buildMenuFrame(ZStringPtr(L"OK"), ZStringPtr(), GameView::GUIModalScreenPtr());
    for (auto key : {&ScreenCanvas::KeyStates::softLeft, &ScreenCanvas::KeyStates::fire}) {
        // A screen is placed below the box first, so the last check can see that the key closed
        // the box and nothing under it.
        show(below);
        GUIEngine::getInstance()->pushScreen(box);
        std::vector<int> t = types(press(key));
        EXPECT_NE(std::find(t.begin(), t.end(), 77), t.end());
        EXPECT_EQ(std::find(t.begin(), t.end(), 88), t.end());
        EXPECT_EQ(top().get(), below.get());
    }
}

TEST_F(ScreenKit, PostedActionsCarryTheMainMenuOnlyForItsKinds)
{
    view->showMainMenu(false);
    // Emptying the queue here means that the first action polled below is the one postAction
    // queued.
    drain();
    struct Case {
        int kind;
        bool fromMenu;
    };
    for (const Case& c : {Case{619, true}, Case{620, true}, Case{0, false}}) {
        SCOPED_TRACE(c.kind);
        view->postAction(c.kind, GameAction::ACTION_UPDATE_CONTINUE);
        GUIActionPtr posted = GUIEngine::getInstance()->pollAction();
        ASSERT_FALSE(posted.isNull());
        EXPECT_EQ(posted->type, GameAction::ACTION_UPDATE_CONTINUE);
        EXPECT_EQ(posted->param, 0);
        EXPECT_EQ(posted->getSource().get(), c.fromMenu ? view->mainMenuScreen.get() : nullptr);
        EXPECT_TRUE(GUIEngine::getInstance()->pollAction().isNull());
    }
}

}  // namespace
