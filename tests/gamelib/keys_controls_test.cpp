/*
 * Checks how CustomControls builds its table of key codes from a record store or from default
 * keys. Each row of the table is an action with two keys, and the mask given to the constructor
 * chooses the rows to fill. Tests write records or leave the store absent, then call init and
 * load; a store that cannot fill the chosen rows yields the defaults for the whole table. Language
 * texts must be loaded before init, and the canvas must exist when load falls back on the
 * defaults.
 */
#include "AppFixture.h"

#include "CustomControls.h"
#include "ZRecordStore.h"

using namespace zdr::lang;
using gamelib::CustomControls;
using gamelib::CustomControlsPtr;
using gamelib::ScreenCanvas;
using gamelib::StringManager;
using zdr::microedition::rms::ZRecordStore;
using zdr::microedition::rms::ZRecordStorePtr;

namespace {

class ControlsTest : public ::testing::Test {
protected:
    apptest::HostStandIn host{240, 320};
    apptest::AppFolder folder{"controls"};
    // The process id and the test name keep the record stores of different tests and of parallel
    // runs apart.
    std::string app = "ctltest" + std::to_string(getpid()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();

    void SetUp() override
    {
        ScreenCanvas::instance = new ScreenCanvas();
        apptest::writeSixFonts(folder.res());
        fixture::writeText(folder.res() + "/res_en.dat",
                           "CTRL_ACTIONS=Up;Down;Left\r\nCTRL_DEFAULT=Default\r\nOK=OK\r\n");
        folder.open();
        ScreenCanvas::initFonts(ZStringPtr(L""));
        StringManager::global = new StringManager();
        StringManager::global->load(ZStringPtr(L"/res_en.dat"), false, true);
        // A store left over under the same name would be loaded as if this test had written it.
        dropStore();
    }
    void TearDown() override
    {
        dropStore();
        StringManager::global = nullptr;
    }
    ZStringPtr storeName() { return ZString::fromUtf8("keys_" + app); }
    void dropStore()
    {
        try {
            // Deleting a store that does not exist throws. That is the normal case before a test,
            // so the exception is deleted and ignored.
            ZRecordStore::deleteRecordStore(storeName());
        } catch (ZExceptionBase* e) {
            delete e;
        }
    }

    void writeRecords(const std::vector<std::vector<int>>& records)
    {
        ZRecordStorePtr store = ZRecordStore::openRecordStore(storeName(), true);
        for (const std::vector<int>& keys : records) {
            fixture::Bytes b;
            for (int k : keys) {
                // A key takes four bytes, so a full record of two keys is 8 bytes long.
                b.i32(k);
            }
            ZbyteArrayPtr data = new ZbyteArray(int(b.data.size()));
            for (size_t i = 0; i < b.data.size(); i++) {
                data->data[i] = jbyte(b.data[i]);
            }
            store->addRecord(data, 0, data->length);
        }
    }

    ZintArray2dPtr loadWith(int mask)
    {
        CustomControlsPtr controls = new CustomControls(mask);
        controls->init(ZString::fromUtf8(app));
        return controls->load();
    }

    static std::vector<int> row(ZintArray2dPtr table, int a)
    {
        std::vector<int> out;
        ZintArrayPtr r = table->get(a);
        if (r) {
            for (int i = 0; i < r->length; i++) {
                out.push_back(r->data[i]);
            }
        }
        return out;
    }
};

}  // namespace

TEST_F(ControlsTest, FirstStartGivesTheDefaultKeys)
{
    // Nine bits are set, so rows 0 to 8 are filled. 50 is the digit 2 and 38 the up arrow; row 8
    // has -1 in place of a second key.
    ZintArray2dPtr table = loadWith(0x1FF);
    EXPECT_EQ((std::vector<int>{50, 38}), row(table, 0));
    EXPECT_EQ((std::vector<int>{56, 40}), row(table, 1));
    EXPECT_EQ((std::vector<int>{53, 10002}), row(table, 4));
    EXPECT_EQ((std::vector<int>{57, -1}), row(table, 8));
    for (int a = 9; a < 16; a++) {
        EXPECT_TRUE(table->get(a).isNull()) << a;
    }
    EXPECT_EQ(1, ScreenCanvas::currentFont) << "font 1 stays current";
    // the store is made, empty
    EXPECT_EQ(0, ZRecordStore::openRecordStore(storeName(), false)->getNumRecords());
}

TEST_F(ControlsTest, StoredKeysReplaceTheDefaults)
{
    std::vector<std::vector<int>> records;
    for (int a = 0; a < 9; a++) {
        records.push_back({100 + a, 200 + a});
    }
    writeRecords(records);
    ZintArray2dPtr table = loadWith(0x1FF);
    for (int a = 0; a < 9; a++) {
        EXPECT_EQ((std::vector<int>{100 + a, 200 + a}), row(table, a));
    }
    // installed as custom map 1 of the canvas
    ScreenCanvas::instance->setKeyMap(1, table);
    ScreenCanvas::instance->selectKeyMap(1);
    // 104 comes from the record of row 4. 53 loses its default action, and 10000 gives 9 although
    // no record holds it.
    EXPECT_EQ(4, ScreenCanvas::instance->getGameAction(104));
    EXPECT_EQ(-1, ScreenCanvas::instance->getGameAction(53));
    EXPECT_EQ(9, ScreenCanvas::instance->getGameAction(10000));
}

TEST_F(ControlsTest, MaskChoosesTheRowsRecordsFill)
{
    writeRecords({{1, 2}, {3, 4}});
    // Bits 0 and 2 are set. Records are used in order with no gap for the unset bit, so the second
    // one fills row 2.
    ZintArray2dPtr table = loadWith(0x5);
    EXPECT_EQ((std::vector<int>{1, 2}), row(table, 0));
    EXPECT_TRUE(table->get(1).isNull());
    EXPECT_EQ((std::vector<int>{3, 4}), row(table, 2));
}

TEST_F(ControlsTest, IncompleteStoreGivesTheWholeDefaultMapping)
{
    writeRecords({{1, 2}, {3, 4}, {5, 6}});
    // Three records cannot fill nine rows, so row 2 has the defaults 52 and 37 and not the stored
    // 5 and 6.
    ZintArray2dPtr table = loadWith(0x1FF);
    EXPECT_EQ((std::vector<int>{50, 38}), row(table, 0));
    EXPECT_EQ((std::vector<int>{52, 37}), row(table, 2));
}

TEST_F(ControlsTest, ShortRecordGivesTheDefaults)
{
    // The second record has 4 of the 8 bytes, and the complete first record is given up with it.
    writeRecords({{1, 2}, {3}});
    ZintArray2dPtr table = loadWith(0x3);
    EXPECT_EQ((std::vector<int>{50, 38}), row(table, 0));
    EXPECT_EQ((std::vector<int>{56, 40}), row(table, 1));
}

TEST_F(ControlsTest, InitNeedsTheLanguageTexts)
{
    StringManager::global = nullptr;
    CustomControlsPtr controls = new CustomControls(0x1FF);
    try {
        controls->init(ZString::fromUtf8(app));
        FAIL();
    } catch (ZExceptionBase* e) {
        EXPECT_EQ(ZExceptionBase::NullPointerException, e->code);
        delete e;
    }
}

TEST_F(ControlsTest, DefaultsNeedTheCanvas)
{
    CustomControlsPtr controls = new CustomControls(0x1);
    controls->init(ZString::fromUtf8(app));
    // Taken away after init, so the failure belongs to load: with nothing stored, it needs the
    // canvas for the default keys.
    ScreenCanvas::instance = nullptr;
    try {
        controls->load();
        FAIL();
    } catch (ZExceptionBase* e) {
        EXPECT_EQ(ZExceptionBase::NullPointerException, e->code);
        delete e;
    }
}
