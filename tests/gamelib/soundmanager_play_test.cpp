// Sound manager: slots from resource names, play, loop and stop by slot,
// kind and group, the enabled switch and the two volumes.
#include "SoundManagerFixture.h"

#include "ZPlayer.h"

using namespace soundtest;
using zdr::lang::ZExceptionBase;
using zdr::microedition::media::ZPlayer;

namespace {

class SoundManagerPlay : public SoundManagerTest {
protected:
    // These members cover the special cases: both exists as .wav and .mod, broken has data that
    // does not decode, and the slot list also names missing, which has no member.
    void SetUp() override {
        SoundManagerTest::SetUp();
        folder.member("snd/click.wav", wavOfSize(20044));
        folder.member("snd/long.wav", wavOfSize(200044));
        folder.member("snd/tune.mod", text(testsound::tinyMod()));
        folder.member("snd/both.wav", wavOfSize(1044));
        folder.member("snd/both.mod", text(testsound::tinyMod()));
        folder.member("snd/broken.wav", std::string(500, 'x'));
    }
    // An entry is a resource name without its extension, then kind, then group. Its position is
    // the slot number used in the tests.
    const std::vector<Slot> slots = {{"snd/click", 1, 0},  {"snd/long", 1, 1},   {"snd/tune", 0, 2},
                                     {"snd/both", 1, 1},   {"snd/missing", 1, 0}, {"snd/broken", 1, 0}};
};

// Init resolves names and sizes without loading. snd/both takes the .wav although a .mod exists,
// and the missing name keeps its slot with a null file name and size 0, so later slot numbers do
// not shift.
TEST_F(SoundManagerPlay, InitFindsFilesAndSizes) {
    start(slots, true);
    EXPECT_TRUE(manager->enabled);
    EXPECT_TRUE(manager->budgetOn);
    EXPECT_EQ(512000, manager->budgetBytes);
    ASSERT_EQ(6, manager->infos->length);
    struct Expect {
        const char* file;
        int size;
    };
    const Expect expected[] = {{"snd/click.wav", 20044}, {"snd/long.wav", 200044},
                               {"snd/tune.mod", static_cast<int>(testsound::tinyMod().size())},
                               {"snd/both.wav", 1044},   {nullptr, 0},
                               {"snd/broken.wav", 500}};
    for (int i = 0; i < 6; ++i) {
        gamelib::PlayerInfoPtr info = manager->infos->get(i);
        EXPECT_EQ(slots[static_cast<size_t>(i)].kind, info->kind);
        EXPECT_EQ(slots[static_cast<size_t>(i)].group, info->group);
        // The table's nullptr stands for a null file name, which utf8 is expected to show as
        // "<null>".
        EXPECT_EQ(expected[i].file ? expected[i].file : "<null>", quiztest::utf8(info->fileName)) << i;
        EXPECT_EQ(expected[i].size, info->size) << i;
        EXPECT_EQ(0, info->lastStart);
        EXPECT_FALSE(loaded(i)) << "loaded on demand only";
    }
    EXPECT_EQ(0, manager->getLoadedSize());
}

// With the budget off, init itself loads the slots. Slot 4 has no file and stays empty, but slot 5
// keeps its player although prefetching failed.
TEST_F(SoundManagerPlay, WithoutBudgetEverySoundLoadsAtInit) {
    start(slots, false);
    EXPECT_FALSE(manager->budgetOn);
    for (int i : {0, 1, 2, 3, 5}) EXPECT_TRUE(loaded(i)) << i;
    EXPECT_FALSE(loaded(4));
    EXPECT_EQ(ZPlayer::PREFETCHED, manager->players->get(0)->getState());
    EXPECT_EQ(ZPlayer::UNREALIZED, manager->players->get(5)->getState());   // its prefetch failed
    // The undecodable sound still counts with its 500 bytes.
    EXPECT_EQ(20044 + 200044 + static_cast<int>(testsound::tinyMod().size()) + 1044 + 500,
              manager->getLoadedSize());
}

TEST_F(SoundManagerPlay, PlayBySlot) {
    start(slots, true);
    ZPlayerPtr click = manager->play(0, false, -40);
    ASSERT_FALSE(click.isNull());
    EXPECT_TRUE(loaded(0));
    EXPECT_TRUE(manager->isPlaying(0));
    EXPECT_EQ(-40, click->getPan());
    // A loop count of 1 is a single pass and -1 repeats without end; the channel's loop flag has
    // to agree with it.
    EXPECT_EQ(1, click->loopCount);
    EXPECT_GT(manager->infos->get(0)->lastStart, 0);
    EXPECT_FALSE(ZManager::speaker->channel(click->channel)->getLoop());

    ZPlayerPtr tune = manager->play(2, true, 0);
    ASSERT_FALSE(tune.isNull());
    // The tune must land on one of the channels below musicChannels.
    EXPECT_LT(tune->channel, ZManager::musicChannels);
    EXPECT_EQ(-1, tune->loopCount);
    EXPECT_TRUE(ZManager::speaker->channel(tune->channel)->getLoop());

    ZPlayerPtr once = manager->playOnce(1, 127);
    ASSERT_FALSE(once.isNull());
    EXPECT_EQ(127, once->getPan());
}

// Play, isPlaying and stop must be harmless before init, when there are no slot arrays. Afterwards
// -1 and 6 lie just outside the six slots.
TEST_F(SoundManagerPlay, SlotsThatGiveNothing) {
    EXPECT_TRUE(manager->play(0, false, 0).isNull());   // before init
    EXPECT_FALSE(manager->isPlaying(0));
    manager->stop(-1, false);
    start(slots, true);
    for (int index : {-1, 6, 100}) {
        EXPECT_TRUE(manager->play(index, false, 0).isNull()) << index;
        EXPECT_FALSE(manager->isPlaying(index)) << index;
    }
    // The second attempt shows that a failed load leaves nothing behind that a later play would
    // return.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_TRUE(manager->play(4, false, 0).isNull());   // missing file
        EXPECT_TRUE(manager->play(5, false, 0).isNull());   // undecodable data
    }
    EXPECT_FALSE(manager->isPlaying(4));
}

TEST_F(SoundManagerPlay, DisabledPlaysNothingButStillStops) {
    start(slots, true);
    ZPlayerPtr playing = manager->play(1, true, 0);
    ASSERT_FALSE(playing.isNull());
    manager->enabled = false;
    EXPECT_TRUE(manager->play(0, false, 0).isNull());
    // The switch is tested before loading, so a disabled play does not use up budget either.
    EXPECT_FALSE(loaded(0));
    manager->stop(-1, false);
    EXPECT_FALSE(manager->isPlaying(1));
    manager->enabled = true;
    EXPECT_FALSE(manager->play(0, false, 0).isNull());
}

// Playing a slot that is still playing gives a second player and leaves the first running.
// Stopping by kind therefore has to reach the copy as well as the slot's own player.
TEST_F(SoundManagerPlay, SecondPlayStartsACopyAndStopByKindStopsBoth) {
    start(slots, true);
    ZPlayerPtr first = manager->play(1, false, 0);
    ZPlayerPtr second = manager->play(1, false, 0);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    ZPlayerPtr tune = manager->play(2, true, 0);
    manager->stop(1, false);   // kind 1: the sound effects
    EXPECT_FALSE(first->isPlaying());
    EXPECT_FALSE(second->isPlaying());
    EXPECT_TRUE(tune->isPlaying());
    manager->stop(0, false);
    EXPECT_FALSE(tune->isPlaying());
}

// The second argument of stop chooses how the first is read: true means a group, false a kind.
// With -1 and false, everything stops.
TEST_F(SoundManagerPlay, StopByGroup) {
    start(slots, true);
    ZPlayerPtr click = manager->play(0, true, 0);   // group 0
    ZPlayerPtr loud = manager->play(1, true, 0);    // group 1
    ZPlayerPtr both = manager->play(3, true, 0);    // group 1
    ZPlayerPtr tune = manager->play(2, true, 0);    // group 2
    manager->stop(1, true);
    EXPECT_TRUE(click->isPlaying());
    EXPECT_FALSE(loud->isPlaying());
    EXPECT_FALSE(both->isPlaying());
    EXPECT_TRUE(tune->isPlaying());
    manager->stop(-1, false);
    EXPECT_FALSE(click->isPlaying());
    EXPECT_FALSE(tune->isPlaying());
    // a stopped slot plays again
    EXPECT_FALSE(manager->play(0, false, 0).isNull());
}

TEST_F(SoundManagerPlay, Volumes) {
    struct Case {
        int level, kept;
    };
    // Levels are clamped to 0..64, so 80 is kept as 64 and -3 as 0. The fields and the sound
    // system must both hold the clamped value.
    for (Case c : {Case{80, 64}, Case{-3, 0}, Case{40, 40}, Case{64, 64}, Case{0, 0}}) {
        manager->setSoundVolume(c.level);
        manager->setMusicVolume(c.level);
        EXPECT_EQ(c.kept, manager->soundVolume) << c.level;
        EXPECT_EQ(c.kept, manager->musicVolume) << c.level;
        EXPECT_EQ(c.kept, manager->getSoundVolume()) << c.level;
        EXPECT_EQ(c.kept, manager->getMusicVolume()) << c.level;
    }
    // The last case left 0 in the manager's field, so a 12 set past the manager shows that getter
    // and field can differ.
    ZManager::setSoundVolume(12);   // the getters read the sound system
    EXPECT_EQ(12, manager->getSoundVolume());
    EXPECT_EQ(0, manager->soundVolume);
}

// The kinds list has five entries against six names. Init must check the lengths before it drops
// anything, so the same infos array is still in place and slot 0 still plays.
TEST_F(SoundManagerPlay, InitWithMismatchedListsKeepsTheOldSlots) {
    start(slots, true);
    gamelib::PlayerInfoArrayPtr before = manager->infos;
    std::vector<Slot> fewer(slots.begin(), slots.end() - 1);
    EXPECT_ZTHROW(manager->init(namesOf(slots), kindsOf(fewer), groupsOf(slots), 3, true),
                  ZExceptionBase::IllegalArgumentException);
    EXPECT_EQ(before.get(), manager->infos.get());
    EXPECT_FALSE(manager->play(0, false, 0).isNull());
}

TEST_F(SoundManagerPlay, ReinitStopsAndDropsTheOldSlots) {
    start(slots, true);
    // Holding the player here lets the test see its state after init has replaced the arrays.
    ZPlayerPtr playing = manager->play(1, true, 0);
    manager->init(namesOf({{"snd/click", 1, 0}}), kindsOf({{"", 1, 0}}), groupsOf({{"", 1, 0}}), 1, true);
    EXPECT_FALSE(playing->isPlaying());
    EXPECT_EQ(1, manager->infos->length);
    EXPECT_EQ(1, manager->players->length);
}

// Release stops and closes the players, even those still held by a caller, and then clears both
// arrays, so a later play finds no slots.
TEST_F(SoundManagerPlay, ReleaseStopsClosesAndDrops) {
    start(slots, true);
    ZPlayerPtr tune = manager->play(2, true, 0);
    ZPlayerPtr click = manager->play(0, true, 0);
    manager->release();
    EXPECT_TRUE(manager->infos.isNull());
    EXPECT_TRUE(manager->players.isNull());
    EXPECT_FALSE(tune->isPlaying());
    EXPECT_EQ(ZPlayer::CLOSED, tune->getState());
    EXPECT_EQ(ZPlayer::CLOSED, click->getState());
    EXPECT_TRUE(manager->play(0, false, 0).isNull());
    // A second release, with nothing left to close, must also work.
    manager->release();
}

// A manager starts disabled and without arrays, so the loaded size must cope with null arrays and
// createPlayer with a null name.
TEST(SoundManagerAlone, NewManagerHasNoSlots) {
    SoundManagerPtr manager = new SoundManager();
    EXPECT_FALSE(manager->enabled);
    EXPECT_TRUE(manager->infos.isNull());
    EXPECT_TRUE(manager->players.isNull());
    EXPECT_EQ(0, manager->getLoadedSize());
    EXPECT_TRUE(manager->createPlayer(zdr::lang::ZStringPtr()).isNull());
}

} // namespace
