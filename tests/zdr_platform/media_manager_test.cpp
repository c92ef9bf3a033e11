// The sound system's set-up, master volumes, output pause and the output
// that reaches the audio device.
#include "MediaTestSupport.h"

#include <atomic>

using namespace mediatest;
using zdr::lang::ZStringPtr;

namespace {

class ManagerTest : public SoundFixture {};

TEST_F(ManagerTest, SetUpFromTheSoundProperties) {
    EXPECT_EQ(16, ZManager::musicChannels);
    EXPECT_EQ(32, ZManager::soundChannels);
    ASSERT_NE(nullptr, ZManager::speaker);
    EXPECT_EQ(44100, ZManager::speaker->frequency());
    EXPECT_EQ(2, ZManager::speaker->outputChannels());
    ASSERT_FALSE(ZManager::playingChannels.isNull());
    // The table has one slot for each channel: 16 for music followed by 32 for sounds.
    EXPECT_EQ(48, ZManager::playingChannels->length);
    EXPECT_EQ(32, ZManager::getSoundVolume());
    EXPECT_EQ(32, ZManager::getMusicVolume());
    soundkit::Speaker* speaker = ZManager::speaker;
    ZManager::initSound();   // once only
    EXPECT_EQ(speaker, ZManager::speaker);
}

TEST_F(ManagerTest, MasterVolumes) {
    struct Case {
        int level, kept;
    };
    // Levels are held within 0 to 64, so 80 is kept as 64 and -3 as 0.
    for (Case c : {Case{0, 0}, Case{17, 17}, Case{64, 64}, Case{80, 64}, Case{-3, 0}}) {
        ZManager::setSoundVolume(c.level);
        ZManager::setMusicVolume(c.level);
        EXPECT_EQ(c.kept, ZManager::getSoundVolume()) << c.level;
        EXPECT_EQ(c.kept, ZManager::getMusicVolume()) << c.level;
    }
    // The music level is still 0 from the last case above, which shows that the two levels are
    // separate and that both reach the speaker.
    ZManager::setSoundVolume(10);
    EXPECT_EQ(10, ZManager::speaker->getSoundVolume());
    EXPECT_EQ(0, ZManager::speaker->getMusicVolume());
}

TEST_F(ManagerTest, StopAllStopsEveryChannel) {
    ZPlayerPtr wav = wavPlayer(toneWav(3000));
    ZPlayerPtr mod = modPlayer(testsound::tinyMod());
    wav->start();
    mod->start();
    ZManager::stopAll();
    EXPECT_FALSE(wav->isPlaying());
    EXPECT_FALSE(mod->isPlaying());
    // Being stopped from outside leaves the player in the same state as its own stop would, ready
    // to start again.
    EXPECT_EQ(ZPlayer::PREFETCHED, wav->getState());
}

TEST_F(ManagerTest, StopInstancesLeavesOtherSoundsAndKinds) {
    ZPlayerPtr a = wavPlayer(toneWav(3000));
    // The bytes are the same as for the first player, but this one loads its own source. Instances
    // are matched by shared source and not by equal content, so it must play on.
    ZPlayerPtr b = wavPlayer(toneWav(3000));
    ZPlayerPtr m = modPlayer(testsound::tinyMod());
    a->start();
    b->start();
    m->start();
    ZManager::stopInstances(a);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    EXPECT_TRUE(m->isPlaying());
    ZManager::stopInstances(ZPlayerPtr());
    // An unstarted player has a null source. Stopping its instances must not be taken as a match
    // for anything that plays.
    ZPlayerPtr fresh = wavPlayer(toneWav(10));   // no source yet
    ZManager::stopInstances(fresh);
    EXPECT_TRUE(b->isPlaying());
}

TEST_F(ManagerTest, PausedOutputKeepsStoppedPlayersStopped) {
    ZPlayerPtr stopped = wavPlayer(toneWav(3000));
    ZPlayerPtr playing = wavPlayer(toneWav(3000));
    stopped->start();
    playing->start();
    // This channel is already paused on its own before the whole output is paused, so resuming the
    // output must leave that pause in place.
    stopped->stop();
    ZManager::pauseOutput();
    EXPECT_TRUE(ZManager::speaker->isOutputPaused());
    ZManager::resumeOutput();
    EXPECT_FALSE(ZManager::speaker->isOutputPaused());
    EXPECT_EQ(ZPlayer::PREFETCHED, stopped->getState());
    EXPECT_TRUE(ZManager::speaker->channel(stopped->channel)->isPaused());
    EXPECT_TRUE(playing->isPlaying());
}

TEST_F(ManagerTest, PlayedSoundReachesTheOutputAndStoppedOneDoesNot) {
    // static: the mixer thread may still call the hook after a failed assertion
    static std::atomic<int> blocks{0}, loud{0};
    blocks = 0;
    loud = 0;
    // The hook runs on the mixer thread, which is why the counters are atomic. It captures
    // nothing, since the counters are static.
    ZManager::speaker->setCaptureHook([](const int16_t* samples, int frames, int channels) {
        int peak = 0;
        // The sample is widened to int before abs, so that -32768 has a positive counterpart.
        for (int i = 0; i < frames * channels; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        ++blocks;
        if (peak > 1000) ++loud;
    });
    // Waits for n more blocks counted from now, so earlier blocks do not satisfy it.
    auto waitBlocks = [&](int n) {
        int target = blocks + n;
        return eventually([&] { return blocks >= target; });
    };
    ZPlayerPtr player = wavPlayer(toneWav(3000, 20000));
    // The silent stretch is measured first, to show that loud blocks come from the player and not
    // from the idle mixer.
    ASSERT_TRUE(waitBlocks(2));
    EXPECT_EQ(0, loud.load());
    player->start();
    ASSERT_TRUE(waitBlocks(3));
    EXPECT_GT(loud.load(), 0);
    player->stop();
    // A block that was being mixed when stop was called may still be loud, so one block passes
    // before the count is taken.
    ASSERT_TRUE(waitBlocks(1));
    int after = loud;
    ASSERT_TRUE(waitBlocks(3));
    EXPECT_EQ(after, loud.load());
    ZManager::speaker->setCaptureHook(nullptr);
}

// Uses no fixture, because it needs a set-up that fails; it starts and shuts down the sound system
// itself.
TEST(ManagerWithoutDevice, SoundStaysOffAndIsTriedAgainLater) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // The text is copied because setenv below may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "dummy";
    // Set-up is skipped while the system is running, so it has to be shut down before the missing
    // driver can have an effect.
    ZManager::shutDown();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    soundkit::Speaker::forgetMissingDevice();
    ZManager::initSound();
    EXPECT_FALSE(ZManager::started);
    EXPECT_EQ(nullptr, ZManager::speaker);
    ZPlayerPtr player = wavPlayer(toneWav(100));
    ASSERT_FALSE(player.isNull());
    // A start without a device reports null but still loads the sound, hence the prefetched state
    // that follows.
    EXPECT_TRUE(player->start().isNull());
    EXPECT_EQ(ZPlayer::PREFETCHED, player->getState());
    EXPECT_FALSE(player->isPlaying());
    // The level is kept by the manager itself, so it can be set and read without a speaker.
    ZManager::setSoundVolume(50);
    EXPECT_EQ(50, ZManager::getSoundVolume());
    // These calls must all return quietly while the speaker is null.
    ZManager::stopAll();
    ZManager::pauseOutput();
    ZManager::resumeOutput();

    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    soundkit::Speaker::forgetMissingDevice();
    // This works because initSound was called after the shutdown. A start straight after shutDown
    // stays silent, as the player tests show.
    EXPECT_FALSE(player->start().isNull());   // the set-up runs again at this use
    EXPECT_TRUE(ZManager::started);
    ZManager::shutDown();
}

} // namespace
