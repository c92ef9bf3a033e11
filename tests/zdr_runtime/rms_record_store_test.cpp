/*
 * Tests record stores, which are kept in the registry: a store is a key below one named after the
 * application, and a record is a binary value whose name is the record id. The fixture gives each
 * test an application name of its own and deletes that key at the end, so the stores of different
 * tests never meet. Some tests plant values through the registry itself, to set up ids and names
 * that addRecord would not produce. Another lets several processes write to one store at the same
 * time.
 */
#include "PlatformRegistry.h"
#include "ZRecordStore.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace zdr::lang;
using zdr::microedition::rms::ZRecordStore;
using zdr::microedition::rms::ZRecordStorePtr;
namespace reg = platform::registry;

namespace {

// Stores of an application name of the test's own, removed afterwards.
class RecordStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        app_ = std::string("RmsTest_") + info->name() + "_" + std::to_string(::getpid());
        // The source captures this local copy, since capturing the member would tie it to the
        // fixture object.
        std::string app = app_;
        ZRecordStore::setApplicationNameSource([app]() { return ZString::fromUtf8(app); });
    }
    void TearDown() override
    {
        // The path is built from app_ and not from the name source, so it is right even in the
        // test that replaces the source. The result is not checked, as a test that made no store
        // has no key to delete.
        reg::deleteKey(reg::HKEY_CURRENT_USER, "Software\\Morvane\\" + app_);
        ZRecordStore::setApplicationNameSource(nullptr);
    }

    // The store's key opened directly, to plant values.
    reg::Key rawKey(const std::string& store)
    {
        // createKey makes the key if it is missing, so a later openRecordStore finds the store
        // without being asked to create it.
        reg::Key key = 0;
        EXPECT_EQ(reg::kSuccess,
                  reg::createKey(reg::HKEY_CURRENT_USER, "Software\\Morvane\\" + app_ + "\\" + store, &key));
        return key;
    }

    std::string app_;
};

ZbyteArrayPtr bytes(const std::vector<int>& values)
{
    ZbyteArrayPtr a = new ZbyteArray(static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        a->at(static_cast<int>(i)) = static_cast<jbyte>(values[i]);
    return a;
}

std::vector<int> valuesOf(ZbyteArrayPtr a)
{
    std::vector<int> v;
    // The elements are signed here, so a value from 128 up would come back negative; the test data
    // stays below that.
    for (int i = 0; i < a->length; ++i)
        v.push_back(a->at(i));
    return v;
}

TEST_F(RecordStoreTest, OpenCreateAndDelete)
{
    EXPECT_ZTHROW(ZRecordStore::openRecordStore(new ZString(L"cfg"), false),
                  ZExceptionBase::RecordStoreNotFoundException);
    EXPECT_ZTHROW(ZRecordStore::openRecordStore(nullptr, true), ZExceptionBase::IllegalArgumentException);
    ZRecordStorePtr store = ZRecordStore::openRecordStore(new ZString(L"cfg"), true);
    EXPECT_EQ(0, store->getNumRecords());
    EXPECT_EQ(1, store->getNextRecordID());
    EXPECT_EQ(1, store->addRecord(bytes({1, 2, 3}), 0, 3));
    ZRecordStorePtr again = ZRecordStore::openRecordStore(new ZString(L"cfg"), false);
    // The first handle is still open, and the second sees its record at once.
    EXPECT_EQ((std::vector<int>{1, 2, 3}), valuesOf(again->getRecord(1)));
    EXPECT_TRUE(ZRecordStore::keyPathOf(new ZString(L"cfg"))
                    ->equals(ZString::fromUtf8("Software\\Morvane\\" + app_ + "\\cfg")));

    ZRecordStore::deleteRecordStore(new ZString(L"cfg"));
    EXPECT_ZTHROW(ZRecordStore::deleteRecordStore(new ZString(L"cfg")),
                  ZExceptionBase::RecordStoreNotFoundException);
    EXPECT_ZTHROW(ZRecordStore::openRecordStore(new ZString(L"cfg"), false),
                  ZExceptionBase::RecordStoreNotFoundException);
}

TEST_F(RecordStoreTest, AHandleWhoseStoreWasDeletedIsNotOpen)
{
    ZRecordStorePtr store = ZRecordStore::openRecordStore(new ZString(L"gone"), true);
    store->addRecord(bytes({1, 2}), 0, 2);
    ZRecordStore::deleteRecordStore(new ZString(L"gone"));
    // The store is deleted by name and not through this handle, so the handle has to notice on its
    // next use that its key has gone. That goes for reading, writing and asking for ids alike.
    EXPECT_ZTHROW(store->getNumRecords(), ZExceptionBase::RecordStoreNotOpenException);
    EXPECT_ZTHROW(store->getNextRecordID(), ZExceptionBase::RecordStoreNotOpenException);
    EXPECT_ZTHROW(store->addRecord(bytes({1}), 0, 1), ZExceptionBase::RecordStoreNotOpenException);
    EXPECT_ZTHROW(store->setRecord(1, bytes({1}), 0, 1), ZExceptionBase::RecordStoreNotOpenException);
    EXPECT_ZTHROW(store->getRecord(1), ZExceptionBase::RecordStoreNotOpenException);
    EXPECT_ZTHROW(store->getRecordSize(1), ZExceptionBase::RecordStoreNotOpenException);
    // a store made again under the same name is a new one
    ZRecordStorePtr again = ZRecordStore::openRecordStore(new ZString(L"gone"), true);
    // Neither the old records nor their numbering come back: the new store is empty and starts at
    // id 1.
    EXPECT_EQ(0, again->getNumRecords());
    EXPECT_EQ(1, again->addRecord(bytes({3}), 0, 1));
}

// Processes adding to one store at once: every record is kept, under an id
// of its own, and the ids run from 1 without a gap.
TEST_F(RecordStoreTest, WritersInSeveralProcessesLoseNoRecord)
{
    const int writers = 4;
    const int each = 150;
    // The store is made before the fork, because the children open it without asking for creation.
    ZRecordStore::openRecordStore(new ZString(L"shared"), true);
    // The pipe is a starting signal, and no byte is ever written to it. A read on it blocks until
    // the last writing end is closed and then answers 0. The children close their inherited copy
    // first, since a copy left open would keep them all waiting.
    int go[2];
    ASSERT_EQ(0, ::pipe(go));
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // A child has to end inside this block, through _exit. If it went on, it would fork
        // children of its own and reach TearDown, which deletes the store the others are writing
        // to.
        if (pid == 0) {
            ::close(go[1]);
            char start;
            bool ok = ::read(go[0], &start, 1) == 0;  // all start when the pipe closes
            try {
                ZRecordStorePtr store = ZRecordStore::openRecordStore(new ZString(L"shared"), false);
                // The counter is split to fit a signed byte: i = 149 becomes 1 and 49. Together
                // with w this makes all 600 records different. The call to addRecord stands before
                // && ok, so the remaining records are still added after a failure.
                for (int i = 0; i < each; ++i)
                    ok = store->addRecord(bytes({w, i / 100, i % 100}), 0, 3) > 0 && ok;
            } catch (ZExceptionBase* e) {
                // These exceptions are thrown as pointers, so whoever catches one has to delete
                // it.
                delete e;
                ok = false;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The parent has used the registry since before the fork; closing it makes the counts below
    // come from a fresh opening.
    reg::closeStore();
    ZRecordStorePtr store = ZRecordStore::openRecordStore(new ZString(L"shared"), false);
    EXPECT_EQ(writers * each, store->getNumRecords());
    std::set<std::vector<int>> seen;
    // getRecord throws for an id that does not exist, so reading 1 to 600 proves that there is no
    // gap. The set then proves that no record was overwritten or stored twice.
    for (int id = 1; id <= writers * each; ++id)
        seen.insert(valuesOf(store->getRecord(id)));
    EXPECT_EQ(static_cast<size_t>(writers * each), seen.size());
    EXPECT_EQ(writers * each + 1, store->getNextRecordID());
}

TEST_F(RecordStoreTest, WithoutAnApplicationNameTheKeyReadsNull)
{
    ZRecordStore::setApplicationNameSource(nullptr);
    EXPECT_TRUE(ZRecordStore::keyPathOf(new ZString(L"s"))->equals(L"Software\\Morvane\\null\\s"));
    // A source that answers a null string counts the same as no source: the path gets the text
    // null, as joining a null string does in Java.
    ZRecordStore::setApplicationNameSource([]() { return ZStringPtr(); });
    EXPECT_TRUE(ZRecordStore::keyPathOf(new ZString(L"s"))->equals(L"Software\\Morvane\\null\\s"));
}

TEST_F(RecordStoreTest, RecordsAreWrittenReadAndSized)
{
    ZRecordStorePtr store = ZRecordStore::openRecordStore(new ZString(L"data"), true);
    EXPECT_EQ(1, store->addRecord(bytes({1, 2, 3, 4, 5}), 2, 10));  // 3 bytes from offset 2
    EXPECT_EQ((std::vector<int>{3, 4, 5}), valuesOf(store->getRecord(1)));
    EXPECT_EQ(3, store->getRecordSize(1));
    // An offset equal to the length is still allowed and gives an empty record, and a count beyond
    // the end is cut to what is there. An offset past the length is refused.
    EXPECT_EQ(2, store->addRecord(bytes({9}), 1, 5));  // offset at the end: 0 bytes
    EXPECT_EQ(0, store->getRecord(2)->length);
    EXPECT_EQ(0, store->getRecordSize(2));
    // The record is replaced as a whole, so its three bytes shrink to the single byte 8.
    store->setRecord(1, bytes({7, 8, 9}), 1, 1);
    EXPECT_EQ((std::vector<int>{8}), valuesOf(store->getRecord(1)));
    EXPECT_EQ(2, store->getNumRecords());
    // null data answers the next id and writes nothing
    EXPECT_EQ(3, store->addRecord(nullptr, 0, 5));
    EXPECT_EQ(2, store->getNumRecords());

    EXPECT_ZTHROW(store->getRecord(9), ZExceptionBase::RecordStoreException);
    EXPECT_ZTHROW(store->getRecordSize(9), ZExceptionBase::RecordStoreException);
    // A missing id is a different exception when writing than when reading. The read of id 7 that
    // follows shows that the refused write created no record.
    EXPECT_ZTHROW(store->setRecord(7, bytes({1}), 0, 1), ZExceptionBase::InvalidRecordIDException);
    EXPECT_ZTHROW(store->getRecord(7), ZExceptionBase::RecordStoreException);
    EXPECT_ZTHROW(store->setRecord(1, nullptr, 0, 1), ZExceptionBase::NullPointerException);
}

TEST_F(RecordStoreTest, BadRangesWriteNothing)
{
    ZRecordStorePtr store = ZRecordStore::openRecordStore(new ZString(L"ranges"), true);
    store->addRecord(bytes({1, 2}), 0, 2);
    // For five bytes, 5 is the last legal offset, so 6 is the first one refused. In the last row
    // the sum of offset and count overflows an int. Counts that are merely too long are not
    // listed, because they are cut and not refused.
    struct Case {
        int offset;
        int numBytes;
    } bad[] = {{6, 1}, {-1, 2}, {0, -1}, {-5, -5}, {0x7FFFFFFF, 1}};
    for (const Case& c : bad) {
        SCOPED_TRACE(std::to_string(c.offset) + " " + std::to_string(c.numBytes));
        EXPECT_ZTHROW(store->addRecord(bytes({1, 2, 3, 4, 5}), c.offset, c.numBytes),
                      ZExceptionBase::RecordStoreException);
        EXPECT_ZTHROW(store->setRecord(1, bytes({1, 2, 3, 4, 5}), c.offset, c.numBytes),
                      ZExceptionBase::RecordStoreException);
    }
    EXPECT_EQ(1, store->getNumRecords());
    // The refused setRecord calls must also leave the old contents alone, not only the number of
    // records.
    EXPECT_EQ((std::vector<int>{1, 2}), valuesOf(store->getRecord(1)));
}

TEST_F(RecordStoreTest, NextIdLooksAtEveryValueName)
{
    reg::Key key = rawKey("ids");
    std::vector<std::uint8_t> one{1};
    // The names of 100 and 71 characters are far longer than an int needs, so a name buffer sized
    // for ids would miss them. The highest number is the padded 9, and the negative name must not
    // disturb it.
    for (const std::string& name :
         {std::string("1"), std::string("2"), std::string(100, 'x'), std::string("abc"), std::string("5"),
          std::string(70, '0') + "9", std::string("-40")}) {
        ASSERT_EQ(reg::kSuccess, reg::setValue(key, name, reg::REG_BINARY, one));
    }
    ZRecordStorePtr store = ZRecordStore::openRecordStore(new ZString(L"ids"), false);
    // "0...09" (71 characters) is 9, names that are no number count as 0
    EXPECT_EQ(10, store->getNextRecordID());
    EXPECT_EQ(10, store->addRecord(bytes({4}), 0, 1));
    // The seven planted values and the new one make eight: names that are no ids count as records
    // too.
    EXPECT_EQ(8, store->getNumRecords());
    EXPECT_EQ((std::vector<int>{1}), valuesOf(store->getRecord(1)));  // untouched

    reg::Key other = rawKey("gaps");
    for (const char* name : {"1", "2", "5"})
        reg::setValue(other, name, reg::REG_BINARY, one);
    // The next id is the highest plus one. The gap at 3 and 4 is not filled, and counting the
    // three records would wrongly give 4.
    EXPECT_EQ(6, ZRecordStore::openRecordStore(new ZString(L"gaps"), false)->getNextRecordID());

    reg::Key full = rawKey("full");
    // This name is the largest int, so there is no next id, and the store counts as full with a
    // single record in it.
    reg::setValue(full, "2147483647", reg::REG_BINARY, one);
    ZRecordStorePtr fullStore = ZRecordStore::openRecordStore(new ZString(L"full"), false);
    EXPECT_ZTHROW(fullStore->addRecord(bytes({1}), 0, 1), ZExceptionBase::RecordStoreFullException);
    EXPECT_EQ(1, fullStore->getNumRecords());
}

} // namespace
