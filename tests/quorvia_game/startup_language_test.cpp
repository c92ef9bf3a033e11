// The language chosen at the first start through the real input path is
// written to "/langid", and the next start takes it without asking.
#include "GameRunFixture.h"

using namespace zdr::lang;
using apptest::TestClock;
using gamelib::GUIEngine;
using gamelib::StringManager;
using gametest::GameRun;
using gametest::ProgramFolder;
using quorvia::Game;

namespace {

const int KEY_DOWN = 40;
const int KEY_FIRE = 13;

std::string text(const wchar_t* key)
{
    return StringManager::global->get(ZStringPtr(key))->toUtf8();
}

// Reads the German file through a manager of its own, leaving StringManager::global, the object
// under test, untouched.
std::string germanText(const wchar_t* key)
{
    gamelib::StringManagerPtr german = new StringManager();
    german->load(ZStringPtr(L"res_de.dat"), true, true);
    return german->get(ZStringPtr(key))->toUtf8();
}

}  // namespace

TEST(StartupLanguage, ChoiceAtTheFirstStartIsKeptForTheNext)
{
    SKIP_WITHOUT_GAME_DAT();
    TestClock clock(900000, 0);
    // Clock and folder stand outside the block: the first run ends with it, while the stored
    // choice stays for the second.
    ProgramFolder folder("language");
    {
        GameRun run;
        ASSERT_NE(nullptr, run.game);
        ASSERT_EQ(1, run.game->askLanguage);
        run.tick(3);
        // One step down moves from "en" at index 0 to "de" at index 1.
        run.press(KEY_DOWN);
        run.run(300);
        run.press(KEY_FIRE);
        run.run(500);
        EXPECT_EQ(1, GUIEngine::getInstance()->languageIndex);
        // The texts change in the running game, without a restart.
        EXPECT_EQ(germanText(L"ENABLE_SOUND"), text(L"ENABLE_SOUND"));
        // The length is given because the value starts with zero bytes.
        EXPECT_EQ(std::string("\0\0\0\1", 4), gametest::readFile(folder.languageFile()));
        // No temporary file may stay behind once the choice is stored.
        EXPECT_NE(0, ::access((folder.dir + "/langid.tmp").c_str(), F_OK));
    }
    GameRun next;
    ASSERT_NE(nullptr, next.game);
    EXPECT_EQ(0, next.game->askLanguage);
    EXPECT_EQ(1, GUIEngine::getInstance()->languageIndex);
    EXPECT_EQ(germanText(L"ENABLE_SOUND"), text(L"ENABLE_SOUND"));
    EXPECT_TRUE(gametest::showsTextKey(gametest::topScreen().get(), L"ENABLE_SOUND"));
}
