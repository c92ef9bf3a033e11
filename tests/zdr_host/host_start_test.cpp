// The whole host on the headless drivers: WinMain and Run with a placeholder
// application, the log switch, start-up failures and their boxes, the
// single instance, and input replayed through the real window.
#include "HostFixture.h"
#include "WinMain.h"

#include "PlatformFs.h"
#include "ZExceptionBase.h"
#include "ZPrintStream.h"
#include "ZSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using hosttest::events;
using hosttest::note;
using hosttest::LoggingCanvas;
using hosttest::PlaceholderMIDlet;
using zdr::lang::ZExceptionBase;
using Log = std::vector<std::string>;

// set up by each test before WinMain makes the application
std::function<void(PlaceholderMIDlet*)> prepare;

// CGameEngine calls this through the factory pointer set in SetUp, once for every start that gets
// as far as making the application. The three ticks are the default; prepare runs after that line,
// so a test can override it, as the replay test does with -1.
zdr::microedition::midlet::ZMIDlet* makePlaceholder()
{
    PlaceholderMIDlet* app = new PlaceholderMIDlet();
    app->ticksLeft = 3;
    if (prepare) {
        prepare(app);
    }
    return app;
}

// A plain function, so it can be assigned to onStart directly. It goes through the current MIDlet
// and therefore only works once the application exists.
void showCanvas()
{
    zdr::microedition::lcdui::ZDisplayPtr display = zdr::microedition::midlet::ZMIDlet::getCurrentMIDlet()->getDisplay();
    display->setCurrent(zdr::lang::ZPtr<LoggingCanvas>(new LoggingCanvas()));
}

// A file that cannot be opened gives an empty string, so a search for expected text fails, but a
// search for text that must be absent passes. Pair the second kind with the first.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The events log, prepare, the factory, the box hook and the environment belong to the whole
// process, not to one test. SetUp resets them and TearDown puts them back, so the tests may run in
// any order.
class HostStart : public ::testing::Test {
protected:
    std::string folder;
    std::vector<std::string> boxes;

    void SetUp() override
    {
        char cwd[4096];
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name keeps tests apart and the process id keeps parallel runs apart, for
        // example start_LogSwitchWritesBothLogFiles_1234. The path is absolute because it starts
        // from the current directory.
        folder = std::string(getcwd(cwd, sizeof cwd)) + "/start_" + info->name() + "_" + std::to_string(getpid());
        mkdir(folder.c_str(), 0755);
        platform::fs::setApplicationFolder(folder);
        // The process id differs between test programs running side by side. A forked child
        // inherits the value, so parent and child still agree on it.
        setenv("QUORVIA_INSTANCE", std::to_string(getpid()).c_str(), 1);
        unsetenv("QUORVIA_INPUT_SCRIPT");
        events.clear();
        prepare = nullptr;
        CGameEngine::setMIDletFactory(&makePlaceholder);
        // Each box becomes one string, caption and text joined by a bar, instead of being shown.
        // The lambda holds this, so TearDown must remove the hook before the fixture is destroyed.
        platform::window::setErrorBoxHook([this](const std::string& caption, const std::string& text) {
            boxes.push_back(caption + "|" + text);
        });
    }
    void TearDown() override
    {
        platform::window::setErrorBoxHook(nullptr);
        CGameEngine::setMIDletFactory(nullptr);
        unsetenv("QUORVIA_INPUT_SCRIPT");
        platform::fs::setApplicationFolder("");
        prepare = nullptr;
        // With an error code remove_all reports a failure instead of throwing, so leftover files
        // cannot fail a test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void writeFile(const std::string& name, const std::string& text)
    {
        std::ofstream(folder + "/" + name) << text;
    }
    // One complete start, from WinMain to its return. The engine must be gone afterwards, which is
    // what lets a test call this several times in a row.
    void runProgram(const char16_t* line = u"", int status = 0)
    {
        EXPECT_EQ(WinMain(nullptr, nullptr, line, 1), status);
        EXPECT_EQ(CGameEngine::instance, nullptr);
    }
};

TEST_F(HostStart, StartsTicksAndEndsInOrder)
{
    // The stream is looked at from inside startApp: it must exist while the application runs and
    // be null again once WinMain has returned.
    prepare = [](PlaceholderMIDlet* app) { app->onStart = [] { note(zdr::lang::ZSystem::out ? "out" : "no out"); }; };
    runProgram(u"/nofullscreen /width 200 /height 300");
    EXPECT_EQ(events, (Log{"startApp", "out", "tick", "tick", "tick", "destroyApp"}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(zdr::lang::ZSystem::out.isNull());
    // The property holds the line unsplit and can still be read after the run has ended.
    EXPECT_TRUE(zdr::lang::ZSystem::getProperty(zdr::lang::ZStringPtr(L"app.commandline"))
                    ->equals(L"/nofullscreen /width 200 /height 300"));
    // no log switch: no log files
    EXPECT_NE(access((folder + "/zoutput.txt").c_str(), F_OK), 0);
}

TEST_F(HostStart, TheDisplayHasTheChosenSize)
{
    prepare = [](PlaceholderMIDlet* app) {
        app->onStart = [] {
            zdr::microedition::lcdui::ZDisplay* d = zdr::microedition::lcdui::ZDisplay::getInstance();
            note(std::to_string(d->width) + "x" + std::to_string(d->height));
            note(CGameEngine::instance->hiRes ? "hiRes" : "lowRes");
            note(CGameEngine::instance->scale2x ? "scale2x" : "plain");
        };
    };
    // The options are written with a colon here and with a space in the test above. The log is
    // cleared only in SetUp, so the events of all three runs add up to one list.
    runProgram(u"/nofullscreen /width:200 /height:300");
    runProgram(u"/nofullscreen /width:480 /height:640");
    prepare = [](PlaceholderMIDlet* app) {
        // Same screen size as the second run, but with a value set: this run logs scale2x where
        // the second logged plain, although the text of the value is false.
        app->scale2xValue = new zdr::lang::ZString(L"false");
        app->onStart = [] { note(CGameEngine::instance->scale2x ? "scale2x" : "plain"); };
    };
    runProgram(u"/nofullscreen /width:480 /height:640");
    EXPECT_EQ(events, (Log{"startApp", "200x300", "lowRes", "plain", "tick", "tick", "tick", "destroyApp",
                           "startApp", "480x640", "hiRes", "plain", "tick", "tick", "tick", "destroyApp",
                           "startApp", "scale2x", "tick", "tick", "tick", "destroyApp"}));
}

TEST_F(HostStart, LogSwitchWritesBothLogFiles)
{
    // An empty file is enough to switch the logs on.
    writeFile("uselog.txt", "");
    writeFile("zoutput.txt", "old text that is truncated");
    prepare = [](PlaceholderMIDlet* app) {
        app->onStart = [] {
            zdr::lang::ZSystem::out->println(zdr::lang::ZStringPtr(L"to the output"));
            zdr::lang::ZSystem::err->println(zdr::lang::ZStringPtr(L"to the error log"));
        };
    };
    runProgram();
    // Position 0 is required: the printed text must open the file, with nothing written or left
    // over in front of it.
    EXPECT_EQ(readFile(folder + "/zoutput.txt").find("to the output"), 0u);
    EXPECT_EQ(readFile(folder + "/zoutput.txt").find("old text"), std::string::npos);
    EXPECT_EQ(readFile(folder + "/zerror.txt").find("to the error log"), 0u);
}

TEST_F(HostStart, LogThatCannotBeCreatedEndsTheStartQuietly)
{
    writeFile("uselog.txt", "");
    // A directory with the log's name makes opening it for writing fail, even for root, whom file
    // permissions would not stop.
    mkdir((folder + "/zerror.txt").c_str(), 0755);
    // The default status applies: this start gives up with 0, not with the 1 of the failing starts
    // below.
    runProgram();
    // the application was never made: nothing ran, no box
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(zdr::lang::ZSystem::out.isNull());
}

TEST_F(HostStart, FailingStartAppShowsItsBoxAndStillEnds)
{
    prepare = [](PlaceholderMIDlet* app) {
        // The exception is thrown as a pointer made with new; the box then names its kind.
        app->onStart = [] { throw new ZExceptionBase(ZExceptionBase::NullPointerException); };
    };
    runProgram(u"", 1);
    // A failed startApp leads straight to destroyApp, without a single tick.
    EXPECT_EQ(events, (Log{"startApp", "destroyApp"}));
    // The whole text is compared, so a change to the program's wording has to be made here too.
    EXPECT_EQ(boxes, (Log{"Error!|StartApp - unhadled exception 0x5000080!\nNullPointerException"}));
}

TEST_F(HostStart, StartRefusedWithAReasonShowsTheReason)
{
    prepare = [](PlaceholderMIDlet* app) {
        app->onStart = [] {
            ZExceptionBase* e = new ZExceptionBase(ZExceptionBase::IOException);
            std::u16string reason = u"levels.dat is missing from game.dat";
            // copy adds no terminating null, so the text ends correctly only if message was zero
            // behind these 35 characters. A message that is set replaces the usual text with the
            // exception code.
            reason.copy(e->message, reason.size());
            throw e;
        };
    };
    runProgram(u"", 1);
    EXPECT_EQ(events, (Log{"startApp", "destroyApp"}));
    EXPECT_EQ(boxes, (Log{"Error!|levels.dat is missing from game.dat"}));
}

TEST_F(HostStart, ExceptionFromATickShowsTheRunBox)
{
    prepare = [](PlaceholderMIDlet* app) {
        app->onTick = [] { throw new ZExceptionBase(ZExceptionBase::EOFException); };
    };
    runProgram(u"", 1);
    // Unlike a failure in startApp, one in a tick is not followed by destroyApp.
    EXPECT_EQ(events, (Log{"startApp", "tick"}));
    EXPECT_EQ(boxes, (Log{"Error!|Run - unhadled exception 0x6000002!\nEOFException\r\n"}));
}

TEST_F(HostStart, OtherExceptionsShowTheUnknownBox)
{
    // An int is no ZExceptionBase pointer, so it ends in the box without code or name.
    prepare = [](PlaceholderMIDlet* app) { app->onTick = [] { throw 7; }; };
    runProgram(u"", 1);
    EXPECT_EQ(boxes, (Log{"Error!|Run - unknown exception!"}));
}

TEST_F(HostStart, AnApplicationThatEndsInStartAppNeverTicks)
{
    // ticksLeft is still 3 at this point, so it is the request to end, not the count, that
    // prevents the ticks.
    prepare = [](PlaceholderMIDlet* app) { app->onStart = [app] { app->notifyDestroyed(); }; };
    runProgram();
    EXPECT_EQ(events, (Log{"startApp", "destroyApp"}));
}

TEST_F(HostStart, ReplayedInputReachesTheCanvas)
{
    writeFile("input.txt",
              "wait 100\nkey F1\nrepeat Return\nup Return\ntap 10 20\npress 100 100\ndrag 120 110\nrelease 130 120\n"
              "minimize\nwait 100\nrestore\nwait 100\nclose\n");
    setenv("QUORVIA_INPUT_SCRIPT", (folder + "/input.txt").c_str(), 1);
    prepare = [](PlaceholderMIDlet* app) {
        // Three ticks could be over before the script is; with -1 the end is left to the script's
        // close.
        app->ticksLeft = -1;
        app->onStart = showCanvas;
    };
    runProgram();
    // The number of ticks depends on timing, so they are dropped before the order is compared.
    Log seen;
    for (const std::string& e : events) {
        if (e != "tick") {
            seen.push_back(e);
        }
    }
    // key and tap each give a press and a release, while repeat and up give one event each.
    // Minimising shows up as pauseApp and restoring as a second showNotify.
    EXPECT_EQ(seen, (Log{"startApp", "showNotify", "keyPressed 10000", "keyReleased 10000", "keyRepeated 10002",
                         "keyReleased 10002", "pointerPressed 10,20", "pointerReleased 10,20",
                         "pointerPressed 100,100", "pointerDragged 120,110", "pointerReleased 130,120", "pauseApp",
                         "showNotify", "destroyApp"}));
}

TEST_F(HostStart, ASecondEngineEndsTheProcess)
{
    // The statement runs in a child process, so the exit caused by the second engine does not end
    // the test program. The message is looked for on the child's standard error.
    EXPECT_EXIT(
        {
            CGameEngine first;
            CGameEngine second;
        },
        ::testing::ExitedWithCode(0), "Error! GameEngine already exists!");
}

TEST_F(HostStart, ASecondStartAsksTheFirstToComeToTheFront)
{
    const std::string name = "GameEngine/test";
    ASSERT_TRUE(platform::window::claimInstance(name));
    EXPECT_FALSE(platform::window::takeFrontRequest());
    pid_t child = fork();
    if (child == 0) {
        // Fork copies the parent's claim into the child. It has to be dropped first, or the child
        // would not act as a separate second program.
        platform::window::releaseInstance();   // the inherited copy
        // _exit leaves without running the parent's exit handlers in the child. Status 0 means
        // that the name was refused, as it should be.
        _exit(platform::window::claimInstance(name) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    bool asked = false;
    // The request may arrive a little after the child has ended, so it is polled for up to 100
    // times 2 ms.
    for (int i = 0; i < 100 && !asked; i++) {
        asked = platform::window::takeFrontRequest();
        usleep(2000);
    }
    EXPECT_TRUE(asked);
    platform::window::releaseInstance();
    // once released the name is free again
    EXPECT_TRUE(platform::window::claimInstance(name));
    platform::window::releaseInstance();
}

TEST_F(HostStart, ProgramThatIsRunningAlreadyIsNotStartedAgain)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t first = fork();
    if (first == 0) {
        // the running program: holds the name, waits to be asked to the front
        bool claimed = platform::window::claimInstance("GameEngine/Veltrano");
        char byte = claimed ? 'y' : 'n';
        // The byte tells the parent that the name is taken. Without it the parent's start could
        // come first and claim the name itself.
        ssize_t written = write(ready[1], &byte, 1);
        (void)written;
        // the parent's start may be slow on a loaded machine: a minute at most
        for (int i = 0; i < 30000; i++) {
            if (platform::window::takeFrontRequest()) {
                _exit(0);
            }
            usleep(2000);
        }
        _exit(1);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    // The second start returns 0 without making an application.
    runProgram();
    EXPECT_TRUE(events.empty());
    int status = 0;
    waitpid(first, &status, 0);
    // The child exits with 0 only after a front request, so this proves that the refused start
    // sent one.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
