// Widget states, commit events, skin choice, transitions and action bindings.
#include "widget_support.h"

#include "GUIAnimation.h"

using namespace widgettest;
using gamelib::GUIAnimationPtr;

namespace {

// The tests tell apart the committed state and targetState. A setState request changes the target
// first and commits at once unless a transition entry holds it back, while setStateImmediate
// commits directly. Skin choice, events and focus bookkeeping follow from the commit.
class WidgetState : public WidgetFixture {};

// These are bit masks. The event for a changed bit is EVENT_STATE_SET or EVENT_STATE_CLEARED plus
// the index of the bit, with 0 for VISIBLE, 2 for FOCUSED and 3 for ACTIVATED in the expectations
// below.
const int VISIBLE = GUIWidget::STATE_VISIBLE;
const int ENABLED = GUIWidget::STATE_ENABLED;
const int FOCUSED = GUIWidget::STATE_FOCUSED;
const int ACTIVATED = GUIWidget::STATE_ACTIVATED;

TEST_F(WidgetState, StateQueries)
{
    GUIWidgetPtr w(new GUIWidget(0));
    // A query for several bits holds only if all of them are set. A new widget is visible and
    // enabled but not focused.
    EXPECT_TRUE(w->hasState(VISIBLE | ENABLED));
    EXPECT_FALSE(w->hasState(VISIBLE | FOCUSED));
    EXPECT_TRUE(w->isFocusable());
    w->setStateImmediate(FOCUSED, true);
    // The change queries look at what the commit flipped, so VISIBLE, though set, does not count
    // as changed.
    EXPECT_TRUE(w->stateChanged(FOCUSED));
    EXPECT_TRUE(w->stateChangedTo(FOCUSED, true));
    EXPECT_FALSE(w->stateChangedTo(FOCUSED, false));
    EXPECT_FALSE(w->stateChanged(VISIBLE));

    w->setStateImmediate(ENABLED, false);
    EXPECT_FALSE(w->isFocusable());
    w->focusableWhenDisabled = true;
    EXPECT_TRUE(w->isFocusable());
    // Being hidden rules out the focus even with focusableWhenDisabled set, which lifts the need
    // for ENABLED alone.
    w->setStateImmediate(VISIBLE, false);
    EXPECT_FALSE(w->isFocusable());
}

TEST_F(WidgetState, CommitSendsOneEventPerChangedBitInBitOrder)
{
    RecordingWidgetPtr w(new RecordingWidget(0));
    // Hiding first makes VISIBLE a real change in the next call. It also explains the leading
    // cleared event, which belongs to this earlier commit.
    w->setStateImmediate(VISIBLE, false);
    w->setStateImmediate(VISIBLE | GUIWidget::STATE_PRESSED | GUIWidget::STATE_DRAGGED, true);
    std::vector<int> expected{GUIWidget::EVENT_STATE_CLEARED + 0, GUIWidget::EVENT_STATE_SET + 0,
                              GUIWidget::EVENT_STATE_SET + 4, GUIWidget::EVENT_STATE_SET + 5};
    EXPECT_EQ(expected, w->events);
}

TEST_F(WidgetState, ActivatedIsAPulse)
{
    RecordingWidgetPtr w(new RecordingWidget(0));
    // The bit is set and cleared again within this one call. The target has to drop it too,
    // otherwise the widget would be left with a pending activation.
    w->setState(ACTIVATED, true);
    std::vector<int> expected{GUIWidget::EVENT_ACTIVATED, GUIWidget::EVENT_STATE_CLEARED + 3};
    EXPECT_EQ(expected, w->events);
    EXPECT_FALSE(w->hasState(ACTIVATED));
    EXPECT_EQ(w->state, w->targetState);
}

TEST_F(WidgetState, FocusOnAHiddenWidgetChangesNothingAtAll)
{
    RecordingWidgetPtr w(new RecordingWidget(0));
    w->setStateImmediate(VISIBLE, false);
    // Hiding the widget has already recorded an event, which would spoil the check for silence.
    w->events.clear();
    // The request is dropped as a whole: ACTIVATED does not get through merely because FOCUSED was
    // the bit refused.
    w->setState(FOCUSED | ACTIVATED, true);
    EXPECT_TRUE(w->events.empty());
    EXPECT_EQ(ENABLED, w->state);
    EXPECT_EQ(ENABLED, w->targetState);
}

TEST_F(WidgetState, RequestingTheCurrentTargetDoesNothing)
{
    RecordingWidgetPtr w(new RecordingWidget(0));
    // Both requests match the initial state, so no commit takes place and no event is sent.
    w->setState(VISIBLE, true);
    w->setState(FOCUSED, false);
    EXPECT_TRUE(w->events.empty());
}

TEST_F(WidgetState, SteadySkinEntriesAreChosenByScoreFirstWinsTies)
{
    GUIWidgetPtr item(new GUIWidget(0));
    // The last two arguments are the wanted value and the mask of bits compared. The first entry
    // compares nothing and fits every state, the second needs the focus, and the third fits when
    // ENABLED is clear.
    GUIAnimationPtr plain = item->addRectPart(GUIWidget::PART_ICON, 0x111111, -1, 0, 0);
    GUIAnimationPtr focused = item->addRectPart(GUIWidget::PART_ICON, 0x222222, -1, FOCUSED, FOCUSED);
    GUIAnimationPtr disabled = item->addRectPart(GUIWidget::PART_ICON, 0x333333, -1, 0, ENABLED);
    // Lets the widget hold the focus while disabled, which the third case needs.
    item->focusableWhenDisabled = true;

    struct Case {
        bool enabled;
        bool isFocused;
        GUIAnimationPtr expected;
    };
    // When focused and disabled, the second and third entries both fit with equal scores, and the
    // one added first wins. The catch-all entry loses to either of them although it stands first
    // in the list.
    const Case cases[] = {
        {true, false, plain},
        {true, true, focused},
        {false, true, focused},
        {false, false, disabled},
    };
    for (const Case& c : cases) {
        // The first case asks for bits the widget already has and still gets a part, so an
        // immediate request chooses the skin even when nothing changes.
        item->setStateImmediate(ENABLED, c.enabled);
        item->setStateImmediate(FOCUSED, c.isFocused);
        EXPECT_EQ(c.expected.get(), item->getPart(GUIWidget::PART_ICON).get())
            << "enabled " << c.enabled << " focused " << c.isFocused;
    }
    EXPECT_TRUE(item->getPart(GUIWidget::PART_BACKGROUND).isNull());
}

TEST_F(WidgetState, SkinIsChosenOnShownWithoutACommit)
{
    GUIWidgetPtr w(new GUIWidget(0));
    GUIAnimationPtr face = w->addRectPart(GUIWidget::PART_BACKGROUND, 0x123456, -1, 0, 0);
    // Adding an entry does not select it. The part stays null until a commit or the shown event
    // makes the choice.
    EXPECT_TRUE(w->getPart(GUIWidget::PART_BACKGROUND).isNull());
    w->handleEvent(GUIWidget::EVENT_SHOWN, true, nullptr, 0);
    EXPECT_EQ(face.get(), w->getPart(GUIWidget::PART_BACKGROUND).get());
}

TEST_F(WidgetState, SetPartAnimationReplacesOrRemovesAnEntryOfTheSameValueAndMask)
{
    GUIWidgetPtr w(new GUIWidget(0));
    GUIAnimationPtr first = w->addRectPart(GUIWidget::PART_ICON, 1, -1, 0, 0);
    GUIAnimationPtr second = w->addRectPart(GUIWidget::PART_ICON, 2, -1, 0, 0);
    w->setStateImmediate(FOCUSED, true);
    // Had both entries stayed in the list, the tie would have gone to the first, so this result
    // proves the replacement.
    EXPECT_EQ(second.get(), w->getPart(GUIWidget::PART_ICON).get());

    // the replaced entry moves to the end of the list
    GUIAnimationPtr other = w->addRectPart(GUIWidget::PART_ICON, 3, -1, ENABLED, ENABLED);
    GUIAnimationPtr again = w->addRectPart(GUIWidget::PART_ICON, 4, -1, 0, 0);
    w->setStateImmediate(FOCUSED, false);
    EXPECT_EQ(other.get(), w->getPart(GUIWidget::PART_ICON).get());

    // A null animation removes the entry whose value and mask match. The next commit then falls
    // back to the remaining catch-all.
    w->setPartAnimation(GUIWidget::PART_ICON, GUIAnimationPtr(), ENABLED, ENABLED);
    w->setStateImmediate(FOCUSED, true);
    EXPECT_EQ(again.get(), w->getPart(GUIWidget::PART_ICON).get());

    w->clearParts();
    // Clearing takes effect at once, without another commit.
    EXPECT_TRUE(w->getPart(GUIWidget::PART_ICON).isNull());
}

TEST_F(WidgetState, TransitionEntryDelaysTheCommitUntilTheTransitionFinishes)
{
    RecordingWidgetPtr w(new RecordingWidget(0));
    GUIAnimationPtr steady = w->addRectPart(GUIWidget::PART_ICON, 1, -1, 0, 0);
    // MASK_TRANSITION in the mask turns the entry into one that is played on the way into a state,
    // here on gaining the focus, instead of a steady look.
    GUIAnimationPtr entering =
        w->addRectPart(GUIWidget::PART_ICON, 2, -1, FOCUSED, FOCUSED | GUIWidget::MASK_TRANSITION);
    // Selects the steady part first, so that the later switch to the transition and back can be
    // seen.
    w->handleEvent(GUIWidget::EVENT_SHOWN, false, nullptr, 0);
    w->events.clear();

    // losing a bit that the transition entry does not want plays nothing
    w->setState(ENABLED, false);
    EXPECT_EQ(w->state, w->targetState);
    w->setState(ENABLED, true);
    w->events.clear();

    w->setState(FOCUSED, true);
    // Only the target has changed so far. The transition is already showing, but the state and its
    // event wait for the commit.
    EXPECT_FALSE(w->hasState(FOCUSED));
    EXPECT_EQ(entering.get(), w->getPart(GUIWidget::PART_ICON).get());
    EXPECT_TRUE(w->events.empty());

    // This call carries out the pending commit, which sets the bit, sends its event and returns to
    // the steady part.
    w->finishTransition();  // a rectangle is always finished
    EXPECT_TRUE(w->hasState(FOCUSED));
    EXPECT_EQ(steady.get(), w->getPart(GUIWidget::PART_ICON).get());
    EXPECT_EQ(std::vector<int>{GUIWidget::EVENT_STATE_SET + 2}, w->events);
}

TEST_F(WidgetState, FocusingASiblingUnfocusesTheOtherAndFocusesTheAncestors)
{
    GUIWidgetPtr screen(new GUIWidget(0));
    GUIWidgetPtr list(new GUIWidget(1));
    GUIWidgetPtr a(new GUIWidget(2));
    GUIWidgetPtr b(new GUIWidget(3));
    screen->setSize(240, 320);
    list->setSize(200, 100);
    a->setBounds(GUIRect(0, 0, 200, 50));
    b->setBounds(GUIRect(0, 50, 200, 50));
    screen->addChild(list);
    list->addChild(a);
    list->addChild(b);

    // One request on the leaf focuses the whole chain up to the screen, and each parent then
    // reports the child on that path.
    a->setState(FOCUSED, true);
    EXPECT_TRUE(a->hasState(FOCUSED));
    EXPECT_TRUE(list->hasState(FOCUSED));
    EXPECT_TRUE(screen->hasState(FOCUSED));
    EXPECT_EQ(a.get(), list->getFocusedChild().get());
    EXPECT_EQ(list.get(), screen->getFocusedChild().get());

    // The previous holder is found through the shared parent and loses the focus, so at most one
    // of the siblings has it.
    b->setState(FOCUSED, true);
    EXPECT_FALSE(a->hasState(FOCUSED));
    EXPECT_TRUE(b->hasState(FOCUSED));
    EXPECT_EQ(b.get(), list->getFocusedChild().get());
    // Without a transition the commit is immediate, and the lock is already released when the call
    // returns.
    EXPECT_FALSE(list->focusLocked);

    b->setState(FOCUSED, false);
    EXPECT_TRUE(list->getFocusedChild().isNull());
}

TEST_F(WidgetState, FocusLockHoldsWhileTheNewFocusIsInTransition)
{
    GUIWidgetPtr list(new GUIWidget(1));
    GUIWidgetPtr a(new GUIWidget(2));
    GUIWidgetPtr b(new GUIWidget(3));
    list->setSize(200, 100);
    a->setBounds(GUIRect(0, 0, 200, 50));
    b->setBounds(GUIRect(0, 150, 200, 50));  // below the client area
    list->addChild(a);
    list->addChild(b);
    b->addRectPart(GUIWidget::PART_ICON, 2, -1, FOCUSED, FOCUSED | GUIWidget::MASK_TRANSITION);
    a->setState(FOCUSED, true);

    // The old focus is given up at once, but the new one waits for the transition, so for a while
    // no child is focused and the lock marks the gap. Scrolling does not wait: the target is 125
    // as soon as the focus is requested.
    b->setState(FOCUSED, true);
    EXPECT_FALSE(a->hasState(FOCUSED));
    EXPECT_TRUE(list->getFocusedChild().isNull());
    EXPECT_TRUE(list->focusLocked);
    // the list scrolls b into the middle of its client area
    EXPECT_EQ(150 + 25 - 50, list->scrollTargetY);

    // The delayed commit both hands over the focus and releases the lock.
    b->finishTransition();
    EXPECT_FALSE(list->focusLocked);
    EXPECT_EQ(b.get(), list->getFocusedChild().get());
}

TEST_F(WidgetState, DecorationWidgetsIgnoreSetFocused)
{
    GUIWidgetPtr w(new GUIWidget(0));
    // The layer is looked at when setFocused is called, so the same widget accepts the focus once
    // its layer changes.
    w->layer = GUIWidget::LAYER_DECORATION;
    w->setFocused(true);
    EXPECT_FALSE(w->hasState(FOCUSED));
    w->layer = GUIWidget::LAYER_CONTENT;
    w->setFocused(true);
    EXPECT_TRUE(w->hasState(FOCUSED));
}

TEST_F(WidgetState, BindingsAreSetReplacedChainedAndRemoved)
{
    GUIWidgetPtr w(new GUIWidget(0));
    EXPECT_TRUE(w->getAction(GUIWidget::EVENT_FIRE).isNull());

    GUIActionPtr first = w->bindAction(GUIWidget::EVENT_FIRE, 40, 1, zdr::lang::ZObjectPtr(), nullptr);
    EXPECT_EQ(first.get(), w->getAction(GUIWidget::EVENT_FIRE).get());
    // Binding again discards the earlier action, which is why 40 is missing from the queue below.
    GUIActionPtr replaced = w->bindAction(GUIWidget::EVENT_FIRE, 41, 1, zdr::lang::ZObjectPtr(), nullptr);
    EXPECT_EQ(replaced.get(), w->getAction(GUIWidget::EVENT_FIRE).get());

    // Chaining keeps the bound action and appends to it. One event then queues the whole chain in
    // the order it was built.
    w->chainAction(GUIWidget::EVENT_FIRE, 42, 0, zdr::lang::ZObjectPtr(), nullptr);
    GUIWidgetPtr fixed(new GUIWidget(9));
    // An explicit source stays with the action, while the others report the widget they are bound
    // to.
    w->chainActionWithSource(fixed, GUIWidget::EVENT_FIRE, 43, 0, zdr::lang::ZObjectPtr(), nullptr);

    // Fire is a key event and reaches a binding only on a focused widget.
    w->setStateImmediate(FOCUSED, true);
    EXPECT_TRUE(w->handleEvent(GUIWidget::EVENT_FIRE, false, nullptr, 0));
    std::vector<GUIActionPtr> queued;
    for (GUIActionPtr a = engine->pollAction(); !a.isNull(); a = engine->pollAction())
        queued.push_back(a);
    // An assertion that stops the test, since the lines below index three elements.
    ASSERT_EQ(3u, queued.size());
    EXPECT_EQ(41, queued[0]->type);
    EXPECT_EQ(42, queued[1]->type);
    EXPECT_EQ(43, queued[2]->type);
    EXPECT_EQ(w.get(), queued[0]->getSource().get());
    EXPECT_EQ(w.get(), queued[1]->getSource().get());
    EXPECT_EQ(fixed.get(), queued[2]->getSource().get());
    EXPECT_EQ(GUIWidget::EVENT_FIRE, queued[0]->event);

    // A null action removes the whole chain, and the event then counts as unhandled.
    w->setAction(GUIWidget::EVENT_FIRE, GUIActionPtr());
    EXPECT_TRUE(w->getAction(GUIWidget::EVENT_FIRE).isNull());
    EXPECT_FALSE(w->handleEvent(GUIWidget::EVENT_FIRE, false, nullptr, 0));

    // adding to an event without a binding binds it
    GUIActionPtr added(new GUIAction(44, 0, zdr::lang::ZObjectPtr(), nullptr));
    w->addAction(GUIWidget::EVENT_UP, added);
    EXPECT_EQ(added.get(), w->getAction(GUIWidget::EVENT_UP).get());

    GUIActionPtr withSource =
        w->bindActionWithSource(fixed, GUIWidget::EVENT_DOWN, 45, 0, zdr::lang::ZObjectPtr(), nullptr);
    EXPECT_EQ(fixed.get(), withSource->getSource().get());
}

TEST_F(WidgetState, KeyEventsReachNoBindingOfAnUnfocusedWidget)
{
    GUIWidgetPtr w(new GUIWidget(0));
    const int keys[] = {GUIWidget::EVENT_LEFT_SOFT_KEY, GUIWidget::EVENT_FIRE, GUIWidget::EVENT_RIGHT_SOFT_KEY,
                        GUIWidget::EVENT_UP, GUIWidget::EVENT_DOWN, GUIWidget::EVENT_LEFT, GUIWidget::EVENT_RIGHT};
    for (int key : keys) {
        // Each key gets its own action type. A false return and an empty queue together show that
        // the bindings were skipped, not just reported as unhandled.
        w->bindAction(key, 50 + key, 0, zdr::lang::ZObjectPtr(), nullptr);
        EXPECT_FALSE(w->handleEvent(key, false, nullptr, 0)) << key;
    }
    EXPECT_TRUE(drainTypes().empty());

    // other events fire without the focus
    w->bindAction(GUIWidget::EVENT_POINTER_RELEASED, 60, 0, zdr::lang::ZObjectPtr(), nullptr);
    int point[2] = {3, 4};
    // The size is in bytes, 8 for two four-byte integers, and travels with the queued action.
    EXPECT_TRUE(w->handleEvent(GUIWidget::EVENT_POINTER_RELEASED, false, point, 8));
    GUIActionPtr a = engine->pollAction();
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(60, a->type);
    ASSERT_EQ(8, a->dataSize);
}

TEST_F(WidgetState, BroadcastReachesTheWholeTreeInLayerAndListOrder)
{
    GUIWidgetPtr root(new GUIWidget(0));
    GUIWidgetPtr a(new GUIWidget(1));
    GUIWidgetPtr b(new GUIWidget(2));
    GUIWidgetPtr c(new GUIWidget(3));
    GUIWidgetPtr deep(new GUIWidget(4));
    b->layer = GUIWidget::LAYER_OVERLAY;
    c->layer = GUIWidget::LAYER_DECORATION;
    // Added in the order b, c, a, so that list order alone would give a different result from
    // layer order.
    root->addChild(b);
    root->addChild(c);
    root->addChild(a);
    a->addChild(deep);
    GUIWidget* all[] = {root.get(), a.get(), b.get(), c.get(), deep.get()};
    for (GUIWidget* w : all)
        w->bindAction(GUIWidget::EVENT_HIDDEN, 100 + w->id, 0, zdr::lang::ZObjectPtr(), nullptr);

    EXPECT_TRUE(root->handleEvent(GUIWidget::EVENT_HIDDEN, true, nullptr, 0));
    // The root comes first, then its children by layer, each followed by its own subtree: 104
    // arrives right after its parent 101 and before the decoration 103 and the overlay 102.
    EXPECT_EQ((std::vector<int>{100, 101, 104, 103, 102}), drainTypes());

    // With the broadcast flag off the event stays with the root.
    EXPECT_TRUE(root->handleEvent(GUIWidget::EVENT_HIDDEN, false, nullptr, 0));
    EXPECT_EQ(std::vector<int>{100}, drainTypes());
}

}  // namespace
