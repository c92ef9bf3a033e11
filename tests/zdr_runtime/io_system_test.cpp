/*
 * Checks the system services of the runtime: properties, application folder, clock, frame requests
 * and random numbers. Properties have a text form, null for an unknown key, and an integer form,
 * -1 for an unknown key. Much of what is tested is state shared by the whole process, such as the
 * command line, the platform type, the clock source and environment variables. Tests therefore set
 * back what they change, and those that follow count on the defaults. Time-dependent tests replace
 * the clock by fakeClock, which answers whatever fakeNow holds.
 */
#include "PlatformClock.h"
#include "PlatformFs.h"
#include "PlatformRegistry.h"
#include "PlatformShell.h"
#include "SevenZipTool.h"
#include "ZRandom.h"
#include "ZSystem.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace zdr::lang;
using zdr::util::ZRandom;
using zdr::util::ZRandomPtr;

namespace {

std::int64_t fakeNow = 0;
std::int64_t fakeClock()
{
    // The variable is read at each call, so a test moves time by assigning to fakeNow, without
    // setting the source again.
    return fakeNow;
}

// Puts the real clock back after a test that replaced it.
class ClockTest : public ::testing::Test {
protected:
    // TearDown also runs after a fatal assertion has ended a test early, so the real clock comes
    // back in that case too.
    void TearDown() override { platform::clock::setMillisSource(nullptr); }
};

TEST(SystemProperties, TextProperties)
{
    platform::fs::setApplicationFolder("/opt/game");
    ZSystem::setCommandLine(new ZString(L"/nofullscreen /width 240"));
    // The last two rows show that keys are compared exactly, with case and trailing blanks
    // counting. The key sound.frequency has an integer value but no text, so it answers null here.
    struct Case {
        const wchar_t* key;
        const wchar_t* value;  // null: no such text property
    } cases[] = {
        {L"app.commandline", L"/nofullscreen /width 240"},
        {L"file.separator", L"/"},
        {L"app.fullpath", L"/opt/game"},
        {L"archive.name", L"game.dat"},
        {L"archive.password", L""},
        {L"platform.string", L"PocketPC"},
        {L"system.eventbasedloop", L"false"},
        {L"sound.frequency", nullptr},
        {L"APP.FULLPATH", nullptr},
        {L"app.fullpath ", nullptr},
    };
    for (const Case& c : cases) {
        ZStringPtr value = ZSystem::getProperty(new ZString(c.key));
        // The message after << is evaluated only when the check fails, which is when value is not
        // null, so the call through it is never made on a null string.
        if (c.value == nullptr)
            EXPECT_TRUE(value.isNull()) << value->toUtf8();
        else
            EXPECT_TRUE(value && value->equals(c.value)) << ZString(c.key).toUtf8();
    }
    EXPECT_TRUE(ZSystem::getProperty(nullptr).isNull());
    ZSystem::setEventBasedLoop(true);
    EXPECT_TRUE(ZSystem::getProperty(new ZString(L"system.eventbasedloop"))->equals(L"true"));
    // Both forms show the same flag, as true or false in text and as 1 or 0 in the integer form.
    EXPECT_EQ(1, ZSystem::getIntProperty(new ZString(L"system.eventbasedloop")));
    ZSystem::setEventBasedLoop(false);
    // A null command line reads back as empty text, not as the null that stands for an unknown
    // key.
    ZSystem::setCommandLine(nullptr);
    EXPECT_TRUE(ZSystem::getProperty(new ZString(L"app.commandline"))->equals(L""));
    platform::fs::setApplicationFolder("");
    EXPECT_EQ(platform::fs::applicationFolder(),
              ZSystem::getProperty(new ZString(L"app.fullpath"))->toUtf8());
}

// "platform.browser" says whether a browser can be started here: xdg-open on
// PATH, or an opener put in its place.
TEST(SystemProperties, BrowserIsThereWhenOneCanStart)
{
    const char* old = std::getenv("PATH");
    // The value is copied at once, because the setenv calls below may invalidate the storage that
    // getenv points into.
    std::string saved = old == nullptr ? "" : old;
    std::string bin = (std::filesystem::temp_directory_path() / ("browser_bin_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(bin);
    ZStringPtr key = new ZString(L"platform.browser");

    // With a single folder that does not exist, an xdg-open installed on the machine cannot affect
    // the answer.
    setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(0, ZSystem::getIntProperty(key)) << "no xdg-open";
    platform::shell::setUrlOpener([](const std::string&) { return true; });
    EXPECT_EQ(1, ZSystem::getIntProperty(key)) << "an opener of its own";
    // The opener has to go before the last check, or the answer 1 would not show that PATH was
    // searched.
    platform::shell::setUrlOpener(nullptr);
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\n";
    // A file made by ofstream has no execute permission, so it is added to make the script a
    // command that can be started.
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    // The folder with the script comes second, so the search has to go on after the missing one.
    setenv("PATH", ("/nonexistent:" + bin).c_str(), 1);
    EXPECT_EQ(1, ZSystem::getIntProperty(key)) << "xdg-open on PATH";

    setenv("PATH", saved.c_str(), 1);
    std::filesystem::remove_all(bin);
}

TEST(SystemProperties, IntegerProperties)
{
    // The answer -1 goes to unknown keys, to a null key below and to archive.name, which has a
    // text value only.
    struct Case {
        const wchar_t* key;
        int value;
    } cases[] = {
        {L"platform.type", 2},         {L"input.touchscreen", 1},  {L"input.softkeys", 0},
        {L"input.qwerty", -1},         {L"input.mouse", 0},        {L"sound.stereo", 1},
        {L"sound.bps", 16},            {L"sound.frequency", 44100}, {L"sound.sfx_channels", 32},
        {L"sound.music_channels", 16}, {L"system.eventbasedloop", 0},
        {L"sound.frequency.1", -1},    {L"sound.frequency.3", -1}, {L"archive.name", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, ZSystem::getIntProperty(new ZString(c.key))) << ZString(c.key).toUtf8();
    EXPECT_EQ(-1, ZSystem::getIntProperty(nullptr));

    // The platform text decides more than platform.string: with SmartPhone, input.softkeys goes
    // from 0 to 1 and input.touchscreen from 1 to 0.
    ZSystem::setPlatformTypeText(new ZString(L"SmartPhone"));
    EXPECT_EQ(1, ZSystem::getIntProperty(new ZString(L"input.softkeys")));
    EXPECT_EQ(0, ZSystem::getIntProperty(new ZString(L"input.touchscreen")));  // no driver named
    EXPECT_TRUE(ZSystem::getProperty(new ZString(L"platform.string"))->equals(L"SmartPhone"));
    ZSystem::setPlatformTypeText(new ZString(L"PocketPC"));
}

TEST(ApplicationFolder, IsTheExecutablesFolderUnlessSet)
{
    std::string exe = platform::fs::executablePath();
    ASSERT_FALSE(exe.empty());
    // This ties the test to the name of its own binary; a build that renames the target has to
    // change it here as well.
    EXPECT_EQ("zdr_runtime_tests", exe.substr(exe.rfind('/') + 1));
    EXPECT_EQ(exe.substr(0, exe.rfind('/')), platform::fs::applicationFolder());
    // Both trailing slashes are dropped, so a name can be added behind a single separator.
    platform::fs::setApplicationFolder("/some/where//");
    EXPECT_EQ("/some/where", platform::fs::applicationFolder());
    platform::fs::setApplicationFolder("");
    EXPECT_EQ(exe.substr(0, exe.rfind('/')), platform::fs::applicationFolder());
}

// Away from a PocketPC the touch screen depends on the driver the registry
// names; the test uses a registry file of its own.
TEST(SystemProperties, TouchScreenProbeAwayFromAPocketPC)
{
    namespace reg = platform::registry;
    std::string dir = std::string(QUORVIA_BINARY_DIR) + "/tests/zdr_runtime";
    std::string file = dir + "/touch_" + std::to_string(::getpid()) + ".sqlite";
    std::string saved = std::getenv("QUORVIA_REGISTRY") ? std::getenv("QUORVIA_REGISTRY") : "";
    ::setenv("QUORVIA_REGISTRY", file.c_str(), 1);
    // The store is closed after the variable has changed, so that the next access opens the file
    // of this test and not one still open from before.
    reg::closeStore();
    ZSystem::setPlatformTypeText(new ZString(L"SmartPhone"));
    ZStringPtr key = new ZString(L"input.touchscreen");

    // The answer passes through three stages: 0 with no key, 0 with a driver named whose file is
    // missing, and 1 once that file exists.
    EXPECT_EQ(0, ZSystem::getIntProperty(key));
    reg::Key touch = 0;
    ASSERT_EQ(reg::kSuccess, reg::createKey(reg::HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\TOUCH", &touch));
    std::string driver = dir + "/touch_driver_" + std::to_string(::getpid());
    // The data of a REG_SZ value carries its terminating zero. It is added as a string of length
    // one, since appending the literal "\0" would add nothing.
    std::string named = driver + std::string(1, '\0');
    reg::setValue(touch, "DriverName", reg::REG_SZ, std::vector<std::uint8_t>(named.begin(), named.end()));
    EXPECT_EQ(0, ZSystem::getIntProperty(key));  // no such file
    sevenzip::writeFile(dir, "touch_driver_" + std::to_string(::getpid()), "x");
    EXPECT_EQ(1, ZSystem::getIntProperty(key));
    // The driver file is deleted before the next question, so the 1 that follows can come only
    // from the platform type.
    ZSystem::setPlatformTypeText(new ZString(L"PocketPC"));
    ::unlink(driver.c_str());
    EXPECT_EQ(1, ZSystem::getIntProperty(key));  // a PocketPC always has one

    reg::closeKey(touch);
    reg::closeStore();
    // SQLite in write-ahead mode keeps two side files next to the database, with these endings.
    for (const char* end : {"", "-wal", "-shm"})
        ::unlink((file + end).c_str());
    ::setenv("QUORVIA_REGISTRY", saved.c_str(), 1);
}

TEST_F(ClockTest, CurrentTimeMillisIsSixtyFourBitsAndDoesNotWrap)
{
    platform::clock::setMillisSource(fakeClock);
    // This is the largest 32-bit count. Two milliseconds later a 32-bit counter would read 1,
    // while the expected value is 2^32 + 1.
    fakeNow = (1LL << 32) - 1;
    EXPECT_EQ((1LL << 32) - 1, ZSystem::currentTimeMillis());
    fakeNow += 2;  // past 49.7 days
    EXPECT_EQ((1LL << 32) + 1, ZSystem::currentTimeMillis());
    platform::clock::setMillisSource(nullptr);
    jlong a = ZSystem::currentTimeMillis();
    platform::clock::sleepMillis(5);
    jlong b = ZSystem::currentTimeMillis();
    // The sleep lasts 5 ms, but both times are whole milliseconds, so the difference may come out
    // one lower.
    EXPECT_GE(b - a, 4);
}

TEST(SystemFrames, RequestFrameRaisesTheFlagAndCallsTheHook)
{
    int calls = 0;
    // Drops a request that may be left from before, so that the true answer below belongs to the
    // calls made here.
    ZSystem::takeFrameRequest();
    ZSystem::setFrameRequestHook([&calls]() { ++calls; });
    ZSystem::requestFrame();
    ZSystem::requestFrame();
    EXPECT_EQ(2, calls);
    // Two requests leave a single raised flag, and taking it lowers it again; the hook, in
    // contrast, ran once per request.
    EXPECT_TRUE(ZSystem::takeFrameRequest());
    EXPECT_FALSE(ZSystem::takeFrameRequest());
    // The hook refers to the local variable calls, so it must be removed before the test returns.
    ZSystem::setFrameRequestHook(nullptr);
    ZSystem::requestFrame();
    EXPECT_EQ(2, calls);
    EXPECT_TRUE(ZSystem::takeFrameRequest());
}

TEST(Random, SequenceOfJavaRandomForASeed)
{
    // values of java.util.Random for the seeds 0 and 42
    ZRandomPtr zero = new ZRandom(0);
    EXPECT_EQ(-1155484576, zero->nextInt());
    EXPECT_EQ(-723955400, zero->nextInt());
    ZRandomPtr answer = new ZRandom(42);
    EXPECT_EQ(-1170105035, answer->nextInt());
    // the seed words hold (seed XOR 0x5DEECE66D) mod 2^48
    ZRandomPtr one = new ZRandom(1);
    // For the seed 1, 1 XOR 0x5DEECE66D is 0x5DEECE66C. Its low 32 bits, 0xDEECE66C, go into
    // seedLow, and the 5 above them into seedHigh.
    EXPECT_EQ(0xDEECE66Cu, one->seedLow);
    EXPECT_EQ(5u, one->seedHigh);
}

TEST(Random, NextIntBounds)
{
    ZRandomPtr r = new ZRandom(7);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(0, r->nextInt(1));
    EXPECT_ZTHROW(r->nextInt(0), ZExceptionBase::IllegalArgumentException);
    EXPECT_ZTHROW(r->nextInt(-5), ZExceptionBase::IllegalArgumentException);
    // a power of two takes the top bits of next(31)
    ZRandomPtr a = new ZRandom(99);
    ZRandomPtr b = new ZRandom(99);
    // For the bound 16 = 2^4, shifting 31 bits right by 27 leaves the top four, a value from 0 to
    // 15. Both generators start from 99 and stay in step only if nextInt(16) draws exactly once.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(b->next(31) >> 27, a->nextInt(16));
    // By the rule of java.util.Random, a draw beyond the last whole multiple of the bound is
    // thrown away and repeated. That hits nearly half of the 31-bit draws for 0x40000001 and
    // hardly any for 3.
    for (int n : {3, 10, 708, 0x40000001, 0x7FFFFFFF}) {
        for (int i = 0; i < 100; ++i) {
            int v = r->nextInt(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
        }
    }
}

TEST_F(ClockTest, RandomsMadeInTheSameMillisecondAgree)
{
    platform::clock::setMillisSource(fakeClock);
    fakeNow = 123456789;
    ZRandomPtr a = new ZRandom();
    ZRandomPtr b = new ZRandom();
    // A generator given the frozen time as its seed has to agree as well, which shows that the
    // default seed is the plain millisecond count with nothing mixed in.
    ZRandomPtr seeded = new ZRandom(123456789);
    for (int i = 0; i < 20; ++i) {
        int v = a->nextInt(1000);
        EXPECT_EQ(v, b->nextInt(1000));
        EXPECT_EQ(v, seeded->nextInt(1000));
    }
}

} // namespace
