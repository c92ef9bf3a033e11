// The start-up's language choice over small archives of its own, and a
// start-up that cannot find "lang.dat".
#include "GameRunFixture.h"

#include "ZByteArrayOutputStream.h"
#include "ZPrintStream.h"
#include "ZSystem.h"

using namespace zdr::lang;
using apptest::AppFolder;
using gamelib::StringManager;
using quorvia::Game;
using quorvia::GamePtr;

namespace {

// key=value lines as UTF records: a 2-byte length, then the bytes
std::string utfTable(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) {
        // High byte first, then low: the 14 bytes of "HELLO=hello en" get the prefix 00 0E. Two
        // bytes can state at most 65535, so a line has to stay within that.
        out += char(line.size() >> 8);
        out += char(line.size() & 0xFF);
        out += line;
    }
    return out;
}

std::string bigEndian(int v)
{
    std::string b(4, '\0');
    for (int i = 0; i < 4; i++) {
        // The shift runs 24, 16, 8, 0, so 5 becomes 00 00 00 05. The cast to unsigned keeps the
        // shift well defined for a negative value.
        b[i] = char((unsigned(v) >> (24 - 8 * i)) & 0xFF);
    }
    return b;
}

struct Archive {
    std::vector<std::string> ids;
    std::vector<std::string> urlIds;  // ids with a "url_" file of their own
};

class LanguageChoiceTest : public ::testing::Test {
protected:
    AppFolder folder{"choice"};

    // The position of an id in the list is its language index. For en, de, fr the list reads
    // "LANG=en_name;de_name;fr_name" and "ID=en;de;fr", so index 2 is fr. An id left out of urlIds
    // gets no link file of its own and has to fall back on "url.dat", which is written every time.
    // The folder is opened last, when all its files are in place.
    void write(const Archive& a)
    {
        std::string names;
        std::string ids;
        for (size_t i = 0; i < a.ids.size(); i++) {
            names += (i ? ";" : "") + a.ids[i] + "_name";
            ids += (i ? ";" : "") + a.ids[i];
            gametest::writeFile(folder.res() + "/res_" + a.ids[i] + ".dat", utfTable({"HELLO=hello " + a.ids[i]}));
        }
        gametest::writeFile(folder.res() + "/lang.dat", utfTable({"LANG=" + names, "ID=" + ids}));
        for (const std::string& id : a.urlIds) {
            gametest::writeFile(folder.res() + "/url_" + id + ".dat", utfTable({"VENDOR_URL=https://" + id + ".example"}));
        }
        gametest::writeFile(folder.res() + "/url.dat", utfTable({"VENDOR_URL=https://any.example"}));
        folder.open();
    }
    // The stored index lies in the folder itself, beside the resources and not among them, so a
    // test can rewrite it after write() has opened them.
    void storeIndex(int index) { gametest::writeFile(folder.dir + "/langid", bigEndian(index)); }
    std::string global(const wchar_t* key) { return StringManager::global->get(ZStringPtr(key))->toUtf8(); }

    // The global table is static and outlives the fixture; without this the next test would start
    // with the strings of this one.
    void TearDown() override { StringManager::global = nullptr; }
};

}  // namespace

TEST_F(LanguageChoiceTest, ThreeLanguagesAndNoStoredChoiceAskWithTheFirstLoaded)
{
    write({{"en", "de", "fr"}, {"en", "de", "fr"}});
    GamePtr game = new Game();
    EXPECT_EQ(0, game->chooseLanguage());
    EXPECT_EQ(1, game->askLanguage);
    EXPECT_EQ(3, game->languageNames->length);
    EXPECT_EQ("fr_name", game->languageNames->get(2)->toUtf8());
    EXPECT_EQ("hello en", global(L"HELLO"));
    EXPECT_EQ("https://en.example", game->urls->get(ZStringPtr(L"VENDOR_URL"))->toUtf8());
    // A non-zero result from access means there is no such file: choosing a default must not count
    // as the user's answer.
    EXPECT_NE(0, ::access((folder.dir + "/langid").c_str(), F_OK));
}

TEST_F(LanguageChoiceTest, OneLanguageIsNotAskedAndNotStored)
{
    write({{"en"}, {"en"}});
    GamePtr game = new Game();
    EXPECT_EQ(0, game->chooseLanguage());
    EXPECT_EQ(0, game->askLanguage);
    EXPECT_NE(0, ::access((folder.dir + "/langid").c_str(), F_OK));
}

TEST_F(LanguageChoiceTest, StoredChoiceAndTheSharedLinkFile)
{
    write({{"en", "de", "fr"}, {"en"}});
    // Indexes run from 0 to 2 here, so a stored 5 lies outside and gives 0, still without asking.
    const struct {
        int stored;
        int index;
        const char* hello;
        const char* url;
    } cases[] = {
        {2, 2, "hello fr", "https://any.example"},  // no "/url_fr.dat": "/url.dat"
        {0, 0, "hello en", "https://en.example"},
        {5, 0, "hello en", "https://en.example"},  // beyond the list: the first, no list
    };
    for (const auto& c : cases) {
        // The index has to be on disk before chooseLanguage runs, and each row takes a new Game so
        // that nothing carries over from the row before.
        storeIndex(c.stored);
        GamePtr game = new Game();
        EXPECT_EQ(c.index, game->chooseLanguage()) << c.stored;
        EXPECT_EQ(0, game->askLanguage) << c.stored;
        EXPECT_EQ(c.hello, global(L"HELLO")) << c.stored;
        EXPECT_EQ(c.url, game->urls->get(ZStringPtr(L"VENDOR_URL"))->toUtf8()) << c.stored;
    }
}

// Without "lang.dat" the start is refused before anything loads: the reason
// goes to the error stream and out of startApp for the host to show.
TEST(StartupFailure, MissingLanguageListStopsTheStart)
{
    apptest::TestClock clock(700000, 50);
    AppFolder folder("nolang");
    // Profile, fonts and logo are all supplied, which leaves the language list as the thing the
    // start fails on.
    apptest::writeProfile(folder.res(), 240, 320, "common/");
    apptest::writeSixFonts(folder.res() + "/common");
    apptest::writeLogo(folder.res());
    folder.pack();
    ZPtr<zdr::io::ZByteArrayOutputStream> errors = new zdr::io::ZByteArrayOutputStream();
    ZSystem::err = new zdr::io::ZPrintStream(errors);
    gamelib::GameLib::setGameFactory(&Game::create);
    std::string reason;
    {
        // The inner block destroys the host before the factory it started with is taken away.
        apptest::HostStandIn host(240, 320);
        reason = host.refusedStart();
        EXPECT_EQ(0, host.app->running);
    }
    gamelib::GameLib::setGameFactory(nullptr);
    EXPECT_EQ("lang.dat is missing from game.dat", reason);
    ZbyteArrayPtr bytes = errors->toByteArray();
    // The length is passed explicitly, so the text does not rely on a closing zero byte.
    std::string text(reinterpret_cast<const char*>(bytes->data), size_t(bytes->length));
    EXPECT_NE(std::string::npos, text.find("lang.dat is missing")) << text;
    // The checks above are EXPECT, not ASSERT, so a mismatch still reaches this reset of the
    // shared stream.
    ZSystem::err = nullptr;
}
