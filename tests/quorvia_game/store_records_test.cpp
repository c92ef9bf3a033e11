/*
 * Each test drives the save and load methods of one bare game over a store of its own and looks at
 * the result from two sides. First it checks the stored bytes against the expected layout, then it
 * loads them into a second bare game, so a value that shows up there can only have come from the
 * store. Damaged or short records are put in place directly, and the game must then keep its
 * starting values. The hardcore flag in the logic picks which pair of records a call works on, so
 * tests set it before they save, load or delete.
 */
#include "StoreFixture.h"

#include "ZFileInputStream.h"

using namespace zdr::lang;
using gametest::bareGame;
using gametest::intAt;
using gametest::ProgramFolder;
using gametest::putRecord;
using gametest::recordBytes;
using quorvia::Game;
using quorvia::GamePtr;

namespace {

class StoreTest : public ::testing::Test {
protected:
    // Members are built in this order, so the folder is there before the game and is still there
    // when the game is destroyed.
    ProgramFolder folder{"store"};
    GamePtr game = bareGame();
};

// A game in the middle of a tour: level 4 passed with 35 + 10 points over
// a total of 120.
void fillGame(quorvia::GameLogic* logic)
{
    logic->level = 4;
    logic->tourIndex = 1;
    logic->total = 120;
    logic->levelPoints = 35;
    logic->levelBonus = 10;
    logic->levelsPlayed = 5;
    logic->rating = 93;
    for (int i = 0; i < 21; i++) {
        // Levels 0 to 4 get 1, 11, 21, 31 and 41; the other sixteen keep -1, the mark for a level
        // without a score. Different values make a shifted index show.
        logic->gameScores->data[i] = i < 5 ? 10 * i + 1 : -1;
    }
}

}  // namespace

TEST_F(StoreTest, FreshInstallLeavesTheDefaults)
{
    game->loadSettings();
    EXPECT_EQ(30, game->soundManager->soundVolume);
    EXPECT_EQ(20, game->soundManager->musicVolume);
    EXPECT_FALSE(game->hasSavedGame());
    game->logic->level = 0;
    EXPECT_FALSE(game->loadSavedGame());
    game->loadProgress();
    EXPECT_EQ(0, game->logic->openHigh);
    EXPECT_EQ(-1, game->logic->lastScores->data[0]);
    EXPECT_EQ(-1, game->readLanguageId());
    game->deleteSavedGame();  // nothing to delete: no failure
}

TEST_F(StoreTest, SettingsStoreTheTwoVolumesAsBytes)
{
    game->soundManager->enabled = true;
    game->soundManager->setSoundVolume(64);
    game->soundManager->setMusicVolume(0);
    game->saveSettings();
    // The length is given because the second byte is zero and would otherwise end the string: 64
    // is 0x40, 0 is 0x00.
    EXPECT_EQ(std::string("\x40\x00", 2), recordBytes(L"qvcfg"));

    GamePtr next = bareGame();
    next->loadSettings();
    EXPECT_EQ(64, next->soundManager->soundVolume);
    EXPECT_EQ(0, next->soundManager->musicVolume);
}

TEST_F(StoreTest, SettingsWhileSoundIsOffStoreTheLevelsLastSet)
{
    // With sound off the record must still hold the chosen levels, 12 (0x0C) and 50 (0x32), and
    // not zeros, or the player's choice would be lost.
    game->soundManager->enabled = false;
    game->soundManager->setSoundVolume(12);
    game->soundManager->setMusicVolume(50);
    game->saveSettings();
    EXPECT_EQ(std::string("\x0C\x32", 2), recordBytes(L"qvcfg"));
}

TEST_F(StoreTest, SavedGameRoundTripWithTheLevelJustPassed)
{
    fillGame(game->logic.get());
    game->saveGame();
    std::string bytes = recordBytes(L"qvsv");
    // Five ints of four bytes and 21 scores of four bytes: 20 + 84 = 104.
    ASSERT_EQ(104u, bytes.size());
    EXPECT_EQ(4, intAt(bytes, 0));
    EXPECT_EQ(1, intAt(bytes, 4));
    // The points of the level just passed are folded into the total on saving: 120 + 35 + 10 =
    // 165.
    EXPECT_EQ(165, intAt(bytes, 8));
    EXPECT_EQ(5, intAt(bytes, 12));
    EXPECT_EQ(93, intAt(bytes, 16));
    EXPECT_EQ(31, intAt(bytes, 20 + 4 * 3));
    EXPECT_EQ(-1, intAt(bytes, 20 + 4 * 20));
    EXPECT_TRUE(game->hasSavedGame());

    GamePtr next = bareGame();
    ASSERT_TRUE(next->loadSavedGame());
    quorvia::GameLogic* l = next->logic.get();
    EXPECT_EQ(4, l->level);
    EXPECT_EQ(1, l->tourIndex);
    EXPECT_EQ(165, l->total);
    // These two load as zero because the stored total already holds them; restoring them as well
    // would count the 45 points twice.
    EXPECT_EQ(0, l->levelPoints);
    EXPECT_EQ(0, l->levelBonus);
    EXPECT_EQ(5, l->levelsPlayed);
    EXPECT_EQ(93, l->rating);
    EXPECT_EQ(41, l->gameScores->data[4]);
    EXPECT_EQ(-1, l->gameScores->data[5]);
}

TEST_F(StoreTest, EachModeHasItsOwnSavedGameAndProgress)
{
    fillGame(game->logic.get());
    // The flag chooses the record names: qvsv and qvac when false, qvhsv and qvhac when true.
    game->logic->hardcore = false;
    game->saveGame();
    game->logic->openHigh = 6;
    game->saveProgress();
    game->logic->hardcore = true;
    game->logic->level = 9;
    game->saveGame();
    game->logic->openHigh = 2;
    game->saveProgress();
    EXPECT_EQ(4, intAt(recordBytes(L"qvsv"), 0));
    EXPECT_EQ(9, intAt(recordBytes(L"qvhsv"), 0));
    EXPECT_EQ(6, intAt(recordBytes(L"qvac"), 0));
    EXPECT_EQ(2, intAt(recordBytes(L"qvhac"), 0));

    // a game over in the hardcore mode deletes that mode's saved game only
    game->deleteSavedGame();
    // The flag is still true here, so the delete above and this question both concern qvhsv. Only
    // after the switch back does the question concern qvsv.
    EXPECT_FALSE(game->hasSavedGame());
    game->logic->hardcore = false;
    EXPECT_TRUE(game->hasSavedGame());
}

TEST_F(StoreTest, ProgressRoundTrip)
{
    quorvia::GameLogic* l = game->logic.get();
    l->openHigh = 13;
    l->openLow = 7;
    for (int i = 0; i < 21; i++) {
        l->lastScores->data[i] = i < 13 ? 3 * i : -1;
    }
    game->saveProgress();
    std::string bytes = recordBytes(L"qvac");
    // Two ints and 21 scores: 8 + 84 = 92 bytes.
    ASSERT_EQ(92u, bytes.size());
    EXPECT_EQ(13, intAt(bytes, 0));
    EXPECT_EQ(7, intAt(bytes, 4));
    EXPECT_EQ(36, intAt(bytes, 8 + 4 * 12));

    GamePtr next = bareGame();
    next->loadProgress();
    EXPECT_EQ(13, next->logic->openHigh);
    EXPECT_EQ(7, next->logic->openLow);
    EXPECT_EQ(36, next->logic->lastScores->data[12]);
    EXPECT_EQ(-1, next->logic->lastScores->data[13]);
}

// A record cut short is taken as no record at all: nothing of it reaches
// the game, so a fresh game never starts from half a saved total.
TEST_F(StoreTest, ShortRecordsChangeNothing)
{
    // 60 of the 104 bytes. Ints are stored big-endian, so byte 3 is the low byte of the level and
    // byte 11 that of the total at offset 8.
    std::string savedGame(60, '\0');
    savedGame[3] = 9;    // level 9
    savedGame[11] = 77;  // total 77
    putRecord(L"qvsv", savedGame);
    std::string progress(40, '\0');
    progress[3] = 15;  // openHigh 15
    putRecord(L"qvac", progress);
    putRecord(L"qvcfg", std::string("\x3F", 1));

    quorvia::GameLogic* l = game->logic.get();
    l->level = 0;
    l->total = 0;
    // The question is only whether a record exists; its length is judged by the load, which is why
    // the two answers differ.
    EXPECT_TRUE(game->hasSavedGame());
    EXPECT_FALSE(game->loadSavedGame());
    EXPECT_EQ(0, l->level);
    EXPECT_EQ(0, l->total);
    EXPECT_EQ(-1, l->gameScores->data[0]);

    game->loadProgress();
    EXPECT_EQ(0, l->openHigh);

    game->loadSettings();
    EXPECT_EQ(30, game->soundManager->soundVolume);
    EXPECT_EQ(20, game->soundManager->musicVolume);
}

// A damaged record whose values no game reaches (they would overflow the
// sums of the next level) is taken as no record at all.
TEST_F(StoreTest, ValuesNoGameReachesAreRefused)
{
    fillGame(game->logic.get());
    game->saveGame();
    game->logic->openHigh = 6;
    game->saveProgress();
    const std::string savedGame = recordBytes(L"qvsv");
    const std::string progress = recordBytes(L"qvac");
    // The string is taken by value, so the good record stays as it was for the next case. The
    // highest byte goes first: 258 becomes 0, 0, 1, 2. The cast to unsigned keeps the shift of
    // negative values well defined.
    auto withInt = [](std::string bytes, size_t offset, int value) {
        for (int i = 0; i < 4; i++) {
            bytes[offset + i] = char(unsigned(value) >> (24 - 8 * i));
        }
        return bytes;
    };
    const int most = quorvia::GameLogic::MOST_LEVEL_SCORE;
    // Each case spoils one int of a good record: 8 is the total, 12 the levels played, 16 the
    // rating, and 20 + 4 * i the score of level i.
    const struct {
        const char* name;
        size_t offset;
        int value;
    } savedCases[] = {
        {"total INT_MIN", 8, INT32_MIN},       {"total below 0", 8, -1},
        {"total past 21 levels", 8, 21 * most + 1}, {"levels played below 0", 12, -5},
        {"levels played INT_MAX", 12, INT32_MAX}, {"rating INT_MAX", 16, INT32_MAX},
        {"rating below 0", 16, -1},            {"score INT_MIN", 20 + 4 * 2, INT32_MIN},
        {"score below -1", 20 + 4 * 7, -2},    {"score past a level's most", 20, most + 1},
    };
    for (const auto& c : savedCases) {
        putRecord(L"qvsv", withInt(savedGame, c.offset, c.value));
        GamePtr next = bareGame();
        // The record holds level 4, so a level that is still 0 proves that nothing was copied
        // before the refusal.
        next->logic->level = 0;
        EXPECT_FALSE(next->loadSavedGame()) << c.name;
        EXPECT_EQ(0, next->logic->level) << c.name;
        EXPECT_EQ(0, next->logic->total) << c.name;
    }
    // the bounds themselves are values a game may have stored
    putRecord(L"qvsv", withInt(withInt(savedGame, 8, 21 * most), 20, most));
    EXPECT_TRUE(bareGame()->loadSavedGame());

    // -1 is left out on purpose: it is the valid mark for a level without a score.
    for (int value : {INT32_MIN, -2, most + 1}) {
        putRecord(L"qvac", withInt(progress, 8 + 4 * 3, value));
        GamePtr next = bareGame();
        next->loadProgress();
        // One bad score refuses the whole record: the stored openHigh of 6, itself valid, must not
        // arrive either.
        EXPECT_EQ(0, next->logic->openHigh) << value;
        EXPECT_EQ(-1, next->logic->lastScores->data[3]) << value;
    }
}

// The level map focuses the current level; one carried over from a game
// of the other mode may not be open in this one.
TEST_F(StoreTest, LoadedProgressKeepsTheCurrentLevelOpen)
{
    quorvia::GameLogic* l = game->logic.get();
    l->openHigh = 3;
    game->saveProgress();
    // The record says openHigh 3, so level 10 is brought down to 3, while 3, 2 and 0 are open
    // already and stay.
    const struct {
        int level;
        int expected;
    } cases[] = {{10, 3}, {3, 3}, {2, 2}, {0, 0}};
    for (const auto& c : cases) {
        gametest::resetGame(l);
        l->level = c.level;
        game->loadProgress();
        EXPECT_EQ(c.expected, l->level) << c.level;
    }
    // a mode never played: only level 0 is open
    l->hardcore = true;
    // No progress was saved for this mode, so the load finds no record and must still bring level
    // 12 down to 0.
    gametest::resetGame(l);
    l->level = 12;
    game->loadProgress();
    EXPECT_EQ(0, l->level);
}

TEST_F(StoreTest, LanguageFileIsOneBigEndianInt)
{
    game->saveLanguageId(3);
    EXPECT_EQ(std::string("\0\0\0\3", 4), gametest::readFile(folder.languageFile()));
    EXPECT_EQ(3, game->readLanguageId());
    game->saveLanguageId(258);
    // 258 is 1 * 256 + 2, so two bytes are in use and a wrong byte order would show.
    EXPECT_EQ(std::string("\0\0\1\2", 4), gametest::readFile(folder.languageFile()));
    EXPECT_EQ(258, game->readLanguageId());
    // the temporary file is gone once the new index is in place
    EXPECT_NE(0, ::access((folder.dir + "/langid.tmp").c_str(), F_OK));
}

TEST_F(StoreTest, ShortLanguageFileReadsAsNone)
{
    // No bytes at all, and one byte fewer than an int needs: both must give -1 and not a number
    // made from a part.
    for (const std::string& bytes : {std::string(), std::string("\0\0\1", 3)}) {
        gametest::writeFile(folder.languageFile(), bytes);
        EXPECT_EQ(-1, game->readLanguageId()) << bytes.size();
    }
}

TEST_F(StoreTest, LanguageFileThatCannotBeReplacedKeepsTheOldIndex)
{
    game->saveLanguageId(1);
    // a folder in the temporary file's place: the write fails, the old index stays
    fixture::makeDirs(folder.dir + "/langid.tmp");
    game->saveLanguageId(2);
    EXPECT_EQ(1, game->readLanguageId());
}
