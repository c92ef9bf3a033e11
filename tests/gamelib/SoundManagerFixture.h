// Test fixture of the sound manager: sounds packed into a "game.dat" of the
// test's own program folder, the sound system started around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ResourceFixture.h"
#include "SoundKit.h"
#include "SoundManager.h"
#include "TestSoundFiles.h"
#include "ZManager.h"
#include "ZStringArray.h"
#include "ZTestSupport.h"
#include "ZintArray.h"

namespace soundtest {

using gamelib::SoundManager;
using gamelib::SoundManagerPtr;
using zdr::microedition::media::ZManager;
using zdr::microedition::media::ZPlayerPtr;

inline std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A mono 16-bit WAV of exactly `bytes` bytes (header included), 22050 Hz.
inline std::string wavOfSize(int bytes, int16_t level = 6000) {
    // A WAV header takes 44 bytes and each 16-bit sample two, so a size of 2044 asks for 1000
    // samples. Pass an even size of at least 44, since the integer division drops an odd byte.
    return text(testsound::constantWav(level, (bytes - 44) / 2, 22050));
}

// One row of the manager's tables. namesOf, kindsOf and groupsOf spread a list of these over three
// parallel arrays, in which index i means the same slot.
struct Slot {
    std::string name;   // without extension
    int kind;
    int group;
};

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        soundkit::Speaker::forgetMissingDevice();
        ZManager::initSound();
        // A failure here returns from SetUp before the manager exists, yet TearDown still runs,
        // which is why it checks for null.
        ASSERT_TRUE(ZManager::started);
        manager = new SoundManager();
    }

    void TearDown() override {
        // The manager is released while the sound system is still up; shutDown comes last, the
        // reverse of the order in SetUp.
        if (!manager.isNull()) manager->release();
        manager = nullptr;
        ZManager::shutDown();
    }

    // Packs the members, opens the archive and initialises the manager.
    void start(const std::vector<Slot>& slots, bool budget) {
        // The test must have written its sound files by now, because the archive holds what the
        // folder contains at this call.
        folder.openArchive();
        manager->init(namesOf(slots), kindsOf(slots), groupsOf(slots), 3, budget);
    }

    static zdr::lang::ZStringArrayPtr namesOf(const std::vector<Slot>& slots) {
        zdr::lang::ZStringArrayPtr names = new zdr::lang::ZStringArray(static_cast<int>(slots.size()));
        for (size_t i = 0; i < slots.size(); ++i)
            names->set(static_cast<int>(i), zdr::lang::ZString::fromUtf8(slots[i].name));
        return names;
    }
    static zdr::lang::ZintArrayPtr kindsOf(const std::vector<Slot>& slots) {
        zdr::lang::ZintArrayPtr kinds = new zdr::lang::ZintArray(static_cast<int>(slots.size()));
        for (size_t i = 0; i < slots.size(); ++i) kinds->at(static_cast<int>(i)) = slots[i].kind;
        return kinds;
    }
    static zdr::lang::ZintArrayPtr groupsOf(const std::vector<Slot>& slots) {
        zdr::lang::ZintArrayPtr groups = new zdr::lang::ZintArray(static_cast<int>(slots.size()));
        for (size_t i = 0; i < slots.size(); ++i) groups->at(static_cast<int>(i)) = slots[i].group;
        return groups;
    }

    // Looks into the manager's own player table: a slot counts as loaded while its entry is
    // non-null.
    bool loaded(int index) { return !manager->players->get(index).isNull(); }

    quiztest::ResourceFolder folder{"sound"};
    SoundManagerPtr manager;
};

} // namespace soundtest
