/*
 * Drives the application's start-up from a written resource folder to either a running game or a
 * refusal. A test writes profile, fonts and logo, packs them, creates the host and then calls
 * startApp, directly where it should succeed and through a helper where it should throw. The
 * outcome is read from the global game log, the library's static state, the captured error stream
 * and the pixels of the back buffer. Files have to be written before the packing, because startApp
 * refuses to run without the archive.
 */
#include "AppFixture.h"

#include "ZByteArrayOutputStream.h"
#include "ZPrintStream.h"
#include "ZSystem.h"

using namespace zdr::lang;
using apptest::AppFolder;
using apptest::gameLog;
using apptest::HostStandIn;
using apptest::TestClock;
using gamelib::GameLib;
using gamelib::ScreenCanvas;

namespace {

const std::uint16_t WHITE = 0xFFFF;
const std::uint16_t RED = 0xF800;
const std::uint16_t BLUE = 0x001F;

// The application started on a headless 240 x 320 screen; every clock
// reading moves time on by 50 ms, so the 2 s screens pass quickly.
class StartupTest : public ::testing::Test {
protected:
    // At 50 ms a reading, a 2 s wait is over after about 40 readings. Reading the time field
    // directly, as the tests do, does not advance it.
    TestClock clock{100000, 50};
    AppFolder folder;
    ZPtr<zdr::io::ZByteArrayOutputStream> errors;

    explicit StartupTest(const std::string& name = "startup") : folder(name) {}

    void SetUp() override
    {
        // The log is a global that outlives a test, so it is replaced here; otherwise counts such
        // as made and inits would carry over.
        gameLog = apptest::GameLog();
        GameLib::setGameFactory(&apptest::makeTestGame);
        errors = new zdr::io::ZByteArrayOutputStream();
        // The error stream is pointed at memory so that errorText can search it. TearDown takes it
        // away again, as the static would otherwise stay set for later tests.
        ZSystem::err = new zdr::io::ZPrintStream(errors);
    }
    void TearDown() override
    {
        GameLib::setGameFactory(nullptr);
        ZSystem::err = nullptr;
    }

    // profile, six fonts in common/, the logo
    void writeGame(int w = 240, int h = 320, const std::string& path = "hi;common/")
    {
        apptest::writeProfile(folder.res(), w, h, path);
        apptest::writeSixFonts(folder.res() + "/common");
        apptest::writeLogo(folder.res());
    }

    // startApp's refusal: the reason it throws, empty when it did not throw
    static std::string refusal(zdr::microedition::midlet::ZMIDletPtr app)
    {
        try {
            app->startApp();
        } catch (ZExceptionBase* e) {
            // Exceptions are thrown as pointers, so the catcher owns this one. The text is copied
            // into a std::string before the delete.
            std::string reason = zdr::lang::ZString(e->getMessage()).toUtf8();
            delete e;
            return reason.empty() ? "(no reason)" : reason;
        }
        return "";
    }

    std::string errorText()
    {
        ZbyteArrayPtr bytes = errors->toByteArray();
        // The length is passed explicitly, so the text does not depend on a closing zero in the
        // array.
        return std::string(reinterpret_cast<const char*>(bytes->data), size_t(bytes->length));
    }

    static int count(const platform::display::Surface* s, std::uint16_t colour)
    {
        int n = 0;
        for (int y = 0; y < s->height(); y++) {
            for (int x = 0; x < s->width(); x++) {
                // The comparison adds 1 or 0. Only the exact 16-bit value counts, so a blended
                // shade of the colour is left out.
                n += s->pixel(x, y) == colour;
            }
        }
        return n;
    }
};

}  // namespace

TEST_F(StartupTest, ReachesTheGameAndShowsTheLogo)
{
    writeGame();
    folder.pack();
    HostStandIn host(240, 320);
    std::int64_t began = TestClock::time;
    host.app->startApp();
    std::int64_t took = TestClock::time - began;

    EXPECT_EQ(1, host.app->running);
    EXPECT_EQ(1, gameLog.made);
    EXPECT_EQ(1, gameLog.inits);
    EXPECT_TRUE(GameLib::game);
    EXPECT_GE(took, 2000) << "the logo stays for 2 s";
    EXPECT_TRUE(GameLib::frameTiming.resolutionSupported);
    EXPECT_FALSE(static_cast<GameLib*>(host.app.get())->hideVendorLinks);

    ASSERT_TRUE(GameLib::resourceDirs);
    ASSERT_EQ(2, GameLib::resourceDirs->length);
    EXPECT_EQ("hi/", GameLib::resourceDirs->get(0)->toUtf8());
    EXPECT_EQ("common/", GameLib::resourceDirs->get(1)->toUtf8());
    ASSERT_TRUE(ScreenCanvas::fonts);
    EXPECT_EQ(2, ScreenCanvas::fonts->get(5)->pageCount);
    EXPECT_TRUE(ScreenCanvas::cheatSequence);
    EXPECT_TRUE(GameLib::random);

    platform::display::Surface* back = host.backBuffer();
    apptest::writeSurfacePng("startup_logo.png", back);
    // The 40 x 20 logo is centred: (240 - 40) / 2 = 100 and (320 - 20) / 2 = 150, so it covers
    // columns 100 to 139 and rows 150 to 169. Its blue square starts at (115, 155), and the pixels
    // on both sides of each edge pin the position.
    EXPECT_EQ(BLUE, back->pixel(120, 160));
    EXPECT_EQ(BLUE, back->pixel(115, 155));
    EXPECT_EQ(RED, back->pixel(114, 155));
    EXPECT_EQ(RED, back->pixel(100, 150));
    EXPECT_EQ(RED, back->pixel(139, 169));
    EXPECT_EQ(WHITE, back->pixel(99, 150));
    EXPECT_EQ(WHITE, back->pixel(140, 169));
    EXPECT_EQ(WHITE, back->pixel(239, 319));
    EXPECT_EQ(10 * 10, count(back, BLUE));
    // The logo has 800 pixels, of which the blue square hides 100, leaving 700 red.
    EXPECT_EQ(40 * 20 - 100, count(back, RED));
    // the version text in the top-left corner
    int dark = 0;
    for (int y = 0; y < 20; y++) {
        for (int x = 0; x < 40; x++) {
            dark += back->pixel(x, y) == 0;
        }
    }
    EXPECT_GT(dark, 5);

    // the frame tick runs the game from here on
    TestClock::step = 0;
    // With the clock frozen, moving it by one 42 ms period makes exactly one update due in the
    // tick below.
    TestClock::time += 42;
    host.app->tick();
    EXPECT_EQ(1, gameLog.updates);
    host.end();
    EXPECT_EQ(1, gameLog.destroys);
}

TEST_F(StartupTest, MissingArchiveEndsWithTheLoadingText)
{
    // The folder is written but never packed, so the resources exist while the archive does not.
    writeGame();
    HostStandIn host(240, 320);
    EXPECT_EQ("game.dat is missing beside the program", refusal(host.app));
    EXPECT_EQ(0, host.app->running);
    EXPECT_EQ(0, gameLog.made);
    platform::display::Surface* back = host.backBuffer();
    apptest::writeSurfacePng("startup_no_archive.png", back);
    EXPECT_GT(count(back, 0), 20) << "Loading... stays on the screen";
    EXPECT_EQ(WHITE, back->pixel(0, 0));
    EXPECT_NE(std::string::npos, errorText().find("game.dat"));
}

TEST_F(StartupTest, UnsupportedScreenSizeShowsTheMessageFor2Seconds)
{
    // The profile has the same two numbers as the screen but swapped, which shows that width and
    // height are matched in order.
    writeGame(320, 240);
    folder.pack();
    HostStandIn host(240, 320);
    std::int64_t began = TestClock::time;
    EXPECT_EQ("The screen size 240x320 is not supported; the sizes: 320x240", refusal(host.app));
    EXPECT_GE(TestClock::time - began, 2000);
    EXPECT_EQ(0, host.app->running);
    EXPECT_EQ(0, gameLog.made);
    EXPECT_FALSE(GameLib::frameTiming.resolutionSupported);
    platform::display::Surface* back = host.backBuffer();
    apptest::writeSurfacePng("startup_unsupported.png", back);
    // three lines of text around the middle, above and below "Loading..."
    int rowsWithInk = 0;
    for (int y = 0; y < back->height(); y++) {
        bool ink = false;
        for (int x = 0; x < back->width(); x++) {
            ink = ink || back->pixel(x, y) == 0;
        }
        // A row counts once however many black pixels it has, so the sum measures the height of
        // the text and not its amount.
        rowsWithInk += ink;
    }
    EXPECT_GT(rowsWithInk, 20);
}

TEST_F(StartupTest, FailingGameStartIsReportedAndEndsTheApplication)
{
    writeGame();
    folder.pack();
    gameLog.throwInInit = true;
    HostStandIn host(240, 320);
    EXPECT_EQ("The game cannot start: NullPointerException", refusal(host.app));
    // The failed attempt still counts as an init, which proves that the game was made and the
    // error came from inside it.
    EXPECT_EQ(1, gameLog.inits);
    EXPECT_EQ(0, host.app->running);
    EXPECT_NE(std::string::npos, errorText().find("NullPointerException")) << errorText();
    // the host ends it: the half-built game is torn down, never ticked
    host.end();
    EXPECT_EQ(0, gameLog.updates);
    EXPECT_EQ(1, gameLog.destroys);
}

TEST_F(StartupTest, NoGameFactoryEndsTheApplication)
{
    writeGame();
    folder.pack();
    // Undoes what SetUp installed; it has to happen before startApp asks for a game.
    GameLib::setGameFactory(nullptr);
    HostStandIn host(240, 320);
    EXPECT_EQ("Game: no game factory", refusal(host.app));
    EXPECT_EQ(0, host.app->running);
    EXPECT_TRUE(GameLib::game.isNull());
}

TEST_F(StartupTest, MissingLogoLeavesTheVersionOnWhite)
{
    writeGame(240, 320, "");
    // writeGame always writes the logo, so it is removed again before packing.
    std::remove((folder.res() + "/img/morvane.png").c_str());
    // The presence of this file is what differs from the normal start, where hideVendorLinks stays
    // false.
    fixture::writeText(folder.res() + "/greedy_vendors", "");
    folder.pack();
    HostStandIn host(240, 320);
    host.app->startApp();
    EXPECT_EQ(1, host.app->running);
    EXPECT_TRUE(static_cast<GameLib*>(host.app.get())->hideVendorLinks);
    // an empty PATH gives the one folder "/"
    ASSERT_EQ(1, GameLib::resourceDirs->length);
    EXPECT_EQ("/", GameLib::resourceDirs->get(0)->toUtf8());
    platform::display::Surface* back = host.backBuffer();
    EXPECT_EQ(0, count(back, RED));
    EXPECT_EQ(WHITE, back->pixel(120, 160));
    // With no red on the screen and white at its centre, the remaining black pixels show that the
    // version text is drawn without the logo.
    EXPECT_GT(count(back, 0), 5);
}
