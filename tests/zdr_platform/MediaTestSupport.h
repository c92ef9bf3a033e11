// Shared pieces of the media tests: a byte stream that answers in small
// pieces, players made from test sound data, and a fixture that starts and
// shuts down the sound system around each test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "SoundKit.h"
#include "TestSoundFiles.h"
#include "ZInputStream.h"
#include "ZManager.h"
#include "ZPlayer.h"
#include "ZTestSupport.h"

namespace mediatest {

using zdr::microedition::media::ZManager;
using zdr::microedition::media::ZPlayer;
using zdr::microedition::media::ZPlayerPtr;

// Reads from a copy of the bytes, at most `piece` bytes per bulk read.
class PieceStream : public zdr::io::ZInputStream {
public:
    PieceStream(const std::vector<uint8_t>& bytes, int piece) : bytes(bytes), piece(piece) {}
    int available() override { return static_cast<int>(bytes.size() - pos); }
    int read() override { return pos < bytes.size() ? bytes[pos++] : -1; }
    int read(zdr::lang::ZbyteArrayPtr array, int offset, int n) override {
        if (n > 0 && pos >= bytes.size()) return -1;
        int m = std::min({n, piece, available()});
        std::memcpy(array->bytes() + offset, bytes.data() + pos, static_cast<size_t>(m));
        pos += static_cast<size_t>(m);
        ++reads;
        return m;
    }
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    int piece;
    int reads = 0;
};

inline zdr::io::ZInputStreamPtr streamOf(const std::vector<uint8_t>& bytes, int piece = 1 << 30) {
    return zdr::io::ZInputStreamPtr(new PieceStream(bytes, piece));
}

inline ZPlayerPtr wavPlayer(const std::vector<uint8_t>& bytes) {
    return ZManager::createPlayer(streamOf(bytes), zdr::lang::ZStringPtr(L"audio/x-wav"));
}

inline ZPlayerPtr modPlayer(const std::vector<uint8_t>& bytes) {
    return ZManager::createPlayer(streamOf(bytes), zdr::lang::ZStringPtr(L"audio/mod"));
}

// A tone of the given length at 22050 Hz.
inline std::vector<uint8_t> toneWav(int milliseconds, int16_t level = 8000) {
    return testsound::constantWav(level, 22050 * milliseconds / 1000, 22050);
}

// Polls the condition for up to two seconds.
inline bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 200; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        soundkit::Speaker::forgetMissingDevice();
        ZManager::initSound();
        ASSERT_TRUE(ZManager::started);
    }
    void TearDown() override { ZManager::shutDown(); }

    static ZPlayer* tableEntry(int channel) {
        return ZManager::playingChannels.isNull() ? nullptr : ZManager::playingChannels->get(channel).get();
    }
};

} // namespace mediatest
