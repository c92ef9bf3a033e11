// The sound kit: one speaker that mixes WAV samples and MOD music into the
// audio output (SDL2) on the output's own thread.
//
// Channels are numbered together: 0 to M - 1 are music channels, M to
// M + S - 1 sound channels. Every call comes from the main thread; the mixer
// thread reads the channels under the speaker's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace soundkit {

// Flag of playSound / playMusic: take any free channel of the kind.
constexpr int PLAY_ANY_CHANNEL = 0x10000000;
// Result of playSound / playMusic when no channel is free.
constexpr int NO_FREE_CHANNEL = -1000;

// Result codes of open and of the loaders.
enum Result {
    RESULT_OK = 0,
    RESULT_BAD_ARGUMENT = 1,
    RESULT_NO_DEVICE = 2,
    RESULT_ALREADY_OPEN = 3,
    RESULT_BAD_DATA = 4,
    RESULT_NOT_OPEN = 5
};

constexpr int MAX_VOLUME = 64;
constexpr int PAN_CENTRE = 128;
constexpr int PAN_MAX = 255;

struct SampleData;     // decoded WAV: 16-bit frames at the file's rate
struct ModuleData;     // MOD bytes, checked by the module player
struct ChannelState;   // what the mixer reads
class Speaker;

// A WAV sample loaded from bytes in memory.
class Sound {
public:
    Sound();
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // RIFF data with "fmt " and "data": 8/16-bit PCM or 4-bit ADPCM, mono or
    // stereo. The data is always copied. 0 on success.
    int load(const uint8_t* data, size_t size, int copyFlag);
    bool isLoaded() const { return data_ != nullptr; }
    int frequency() const;
    int channels() const;
    // Length in sample frames (at the file's rate).
    size_t frames() const;
    // Decoded 16-bit frames, interleaved when stereo.
    const std::vector<int16_t>* samples() const;

private:
    friend class Speaker;
    std::shared_ptr<const SampleData> data_;
};

// A MOD module loaded from bytes in memory.
class Music {
public:
    Music();
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Anything the module player reads; 31-sample modules with their
    // signature at byte 1080 among them. The data is always copied.
    int load(const uint8_t* data, size_t size, int copyFlag);
    bool isLoaded() const { return data_ != nullptr; }

private:
    friend class Speaker;
    std::shared_ptr<const ModuleData> data_;
};

// One mixer channel; borrowed from its speaker, valid while the speaker lives.
class Channel {
public:
    int number() const { return number_; }
    bool isMusic() const;

    void setVolume(int volume);          // 0..64
    int getVolume() const;
    int getEffectiveVolume() const;      // volume x master / 64
    void setPan(int pan);                // 0..255, 128 centre
    int getPan() const;
    void setLoop(bool loop);
    bool getLoop() const;
    // Play position in milliseconds from the start of the sample or module.
    int getPosition() const;
    // 0 restarts; other values are ignored.
    void setPosition(int position);
    void stop();
    void pause();
    void unpause();
    bool isPlaying() const;
    bool isPaused() const;

private:
    friend class Speaker;
    Channel(Speaker* speaker, int number) : speaker_(speaker), number_(number) {}
    Speaker* speaker_;
    int number_;
};

// Receives each mixed block: interleaved 16-bit frames of the output.
using CaptureHook = std::function<void(const int16_t* samples, int frames, int channels)>;

class Speaker {
public:
    Speaker();
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    // Opens the audio output. 0 on success, else a Result code.
    int open(int frequency, int bitsPerSample, bool stereo, int musicChannels, int soundChannels);
    // The same mixer without an output device: blocks are mixed only by mix().
    int openWithoutDevice(int frequency, int bitsPerSample, bool stereo, int musicChannels,
                          int soundChannels);
    // Stops every channel and releases the output.
    void close();
    bool isOpen() const;

    // Stop and continue the whole output; the channels keep their states.
    void pause();
    void resume();
    bool isOutputPaused() const;

    void setMusicVolume(int volume);
    int getMusicVolume() const;
    void setSoundVolume(int volume);
    int getSoundVolume() const;

    void stopSounds();
    void stopMusic();

    int musicChannels() const;
    int soundChannels() const;
    int frequency() const;
    int outputChannels() const;

    // The channel, or null outside 0 to M + S - 1 (or while closed).
    Channel* channel(int number);

    // Channel number, NO_FREE_CHANNEL, or a negative Result when not open.
    int playSound(const Sound& sound, int flags);
    int playMusic(const Music& music, int flags);

    // Called from the mixer with every block it mixes.
    void setCaptureHook(CaptureHook hook);

    // After a failed set-up of the audio output, open answers RESULT_NO_DEVICE
    // for a short while without asking again; this forgets that failure.
    static void forgetMissingDevice();

    // Mixes frames into out (interleaved 16-bit, output channel count).
    // The output device calls this itself; a test calls it after
    // openWithoutDevice.
    void mix(int16_t* out, int frames);

private:
    friend class Channel;
    struct Impl;
    int openCommon(int frequency, int bitsPerSample, bool stereo, int musicChannels,
                   int soundChannels, bool withDevice);
    static void deviceCallback(void* userdata, uint8_t* stream, int len);
    std::unique_ptr<Impl> impl_;
};

} // namespace soundkit
