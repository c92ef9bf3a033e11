// The speaker on SDL's audio output (the dummy driver in tests), seen
// through the mixer's capture hook.
#include "SoundKit.h"
#include "TestSoundFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace soundkit;

namespace {

constexpr int RATE = 22050;

// Counts mixed blocks and, separately, those with an audible peak. The counters are atomic because
// blocks are mixed while the test thread reads them. The hook captures this, so a Capture must be
// declared before its speaker and so be destroyed after it.
struct Capture {
    std::atomic<int> blocks{0};
    std::atomic<int> loudBlocks{0};
    void attach(Speaker& speaker) {
        speaker.setCaptureHook([this](const int16_t* samples, int frames, int channels) {
            int loud = 0;
            for (int i = 0; i < frames * channels; ++i) loud = std::max(loud, std::abs(static_cast<int>(samples[i])));
            // Raised before loudBlocks, so a waiter can see the newest block before its loudness
            // is counted; tests therefore wait for more than one block before they expect a loud
            // one.
            ++blocks;
            if (loud > 1000) ++loudBlocks;
        });
    }
    // Waits until count more blocks were mixed (at most a few seconds).
    bool waitBlocks(int count) {
        // The target is relative to the count at the time of the call; 400 rounds of 10 ms limit
        // the wait to about 4 s.
        int target = blocks + count;
        for (int i = 0; i < 400 && blocks < target; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return blocks >= target;
    }
};

class OutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed open is remembered, so an earlier test without a device could make open() fail
        // here.
        Speaker::forgetMissingDevice();
    }
};

TEST_F(OutputTest, PlayedSoundReachesTheOutputAndStoppedOneDoesNot) {
    Capture capture;   // outlives the speaker that calls it
    Speaker speaker;
    ASSERT_EQ(RESULT_OK, speaker.open(RATE, 16, true, 1, 2));
    capture.attach(speaker);
    // Four seconds of sound, long enough that the silence after stop() is not simply the sound
    // running out.
    std::vector<uint8_t> bytes = testsound::constantWav(8000, RATE * 4, RATE);
    Sound sound;
    ASSERT_EQ(RESULT_OK, sound.load(bytes.data(), bytes.size(), 1));
    ASSERT_TRUE(capture.waitBlocks(2));
    EXPECT_EQ(0, capture.loudBlocks.load());
    int n = speaker.playSound(sound, PLAY_ANY_CHANNEL);
    ASSERT_GE(n, 1);
    ASSERT_TRUE(capture.waitBlocks(3));
    EXPECT_GT(capture.loudBlocks.load(), 0);
    speaker.channel(n)->stop();
    ASSERT_TRUE(capture.waitBlocks(1));   // a block may have been under way
    // Read only after the block under way has passed, so that a late loud one is not blamed on the
    // stopped channel.
    int loud = capture.loudBlocks;
    ASSERT_TRUE(capture.waitBlocks(3));
    EXPECT_EQ(loud, capture.loudBlocks.load());
    speaker.close();
    EXPECT_FALSE(speaker.isOpen());
}

TEST_F(OutputTest, EightBitOutputAndPausedOutput) {
    Capture capture;
    Speaker speaker;
    ASSERT_EQ(RESULT_OK, speaker.open(RATE, 8, false, 1, 1));
    capture.attach(speaker);
    ASSERT_TRUE(capture.waitBlocks(2));
    speaker.pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int blocks = capture.blocks;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // One extra block is allowed, as one may have been under way when the count was read.
    EXPECT_LE(capture.blocks.load(), blocks + 1);
    speaker.resume();
    EXPECT_TRUE(capture.waitBlocks(2));
}

TEST_F(OutputTest, MusicThroughTheOutput) {
    Capture capture;
    Speaker speaker;
    ASSERT_EQ(RESULT_OK, speaker.open(RATE, 16, true, 1, 1));
    capture.attach(speaker);
    std::vector<uint8_t> bytes = testsound::tinyMod();
    Music music;
    ASSERT_EQ(RESULT_OK, music.load(bytes.data(), bytes.size(), 1));
    ASSERT_EQ(0, speaker.playMusic(music, PLAY_ANY_CHANNEL));
    ASSERT_TRUE(capture.waitBlocks(4));
    EXPECT_GT(capture.loudBlocks.load(), 0);
    speaker.close();   // closes with a module player still playing
}

TEST(NoAudioDevice, OpenFailsQuicklyAndRepeatedly) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because the setenv below may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Speaker::forgetMissingDevice();
    Speaker speaker;
    EXPECT_EQ(RESULT_NO_DEVICE, speaker.open(RATE, 16, true, 1, 1));
    EXPECT_FALSE(speaker.isOpen());
    auto start = std::chrono::steady_clock::now();
    // A hundred failures within one second leave under 10 ms for each, so a repeated open must not
    // search for a device at length.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(RESULT_NO_DEVICE, speaker.open(RATE, 16, true, 1, 1));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    Sound sound;
    std::vector<uint8_t> bytes = testsound::constantWav(1, 10, RATE);
    ASSERT_EQ(RESULT_OK, sound.load(bytes.data(), bytes.size(), 1));
    EXPECT_LT(speaker.playSound(sound, PLAY_ANY_CHANNEL), 0);
    EXPECT_EQ(nullptr, speaker.channel(0));
    // On a speaker that never opened, these calls must simply return.
    speaker.pause();
    speaker.resume();
    speaker.close();
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    // Drops the remembered failure once the driver setting is restored, so that later opens try
    // the device again.
    Speaker::forgetMissingDevice();
}

} // namespace
