// The mixer of the sound kit, driven block by block without an output device.
#include "SoundKit.h"
#include "TestSoundFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace soundkit;

namespace {

constexpr int RATE = 22050;
// Music channels come first, so they are 0 and 1, and the sounds take 2 to 4. The two counts
// differ so that a mix-up of the groups shows.
constexpr int MUSIC = 2;
constexpr int SOUNDS = 3;

// Works on a speaker without a device, so channels advance only inside mix() and by exactly the
// frames asked for. That lets the tests name the precise output frame where a sound ends, loops or
// resumes.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(RESULT_OK, speaker.openWithoutDevice(RATE, 16, true, MUSIC, SOUNDS)); }

    // A failed ASSERT here leaves only this helper; the calling test goes on with an unloaded
    // sound.
    void loadSound(Sound& sound, const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(RESULT_OK, sound.load(bytes.data(), bytes.size(), 1));
    }

    // Mixes frames and answers the interleaved stereo output.
    std::vector<int16_t> mix(int frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        speaker.mix(out.data(), frames);
        return out;
    }

    // from counts samples, not frames: in stereo output frame f begins at index 2 * f.
    static bool silent(const std::vector<int16_t>& out, size_t from = 0) {
        for (size_t i = from; i < out.size(); ++i)
            if (out[i] != 0) return false;
        return true;
    }

    Speaker speaker;
};

TEST_F(MixerTest, VolumePanAndMasterGiveTheExpectedSamples) {
    Sound sound;
    loadSound(sound, testsound::constantWav(16000, 4000, RATE));
    // left and right are the expected output for an input of 16000. Volume and master each scale
    // by value / 64, so 32 gives 8000. Pan 128 leaves both sides full, and moving away from it
    // lowers only the far side: pan 64 keeps the left at 16000 and gives 16000 * 64 / 128 = 8000
    // on the right. A volume of 200 counts as 64.
    struct Case {
        int master, volume, pan, left, right;
    };
    const Case cases[] = {
        {64, 64, 128, 16000, 16000}, {64, 32, 128, 8000, 8000}, {64, 64, 0, 16000, 0},
        {64, 64, 255, 0, 16000},     {32, 64, 128, 8000, 8000}, {64, 64, 64, 16000, 8000},
        {64, 0, 128, 0, 0},          {0, 64, 128, 0, 0},        {64, 200, 128, 16000, 16000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "master " << c.master << " volume " << c.volume << " pan " << c.pan);
        speaker.setSoundVolume(c.master);
        int n = speaker.playSound(sound, PLAY_ANY_CHANNEL);
        ASSERT_GE(n, MUSIC);
        Channel* ch = speaker.channel(n);
        ch->setVolume(c.volume);
        ch->setPan(c.pan);
        std::vector<int16_t> out = mix(50);
        EXPECT_NEAR(c.left, out[0], 1);
        EXPECT_NEAR(c.right, out[1], 1);
        // Indexes 98 and 99 are the two sides of frame 49, the last one mixed, so the level must
        // hold through the block.
        EXPECT_NEAR(c.left, out[98], 1);
        EXPECT_NEAR(c.right, out[99], 1);
        EXPECT_EQ(c.volume > 64 ? 64 : c.volume, ch->getVolume());
        // The product is formed before the division; 32 / 64 on its own would be 0 in integers.
        EXPECT_EQ((ch->getVolume() * c.master) / 64, ch->getEffectiveVolume());
        // Frees the channel for the next case. Nine cases share three sound channels, so without
        // this the fourth playSound would find none.
        ch->stop();
    }
}

TEST_F(MixerTest, StereoSampleKeepsItsSidesAndChannelsAddUp) {
    Sound stereo;
    std::vector<int16_t> frames;
    for (int i = 0; i < 1000; ++i) {
        frames.push_back(1000);
        frames.push_back(-2000);
    }
    loadSound(stereo, testsound::wav16(frames, 2, RATE));
    EXPECT_EQ(2, stereo.channels());
    EXPECT_EQ(1000u, stereo.frames());
    Sound mono;
    loadSound(mono, testsound::constantWav(300, 1000, RATE));
    ASSERT_GE(speaker.playSound(stereo, PLAY_ANY_CHANNEL), 0);
    ASSERT_GE(speaker.playSound(mono, PLAY_ANY_CHANNEL), 0);
    std::vector<int16_t> out = mix(10);
    // The mono sample goes to both sides at full level: 1000 + 300 on the left and -2000 + 300 on
    // the right.
    EXPECT_EQ(1300, out[0]);
    EXPECT_EQ(-1700, out[1]);
}

TEST_F(MixerTest, LoudChannelsAreClipped) {
    Sound sound;
    loadSound(sound, testsound::constantWav(30000, 1000, RATE));
    speaker.playSound(sound, PLAY_ANY_CHANNEL);
    speaker.playSound(sound, PLAY_ANY_CHANNEL);
    std::vector<int16_t> out = mix(4);
    // The sum is 60000. Cut to 16 bits without clipping it would wrap to -5536, a loud click.
    EXPECT_EQ(32767, out[0]);
}

TEST_F(MixerTest, OneShotSoundEndsAndFreesItsChannel) {
    Sound sound;
    loadSound(sound, testsound::constantWav(5000, 100, RATE));
    int n = speaker.playSound(sound, PLAY_ANY_CHANNEL);
    Channel* ch = speaker.channel(n);
    ASSERT_TRUE(ch->isPlaying());
    std::vector<int16_t> out = mix(150);
    // Frame 99 is the last of the 100 frames and must still be at full level; silence has to start
    // exactly at frame 100.
    EXPECT_EQ(5000, out[2 * 99]);
    EXPECT_TRUE(silent(out, 2 * 100));
    EXPECT_FALSE(ch->isPlaying());
    EXPECT_FALSE(ch->isPaused());
    // Getting the same number again shows that the channel was freed by running out, without a
    // stop().
    EXPECT_EQ(n, speaker.playSound(sound, PLAY_ANY_CHANNEL));
}

TEST_F(MixerTest, LoopFlagSetAfterStartLoopsUntilCleared) {
    Sound sound;
    loadSound(sound, testsound::constantWav(5000, 100, RATE));
    int n = speaker.playSound(sound, PLAY_ANY_CHANNEL);
    Channel* ch = speaker.channel(n);
    ch->setLoop(true);
    // 350 frames are three and a half passes over 100 frames, so the channel is left at frame 50.
    std::vector<int16_t> out = mix(350);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(5000, out[i]) << i;
    EXPECT_TRUE(ch->isPlaying());
    ch->setLoop(false);
    out = mix(100);
    EXPECT_EQ(5000, out[0]);
    // Clearing the flag lets the current pass finish: the 50 remaining frames are heard, then
    // silence.
    EXPECT_TRUE(silent(out, 2 * 50));
    EXPECT_FALSE(ch->isPlaying());
}

TEST_F(MixerTest, PauseUnpauseAndRestart) {
    // a ramp shows where the channel is
    std::vector<int16_t> ramp;
    // Each sample's value is its own frame number, so an output value tells the position directly.
    for (int i = 0; i < 2000; ++i) ramp.push_back(static_cast<int16_t>(i));
    Sound sound;
    loadSound(sound, testsound::wav16(ramp, 1, RATE));
    int n = speaker.playSound(sound, PLAY_ANY_CHANNEL);
    Channel* ch = speaker.channel(n);
    mix(100);
    ch->pause();
    EXPECT_FALSE(ch->isPlaying());
    EXPECT_TRUE(ch->isPaused());
    // Mixing while paused must neither sound nor advance, or the 100 expected after unpause()
    // would come out as 200.
    EXPECT_TRUE(silent(mix(100)));
    int other = speaker.playSound(sound, PLAY_ANY_CHANNEL);
    EXPECT_NE(n, other) << "a paused channel is not free";
    // Stopped because its samples would otherwise be added to the values checked below.
    speaker.channel(other)->stop();
    ch->unpause();
    std::vector<int16_t> out = mix(10);
    EXPECT_EQ(100, out[0]);
    ch->setPosition(0);
    out = mix(10);
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(1, out[2]);
    // With the 10 frames mixed since the rewind this makes 1103. 1103 * 1000 / 22050 is 50.02,
    // just past 50 ms; one frame less would be 49.98.
    mix(1093);
    EXPECT_EQ(50, ch->getPosition());  // frame 1103 at 22050 Hz
}

TEST_F(MixerTest, ChannelNumbersAndFreeChannels) {
    EXPECT_EQ(nullptr, speaker.channel(-1));
    // Valid numbers run from 0 to 4, so MUSIC + SOUNDS is the first one past the end.
    EXPECT_EQ(nullptr, speaker.channel(MUSIC + SOUNDS));
    ASSERT_NE(nullptr, speaker.channel(0));
    EXPECT_TRUE(speaker.channel(0)->isMusic());
    EXPECT_FALSE(speaker.channel(MUSIC)->isMusic());
    Sound sound;
    loadSound(sound, testsound::constantWav(1, 10000, RATE));
    // Free channels are handed out from the lowest number up, within the sound group only: the two
    // music channels are idle, yet the fourth request fails.
    for (int i = 0; i < SOUNDS; ++i) EXPECT_EQ(MUSIC + i, speaker.playSound(sound, PLAY_ANY_CHANNEL));
    EXPECT_EQ(NO_FREE_CHANNEL, speaker.playSound(sound, PLAY_ANY_CHANNEL));
    speaker.stopSounds();
    for (int i = 0; i < SOUNDS; ++i) EXPECT_FALSE(speaker.channel(MUSIC + i)->isPlaying());
    EXPECT_EQ(MUSIC, speaker.playSound(sound, PLAY_ANY_CHANNEL));
    Sound empty;
    EXPECT_LT(speaker.playSound(empty, PLAY_ANY_CHANNEL), 0);
}

TEST_F(MixerTest, PausedOutputDoesNotRestartStoppedChannels) {
    Sound sound;
    loadSound(sound, testsound::constantWav(700, 10000, RATE));
    int a = speaker.playSound(sound, PLAY_ANY_CHANNEL);
    int b = speaker.playSound(sound, PLAY_ANY_CHANNEL);
    // One channel is paused by itself and the other stopped before the whole output is paused.
    // resume() must undo only the output's pause and leave both channels as they were.
    speaker.channel(a)->pause();
    speaker.channel(b)->stop();
    speaker.pause();
    EXPECT_TRUE(speaker.isOutputPaused());
    speaker.resume();
    EXPECT_FALSE(speaker.isOutputPaused());
    EXPECT_TRUE(speaker.channel(a)->isPaused());
    EXPECT_FALSE(speaker.channel(b)->isPlaying());
    EXPECT_TRUE(silent(mix(20)));
}

TEST_F(MixerTest, LowerRateSampleIsStretched) {
    Sound sound;
    // At half the output rate each source frame lasts two output frames, so 100 frames fill 200.
    loadSound(sound, testsound::constantWav(4000, 100, RATE / 2));
    EXPECT_EQ(RATE / 2, sound.frequency());
    int n = speaker.playSound(sound, PLAY_ANY_CHANNEL);
    std::vector<int16_t> out = mix(250);
    EXPECT_EQ(4000, out[2 * 150]);
    // Output frame 199 falls halfway past the last source frame, which has no successor to blend
    // with; it must hold 4000 and not fade towards zero.
    EXPECT_EQ(4000, out[2 * 199]);
    EXPECT_TRUE(silent(out, 2 * 200));
    EXPECT_FALSE(speaker.channel(n)->isPlaying());
}

// Between two full-scale samples of opposite sign the stretched output
// lies on the line from one to the other, in mono and in stereo.
TEST_F(MixerTest, StretchedFullScaleStepsAreInterpolatedWithoutWrapping) {
    // The steps span 65535, more than a signed 16-bit value can hold, so a difference kept in 16
    // bits would wrap. Both directions are tried because the sign of the difference changes.
    struct Case {
        int channels;
        int16_t from, to;
    };
    const Case cases[] = {{1, -32768, 32767}, {1, 32767, -32768}, {2, -32768, 32767}, {2, 32767, -32768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.from << " to " << c.to);
        std::vector<int16_t> samples;
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < c.channels; ++k) samples.push_back(i % 2 == 0 ? c.from : c.to);
        Sound sound;
        // three quarters of the output rate: the second output frame lies
        // three quarters of the way from the first sample to the second
        loadSound(sound, testsound::wav16(samples, c.channels, RATE * 3 / 4));
        speaker.playSound(sound, PLAY_ANY_CHANNEL);
        std::vector<int16_t> out = mix(2);
        // Rising, this is -32768 + 49151 = 16383; falling, it is 32767 - 49151 = -16384. The
        // tolerance of 16 covers rounding, including that of the rate itself, since 16537.5 Hz is
        // cut to 16537.
        int expected = c.from + (c.to - c.from) * 3 / 4;
        EXPECT_NEAR(expected, out[2], 16);
        EXPECT_NEAR(expected, out[3], 16);
        // Otherwise this case's sound would be added to the output of the next one.
        speaker.stopSounds();
    }
}

TEST_F(MixerTest, EightBitPcmIsCentredOnZero) {
    Sound sound;
    loadSound(sound, testsound::wav8(std::vector<uint8_t>(100, 200), 1, RATE));
    speaker.playSound(sound, PLAY_ANY_CHANNEL);
    std::vector<int16_t> out = mix(4);
    // 8-bit WAV samples are unsigned with 128 as silence, so 200 becomes 72 * 256 = 18432.
    EXPECT_NEAR((200 - 128) << 8, out[0], 2);
    Sound stereo;
    std::vector<uint8_t> frames;
    for (int i = 0; i < 50; ++i) {
        frames.push_back(0);
        frames.push_back(128);
    }
    // Frees the output of the first sound, which would otherwise be added to the stereo values
    // below.
    speaker.stopSounds();
    loadSound(stereo, testsound::wav8(frames, 2, RATE));
    speaker.playSound(stereo, PLAY_ANY_CHANNEL);
    out = mix(4);
    EXPECT_NEAR(-32768, out[0], 2);
    EXPECT_EQ(0, out[1]);
}

TEST(MixerMono, MonoOutputMixesBothSidesAndIgnoresPan) {
    Speaker speaker;
    ASSERT_EQ(RESULT_OK, speaker.openWithoutDevice(RATE, 16, false, 1, 1));
    EXPECT_EQ(1, speaker.outputChannels());
    Sound sound;
    std::vector<int16_t> frames = {1000, 3000, 1000, 3000};
    std::vector<uint8_t> bytes = testsound::wav16(frames, 2, RATE);
    ASSERT_EQ(RESULT_OK, sound.load(bytes.data(), bytes.size(), 1));
    int n = speaker.playSound(sound, PLAY_ANY_CHANNEL);
    speaker.channel(n)->setPan(0);
    // Mono output takes one sample per frame, so two frames fill this array.
    int16_t out[2] = {0, 0};
    speaker.mix(out, 2);
    // (1000 + 3000) / 2 = 2000. Pan 0 would silence the right side on stereo output, but here it
    // must change nothing.
    EXPECT_EQ(2000, out[0]);
    EXPECT_EQ(2000, out[1]);
}

TEST(SpeakerOpen, RejectsBadSettingsAndSecondOpen) {
    Speaker speaker;
    EXPECT_EQ(RESULT_BAD_ARGUMENT, speaker.openWithoutDevice(-1, 16, true, 1, 1));
    EXPECT_EQ(RESULT_BAD_ARGUMENT, speaker.openWithoutDevice(RATE, 12, true, 1, 1));
    EXPECT_EQ(RESULT_BAD_ARGUMENT, speaker.openWithoutDevice(RATE, 16, true, 0, 0));
    EXPECT_FALSE(speaker.isOpen());
    EXPECT_EQ(nullptr, speaker.channel(0));
    // The refused calls above must leave the speaker able to open; only a successful open blocks
    // another one.
    ASSERT_EQ(RESULT_OK, speaker.openWithoutDevice(RATE, 16, true, 1, 1));
    EXPECT_EQ(RESULT_ALREADY_OPEN, speaker.openWithoutDevice(RATE, 16, true, 1, 1));
    speaker.close();
    EXPECT_FALSE(speaker.isOpen());
    Sound sound;
    std::vector<uint8_t> bytes = testsound::constantWav(1, 10, RATE);
    ASSERT_EQ(RESULT_OK, sound.load(bytes.data(), bytes.size(), 1));
    EXPECT_LT(speaker.playSound(sound, PLAY_ANY_CHANNEL), 0);
    // A closed speaker gives an error of its own, so a caller can tell it from one whose channels
    // are all busy.
    EXPECT_NE(NO_FREE_CHANNEL, speaker.playSound(sound, PLAY_ANY_CHANNEL));
}

TEST(SpeakerVolumes, MasterVolumesAreClamped) {
    Speaker speaker;
    ASSERT_EQ(RESULT_OK, speaker.openWithoutDevice(RATE, 16, true, 1, 1));
    EXPECT_EQ(64, speaker.getMusicVolume());
    // Master volumes are held within 0 to 64 and pan within 0 to 255: out-of-range values move to
    // the nearest limit and are not refused.
    speaker.setMusicVolume(100);
    speaker.setSoundVolume(-5);
    EXPECT_EQ(64, speaker.getMusicVolume());
    EXPECT_EQ(0, speaker.getSoundVolume());
    speaker.setSoundVolume(17);
    EXPECT_EQ(17, speaker.getSoundVolume());
    speaker.channel(1)->setPan(300);
    EXPECT_EQ(255, speaker.channel(1)->getPan());
    speaker.channel(1)->setPan(-4);
    EXPECT_EQ(0, speaker.channel(1)->getPan());
}

TEST(SoundDrop, SoundFreedWhilePlayingKeepsTheMixerSafe) {
    Speaker speaker;
    ASSERT_EQ(RESULT_OK, speaker.openWithoutDevice(RATE, 16, true, 1, 1));
    int n;
    {
        // Both the sound and the bytes it was loaded from are gone before the first mix, so the
        // playing channel itself has to keep the samples alive.
        Sound sound;
        std::vector<uint8_t> bytes = testsound::constantWav(900, 200, RATE);
        ASSERT_EQ(RESULT_OK, sound.load(bytes.data(), bytes.size(), 1));
        n = speaker.playSound(sound, PLAY_ANY_CHANNEL);
    }
    int16_t out[20];
    speaker.mix(out, 10);
    EXPECT_EQ(900, out[0]);
    // Only 10 of the 200 frames were mixed; losing the Sound object must not end the playback.
    EXPECT_TRUE(speaker.channel(n)->isPlaying());
}

} // namespace
