// Loaders of the sound kit: WAV samples (SDL's RIFF reader and converter)
// and MOD modules (checked by loading them into a module player).
#include "SoundKitMixer.h"

#include <cstring>

namespace soundkit {

namespace {

// Goes from chunk header to chunk header, so an id that merely occurs inside a payload is not
// matched. Only the 8-byte header has to lie within the data: a chunk whose stated length runs
// past the end still counts as found.
bool hasChunk(const uint8_t* data, size_t size, const char* id) {
    // walk the RIFF chunks after the 12-byte header
    size_t at = 12;
    while (at + 8 <= size) {
        if (std::memcmp(data + at, id, 4) == 0) return true;
        uint32_t length = static_cast<uint32_t>(data[at + 4]) | (static_cast<uint32_t>(data[at + 5]) << 8) |
                          (static_cast<uint32_t>(data[at + 6]) << 16) |
                          (static_cast<uint32_t>(data[at + 7]) << 24);
        // RIFF pads odd chunks to an even size: a chunk at 12 with length 5 puts the next one at
        // 12 + 8 + 5 + 1 = 26.
        size_t next = at + 8 + static_cast<size_t>(length) + (length & 1u);
        // Where size_t has 32 bits a huge length can wrap the sum; stopping here keeps the walk
        // from going backwards forever.
        if (next <= at) break;
        at = next;
    }
    return false;
}

bool looksLikeWav(const uint8_t* data, size_t size) {
    if (data == nullptr || size < 12) return false;
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
    return hasChunk(data, size, "fmt ") && hasChunk(data, size, "data");
}

// Converts SDL's decoded buffer into 16-bit frames with 1 or 2 channels.
bool convertToSample(const SDL_AudioSpec& wavFormat, Uint8* buffer, Uint32 length, SampleData& out) {
    // Files with more than two channels are folded down to stereo, because the mixer reads one or
    // two values per frame.
    int channels = wavFormat.channels <= 2 ? wavFormat.channels : 2;
    if (channels < 1 || wavFormat.freq <= 0) return false;
    SDL_AudioCVT cvt;
    // The rate is the same on both sides, so only format and channel count change here; playSound
    // adapts the rate through the channel's step.
    int built = SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS,
                                  static_cast<Uint8>(channels), wavFormat.freq);
    if (built < 0) return false;
    out.frequency = wavFormat.freq;
    out.channels = channels;
    if (built == 0) {
        out.samples.resize(length / sizeof(int16_t));
        // less than one sample leaves the store empty, and its data() null
        if (!out.samples.empty()) std::memcpy(out.samples.data(), buffer, out.samples.size() * sizeof(int16_t));
    } else {
        // SDL converts in place, so the buffer must hold the largest intermediate size, length
        // times len_mult.
        std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult) + 16);
        if (length > 0) std::memcpy(work.data(), buffer, length);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (length > 0 && SDL_ConvertAudio(&cvt) != 0) return false;
        out.samples.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t));
        if (!out.samples.empty()) std::memcpy(out.samples.data(), work.data(), out.samples.size() * sizeof(int16_t));
    }
    // keep whole frames only
    out.samples.resize(out.frames() * static_cast<size_t>(channels));
    return true;
}

} // namespace

Sound::Sound() = default;
Sound::~Sound() = default;

// data_ is replaced only at the very end, so a failed load keeps the earlier sample. Channels
// already playing hold their own reference and are not disturbed by a reload. The size limit comes
// from the int that SDL_RWFromConstMem takes.
int Sound::load(const uint8_t* data, size_t size, int /*copyFlag: the data is always copied*/) {
    if (!looksLikeWav(data, size) || size > 0x7FFFFFFF) return RESULT_BAD_DATA;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr) return RESULT_BAD_DATA;
    SDL_AudioSpec wavFormat;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw itself, on failure too.
    if (SDL_LoadWAV_RW(rw, 1, &wavFormat, &buffer, &length) == nullptr) return RESULT_BAD_DATA;
    auto sample = std::make_shared<SampleData>();
    bool ok = convertToSample(wavFormat, buffer, length, *sample);
    SDL_FreeWAV(buffer);
    if (!ok) return RESULT_BAD_DATA;
    data_ = std::move(sample);
    return RESULT_OK;
}

int Sound::frequency() const { return data_ ? data_->frequency : 0; }
int Sound::channels() const { return data_ ? data_->channels : 0; }
size_t Sound::frames() const { return data_ ? data_->frames() : 0; }
const std::vector<int16_t>* Sound::samples() const { return data_ ? &data_->samples : nullptr; }

Music::Music() = default;
Music::~Music() = default;

// The probe player only proves that the module loads, and is thrown away. What is kept is a copy
// of the raw bytes, from which playMusic builds a separate player for each start.
int Music::load(const uint8_t* data, size_t size, int /*copyFlag: the data is always copied*/) {
    if (data == nullptr || size == 0 || size > 0x7FFFFFFF) return RESULT_BAD_DATA;
    xmp_context probe = xmp_create_context();
    if (probe == nullptr) return RESULT_BAD_DATA;
    int loaded = xmp_load_module_from_memory(probe, data, static_cast<long>(size));
    if (loaded == 0) xmp_release_module(probe);
    xmp_free_context(probe);
    if (loaded != 0) return RESULT_BAD_DATA;
    auto module = std::make_shared<ModuleData>();
    module->bytes.assign(data, data + size);
    data_ = std::move(module);
    return RESULT_OK;
}

// Expects a player that has been started, and undoes its set-up in reverse order. Null is
// accepted, so callers can pass on a channel's old player without a test.
void releasePlayer(xmp_context player) {
    if (player == nullptr) return;
    xmp_end_player(player);
    xmp_release_module(player);
    xmp_free_context(player);
}

} // namespace soundkit
