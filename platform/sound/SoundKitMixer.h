// Inner state of the sound kit, shared by its source files only.
#pragma once

#include "SoundKit.h"

#include <SDL.h>
#include <xmp.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace soundkit {

struct SampleData {
    int frequency = 0;
    int channels = 1;                 // 1 or 2
    std::vector<int16_t> samples;     // interleaved when stereo
    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
};

struct ModuleData {
    std::vector<uint8_t> bytes;
};

struct ChannelState {
    enum Play { STOPPED, PLAYING, PAUSED };
    Play play = STOPPED;
    bool music = false;
    bool loop = false;
    int volume = MAX_VOLUME;
    int pan = PAN_CENTRE;

    // sound channels: the sample and a 32.32 fixed-point frame position
    std::shared_ptr<const SampleData> sample;
    uint64_t position = 0;
    uint64_t step = 0;

    // music channels: a module player of its own, rendered frame by frame
    xmp_context player = nullptr;
    std::vector<int16_t> pending;     // stereo frames of the last rendered tick
    size_t pendingFrame = 0;
    int loopBase = 0;
    bool restarted = false;
    int timeMs = 0;
};

struct Speaker::Impl {
    mutable std::mutex lock;
    bool open = false;
    SDL_AudioDeviceID device = 0;
    bool outputPaused = false;
    int frequency = 0;
    int bitsPerSample = 16;
    int outputChannels = 2;
    int musicChannels = 0;
    int soundChannels = 0;
    int musicVolume = MAX_VOLUME;
    int soundVolume = MAX_VOLUME;
    std::vector<ChannelState> states;
    std::vector<std::unique_ptr<Channel>> channels;
    CaptureHook hook;
    std::vector<int32_t> accumulator;
    std::vector<int16_t> block;

    ChannelState* state(int number) {
        if (!open || number < 0 || number >= static_cast<int>(states.size())) return nullptr;
        return &states[static_cast<size_t>(number)];
    }
    int masterFor(const ChannelState& s) const { return s.music ? musicVolume : soundVolume; }
    void mixLocked(int16_t* out, int frames);
    void mixSample(ChannelState& s, int frames);
    void mixMusic(ChannelState& s, int frames);
    void addFrame(int32_t* acc, int left, int right, int volume, int pan);
};

// Frees a module player; called on the main thread outside the lock.
void releasePlayer(xmp_context player);

inline int clampVolume(int v) { return v < 0 ? 0 : (v > MAX_VOLUME ? MAX_VOLUME : v); }
inline int clampPan(int p) { return p < 0 ? 0 : (p > PAN_MAX ? PAN_MAX : p); }

} // namespace soundkit
