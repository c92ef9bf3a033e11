// The speaker: audio output on SDL2 and the mixer of the sound kit.
#include "SoundKitMixer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace soundkit {

namespace {

// Upper limit for music and sound channels together.
constexpr int MAX_CHANNELS = 256;
// Frames asked for per device callback; at 44100 Hz, 1024 frames are about 23 ms.
constexpr int BLOCK_FRAMES = 1024;

// A machine without audio is not asked again at every use: a failed set-up
// of the audio output is remembered for a while.
constexpr auto NO_DEVICE_RETRY = std::chrono::seconds(2);
// The failure record is shared by all speakers in the process, so it has a lock of its own instead
// of using that of one Impl.
std::mutex noDeviceLock;
bool noDeviceSeen = false;
std::chrono::steady_clock::time_point noDeviceAt;

// The flag is tested first, since noDeviceAt has no meaning until a failure has been recorded.
bool noDeviceRecently() {
    std::lock_guard<std::mutex> guard(noDeviceLock);
    return noDeviceSeen && std::chrono::steady_clock::now() - noDeviceAt < NO_DEVICE_RETRY;
}

void rememberNoDevice() {
    std::lock_guard<std::mutex> guard(noDeviceLock);
    noDeviceSeen = true;
    noDeviceAt = std::chrono::steady_clock::now();
}

// Pan gains 0..256: the centre keeps both sides whole, each end silences the
// other side.
int leftGain(int pan) { return pan <= PAN_CENTRE ? 256 : ((PAN_MAX - pan) * 256) / (PAN_MAX - PAN_CENTRE); }
// Falls in a straight line to the left: a pan of half PAN_CENTRE gives a gain of 128, a pan of 0
// gives 0.
int rightGain(int pan) { return pan >= PAN_CENTRE ? 256 : (pan * 256) / PAN_CENTRE; }

// The value frac / 65536 of the way from a to b; the step between two
// full-scale samples times frac does not fit an int.
int between(int16_t a, int16_t b, int frac) {
    // From -32768 to 32767 at frac 32768 the product is 65535 * 32768, which shifts down to 32767
    // and gives -1.
    return a + static_cast<int>((static_cast<int64_t>(b - a) * frac) >> 16);
}

// Limits instead of wrapping: a sum of 40000 becomes 32767, where a plain cast would turn it
// negative.
int16_t clampSample(int32_t v) {
    return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

// Gives a reused channel fresh settings, so volume, pan and loop must be set after the play call,
// not before. The sample, step, player and play state are left to the caller.
void resetForPlay(ChannelState& s) {
    s.loop = false;
    s.volume = MAX_VOLUME;
    s.pan = PAN_CENTRE;
    s.position = 0;
    s.pending.clear();
    s.pendingFrame = 0;
    s.loopBase = 0;
    s.restarted = false;
    s.timeMs = 0;
}

} // namespace

// ---- mixer (runs under the lock) ----

void Speaker::Impl::addFrame(int32_t* acc, int left, int right, int volume, int pan) {
    if (outputChannels == 2) {
        // The shift of 14 removes a volume scale of 64 and the gain scale of 256: a sample of 1000
        // at volume 32 and gain 256 gives 8192000 >> 14 = 500. The largest product at these scales
        // is 2^29, which fits an int.
        acc[0] += (left * volume * leftGain(pan)) >> 14;
        acc[1] += (right * volume * rightGain(pan)) >> 14;
    } else {
        // Mono output averages both sides and ignores the pan.
        acc[0] += (((left + right) / 2) * volume) >> 6;
    }
}

// Adds one sound channel to the accumulator. If the sound ends midway it returns early, and the
// remaining frames keep what the other channels contribute.
void Speaker::Impl::mixSample(ChannelState& s, int frames) {
    const SampleData* data = s.sample.get();
    size_t length = data ? data->frames() : 0;
    if (length == 0) {
        s.play = ChannelState::STOPPED;
        return;
    }
    // Channel and master volume multiply: half of MAX_VOLUME on both leaves a quarter.
    int volume = (s.volume * masterFor(s)) / MAX_VOLUME;
    const int16_t* samples = data->samples.data();
    int stride = data->channels;
    int32_t* acc = accumulator.data();
    for (int i = 0; i < frames; ++i, acc += outputChannels) {
        // The upper 32 bits of the position are the whole frame, the lower 32 the fraction.
        size_t index = static_cast<size_t>(s.position >> 32);
        if (index >= length) {
            if (!s.loop) {
                s.play = ChannelState::STOPPED;
                return;
            }
            // Subtracting the length, not resetting to 0, keeps the overshoot, so the loop runs on
            // without a jump in phase: with 100 frames, position 101.5 becomes 1.5. The modulo
            // below covers a step longer than the whole sample.
            s.position -= static_cast<uint64_t>(length) << 32;
            index = static_cast<size_t>(s.position >> 32) % length;
            s.position = (static_cast<uint64_t>(index) << 32) | (s.position & 0xFFFFFFFFu);
        }
        // The last frame blends into the first one when looping; otherwise it blends with itself,
        // which avoids reading past the end.
        size_t next = index + 1 < length ? index + 1 : (s.loop ? 0 : index);
        // Takes the top 16 bits of the fraction, the scale that between() expects: half a frame is
        // 32768.
        int frac = static_cast<int>((s.position >> 16) & 0xFFFF);
        const int16_t* a = samples + index * stride;
        const int16_t* b = samples + next * stride;
        int left = between(a[0], b[0], frac);
        int right = left;
        if (stride == 2) right = between(a[1], b[1], frac);
        // A silent channel skips only the adding. Its position still advances, so a muted sound
        // ends on time.
        if (volume > 0) addFrame(acc, left, right, volume, s.pan);
        s.position += s.step;
    }
}

// Copies music from the player into the accumulator. The player renders whole ticks whose length
// rarely matches the block asked for, so the unused rest stays in pending for the next call.
void Speaker::Impl::mixMusic(ChannelState& s, int frames) {
    if (s.player == nullptr) {
        s.play = ChannelState::STOPPED;
        return;
    }
    int volume = (s.volume * masterFor(s)) / MAX_VOLUME;
    int32_t* acc = accumulator.data();
    int done = 0;
    while (done < frames) {
        // pendingFrame counts stereo frames while pending holds single values, hence the factor 2.
        if (s.pendingFrame * 2 >= s.pending.size()) {
            // When the player has nothing more to give, the channel only stops. Its player stays
            // attached until playMusic replaces it or close() releases it.
            if (xmp_play_frame(s.player) != 0) {
                s.play = ChannelState::STOPPED;
                return;
            }
            xmp_frame_info info;
            xmp_get_frame_info(s.player, &info);
            // After setPosition(0) the count reported by the first new tick becomes the base, so
            // the restart is not taken for a loop of the module.
            if (s.restarted) {
                s.loopBase = info.loop_count;
                s.restarted = false;
            }
            // A count above the base means the module has wrapped around. Without looping this is
            // the end, and the tick just rendered is dropped; with looping the base moves up, so a
            // later setLoop(false) takes effect at the next wrap.
            if (info.loop_count > s.loopBase) {
                if (!s.loop) {
                    s.play = ChannelState::STOPPED;
                    return;
                }
                s.loopBase = info.loop_count;
            }
            s.timeMs = info.time;
            const int16_t* rendered = static_cast<const int16_t*>(info.buffer);
            size_t count = static_cast<size_t>(info.buffer_size) / sizeof(int16_t);
            // The buffer belongs to the player and is reused by later ticks, so the values are
            // copied.
            s.pending.assign(rendered, rendered + count);
            s.pendingFrame = 0;
            // A tick without a full frame leads to the next tick instead of a read from an empty
            // buffer.
            if (count < 2) continue;
        }
        // Rendered music is stereo even when the output is mono; addFrame folds it down.
        const int16_t* frame = s.pending.data() + s.pendingFrame * 2;
        if (volume > 0) addFrame(acc, frame[0], frame[1], volume, s.pan);
        ++s.pendingFrame;
        acc += outputChannels;
        ++done;
    }
}

// The caller must hold the lock. Channels add into 32-bit sums which are narrowed only at the end;
// a speaker that is not open yields silence.
void Speaker::Impl::mixLocked(int16_t* out, int frames) {
    size_t values = static_cast<size_t>(frames) * static_cast<size_t>(outputChannels);
    if (accumulator.size() < values) accumulator.resize(values);
    // The accumulator keeps the last block's sums, and the channels only add, so it has to be
    // zeroed first.
    std::fill(accumulator.begin(), accumulator.begin() + static_cast<long>(values), 0);
    if (open) {
        for (ChannelState& s : states) {
            if (s.play != ChannelState::PLAYING) continue;
            if (s.music) mixMusic(s, frames);
            else mixSample(s, frames);
        }
    }
    // Clamping comes after the summing, so peaks can cancel out: 30000 + 20000 - 25000 gives 25000
    // without distortion.
    for (size_t i = 0; i < values; ++i) out[i] = clampSample(accumulator[i]);
    // The hook runs with the lock held, on the output thread when there is a device. It must not
    // call speaker or channel methods that take this lock, since std::mutex is not recursive.
    if (hook) hook(out, frames, outputChannels);
}

// Runs on SDL's audio thread. The length is in bytes: 4096 bytes of 16-bit stereo are 1024 frames.
void Speaker::deviceCallback(void* userdata, uint8_t* stream, int len) {
    Impl* impl = static_cast<Speaker*>(userdata)->impl_.get();
    std::lock_guard<std::mutex> guard(impl->lock);
    if (impl->bitsPerSample == 16) {
        int frames = len / (2 * impl->outputChannels);
        impl->mixLocked(reinterpret_cast<int16_t*>(stream), frames);
        return;
    }
    int frames = len / impl->outputChannels;
    size_t values = static_cast<size_t>(frames) * static_cast<size_t>(impl->outputChannels);
    // Mixing is done in 16 bits in any case, so 8-bit output goes through a block of its own
    // first.
    if (impl->block.size() < values) impl->block.resize(values);
    impl->mixLocked(impl->block.data(), frames);
    // Unsigned 8-bit audio is centred on 128: -32768 becomes 0, 0 becomes 128 and 32767 becomes
    // 255.
    for (size_t i = 0; i < values; ++i) stream[i] = static_cast<uint8_t>((impl->block[i] >> 8) + 128);
}

// ---- speaker ----

Speaker::Speaker() : impl_(new Impl) {}

// The device callback uses this object, so the output has to end before the members are destroyed.
Speaker::~Speaker() { close(); }

int Speaker::open(int frequency, int bitsPerSample, bool stereo, int musicChannels, int soundChannels) {
    return openCommon(frequency, bitsPerSample, stereo, musicChannels, soundChannels, true);
}

// Without a device nothing pulls audio; the caller fetches it with mix().
int Speaker::openWithoutDevice(int frequency, int bitsPerSample, bool stereo, int musicChannels,
                               int soundChannels) {
    return openCommon(frequency, bitsPerSample, stereo, musicChannels, soundChannels, false);
}

// Settings, states and channels are built first and open is set last, so until then state() finds
// no channel and the mixer gives silence. If the device fails, open stays false and a later call
// can try again.
int Speaker::openCommon(int frequency, int bitsPerSample, bool stereo, int musicChannels, int soundChannels,
                        bool withDevice) {
    if (isOpen()) return RESULT_ALREADY_OPEN;
    // Modules are rendered at the output rate, so it must lie in the range libxmp accepts.
    if (frequency < XMP_MIN_SRATE || frequency > XMP_MAX_SRATE) return RESULT_BAD_ARGUMENT;
    if (bitsPerSample != 8 && bitsPerSample != 16) return RESULT_BAD_ARGUMENT;
    if (musicChannels < 0 || soundChannels < 0 || musicChannels + soundChannels < 1 ||
        musicChannels + soundChannels > MAX_CHANNELS)
        return RESULT_BAD_ARGUMENT;

    Impl& d = *impl_;
    {
        std::lock_guard<std::mutex> guard(d.lock);
        d.frequency = frequency;
        d.bitsPerSample = bitsPerSample;
        d.outputChannels = stereo ? 2 : 1;
        d.musicChannels = musicChannels;
        d.soundChannels = soundChannels;
        d.musicVolume = MAX_VOLUME;
        d.soundVolume = MAX_VOLUME;
        d.outputPaused = false;
        d.states.assign(static_cast<size_t>(musicChannels + soundChannels), ChannelState());
        d.channels.clear();
        for (int i = 0; i < musicChannels + soundChannels; ++i) {
            // Music channels take the low numbers: with 2 music and 4 sound channels, 0 and 1 are
            // music and 2 to 5 are sounds. playMusic and playSound rely on this split for their
            // search ranges.
            d.states[static_cast<size_t>(i)].music = i < musicChannels;
            d.channels.emplace_back(new Channel(this, i));
        }
    }
    if (withDevice) {
        if (noDeviceRecently()) return RESULT_NO_DEVICE;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            rememberNoDevice();
            return RESULT_NO_DEVICE;
        }
        SDL_AudioSpec want;
        SDL_zero(want);
        want.freq = frequency;
        want.format = bitsPerSample == 16 ? AUDIO_S16SYS : AUDIO_U8;
        want.channels = static_cast<Uint8>(stereo ? 2 : 1);
        want.samples = BLOCK_FRAMES;
        want.callback = &Speaker::deviceCallback;
        want.userdata = this;
        // No changes to the format are allowed, so SDL converts for the hardware if needed and the
        // callback gets just the layout asked for.
        SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device == 0) {
            // Balances the SDL_InitSubSystem above; after a successful open, close() does this.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            rememberNoDevice();
            return RESULT_NO_DEVICE;
        }
        std::lock_guard<std::mutex> guard(d.lock);
        d.device = device;
        d.open = true;
    } else {
        std::lock_guard<std::mutex> guard(d.lock);
        d.open = true;
    }
    // SDL opens devices paused. Output starts only now, when open is set and the lock has been
    // released.
    if (d.device != 0) SDL_PauseAudioDevice(d.device, 0);
    return RESULT_OK;
}

// A speaker that is not open is left alone, so repeated calls do no harm. The lock is held only to
// read the device: SDL_CloseAudioDevice waits for a running callback, which needs the same lock,
// and holding it would deadlock.
void Speaker::close() {
    Impl& d = *impl_;
    SDL_AudioDeviceID device;
    {
        std::lock_guard<std::mutex> guard(d.lock);
        if (!d.open) return;
        device = d.device;
    }
    // the output thread is ended first, so nothing mixes while the channels go
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Players are detached under the lock and released after it, so other callers are not held up
    // by the freeing.
    std::vector<xmp_context> players;
    {
        std::lock_guard<std::mutex> guard(d.lock);
        for (ChannelState& s : d.states) {
            if (s.player != nullptr) players.push_back(s.player);
            s.player = nullptr;
        }
        d.states.clear();
        // Pointers handed out by channel() become invalid here.
        d.channels.clear();
        d.device = 0;
        d.open = false;
        d.outputPaused = false;
    }
    for (xmp_context p : players) releasePlayer(p);
}

bool Speaker::isOpen() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->open;
}

// Halts the whole output and leaves the channel states alone, so isPlaying() still reports true.
// SDL is called after the lock is released, because the callback takes our lock while SDL holds
// its own. Without a device only the flag changes, and mix() goes on.
void Speaker::pause() {
    SDL_AudioDeviceID device;
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        if (!impl_->open) return;
        impl_->outputPaused = true;
        device = impl_->device;
    }
    if (device != 0) SDL_PauseAudioDevice(device, 1);
}

// Channels paused one by one stay paused.
void Speaker::resume() {
    SDL_AudioDeviceID device;
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        if (!impl_->open) return;
        impl_->outputPaused = false;
        device = impl_->device;
    }
    if (device != 0) SDL_PauseAudioDevice(device, 0);
}

bool Speaker::isOutputPaused() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->outputPaused;
}

// Is read anew for every mixed block, so it also affects music that is already playing.
void Speaker::setMusicVolume(int volume) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->musicVolume = clampVolume(volume);
}

int Speaker::getMusicVolume() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->musicVolume;
}

void Speaker::setSoundVolume(int volume) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->soundVolume = clampVolume(volume);
}

int Speaker::getSoundVolume() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->soundVolume;
}

// Paused sounds are stopped too. Only the state changes: each channel keeps its sample until it is
// reused or the speaker closes.
void Speaker::stopSounds() {
    std::lock_guard<std::mutex> guard(impl_->lock);
    for (ChannelState& s : impl_->states)
        if (!s.music) s.play = ChannelState::STOPPED;
}

void Speaker::stopMusic() {
    std::lock_guard<std::mutex> guard(impl_->lock);
    for (ChannelState& s : impl_->states)
        if (s.music) s.play = ChannelState::STOPPED;
}

int Speaker::musicChannels() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->musicChannels;
}

int Speaker::soundChannels() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->soundChannels;
}

int Speaker::frequency() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->frequency;
}

int Speaker::outputChannels() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->outputChannels;
}

// The speaker keeps ownership; the caller must not delete the channel.
Channel* Speaker::channel(int number) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (impl_->state(number) == nullptr) return nullptr;
    return impl_->channels[static_cast<size_t>(number)].get();
}

// Takes the lowest free sound channel and returns its number. Errors come back as negated result
// codes, so they cannot be mistaken for a channel.
int Speaker::playSound(const Sound& sound, int flags) {
    if (!sound.data_) return -RESULT_BAD_ARGUMENT;
    // Declared before the guard, so it is destroyed after the unlock. If it holds the last
    // reference to the replaced sample, that memory is freed without blocking the mixer.
    std::shared_ptr<const SampleData> old;
    std::lock_guard<std::mutex> guard(impl_->lock);
    Impl& d = *impl_;
    if (!d.open) return -RESULT_NOT_OPEN;
    for (int i = d.musicChannels; i < d.musicChannels + d.soundChannels; ++i) {
        ChannelState& s = d.states[static_cast<size_t>(i)];
        if (s.play != ChannelState::STOPPED) continue;
        resetForPlay(s);
        old = std::move(s.sample);
        s.sample = sound.data_;
        // Source frames per output frame in 32.32 fixed point: a 22050 Hz sample on a 44100 Hz
        // output gives 2^31, half a frame each time.
        s.step = (static_cast<uint64_t>(s.sample->frequency) << 32) / static_cast<uint64_t>(d.frequency);
        s.play = ChannelState::PLAYING;
        return i;
    }
    (void)flags;
    return NO_FREE_CHANNEL;
}

int Speaker::playMusic(const Music& music, int flags) {
    (void)flags;
    if (!music.data_) return -RESULT_BAD_ARGUMENT;
    Impl& d = *impl_;
    int frequency;
    {
        std::lock_guard<std::mutex> guard(d.lock);
        if (!d.open) return -RESULT_NOT_OPEN;
        // An early look that saves loading the module when no channel is free. It reserves
        // nothing.
        bool anyFree = false;
        for (int i = 0; i < d.musicChannels; ++i)
            anyFree = anyFree || d.states[static_cast<size_t>(i)].play == ChannelState::STOPPED;
        if (!anyFree) return NO_FREE_CHANNEL;
        frequency = d.frequency;
    }
    // a module player of its own for this channel, set up outside the lock
    xmp_context player = xmp_create_context();
    if (player == nullptr) return -RESULT_BAD_DATA;
    const std::vector<uint8_t>& bytes = music.data_->bytes;
    if (xmp_load_module_from_memory(player, bytes.data(), static_cast<long>(bytes.size())) != 0) {
        xmp_free_context(player);
        return -RESULT_BAD_DATA;
    }
    // Format 0 asks libxmp for signed 16-bit stereo, the layout mixMusic reads.
    if (xmp_start_player(player, frequency, 0) != 0) {
        xmp_release_module(player);
        xmp_free_context(player);
        return -RESULT_BAD_DATA;
    }
    xmp_context old = nullptr;
    int result = NO_FREE_CHANNEL;
    {
        // The search is repeated because another thread may have taken the channel or closed the
        // speaker during loading. In that case the result stays NO_FREE_CHANNEL.
        std::lock_guard<std::mutex> guard(d.lock);
        if (d.open) {
            for (int i = 0; i < d.musicChannels; ++i) {
                ChannelState& s = d.states[static_cast<size_t>(i)];
                if (s.play != ChannelState::STOPPED) continue;
                resetForPlay(s);
                // A stopped channel may still own the player of its last module, so it is kept
                // here for release outside the lock.
                old = s.player;
                s.player = player;
                s.play = ChannelState::PLAYING;
                result = i;
                break;
            }
        }
    }
    releasePlayer(old);
    if (result < 0) releasePlayer(player);
    return result;
}

void Speaker::setCaptureHook(CaptureHook hook) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->hook = std::move(hook);
}

// Lets the next open() try the audio device at once instead of waiting out the retry time.
void Speaker::forgetMissingDevice() {
    std::lock_guard<std::mutex> guard(noDeviceLock);
    noDeviceSeen = false;
}

// The buffer must hold frames times outputChannels() values. They are 16-bit even if the speaker
// was opened with 8 bits.
void Speaker::mix(int16_t* out, int frames) {
    if (out == nullptr || frames <= 0) return;
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->mixLocked(out, frames);
}

// ---- channel ----

bool Channel::isMusic() const {
    // A channel holds just its speaker and number and looks up its state under the lock in each
    // call. When the speaker is closed the lookup gives null, and these methods fall back to a
    // default or do nothing.
    std::lock_guard<std::mutex> guard(speaker_->impl_->lock);
    ChannelState* s = speaker_->impl_->state(number_);
    return s != nullptr && s->music;
}

void Channel::setVolume(int volume) {
    std::lock_guard<std::mutex> guard(speaker_->impl_->lock);
    if (ChannelState* s = speaker_->impl_->state(number_)) s->volume = clampVolume(volume);
}

int Channel::getVolume() const {
    std::lock_guard<std::mutex> guard(speaker_->impl_->lock);
    ChannelState* s = speaker_->impl_->state(number_);
    return s ? s->volume : 0;
}

// Uses the mixer's own formula, so this is the volume really applied.
int Channel::getEffectiveVolume() const {
    std::lock_guard<std::mutex> guard(speaker_->impl_->lock);
    ChannelState* s = speaker_->impl_->state(number_);
    return s ? (s->volume * speaker_->impl_->masterFor(*s)) / MAX_VOLUME : 0;
}

void Channel::setPan(int pan) {
    std::lock_guard<std::mutex> guard(speaker_->impl_->lock);
    if (ChannelState* s = speaker_->impl_->state(number_)) s->pan = clampPan(pan);
}

int Channel::getPan() const {
    std::lock_guard<std::mutex> guard(speaker_->impl_->lock);
    ChannelState* s = speaker_->impl_->state(number_);
    return s ? s->pan : PAN_CENTRE;
}

// Starting a new sound or module clears the flag, so set it after the play call.
void Channel::setLoop(bool loop) {
    std::lock_guard<std::mutex> guard(speaker_->impl_->lock);
    if (ChannelState* s = speaker_->impl_->state(number_)) s->loop = loop;
}

bool Channel::getLoop() const {
    std::lock_guard<std::mutex> guard(speaker_->impl_->lock);
    ChannelState* s = speaker_->impl_->state(number_);
    return s != nullptr && s->loop;
}

// Both kinds answer in milliseconds. Music gives the time of the last rendered tick, so it moves
// in steps; sounds divide by the sample's own rate, not the output's: frame 66150 at 44100 Hz is
// 1500.
int Channel::getPosition() const {
    std::lock_guard<std::mutex> guard(speaker_->impl_->lock);
    ChannelState* s = speaker_->impl_->state(number_);
    if (s == nullptr) return 0;
    if (s->music) return s->timeMs;
    if (!s->sample || s->sample->frequency <= 0) return 0;
    return static_cast<int>(((s->position >> 32) * 1000u) / static_cast<uint64_t>(s->sample->frequency));
}

// Only going back to the start is supported; other positions are ignored.
void Channel::setPosition(int position) {
    if (position != 0) return;
    std::lock_guard<std::mutex> guard(speaker_->impl_->lock);
    ChannelState* s = speaker_->impl_->state(number_);
    if (s == nullptr) return;
    if (s->music) {
        // Done under the lock, since the output thread may otherwise be rendering from the same
        // player.
        if (s->player != nullptr) xmp_restart_module(s->player);
        // Drops the rest of the old tick, which would still be heard before the restart.
        s->pending.clear();
        s->pendingFrame = 0;
        s->restarted = true;
        s->timeMs = 0;
    } else {
        s->position = 0;
    }
}

// Also frees the channel for the next play call.
void Channel::stop() {
    std::lock_guard<std::mutex> guard(speaker_->impl_->lock);
    if (ChannelState* s = speaker_->impl_->state(number_)) s->play = ChannelState::STOPPED;
}

// Only a playing channel can be paused. A stopped one stays stopped, so unpause() cannot bring it
// back.
void Channel::pause() {
    std::lock_guard<std::mutex> guard(speaker_->impl_->lock);
    ChannelState* s = speaker_->impl_->state(number_);
    if (s != nullptr && s->play == ChannelState::PLAYING) s->play = ChannelState::PAUSED;
}

void Channel::unpause() {
    std::lock_guard<std::mutex> guard(speaker_->impl_->lock);
    ChannelState* s = speaker_->impl_->state(number_);
    if (s != nullptr && s->play == ChannelState::PAUSED) s->play = ChannelState::PLAYING;
}

bool Channel::isPlaying() const {
    std::lock_guard<std::mutex> guard(speaker_->impl_->lock);
    ChannelState* s = speaker_->impl_->state(number_);
    return s != nullptr && s->play == ChannelState::PLAYING;
}

bool Channel::isPaused() const {
    std::lock_guard<std::mutex> guard(speaker_->impl_->lock);
    ChannelState* s = speaker_->impl_->state(number_);
    return s != nullptr && s->play == ChannelState::PAUSED;
}

} // namespace soundkit
