// A game controller without the start-up: its rules' arrays and a sound
// manager made by hand, over a program folder and registry of its own.
#pragma once

#include "GameRunFixture.h"

#include "SoundManager.h"
#include "ZRecordStore.h"
#include "ZbyteArray.h"
#include "ZintArray.h"

namespace gametest {

// What GameLogic::newGame resets, without the questions it needs.
inline void resetGame(quorvia::GameLogic* logic)
{
    logic->rating = 80;
    logic->total = 0;
    logic->levelBonus = 0;
    logic->levelsPlayed = 0;
    logic->tourIndex = 0;
    logic->levelPoints = 0;
    logic->openLow = 0;
    logic->openHigh = 0;
    for (int i = 0; i < quorvia::GameLogic::LEVEL_COUNT; i++) {
        logic->gameScores->data[i] = -1;
    }
}

inline quorvia::GamePtr bareGame()
{
    quorvia::GamePtr game = new quorvia::Game();
    game->logic->gameScores = new zdr::lang::ZintArray(quorvia::GameLogic::LEVEL_COUNT);
    game->logic->lastScores = new zdr::lang::ZintArray(quorvia::GameLogic::LEVEL_COUNT);
    resetGame(game->logic.get());
    for (int i = 0; i < quorvia::GameLogic::LEVEL_COUNT; i++) {
        game->logic->lastScores->data[i] = -1;
    }
    game->soundManager = new gamelib::SoundManager();
    game->soundManager->setSoundVolume(quorvia::Game::DEFAULT_SOUND_VOLUME);
    game->soundManager->setMusicVolume(quorvia::Game::DEFAULT_MUSIC_VOLUME);
    return game;
}

// Record 1 of a store as bytes; "" when the store or the record is missing.
inline std::string recordBytes(const wchar_t* store)
{
    using zdr::microedition::rms::ZRecordStore;
    try {
        zdr::microedition::rms::ZRecordStorePtr rs = ZRecordStore::openRecordStore(zdr::lang::ZStringPtr(store), false);
        if (rs->getNumRecords() < 1) {
            return "";
        }
        zdr::lang::ZbyteArrayPtr bytes = rs->getRecord(1);
        return std::string(reinterpret_cast<const char*>(bytes->data), size_t(bytes->length));
    } catch (zdr::lang::ZExceptionBase* e) {
        delete e;
        return "";
    }
}

// Writes bytes as record 1 of store.
inline void putRecord(const wchar_t* store, const std::string& bytes)
{
    using zdr::microedition::rms::ZRecordStore;
    zdr::microedition::rms::ZRecordStorePtr rs = ZRecordStore::openRecordStore(zdr::lang::ZStringPtr(store), true);
    zdr::lang::ZbyteArrayPtr data = new zdr::lang::ZbyteArray(int(bytes.size()));
    for (size_t i = 0; i < bytes.size(); i++) {
        data->data[i] = zdr::lang::jbyte(bytes[i]);
    }
    if (rs->getNumRecords() > 0) {
        rs->setRecord(1, data, 0, data->length);
    } else {
        rs->addRecord(data, 0, data->length);
    }
}

inline int intAt(const std::string& bytes, size_t offset)
{
    unsigned v = 0;
    for (size_t i = 0; i < 4; i++) {
        v = v << 8 | (unsigned char)bytes.at(offset + i);
    }
    return int(v);
}

}  // namespace gametest
