// A start-up over the real data set with one member made bad: replaced by
// bytes that do not read as what it should be, or stored and then one of
// its bytes flipped. The start is refused with a reason that names the
// member and says what is wrong, never "missing" and never a bare
// exception name.
#include "GameRunFixture.h"

#include "SevenZipTool.h"

using namespace zdr::lang;
using gametest::ProgramFolder;

namespace {

std::string bigEndian16(int v)
{
    return std::string{char((v >> 8) & 0xFF), char(v & 0xFF)};
}

// An image set of one region and one animation whose piece names region 99.
std::string imageSetNamingAMissingRegion()
{
    std::string b = bigEndian16(1) + bigEndian16(0) + bigEndian16(0) + bigEndian16(4) + bigEndian16(4);
    b += bigEndian16(1) + bigEndian16(1) + bigEndian16(1);          // one animation of one frame of one piece
    b += bigEndian16(0) + bigEndian16(0) + bigEndian16(99) + '\0';  // dx, dy, region 99, layers
    return b + '\0';
}

// Font metrics of 127 glyphs of 127 pixels: far wider than any page picture.
std::string metricsWiderThanThePicture()
{
    std::string b{char(127), char(1)};
    for (int i = 0; i < 127; i++) {
        b += bigEndian16(1) + char('!' + (i % 90)) + char(127);
    }
    return b;
}

class StartupDamageTest : public ::testing::Test {
protected:
    apptest::TestClock clock{800000, 50};
    ProgramFolder folder{"damage"};
    std::string stage = folder.dir + "/stage";

    // game.dat is a copy of the data set with member replaced by bytes.
    void replace(const std::string& member, const std::string& bytes, const std::vector<std::string>& switches)
    {
        ::unlink((folder.dir + "/game.dat").c_str());
        gametest::writeFile(folder.dir + "/game.dat", gametest::readFile(gametest::gameDat()));
        sevenzip::removeTree(stage);
        sevenzip::writeFile(stage, member, bytes);
        ASSERT_TRUE(sevenzip::updateArchive(folder.dir + "/game.dat", stage, member, switches));
    }

    // game.dat with member stored as it is, and then one of its bytes flipped.
    void flipStored(const std::string& member)
    {
        std::string original = folder.dir + "/original";
        ASSERT_EQ(0, sevenzip::run({sevenzip::program(), "e", "-so", gametest::gameDat(), member}, "", original));
        std::string bytes = gametest::readFile(original);
        ASSERT_GT(bytes.size(), 16u);
        replace(member, bytes, {"-m0=Copy"});
        std::string archive = gametest::readFile(folder.dir + "/game.dat");
        size_t at = archive.find(bytes);
        ASSERT_NE(std::string::npos, at);
        ASSERT_EQ(std::string::npos, archive.find(bytes, at + 1));
        archive[at + bytes.size() / 2] ^= 0x10;
        gametest::writeFile(folder.dir + "/game.dat", archive);
    }

    // The reason the start was refused with ("" when it was not).
    std::string start()
    {
        gamelib::GameLib::setGameFactory(&quorvia::Game::create);
        std::string reason;
        {
            apptest::HostStandIn host(240, 320);
            reason = host.refusedStart();
        }
        gamelib::GameLib::setGameFactory(nullptr);
        return reason;
    }
};

}  // namespace

TEST_F(StartupDamageTest, MemberThatDoesNotReadAsWhatItShouldBeIsNamed)
{
    SKIP_WITHOUT_GAME_DAT();
    const struct {
        const char* member;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"p240/img/Menu.bin", imageSetNamingAMissingRegion(),
         "p240/img/Menu.bin is damaged: it does not read as an image set (ArrayIndexOutOfBoundsException)"},
        {"p240/img/back_menu.png", "not a picture at all",
         "p240/img/back_menu.png is damaged: it does not decode as a picture"},
        {"p240/img/Game.png", "\x89PNG\r\n\x1a\n and then nothing",
         "p240/img/Game.png is damaged: it does not decode as a picture"},
        {"p240/menu_0.png", "garbage", "The font /menu is damaged: p240/menu_0.png: it does not decode as a picture"},
        {"p240/menu_1", std::string("\x05\x01\x00\x01", 4),
         "The font /menu is damaged: p240/menu_1: its metrics do not read (EOFException)"},
        {"p240/menu_0", std::string("\xff\x01", 2),
         "The font /menu is damaged: p240/menu_0: its metrics do not read (NegativeArraySizeException)"},
        {"p240/game_1", std::string("\x80\x01", 2),
         "The font /game is damaged: p240/game_1: its metrics do not read (NegativeArraySizeException)"},
        {"p240/img/splesh_2.png", "not a picture at all",
         "p240/img/splesh_2.png is damaged: it does not decode as a picture"},
        {"p240/panel.png", "\x89PNG\r\n\x1a\n and then nothing", "p240/panel.png is damaged: it does not decode as a picture"},
        {"p240/img/shelves.png", "not a picture at all",
         "p240/img/shelves.png is damaged: it does not decode as a picture"},
        {"p240/game_0", metricsWiderThanThePicture(),
         "The font /game is damaged: the glyphs of p240/game_0 are wider than its picture"},
    };
    for (const auto& c : cases) {
        replace(c.member, c.bytes, {});
        EXPECT_EQ(c.reason, start()) << c.member;
    }
}

TEST_F(StartupDamageTest, MemberThatFailsItsChecksumIsNamed)
{
    SKIP_WITHOUT_GAME_DAT();
    const struct {
        const char* member;
        const char* reason;
    } cases[] = {
        {"levels.dat", "levels.dat is damaged: its bytes do not match their checksum"},
        {"lang.dat", "lang.dat is damaged: its bytes do not match their checksum"},
        {"p240/img/Tours.png", "p240/img/Tours.png is damaged: its bytes do not match their checksum"},
        {"p240/img/SignOver.bin", "p240/img/SignOver.bin is damaged: its bytes do not match their checksum"},
        {"p240/menu_white_1",
         "The font /menu_white is damaged: p240/menu_white_1: its bytes do not match their checksum"},
        {"p240/score_0.png", "The font /score is damaged: p240/score_0.png: its bytes do not match their checksum"},
    };
    for (const auto& c : cases) {
        flipStored(c.member);
        EXPECT_EQ(c.reason, start()) << c.member;
    }
}

// The copy itself, unchanged but for a member stored as it was, starts.
TEST_F(StartupDamageTest, MemberStoredAgainAsItWasStarts)
{
    SKIP_WITHOUT_GAME_DAT();
    std::string original = folder.dir + "/original";
    ASSERT_EQ(0, sevenzip::run({sevenzip::program(), "e", "-so", gametest::gameDat(), "p240/img/Menu.bin"}, "",
                               original));
    replace("p240/img/Menu.bin", gametest::readFile(original), {"-m0=Copy"});
    EXPECT_EQ("", start());
}
