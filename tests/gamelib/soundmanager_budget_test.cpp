// Sound manager: the 512000-byte budget and the eviction of idle sounds.
#include "SoundManagerFixture.h"

using namespace soundtest;

namespace {

// Slots 0..3 of 200044, 150044, 100044 and 150044 bytes, a looping
// candidate that stays playing (slot 4), and one larger than the budget.
class SoundManagerBudget : public SoundManagerTest {
protected:
    // The members must exist before start, which looks up their names and sizes. Slots follow the
    // list order, so e is slot 4 and huge is slot 5. The last argument turns the budget on.
    void SetUp() override {
        SoundManagerTest::SetUp();
        folder.member("snd/a.wav", wavOfSize(200044));
        folder.member("snd/b.wav", wavOfSize(150044));
        folder.member("snd/c.wav", wavOfSize(100044));
        folder.member("snd/d.wav", wavOfSize(150044));
        folder.member("snd/e.wav", wavOfSize(200044));
        folder.member("snd/huge.wav", wavOfSize(600044));
        start({{"snd/a", 1, 0}, {"snd/b", 1, 0}, {"snd/c", 1, 0}, {"snd/d", 1, 0}, {"snd/e", 1, 0}, {"snd/huge", 1, 0}},
              true);
    }

    // Loads the slots without playing them, then gives them start times.
    void loadIdle(const std::vector<int>& slots, const std::vector<long long>& starts) {
        // A failed ASSERT leaves only this helper, not the calling test. The start time is set
        // after loading, so the eviction order depends on the numbers given here.
        for (size_t i = 0; i < slots.size(); ++i) {
            ASSERT_TRUE(manager->loadSound(slots[i])) << slots[i];
            manager->infos->get(slots[i])->lastStart = starts[i];
        }
    }

    std::vector<int> loadedSlots() {
        std::vector<int> out;
        for (int i = 0; i < manager->players->length; ++i)
            if (loaded(i)) out.push_back(i);
        return out;
    }
};

TEST_F(SoundManagerBudget, OldestIdleSoundIsDroppedForANewOne) {
    // Adding 150044 would make 600176, which is over 512000. Slot 1 has the oldest start, and
    // dropping its 150044 bytes leaves 300088, so the new sound fits with a total of 450132.
    loadIdle({0, 1, 2}, {3000, 1000, 2000});   // 450132 bytes
    EXPECT_EQ(450132, manager->getLoadedSize());
    ASSERT_FALSE(manager->play(3, false, 0).isNull());   // needs 150044
    EXPECT_EQ((std::vector<int>{0, 2, 3}), loadedSlots());
    EXPECT_LE(manager->getLoadedSize(), SoundManager::BUDGET_BYTES);
}

// bytes is the amount asked for and freed is the full size of the sounds dropped, so freed can be
// larger, or smaller when the sounds run out.
struct EvictCase {
    const char* name;
    std::vector<int> slots;
    std::vector<long long> starts;
    int bytes;
    int freed;
    std::vector<int> left;
};

// Lets the test framework print a failing case by its name instead of its raw bytes.
void PrintTo(const EvictCase& c, std::ostream* os) { *os << c.name; }

class EvictOrder : public SoundManagerBudget, public ::testing::WithParamInterface<EvictCase> {};

TEST_P(EvictOrder, VictimsInOrder) {
    const EvictCase& c = GetParam();
    loadIdle(c.slots, c.starts);
    EXPECT_EQ(c.freed, manager->evict(c.bytes));
    EXPECT_EQ(c.left, loadedSlots());
}

// Victims go by oldest start, then larger size, then lower slot. Asking for 300000 takes slot 0
// (200044), which is too little, then slot 1, for 350088 in all. Slot 3 is loaded before slot 1 in
// the third case to show that load order does not decide.
INSTANTIATE_TEST_SUITE_P(
    Cases, EvictOrder,
    ::testing::Values(
        EvictCase{"never_started_first", {0, 1, 2}, {500, 0, 200}, 1, 150044, {0, 2}},
        EvictCase{"equal_start_larger_first", {1, 0, 2}, {700, 700, 700}, 1, 200044, {1, 2}},
        EvictCase{"equal_start_and_size_lower_slot_first", {3, 1}, {40, 40}, 1, 150044, {3}},
        EvictCase{"several_victims_until_enough", {0, 1, 2}, {1, 2, 3}, 300000, 350088, {2}},
        EvictCase{"exactly_one_victim", {0, 1}, {1, 2}, 200044, 200044, {1}},
        EvictCase{"everything_is_not_enough", {1, 2}, {1, 2}, 900000, 250088, {}},
        EvictCase{"nothing_loaded", {}, {}, 1000, 0, {}}),
    [](const ::testing::TestParamInfo<EvictCase>& info) { return std::string(info.param.name); });

// Two playing sounds hold 400088 bytes. Another 150044 would make 550132 and is refused, while
// 100044 makes 500132 and fits. After the stop all three are idle and can be dropped.
TEST_F(SoundManagerBudget, PlayingSoundsAreNeverDropped) {
    ASSERT_FALSE(manager->play(0, true, 0).isNull());   // 200044
    ASSERT_FALSE(manager->play(4, true, 0).isNull());   // 200044
    EXPECT_TRUE(manager->play(1, false, 0).isNull());   // 150044 does not fit
    EXPECT_EQ((std::vector<int>{0, 4}), loadedSlots());
    EXPECT_TRUE(manager->isPlaying(0));
    EXPECT_TRUE(manager->isPlaying(4));
    EXPECT_FALSE(manager->play(2, false, 0).isNull());   // 100044 still fits
    manager->stop(-1, false);
    EXPECT_FALSE(manager->play(1, false, 0).isNull());   // the idle ones make room now
}

TEST_F(SoundManagerBudget, SoundLargerThanTheBudgetIsNotPlayed) {
    loadIdle({0, 2}, {1, 2});
    EXPECT_TRUE(manager->play(5, false, 0).isNull());
    EXPECT_FALSE(loaded(5));
    EXPECT_EQ((std::vector<int>{}), loadedSlots()) << "the idle sounds were given up trying";
}

// The five slots need 800220 bytes together, so some must be dropped along the way. Stopping after
// each play leaves the loaded sounds idle, so the next play can evict them.
TEST_F(SoundManagerBudget, LoadedSoundsStayWithinTheBudget) {
    const int order[] = {0, 1, 2, 3, 4, 0, 2, 1, 3, 4, 4, 0};
    for (int slot : order) {
        ZPlayerPtr p = manager->play(slot, false, 0);
        ASSERT_FALSE(p.isNull()) << slot;
        manager->stop(-1, false);
        EXPECT_LE(manager->getLoadedSize(), SoundManager::BUDGET_BYTES);
    }
}

} // namespace
