// How fast the sound kit mixes: 32 sound channels and 2 music channels at
// 44100 Hz stereo, timed against the length of the audio mixed.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "SoundKit.h"
#include "TestSoundFiles.h"

// Opens the mixer without a sound device, fills its channels with looping test sounds and pulls 20
// s of audio through it as fast as it will go. Exits with 1 if the mixer or a test sound fails.
int main()
{
    const int rate = 44100;
    soundkit::Speaker speaker;
    if (speaker.openWithoutDevice(rate, 16, true, 2, 32) != soundkit::RESULT_OK) {
        std::fprintf(stderr, "the mixer did not open\n");
        return 1;
    }
    std::vector<int16_t> tone;
    // 22050 samples at 22050 Hz make one second of tone, with a peak of 8000 in the 16-bit range.
    for (int i = 0; i < 22050; ++i) {
        tone.push_back(static_cast<int16_t>(8000 * std::sin(i * 0.06)));
    }
    std::vector<uint8_t> wav = testsound::wav16(tone, 1, 22050);
    std::vector<uint8_t> mod = testsound::tinyMod();
    soundkit::Sound sound;
    soundkit::Music music;
    if (sound.load(wav.data(), wav.size(), 1) != 0 || music.load(mod.data(), mod.size(), 1) != 0) {
        std::fprintf(stderr, "the test sounds did not load\n");
        return 1;
    }
    // The tone is far shorter than the 20 s mixed, so without looping the channels would fall
    // silent and the load would drop.
    for (int i = 0; i < 32; ++i) {
        speaker.channel(speaker.playSound(sound, soundkit::PLAY_ANY_CHANNEL))->setLoop(true);
    }
    for (int i = 0; i < 2; ++i) {
        speaker.channel(speaker.playMusic(music, soundkit::PLAY_ANY_CHANNEL))->setLoop(true);
    }
    const int seconds = 20;
    const int block = 1024;
    std::vector<int16_t> out(block * 2);
    auto start = std::chrono::steady_clock::now();
    // 882000 frames take 862 blocks of 1024, so 688 frames more than the reported 20 s are mixed.
    for (int done = 0; done < seconds * rate; done += block) {
        speaker.mix(out.data(), block);
    }
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("mixed %d s of 34 channels in %.3f s (%.0fx real time)\n", seconds, took, seconds / took);
    return 0;
}
