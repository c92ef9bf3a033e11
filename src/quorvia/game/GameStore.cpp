#include "Game.h"

#include <cstdio>
#include <string>

#include "ZByteArrayInputStream.h"
#include "ZByteArrayOutputStream.h"
#include "ZDataInputStream.h"
#include "ZDataOutputStream.h"
#include "ZExceptionBase.h"
#include "ZFileInputStream.h"
#include "ZFileOutputStream.h"
#include "ZRecordStore.h"
#include "ZintArray.h"

using namespace zdr::lang;
using namespace zdr::io;
using zdr::microedition::rms::ZRecordStore;
using zdr::microedition::rms::ZRecordStorePtr;

namespace quorvia {

namespace {

const int LEVELS = GameLogic::LEVEL_COUNT;
// Levels finished in one game: replays count too, so only a bound far
// beyond any real game that keeps the count from overflowing.
const int MOST_LEVELS_PLAYED = 1000000;

// Runs body; a failure of the Exception family is dropped and answers false.
template <class Body>
bool guarded(Body body)
{
    try {
        body();
        return true;
    } catch (ZExceptionBase* e) {
        if (!e->isA(ZExceptionBase::Exception)) {
            throw;
        }
        delete e;
        return false;
    }
}

ZDataInputStreamPtr reader(ZbyteArrayPtr bytes)
{
    return new ZDataInputStream(new ZByteArrayInputStream(bytes));
}

// The saved game as stored.
struct SavedGame {
    int level = 0;
    int tourIndex = 0;
    int total = 0;
    int levelsPlayed = 0;
    int rating = 0;
    int scores[LEVELS] = {};
};

// The progress of one mode as stored.
struct Progress {
    int openHigh = 0;
    int openLow = 0;
    int scores[LEVELS] = {};
};

bool within(int value, int low, int high)
{
    return value >= low && value <= high;
}

// Level scores as the game stores them: -1 for none, else what one level
// can score.
bool scoresWithin(const int (&scores)[LEVELS])
{
    for (int score : scores) {
        if (!within(score, -1, GameLogic::MOST_LEVEL_SCORE)) {
            return false;
        }
    }
    return true;
}

// A saved game the game could have written: a level and tour it has, and
// values a game can reach (a damaged record would overflow the sums).
bool plausible(const SavedGame& saved)
{
    return within(saved.level, 0, LEVELS - 1) && within(saved.tourIndex, 0, GameLogic::TOUR_COUNT - 1) &&
           within(saved.total, 0, LEVELS * GameLogic::MOST_LEVEL_SCORE) &&
           within(saved.levelsPlayed, 0, MOST_LEVELS_PLAYED) && within(saved.rating, 0, GameLogic::MOST_RATING) &&
           scoresWithin(saved.scores);
}

// The name of the file written before it replaces the language file.
const wchar_t* const LANGUAGE_TEMP_FILE = L"/langid.tmp";

}  // namespace

ZStringPtr Game::savedGameStore()
{
    return ZStringPtr(logic->hardcore ? STORE_SAVED_GAME_HARD : STORE_SAVED_GAME);
}

ZStringPtr Game::progressStore()
{
    return ZStringPtr(logic->hardcore ? STORE_PROGRESS_HARD : STORE_PROGRESS);
}

bool Game::writeRecord(ZStringPtr store, ZbyteArrayPtr bytes)
{
    return guarded([&] {
        ZRecordStorePtr rs = ZRecordStore::openRecordStore(store, true);
        if (rs->getNumRecords() > 0) {
            rs->setRecord(1, bytes, 0, bytes->length);
        } else {
            rs->addRecord(bytes, 0, bytes->length);
        }
    });
}

ZbyteArrayPtr Game::readRecord(ZStringPtr store)
{
    ZbyteArrayPtr bytes;
    guarded([&] {
        ZRecordStorePtr rs = ZRecordStore::openRecordStore(store, false);
        if (rs->getNumRecords() > 0) {
            bytes = rs->getRecord(1);
        }
    });
    return bytes;
}

// ---- settings

void Game::saveSettings()
{
    int sound = soundManager->enabled ? soundManager->getSoundVolume() : soundManager->soundVolume;
    int music = soundManager->enabled ? soundManager->getMusicVolume() : soundManager->musicVolume;
    ZByteArrayOutputStreamPtr bytes = new ZByteArrayOutputStream();
    ZDataOutputStreamPtr out = new ZDataOutputStream(bytes);
    out->write(sound);
    out->write(music);
    ZbyteArrayPtr record = bytes->toByteArray();
    out->close();
    writeRecord(ZStringPtr(STORE_SETTINGS), record);
}

void Game::loadSettings()
{
    ZbyteArrayPtr record = readRecord(ZStringPtr(STORE_SETTINGS));
    if (record.isNull()) {
        return;
    }
    int sound = 0;
    int music = 0;
    bool whole = guarded([&] {
        ZDataInputStreamPtr in = reader(record);
        sound = in->readByte();
        music = in->readByte();
        in->close();
    });
    if (!whole) {
        return;
    }
    soundManager->setSoundVolume(sound);
    soundManager->setMusicVolume(music);
}

// ---- saved game

void Game::saveGame()
{
    ZByteArrayOutputStreamPtr bytes = new ZByteArrayOutputStream();
    ZDataOutputStreamPtr out = new ZDataOutputStream(bytes);
    out->writeInt(logic->level);
    out->writeInt(logic->tourIndex);
    out->writeInt(logic->total + logic->levelPoints + logic->levelBonus);
    out->writeInt(logic->levelsPlayed);
    out->writeInt(logic->rating);
    for (int i = 0; i < LEVELS; i++) {
        out->writeInt(logic->gameScores->data[i]);
    }
    ZbyteArrayPtr record = bytes->toByteArray();
    out->close();
    writeRecord(savedGameStore(), record);
}

// Only a whole record of a level and tour of the game reaches GameLogic:
// any other leaves it untouched.
bool Game::loadSavedGame()
{
    ZbyteArrayPtr record = readRecord(savedGameStore());
    if (record.isNull()) {
        return false;
    }
    SavedGame saved;
    bool whole = guarded([&] {
        ZDataInputStreamPtr in = reader(record);
        saved.level = in->readInt();
        saved.tourIndex = in->readInt();
        saved.total = in->readInt();
        saved.levelsPlayed = in->readInt();
        saved.rating = in->readInt();
        for (int i = 0; i < LEVELS; i++) {
            saved.scores[i] = in->readInt();
        }
        in->close();
    });
    // a level or tour that the game does not have, or values no game
    // reaches, cannot be continued
    if (!whole || !plausible(saved)) {
        return false;
    }
    logic->level = saved.level;
    logic->tourIndex = saved.tourIndex;
    logic->total = saved.total;
    logic->levelsPlayed = saved.levelsPlayed;
    logic->rating = saved.rating;
    for (int i = 0; i < LEVELS; i++) {
        logic->gameScores->data[i] = saved.scores[i];
    }
    return true;
}

bool Game::hasSavedGame()
{
    bool found = false;
    guarded([&] {
        ZRecordStorePtr rs = ZRecordStore::openRecordStore(savedGameStore(), false);
        found = rs->getNumRecords() > 0;
    });
    return found;
}

void Game::deleteSavedGame()
{
    ZStringPtr store = savedGameStore();
    guarded([&] { ZRecordStore::deleteRecordStore(store); });
}

// ---- progress

void Game::saveProgress()
{
    ZByteArrayOutputStreamPtr bytes = new ZByteArrayOutputStream();
    ZDataOutputStreamPtr out = new ZDataOutputStream(bytes);
    out->writeInt(logic->openHigh);
    out->writeInt(logic->openLow);
    for (int i = 0; i < LEVELS; i++) {
        out->writeInt(logic->lastScores->data[i]);
    }
    ZbyteArrayPtr record = bytes->toByteArray();
    out->close();
    writeRecord(progressStore(), record);
}

// A short record, or one whose open levels lie outside the game, changes
// nothing. The current level is kept on an open level, so the level map
// never focuses one carried over from the other mode.
void Game::loadProgress()
{
    ZbyteArrayPtr record = readRecord(progressStore());
    if (!record.isNull()) {
        Progress progress;
        bool whole = guarded([&] {
            ZDataInputStreamPtr in = reader(record);
            progress.openHigh = in->readInt();
            progress.openLow = in->readInt();
            for (int i = 0; i < LEVELS; i++) {
                progress.scores[i] = in->readInt();
            }
            in->close();
        });
        // an open window or scores that the game cannot have stored are not taken
        bool inGame = progress.openLow >= 0 && progress.openLow <= progress.openHigh &&
                      progress.openHigh < LEVELS && scoresWithin(progress.scores);
        if (whole && inGame) {
            logic->openHigh = progress.openHigh;
            logic->openLow = progress.openLow;
            for (int i = 0; i < LEVELS; i++) {
                logic->lastScores->data[i] = progress.scores[i];
            }
        }
    }
    if (logic->level < 0 || !logic->isLevelOpen(logic->level)) {
        int highest = logic->openHigh < LEVELS ? logic->openHigh : LEVELS - 1;
        logic->level = highest > 0 ? highest : 0;
    }
}

// ---- language file

ZStringPtr Game::languageFilePath()
{
    return ZStringPtr(LANGUAGE_FILE);
}

// Written whole to a file of its own, flushed, then renamed over the old
// one: a kill at any moment leaves the old or the new index.
void Game::saveLanguageId(int index)
{
    ZStringPtr temp(LANGUAGE_TEMP_FILE);
    bool written = guarded([&] {
        ZFileOutputStreamPtr file = ZFileOutputStream::open(temp);
        ZDataOutputStreamPtr out = new ZDataOutputStream(file);
        try {
            out->writeInt(index);
            out->flush();
            file->flush();
        } catch (ZExceptionBase*) {
            out->close();
            throw;
        }
        out->close();
    });
    std::string tempPath = ZFileInputStream::pathOf(temp);
    if (!written || std::rename(tempPath.c_str(), ZFileInputStream::pathOf(languageFilePath()).c_str()) != 0) {
        std::remove(tempPath.c_str());
    }
}

int Game::readLanguageId()
{
    int index = -1;
    guarded([&] {
        ZFileInputStreamPtr file = ZFileInputStream::open(languageFilePath());
        ZDataInputStreamPtr in = new ZDataInputStream(file);
        try {
            index = in->readInt();
        } catch (ZExceptionBase*) {
            in->close();
            throw;
        }
        in->close();
    });
    return index;
}

}  // namespace quorvia
