/*
 * Checks the score table of HiscoreTable in memory, in its record store and in the address it
 * builds for submitting. freshTable gives a table of ten equal NONAME rows, which the tests fill,
 * save, load or turn into a query, and scoresOf flattens the result into one line to compare.
 * Tests that use storage delete their store before the first use, so that old records cannot be
 * read. Tests that depend on the score server variable run in a fixture that clears it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "../gamelib/ResourceFixture.h"
#include "HiscoreTable.h"
#include "ZRecordStore.h"

using quiztest::Bytes;
using quiztest::utf8;
using quorvia::HiscoreTable;
using quorvia::HiscoreTablePtr;
using zdr::lang::ZbyteArray;
using zdr::lang::ZbyteArrayPtr;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZStringPtr;
using zdr::microedition::rms::ZRecordStore;

namespace {

const char* const kFreshQuery =
    "id=27&table=zennik_1&count=10&tmp=%4E%4F%4E%41%4D%45&n0=%4E%4F%4E%41%4D%45&s0=0";

// A store name of this test process alone.
std::string storeName(const std::string& tag)
{
    // The process id keeps test processes running side by side out of each other's stores.
    return "quiz_" + tag + "_" + std::to_string(::getpid());
}

HiscoreTablePtr freshTable(const std::string& store, const wchar_t* tableId = L"zennik_1")
{
    HiscoreTablePtr t = new HiscoreTable();
    // Only init runs here, so a test that wants stored scores has to call load itself.
    t->init(zdr::lang::ZString::fromUtf8(store), 10, ZStringPtr(L"NONAME"), 27, ZStringPtr(tableId));
    return t;
}

void deleteStore(const std::string& store)
{
    try {
        ZRecordStore::deleteRecordStore(zdr::lang::ZString::fromUtf8(store));
    } catch (ZExceptionBase* e) {
        // The exception is thrown as a pointer, so the catcher has to free it. Swallowing it makes
        // deleting a store that is not there harmless.
        delete e;
    }
}

void putRecord(const std::string& store, const std::string& bytes)
{
    // Starting from no store makes the new record the first and only one.
    deleteStore(store);
    ZbyteArrayPtr data = new ZbyteArray(int(bytes.size()));
    for (size_t i = 0; i < bytes.size(); i++) {
        data->data[i] = jbyte(bytes[i]);
    }
    ZRecordStore::openRecordStore(zdr::lang::ZString::fromUtf8(store), true)->addRecord(data, 0, data->length);
}

std::string scoresOf(HiscoreTablePtr t)
{
    // Just the first value of each row is shown, so every row needs at least one value.
    std::string text;
    for (int i = 0; i < t->names->length; i++) {
        text += (i ? " " : "") + utf8(t->names->get(i)) + ":" + std::to_string(t->scores->get(i)->data[0]);
    }
    return text;
}

class ScoreServerSetting : public ::testing::Test {
protected:
    // Cleared before and after each test: a value set in the caller's shell must not change the
    // expected default, and one set by a test must not reach the next.
    ScoreServerSetting() { ::unsetenv(HiscoreTable::SCORE_SERVER_VARIABLE); }
    ~ScoreServerSetting() override { ::unsetenv(HiscoreTable::SCORE_SERVER_VARIABLE); }
};

TEST(Hiscores, FreshTable)
{
    HiscoreTablePtr t = freshTable("unused");
    EXPECT_EQ(t->names->length, 10);
    EXPECT_EQ(t->scores->length, 10);
    // A score has to beat the last row, which is 0 here, so 1 qualifies and 0 does not.
    EXPECT_TRUE(t->qualifies(1));
    EXPECT_FALSE(t->qualifies(0));
    EXPECT_EQ(utf8(t->getName()), "");
    t->setName(nullptr);
    EXPECT_EQ(utf8(t->getName()), "");
    EXPECT_FALSE(t->submitted);
    EXPECT_EQ(t->reply->length(), 0);
}

TEST(Hiscores, EqualScoresRankBelowTheOlderEntry)
{
    HiscoreTablePtr t = freshTable("unused");
    t->addScore(ZStringPtr(L"C"), 300);
    t->addScore(ZStringPtr(L"A"), 900);
    t->addScore(ZStringPtr(L"B"), 500);
    // Ties with B at 500 and must land behind it, ahead of C at 300.
    t->addScore(ZStringPtr(L"NEW"), 500);
    EXPECT_EQ(scoresOf(t), "A:900 B:500 NEW:500 C:300 NONAME:0 NONAME:0 NONAME:0 NONAME:0 NONAME:0 NONAME:0");
    // A null score row must be tolerated.
    t->insert(ZStringPtr(L"NULL"), nullptr);
    t->addScore(ZStringPtr(L"ZERO"), 0);  // equal to the last entry: not entered
    // Scores 100 down to 95 replace the six NONAME rows, leaving a full table whose lowest score
    // is 95.
    for (int i = 0; i < 6; i++) {
        t->addScore(ZStringPtr(L"F"), 100 - i);
    }
    EXPECT_EQ(scoresOf(t), "A:900 B:500 NEW:500 C:300 F:100 F:99 F:98 F:97 F:96 F:95");
    t->addScore(ZStringPtr(L"LOW"), 95);
    EXPECT_FALSE(t->qualifies(95));
    EXPECT_TRUE(t->qualifies(96));
    EXPECT_EQ(scoresOf(t), "A:900 B:500 NEW:500 C:300 F:100 F:99 F:98 F:97 F:96 F:95");
}

TEST(Hiscores, SaveAndLoadRoundTrip)
{
    std::string store = storeName("roundtrip");
    deleteStore(store);
    HiscoreTablePtr t = freshTable(store);
    t->addScore(ZStringPtr(L"\u00c9LODIE"), 420);
    t->addScore(ZStringPtr(L"BO B"), 1000);
    t->setName(ZStringPtr(L"\u00c9LODIE"));
    t->save();
    // Added after the first save, so the comparison below holds only if the second save is the one
    // read back.
    t->addScore(ZStringPtr(L"THIRD"), 7);
    t->save();  // replaces record 1

    HiscoreTablePtr back = freshTable(store);
    back->load();
    EXPECT_EQ(scoresOf(back), scoresOf(t));
    EXPECT_EQ(utf8(back->getName()), "\xC3\x89LODIE");
    // One record after two saves shows that save replaces and does not append.
    EXPECT_EQ(ZRecordStore::openRecordStore(zdr::lang::ZString::fromUtf8(store), false)->getNumRecords(), 1);
    deleteStore(store);
}

TEST(Hiscores, MissingStoreKeepsTheFreshTable)
{
    std::string store = storeName("missing");
    deleteStore(store);
    HiscoreTablePtr t = freshTable(store);
    t->load();
    EXPECT_EQ(scoresOf(t), scoresOf(freshTable(store)));
}

// A record that is short or does not fit the table leaves the fresh table
// whole: no null names, no rows of another count.
TEST(Hiscores, BadRecordsLeaveTheFreshTable)
{
    // Builds the record layout: a 32-bit count, the names, for each entry a byte with its number
    // of scores and then the scores, and last the player name. The count is passed apart from the
    // number of names so that the two can disagree.
    auto record = [](int count, int names, int scoresPerEntry, bool player) {
        Bytes b;
        b.i32(count);
        for (int i = 0; i < names; i++) {
            b.utf("P" + std::to_string(i));
        }
        for (int i = 0; i < names; i++) {
            b.u8(scoresPerEntry);
            for (int j = 0; j < scoresPerEntry; j++) {
                b.i32(1000 - i);
            }
        }
        if (player) {
            b.utf("ME");
        }
        return b.text;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cut positions follow from the layout. A name such as P0 takes 4 bytes with its length,
    // and a row with one score takes 5. So 4 + 4 * 4 ends after the fourth name of ten, and 4 + 10
    // * 4 + 9 * 5 + 2 = 91 ends one byte into the last score.
    const Case cases[] = {
        {"empty record", ""},
        {"count only", record(10, 0, 1, false)},
        {"names cut short", record(10, 4, 1, false).substr(0, 4 + 4 * 4)},
        {"no player name", record(10, 10, 1, false)},
        {"last score cut", record(10, 10, 1, true).substr(0, 4 + 10 * 4 + 9 * 5 + 2)},
        {"fewer entries than places", record(3, 3, 1, true)},
        {"more entries than places", record(11, 11, 1, true)},
        {"entry without a score", record(10, 10, 0, true)},
    };
    std::string store = storeName("bad");
    HiscoreTablePtr fresh = freshTable(store);
    for (const Case& c : cases) {
        putRecord(store, c.bytes);
        HiscoreTablePtr t = freshTable(store);
        t->load();
        // Some cases fail only after all the names were readable, so this also catches a load that
        // fills the table before it has read the whole record.
        EXPECT_EQ(scoresOf(t), scoresOf(fresh)) << c.name;
        EXPECT_EQ(utf8(t->getName()), "") << c.name;
    }
    // the same layout complete is taken
    putRecord(store, record(10, 10, 2, true));
    HiscoreTablePtr good = freshTable(store);
    good->load();
    EXPECT_EQ(utf8(good->names->get(9)), "P9");
    // Rows may hold more than one score; only a row without any is refused.
    EXPECT_EQ(good->scores->get(9)->length, 2);
    EXPECT_EQ(utf8(good->getName()), "ME");
    deleteStore(store);
}

TEST_F(ScoreServerSetting, SubmitAddressOfAFreshTable)
{
    HiscoreTablePtr t = freshTable("unused");
    // The ten equal NONAME rows shrink to the single pair n0 and s0, while count still gives the
    // table size.
    EXPECT_EQ(utf8(t->getSubmitUrl()),
              std::string("http://") + HiscoreTable::DEFAULT_SCORE_SERVER + "/servlet/submit_scores_pos?" + kFreshQuery);
}

TEST_F(ScoreServerSetting, TheHostComesFromTheEnvironment)
{
    ::setenv(HiscoreTable::SCORE_SERVER_VARIABLE, "scores.example:9000", 1);
    EXPECT_EQ(utf8(freshTable("unused")->getSubmitUrl()),
              std::string("http://scores.example:9000/servlet/submit_scores_pos?") + kFreshQuery);
    ::setenv(HiscoreTable::SCORE_SERVER_VARIABLE, "[::1]:8081", 1);
    // An IPv6 address in brackets with a port counts as a plain host.
    EXPECT_EQ(utf8(HiscoreTable::getScoreServerHost()), "[::1]:8081");
    // anything but a plain host and port falls back to the default
    for (const char* bad : {"", "evil.example/x?", "host:80\r\nX-A: b", "a b", "user@host"}) {
        ::setenv(HiscoreTable::SCORE_SERVER_VARIABLE, bad, 1);
        EXPECT_EQ(utf8(HiscoreTable::getScoreServerHost()), HiscoreTable::DEFAULT_SCORE_SERVER) << bad;
    }
}

TEST_F(ScoreServerSetting, NamesAreSentOnceEveryByteEncoded)
{
    // The blank in the table id becomes an underscore in the query.
    HiscoreTablePtr t = freshTable("unused", L"zennik 2");
    t->addScore(ZStringPtr(L"A B"), 900);
    t->addScore(ZStringPtr(L"ZOE"), 800);
    // A repeated name: only its first, higher score is sent, and the numbering closes up, so the
    // next name gets n2.
    t->addScore(ZStringPtr(L"A B"), 700);
    t->addScore(ZStringPtr(L"\u00c9"), 600);
    // U+0800 is the first character that takes three bytes in UTF-8.
    t->addScore(ZStringPtr(L"\u0800"), 500);
    std::string url = utf8(t->getSubmitUrl());
    std::string query = url.substr(url.find('?') + 1);
    // Five rows are filled and five stay NONAME; those five go out once, as n4.
    EXPECT_EQ(query,
              "id=27&table=zennik_2&count=10&tmp=%4E%4F%4E%41%4D%45"
              "&n0=%41%20%42&s0=900&n1=%5A%4F%45&s1=800&n2=%C3%89&s2=600&n3=%E0%A0%80&s3=500"
              "&n4=%4E%4F%4E%41%4D%45&s4=0");
}

TEST(Hiscores, Encode)
{
    // Letters are escaped too, although a URL would allow them as they are.
    EXPECT_EQ(utf8(HiscoreTable::encode(ZStringPtr(L"abc"))), "%61%62%63");
    EXPECT_EQ(utf8(HiscoreTable::encode(ZStringPtr(L""))), "");
    EXPECT_EQ(utf8(HiscoreTable::encode(ZStringPtr(u"\u0000"))), "");  // a zero unit ends the literal
    // The explicit length keeps the zero unit, which Java's modified UTF-8 writes as the two bytes
    // C0 80.
    EXPECT_EQ(utf8(HiscoreTable::encode(zdr::lang::ZStringPtr(new zdr::lang::ZString(u"\0", 1)))), "%C0%80");
}

}  // namespace
