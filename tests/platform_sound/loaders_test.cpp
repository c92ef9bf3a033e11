// WAV and MOD loading of the sound kit, and music rendered by the module player.
#include "SoundKit.h"
#include "TestSoundFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace soundkit;

namespace {

constexpr int RATE = 22050;

int peak(const std::vector<int16_t>& out) {
    int m = 0;
    // Widened to int because the magnitude of -32768 does not fit int16_t.
    for (int16_t s : out) m = std::max(m, std::abs(static_cast<int>(s)));
    return m;
}

// The encoding strings are passed on as sox options. The name becomes part of both the file name
// and the test name, so it must be unique and hold only letters, digits and underscores.
struct SoxCase {
    const char* name;
    std::vector<std::string> encoding;
    int channels;
};

// printed by name: the default byte dump would read the struct's padding
void PrintTo(const SoxCase& c, std::ostream* os) { *os << c.name; }

class SoxWavTest : public ::testing::TestWithParam<SoxCase> {};

TEST_P(SoxWavTest, LoadsAndPlaysAudibly) {
    const SoxCase& c = GetParam();
    std::string path = std::string("sox_") + c.name + ".wav";
    std::vector<uint8_t> bytes = testsound::soxTone(path, c.encoding, c.channels, RATE);
    if (bytes.empty()) GTEST_SKIP() << "sox could not make " << path;
    Sound sound;
    ASSERT_EQ(RESULT_OK, sound.load(bytes.data(), bytes.size(), 1));
    EXPECT_EQ(RATE, sound.frequency());
    EXPECT_EQ(c.channels, sound.channels());
    // RATE / 5 is 4410 frames, a tone of 0.2 s; the tolerance is about a quarter of that.
    EXPECT_NEAR(RATE / 5, static_cast<int>(sound.frames()), 1100);  // ADPCM pads its last block

    Speaker speaker;
    // One music and one sound channel: music channels are numbered first, so the sound must land
    // on channel 1.
    ASSERT_EQ(RESULT_OK, speaker.openWithoutDevice(RATE, 16, true, 1, 1));
    ASSERT_EQ(1, speaker.playSound(sound, PLAY_ANY_CHANNEL));
    std::vector<int16_t> out(2 * 2000);
    speaker.mix(out.data(), 2000);
    EXPECT_GT(peak(out), 10000);   // a 0.5 sine peaks at 16384
    // About 7 percent above the ideal peak, which leaves room for the error of the lossy encodings
    // but not for a doubled level.
    EXPECT_LT(peak(out), 17500);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, SoxWavTest,
    ::testing::Values(SoxCase{"pcm8_mono", {"-e", "unsigned-integer", "-b", "8"}, 1},
                      SoxCase{"pcm16_stereo", {"-e", "signed-integer", "-b", "16"}, 2},
                      SoxCase{"ima_mono", {"-e", "ima-adpcm"}, 1},
                      SoxCase{"ima_stereo", {"-e", "ima-adpcm"}, 2},
                      SoxCase{"ms_mono", {"-e", "ms-adpcm"}, 1},
                      SoxCase{"ms_stereo", {"-e", "ms-adpcm"}, 2}),
    [](const ::testing::TestParamInfo<SoxCase>& info) { return std::string(info.param.name); });

TEST(WavLoad, DamagedDataIsRefused) {
    // The copies below each break one field of the plain WAV layout: offset 0 holds RIFF, 8 WAVE,
    // 12 the name of the fmt chunk, 20 the format code, 22 the channel count and 36 the name of
    // the data chunk. The last offset holds only while the fmt chunk has 16 bytes and data follows
    // it directly, so a change to the header that constantWav writes would need new offsets here.
    std::vector<uint8_t> good = testsound::constantWav(100, 100, RATE);
    std::vector<uint8_t> noRiff = good;
    noRiff[0] = 'X';
    std::vector<uint8_t> noWave = good;
    noWave[8] = 'X';
    std::vector<uint8_t> noData = good;
    noData[36] = 'x';
    std::vector<uint8_t> noFmt = good;
    noFmt[12] = 'x';
    std::vector<uint8_t> badFormat = good;
    badFormat[20] = 0x77;   // unknown encoding
    std::vector<uint8_t> zeroChannels = good;
    zeroChannels[22] = 0;
    // Twenty bytes end right after the size field of the fmt chunk, so the chunk is announced but
    // has no content.
    std::vector<uint8_t> header(good.begin(), good.begin() + 20);
    std::vector<uint8_t> garbage(300, 0xA5);
    const std::vector<uint8_t>* cases[] = {&noRiff, &noWave, &noData, &noFmt, &badFormat, &zeroChannels, &header, &garbage};
    int i = 0;
    for (const std::vector<uint8_t>* bytes : cases) {
        Sound sound;
        EXPECT_EQ(RESULT_BAD_DATA, sound.load(bytes->data(), bytes->size(), 1)) << "case " << i;
        EXPECT_FALSE(sound.isLoaded()) << "case " << i;
        ++i;
    }
    // The same object is first refused and then loaded, so a failed load must leave it usable.
    Sound sound;
    EXPECT_EQ(RESULT_BAD_DATA, sound.load(nullptr, 0, 1));
    ASSERT_EQ(RESULT_OK, sound.load(good.data(), good.size(), 1));
    EXPECT_TRUE(sound.isLoaded());
}

TEST(WavLoad, DataIsCopied) {
    std::vector<uint8_t> bytes = testsound::constantWav(1234, 50, RATE);
    Sound sound;
    ASSERT_EQ(RESULT_OK, sound.load(bytes.data(), bytes.size(), 1));
    // Wipes the caller's buffer, so the 1234 read back below can only come from the sound's own
    // storage.
    std::fill(bytes.begin(), bytes.end(), 0);
    ASSERT_NE(nullptr, sound.samples());
    EXPECT_EQ(1234, (*sound.samples())[10]);
}

// Opens two music channels, 0 and 1, and two sound channels. Without a device, playing time moves
// on only when a test mixes: mixSeconds(0.5) renders 11025 stereo frames, 22050 samples, without
// sleeping.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(RESULT_OK, speaker.openWithoutDevice(RATE, 16, true, 2, 2)); }
    std::vector<int16_t> mixSeconds(double seconds) {
        int frames = static_cast<int>(seconds * RATE);
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        speaker.mix(out.data(), frames);
        return out;
    }
    Speaker speaker;
};

TEST_F(MusicTest, TinyModuleRendersAudio) {
    std::vector<uint8_t> bytes = testsound::tinyMod();
    Music music;
    ASSERT_EQ(RESULT_OK, music.load(bytes.data(), bytes.size(), 1));
    int n = speaker.playMusic(music, PLAY_ANY_CHANNEL);
    ASSERT_EQ(0, n);
    EXPECT_GT(peak(mixSeconds(0.3)), 1000);
    EXPECT_TRUE(speaker.channel(n)->isPlaying());
    // Positions are in milliseconds; after 0.3 s of mixing the channel should stand near 300.
    EXPECT_GT(speaker.channel(n)->getPosition(), 200);
    speaker.channel(n)->setVolume(0);
    EXPECT_EQ(0, peak(mixSeconds(0.1)));
    speaker.stopMusic();
    EXPECT_FALSE(speaker.channel(n)->isPlaying());
}

TEST_F(MusicTest, EachPlayingChannelHasItsOwnPlayer) {
    std::vector<uint8_t> bytes = testsound::tinyMod();
    Music music;
    ASSERT_EQ(RESULT_OK, music.load(bytes.data(), bytes.size(), 1));
    ASSERT_EQ(0, speaker.playMusic(music, PLAY_ANY_CHANNEL));
    // Gives channel 0 a lead of half a second. After the next 0.1 s the two should stand near 600
    // and 100, so the required gap of 300 has slack; a shared player would show no gap.
    mixSeconds(0.5);
    ASSERT_EQ(1, speaker.playMusic(music, PLAY_ANY_CHANNEL));
    EXPECT_EQ(NO_FREE_CHANNEL, speaker.playMusic(music, PLAY_ANY_CHANNEL));
    mixSeconds(0.1);
    EXPECT_GT(speaker.channel(0)->getPosition(), speaker.channel(1)->getPosition() + 300);
    // Rewinding takes channel 0 back to the start, so 0.1 s later it should be near 100 and well
    // under the limit of 200.
    speaker.channel(0)->setPosition(0);
    mixSeconds(0.1);
    EXPECT_LT(speaker.channel(0)->getPosition(), 200);
}

TEST_F(MusicTest, ModuleEndsUnlessLooped) {
    std::vector<uint8_t> bytes = testsound::tinyMod(4);   // about 0.48 s
    Music music;
    ASSERT_EQ(RESULT_OK, music.load(bytes.data(), bytes.size(), 1));
    int once = speaker.playMusic(music, PLAY_ANY_CHANNEL);
    int looped = speaker.playMusic(music, PLAY_ANY_CHANNEL);
    // The flag is set after the start but before the first mix, so both channels begin at the same
    // point and differ only in looping. The 1.5 s that follow are about three times the length of
    // the module.
    speaker.channel(looped)->setLoop(true);
    mixSeconds(1.5);
    EXPECT_FALSE(speaker.channel(once)->isPlaying());
    EXPECT_TRUE(speaker.channel(looped)->isPlaying());
    speaker.channel(looped)->stop();
    // With one channel run out and the other stopped, nothing may be left to hear.
    EXPECT_EQ(0, peak(mixSeconds(0.1)));
}

TEST_F(MusicTest, MusicMasterVolumeSilencesMusicOnly) {
    std::vector<uint8_t> bytes = testsound::tinyMod();
    Music music;
    ASSERT_EQ(RESULT_OK, music.load(bytes.data(), bytes.size(), 1));
    speaker.playMusic(music, PLAY_ANY_CHANNEL);
    speaker.setMusicVolume(0);
    EXPECT_EQ(0, peak(mixSeconds(0.2)));
    EXPECT_EQ(0, speaker.channel(0)->getEffectiveVolume());
    // The music is heard again without a new playMusic, so a master volume of 0 mutes the channel
    // but does not stop it.
    speaker.setMusicVolume(64);
    EXPECT_GT(peak(mixSeconds(0.2)), 1000);
}

TEST(MusicLoad, DamagedModuleIsRefused) {
    std::vector<uint8_t> good = testsound::tinyMod();
    // Needs a tinyMod of at least 600 bytes, or the range would run past its end.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 600);
    std::vector<uint8_t> garbage(3000, 0x5A);
    // An intact file of the wrong kind: a valid WAV must not pass as a module.
    std::vector<uint8_t> wav = testsound::constantWav(1, 100, RATE);
    const std::vector<uint8_t>* cases[] = {&truncated, &garbage, &wav};
    for (const std::vector<uint8_t>* bytes : cases) {
        Music music;
        EXPECT_EQ(RESULT_BAD_DATA, music.load(bytes->data(), bytes->size(), 1));
        EXPECT_FALSE(music.isLoaded());
    }
    Music music;
    EXPECT_EQ(RESULT_BAD_DATA, music.load(nullptr, 0, 1));
    Speaker speaker;
    ASSERT_EQ(RESULT_OK, speaker.openWithoutDevice(RATE, 16, true, 1, 1));
    // The refused load left music without a module, so playing it has to give a negative result
    // and not a channel number.
    EXPECT_LT(speaker.playMusic(music, PLAY_ANY_CHANNEL), 0);
}

} // namespace
