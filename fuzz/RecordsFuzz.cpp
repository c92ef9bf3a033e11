// Every stored record the game reads back: the input is up to sixteen
// records, cut at the separator: the settings, the saved game and the
// progress of each mode, the local hiscore table, nine key-mapping records
// and the language file. Each non-empty one is stored, then the game
// decodes them all and, with what it took, continues the saved game over a
// generated data set and plays a level.
#include "FuzzTargets.h"

#include <set>

#include "CustomControls.h"
#include "FuzzSupport.h"
#include "Game.h"
#include "HiscoreTable.h"
#include "QuizData.h"
#include "StoreFixture.h"
#include "ZRecordStore.h"
#include "ZString.h"

namespace fuzz {
namespace records {

namespace {

using quorvia::Game;
using quorvia::GameLogic;
using zdr::lang::ZStringPtr;
using zdr::microedition::rms::ZRecordStore;

const wchar_t* const kHiscoreStore = L"fuzzhs";
const wchar_t* const kKeyStore = L"keys_fuzz";
const int kKeyRecords = 9;

// The stores in the order of the input's pieces (the key records follow).
const wchar_t* const kStores[] = {Game::STORE_SETTINGS, Game::STORE_SAVED_GAME, Game::STORE_SAVED_GAME_HARD,
                                  Game::STORE_PROGRESS, Game::STORE_PROGRESS_HARD, kHiscoreStore};
const int kStoreCount = 6;
// the stores, the key records and the language file
const int kPieces = kStoreCount + kKeyRecords + 1;

FuzzFolder& folder()
{
    static FuzzFolder own("records");
    static bool packed = false;
    if (!packed) {
        own.member("points.bin", quiztest::QuizData().pointsBin());
        own.packArchive();
        packed = true;
    }
    return own;
}

// The game controller over rules loaded from the generated data set.
quorvia::GamePtr makeGame()
{
    quiztest::QuizData data;
    quorvia::GamePtr game = gametest::bareGame();
    game->logic->init(quiztest::QuizData::table(data.tours), quiztest::QuizData::table(data.levels),
                      new zdr::util::ZRandom(3));
    return game;
}

// Stores the pieces; stores written for the input before are emptied first.
void storeRecords(const std::vector<std::string>& records)
{
    static std::set<std::wstring> written;
    for (const std::wstring& name : written) {
        survives([&] { ZRecordStore::deleteRecordStore(ZStringPtr(name.c_str())); });
    }
    written.clear();
    for (int i = 0; i < kStoreCount; i++) {
        if (!records[i].empty()) {
            gametest::putRecord(kStores[i], records[i]);
            written.insert(kStores[i]);
        }
    }
    int lastKey = -1;
    for (int k = 0; k < kKeyRecords; k++) {
        if (!records[kStoreCount + k].empty()) {
            lastKey = k;
        }
    }
    if (lastKey < 0) {
        return;
    }
    zdr::microedition::rms::ZRecordStorePtr keys = ZRecordStore::openRecordStore(ZStringPtr(kKeyStore), true);
    for (int k = 0; k <= lastKey; k++) {
        const std::string& bytes = records[kStoreCount + k];
        zdr::lang::ZbyteArrayPtr record = new zdr::lang::ZbyteArray(static_cast<int>(bytes.size()));
        for (std::size_t i = 0; i < bytes.size(); i++) {
            record->data[i] = static_cast<zdr::lang::jbyte>(bytes[i]);
        }
        keys->addRecord(record, 0, record->length);
    }
    written.insert(kKeyStore);
}

// Continues the stored game of one mode and plays its level to the end.
void continueGame(Game& game, bool hardcore)
{
    GameLogic& logic = *game.logic;
    logic.hardcore = hardcore;
    logic.newGame();
    game.loadProgress();
    if (!game.loadSavedGame()) {
        return;
    }
    logic.setTour(nullptr);
    logic.startLevel(logic.level);
    for (int i = 0; i < GameLogic::QUESTIONS_PER_LEVEL; i++) {
        if (hardcore) {
            logic.timeLeft = logic.getThinkingTimeMs() / 2;
        }
        logic.choose(i % 10);
        if (logic.nextPlayState == GameLogic::PLAY_ZOOM) {
            logic.choose((i * 7) % 10);
        }
    }
    logic.getDiagramString(true);
    logic.getDiagramString(false);
    logic.getRating();
    logic.getMaxPoints();
}

void readHiscores()
{
    quorvia::HiscoreTablePtr table = new quorvia::HiscoreTable();
    table->init(ZStringPtr(kHiscoreStore), 10, ZStringPtr(L"NONAME"), 7, ZStringPtr(L"fuzz_1"));
    table->load();
    table->qualifies(150);
    for (int i = 0; !table->names.isNull() && i < table->names->length; i++) {
        quorvia::HiscoreTable::encode(table->names->get(i));
    }
    quorvia::HiscoreTable::encode(table->getName());
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size)
{
    folder().enter();
    static quorvia::GamePtr game = makeGame();
    std::vector<std::string> records = pieces(data, size, kPieces);
    storeRecords(records);
    folder().file("langid", records[kPieces - 1]);
    game->readLanguageId();
    survives([&] { game->loadSettings(); });
    survives([&] { continueGame(*game, false); });
    survives([&] { continueGame(*game, true); });
    survives(readHiscores);
    survives([&] {
        gamelib::CustomControlsPtr controls = new gamelib::CustomControls(0x1FF);
        controls->init(ZStringPtr(L"fuzz"));
        controls->load();
    });
    return 0;
}

}  // namespace records
}  // namespace fuzz
