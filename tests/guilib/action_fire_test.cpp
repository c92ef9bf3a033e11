// Firing, chaining and finishing actions.
#include <string>
#include <vector>

#include "engine_support.h"
#include "SoundManager.h"

namespace enginetest {
namespace {

// Exercises GUIAction from binding to completion. Firing puts copies of an action on the engine's
// queue, which takeQueue() hands over for inspection, while other tests call processAction()
// directly to observe the callback and the sound. The callback is recordCall, which appends the
// action's param to one static list, so the list shows both whether it ran and how often. That
// list outlives a single test, so SetUp empties it once the base fixture is ready.
std::vector<int>& calledWith() {
    static std::vector<int> params;
    return params;
}
// Being a plain function, it can be passed as a callback and compared by address, as the copy test
// does with &recordCall.
void recordCall(GUIActionPtr action) { calledWith().push_back(action->param); }

class ActionFireTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        calledWith().clear();
    }
};

TEST_F(ActionFireTest, FireQueuesACopyWithSourceEventAndItsOwnData) {
    GUIWidgetPtr widget(new GUIWidget(-1));
    GUIActionPtr bound(new GUIAction(GUIAction::ACTION_SEND_EVENT, 7, widget, recordCall));
    bound->soundSlot = 3;
    bound->soundPan = -20;
    bound->soundLoop = true;
    int point[2] = {11, 22};

    bound->fire(widget, GUIWidget::EVENT_POINTER_HELD, point, sizeof point);
    // Changing the array after firing shows that the queued action holds its own bytes: x must
    // still read 11, not 99.
    point[0] = 99;
    std::vector<GUIActionPtr> queue = takeQueue();
    ASSERT_EQ(queue.size(), 1u);
    GUIAction* copy = queue[0].get();
    EXPECT_NE(copy, bound.get());
    EXPECT_EQ(copy->type, GUIAction::ACTION_SEND_EVENT);
    EXPECT_EQ(copy->param, 7);
    EXPECT_EQ(copy->getTarget().get(), widget.get());
    EXPECT_EQ(copy->callback, &recordCall);
    EXPECT_EQ(copy->getSource().get(), widget.get());
    EXPECT_EQ(copy->event, GUIWidget::EVENT_POINTER_HELD);
    EXPECT_EQ(copy->getDataSize(), 8);
    int x = 0, y = 0, z = 0;
    EXPECT_TRUE(copy->getDataInt(0, x));
    EXPECT_TRUE(copy->getDataInt(1, y));
    // The data is two 4-byte ints, 8 bytes in all, so index 2 would start past the end and the
    // read reports false.
    EXPECT_FALSE(copy->getDataInt(2, z));
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 22);
    EXPECT_EQ(copy->soundSlot, 3);
    EXPECT_EQ(copy->soundPan, -20);
    EXPECT_TRUE(copy->soundLoop);
    EXPECT_TRUE(copy->next.isNull());
    // the bound action itself is untouched
    EXPECT_TRUE(bound->getSource().isNull());
    EXPECT_EQ(bound->getDataSize(), 0);
    EXPECT_EQ(bound->event, 0);
}

// Data needs both a pointer and a size: null with size 4 and a real pointer with size 0 each give
// a copy with size 0 and a null data pointer.
TEST_F(ActionFireTest, FireWithoutDataOrWithSizeZeroCopiesNone) {
    GUIActionPtr bound(new GUIAction(12, 0, nullptr, nullptr));
    int value = 5;
    bound->fire(nullptr, GUIWidget::EVENT_FIRE, nullptr, 4);
    bound->fire(nullptr, GUIWidget::EVENT_FIRE, &value, 0);
    for (const GUIActionPtr& a : takeQueue()) {
        EXPECT_EQ(a->getDataSize(), 0);
        EXPECT_EQ(a->getData(), nullptr);
    }
}

TEST_F(ActionFireTest, ChainQueuesEveryMemberInOrderKeepingFixedSources) {
    GUIWidgetPtr firing(new GUIWidget(-1));
    GUIWidgetPtr fixed(new GUIWidget(-1));
    GUIActionPtr first(new GUIAction(12, 1, nullptr, nullptr));
    GUIActionPtr second(new GUIAction(12, 2, nullptr, nullptr));
    GUIActionPtr third(new GUIAction(12, 3, nullptr, nullptr));
    // A source set beforehand survives firing: this member keeps fixed, while first and third,
    // which have none, receive firing.
    second->setSource(fixed);
    EXPECT_TRUE(first->chain(second));
    EXPECT_TRUE(first->chain(third));
    // Chaining appends at the tail, so third hangs off second although chain() was called on
    // first.
    EXPECT_EQ(second->next.get(), third.get());

    first->fire(firing, GUIWidget::EVENT_ACTIVATED, nullptr, 0);
    std::vector<GUIActionPtr> queue = takeQueue();
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0]->param, 1);
    EXPECT_EQ(queue[1]->param, 2);
    EXPECT_EQ(queue[2]->param, 3);
    EXPECT_EQ(queue[0]->getSource().get(), firing.get());
    EXPECT_EQ(queue[1]->getSource().get(), fixed.get());
    EXPECT_EQ(queue[2]->getSource().get(), firing.get());
    for (const GUIActionPtr& a : queue)
        EXPECT_EQ(a->event, GUIWidget::EVENT_ACTIVATED);
}

TEST_F(ActionFireTest, ChainRefusesWhatWouldLoop) {
    GUIActionPtr a(new GUIAction(12, 1, nullptr, nullptr));
    GUIActionPtr b(new GUIAction(12, 2, nullptr, nullptr));
    GUIActionPtr c(new GUIAction(12, 3, nullptr, nullptr));
    GUIActionPtr d(new GUIAction(12, 4, nullptr, nullptr));
    ASSERT_TRUE(a->chain(b));
    ASSERT_TRUE(d->chain(b));  // d -> b: shares b with a's chain

    EXPECT_FALSE(a->chain(a));  // itself
    EXPECT_FALSE(a->chain(b));  // already in the chain
    EXPECT_FALSE(b->chain(a));  // a's chain reaches b
    // d leads to b, and b is the tail of a's chain, so linking b to d would close the ring b -> d
    // -> b.
    EXPECT_FALSE(a->chain(d));  // d's chain reaches into a's
    EXPECT_FALSE(a->chain(nullptr));
    // The refused calls must leave no half-made link behind; c is appended to this same tail next.
    EXPECT_TRUE(b->next.isNull());

    ASSERT_TRUE(a->chain(c));
    a->fire(nullptr, GUIWidget::EVENT_FIRE, nullptr, 0);
    EXPECT_EQ(takeQueue().size(), 3u);
}

TEST_F(ActionFireTest, FinishRunsTheCallbackThenPlaysTheSound) {
    engine->setSoundManager(new gamelib::SoundManager());
    struct Case {
        int type;
        int slot;
        bool played;
    } cases[] = {
        {12, 4, true},      // no built-in effect of its own
        {65538, 0, true},   // a game type; slot 0 is a sound
        {66641, -1, false}, // no sound
        {GUIAction::ACTION_NONE, 17, true},
    };
    for (const Case& c : cases) {
        playedSounds().clear();
        calledWith().clear();
        // The type doubles as the param, so the value recorded by the callback identifies the row.
        GUIActionPtr action(new GUIAction(c.type, c.type, nullptr, recordCall));
        action->soundSlot = c.slot;
        action->soundPan = 40;
        engine->processAction(action);
        EXPECT_EQ(calledWith(), std::vector<int>{c.type});
        // A fatal assertion, because the lines below index playedSounds()[0], which must not
        // happen on an empty list.
        ASSERT_EQ(playedSounds().size(), c.played ? 1u : 0u) << c.type;
        if (c.played) {
            EXPECT_EQ(playedSounds()[0].slot, c.slot);
            EXPECT_FALSE(playedSounds()[0].loop);
            EXPECT_EQ(playedSounds()[0].pan, 40);
        }
    }
}

TEST_F(ActionFireTest, NoSoundManagerMeansNoSound) {
    GUIActionPtr action(new GUIAction(12, 0, nullptr, recordCall));
    // The slot names a sound, yet none is played because this test installs no sound manager; the
    // callback runs all the same.
    action->soundSlot = 2;
    engine->processAction(action);
    EXPECT_EQ(calledWith().size(), 1u);
    EXPECT_TRUE(playedSounds().empty());
}

TEST_F(ActionFireTest, ProcessingANullActionDoesNothing) {
    engine->processAction(nullptr);
    EXPECT_TRUE(calledWith().empty());
    EXPECT_TRUE(playedSounds().empty());
}

}  // namespace
}  // namespace enginetest
