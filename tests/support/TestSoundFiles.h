// Sound files made by the tests themselves: PCM WAVs, a tiny 4-channel MOD,
// and other WAV encodings through sox (started without a shell).
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestPrograms.h"

namespace testsound {

inline void putLe16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void putLe32(std::vector<uint8_t>& out, uint32_t v) {
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

inline void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A PCM WAV of 16-bit samples (interleaved when channels is 2).
inline std::vector<uint8_t> wav16(const std::vector<int16_t>& samples, int channels, int rate) {
    std::vector<uint8_t> out;
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    putTag(out, "RIFF");
    putLe32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLe32(out, 16);
    putLe16(out, 1);
    putLe16(out, static_cast<uint32_t>(channels));
    putLe32(out, static_cast<uint32_t>(rate));
    putLe32(out, static_cast<uint32_t>(rate * channels * 2));
    putLe16(out, static_cast<uint32_t>(channels * 2));
    putLe16(out, 16);
    putTag(out, "data");
    putLe32(out, dataBytes);
    for (int16_t s : samples) putLe16(out, static_cast<uint16_t>(s));
    return out;
}

// A PCM WAV of unsigned 8-bit samples.
inline std::vector<uint8_t> wav8(const std::vector<uint8_t>& samples, int channels, int rate) {
    std::vector<uint8_t> out;
    uint32_t dataBytes = static_cast<uint32_t>(samples.size());
    putTag(out, "RIFF");
    putLe32(out, 36 + dataBytes + (dataBytes & 1));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLe32(out, 16);
    putLe16(out, 1);
    putLe16(out, static_cast<uint32_t>(channels));
    putLe32(out, static_cast<uint32_t>(rate));
    putLe32(out, static_cast<uint32_t>(rate * channels));
    putLe16(out, static_cast<uint32_t>(channels));
    putLe16(out, 8);
    putTag(out, "data");
    putLe32(out, dataBytes);
    out.insert(out.end(), samples.begin(), samples.end());
    if (dataBytes & 1) out.push_back(0);
    return out;
}

// A constant 16-bit mono WAV: frames samples of value.
inline std::vector<uint8_t> constantWav(int16_t value, int frames, int rate) {
    return wav16(std::vector<int16_t>(static_cast<size_t>(frames), value), 1, rate);
}

// A 4-channel "M.K." module with one looped square-wave sample played on
// channel 0 at row 0. With rows < 64 the pattern breaks after that many rows,
// so the song is rows x 120 ms long before it starts again.
inline std::vector<uint8_t> tinyMod(int rows = 64) {
    std::vector<uint8_t> out(1084, 0);
    const char title[] = "test tune";
    std::copy(title, title + sizeof(title) - 1, out.begin());
    const int sampleWords = 32;   // 64 bytes
    // sample 1 header at byte 20
    size_t h = 20;
    const char name[] = "square";
    std::copy(name, name + sizeof(name) - 1, out.begin() + static_cast<long>(h));
    out[h + 22] = 0;
    out[h + 23] = sampleWords;    // length in words, big-endian
    out[h + 24] = 0;              // finetune
    out[h + 25] = 64;             // volume
    out[h + 26] = 0;
    out[h + 27] = 0;              // loop start
    out[h + 28] = 0;
    out[h + 29] = sampleWords;    // loop length: the whole sample
    for (int i = 1; i < 31; ++i) out[20 + 30 * static_cast<size_t>(i) + 29] = 1;  // empty samples: loop length 1
    out[950] = 1;                 // one order
    out[951] = 127;
    out[952] = 0;                 // order 0: pattern 0
    out[1080] = 'M';
    out[1081] = '.';
    out[1082] = 'K';
    out[1083] = '.';
    std::vector<uint8_t> pattern(1024, 0);
    const int period = 428;
    const int sample = 1;
    pattern[0] = static_cast<uint8_t>((sample & 0xF0) | (period >> 8));
    pattern[1] = static_cast<uint8_t>(period & 0xFF);
    pattern[2] = static_cast<uint8_t>((sample & 0x0F) << 4);
    pattern[3] = 0;
    if (rows > 0 && rows < 64) {
        size_t cell = static_cast<size_t>(rows - 1) * 16 + 4;   // channel 1 of the last row
        pattern[cell + 2] = 0x0D;                              // pattern break
        pattern[cell + 3] = 0;
    }
    out.insert(out.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < sampleWords * 2; ++i) out.push_back(static_cast<uint8_t>(i < sampleWords ? 100 : -100));
    return out;
}

inline bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

inline std::vector<uint8_t> readFile(const std::string& path) {
    return testprograms::readBytes(path);
}

// Runs a program with its arguments (no shell); true when it exits with 0.
using testprograms::runProgram;

// A 0.2 s 440 Hz tone made by sox with the given encoding arguments
// (for example {"-e", "ima-adpcm"}); empty when sox is missing or fails.
inline std::vector<uint8_t> soxTone(const std::string& path, const std::vector<std::string>& encoding,
                                    int channels, int rate) {
    std::vector<std::string> args = {"sox", "-q", "-n", "-r", std::to_string(rate), "-c", std::to_string(channels)};
    args.insert(args.end(), encoding.begin(), encoding.end());
    args.insert(args.end(), {path, "synth", "0.2", "sine", "440", "vol", "0.5"});
    std::remove(path.c_str());
    if (!runProgram(args)) return {};
    return readFile(path);
}

} // namespace testsound
