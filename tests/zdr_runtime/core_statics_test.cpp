/*
 * Checks the order in which registered object pointers are released: by rank, then latest first
 * within a rank. Each object reports its own destruction, so the text collected from the
 * destructors is the release order. Two tests drive a local registry with releaseAll, while the
 * last one registers globals with ZStatics and lets a child process exit, where stderr takes the
 * place of the log.
 */
#include "ZStatics.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace zdr::lang;

namespace {

// Appends its name to a log when destroyed.
class Named : public ZObject {
public:
    Named(const char* name, std::string* log) : name(name), log(log) {}
    ~Named() override
    {
        // Without a log the name goes to stderr, the output that a death test matches in its
        // parent process.
        if (log != nullptr)
            *log += std::string(log->empty() ? "" : ",") + name;
        else
            std::fprintf(stderr, "[%s]", name);
    }

private:
    const char* name;
    std::string* log;
};

// These live at namespace scope because std::exit does not unwind locals, and the registry nulls
// the variables themselves.
ZObjectPtr exitOut;
ZObjectPtr exitSms;
ZObjectPtr exitGameLib;

} // namespace

TEST(CoreStatics, ReleasesByRankThenLatestFirst)
{
    // Declared ahead of the pointers so it outlives them, as destructors write into it.
    std::string log;
    ZObjectPtr out = new Named("out", &log);
    ZObjectPtr err = new Named("err", &log);
    ZObjectPtr fonts = new Named("fonts", &log);
    ZObjectPtr sms = new Named("sms", &log);
    ZObjectPtr gui = new Named("gui", &log);
    ZObjectPtr game1 = new Named("game1", &log);
    ZObjectPtr game2 = new Named("game2", &log);

    ZStatics::Registry registry;
    // registered in the order of start-up, not in the order of release
    registry.add(game1, ZStatics::RELEASE_GAME_LIBRARY);
    registry.add(gui, ZStatics::RELEASE_GUI_TOOLKIT);
    registry.add(out, ZStatics::RELEASE_SYSTEM_OUT);
    registry.add(game2, ZStatics::RELEASE_GAME_LIBRARY);
    registry.add(err, ZStatics::RELEASE_SYSTEM_ERR);
    registry.add(fonts, ZStatics::RELEASE_FONT_CACHE);
    registry.add(sms, ZStatics::RELEASE_SMS_CONNECTIONS);
    // A variable registered twice keeps its first rank: sms still goes first below.
    EXPECT_FALSE(registry.add(sms, ZStatics::RELEASE_GAME));
    EXPECT_EQ(registry.count(), 7);

    registry.releaseAll();
    EXPECT_EQ(log, "sms,fonts,err,out,gui,game2,game1");
    EXPECT_TRUE(out.isNull());
    EXPECT_TRUE(game1.isNull());
    EXPECT_EQ(registry.count(), 0);
    registry.releaseAll();  // nothing left to release
    EXPECT_EQ(log, "sms,fonts,err,out,gui,game2,game1");
}

TEST(CoreStatics, AnObjectHeldElsewhereLivesOn)
{
    std::string log;
    ZObjectPtr global = new Named("global", &log);
    ZObjectPtr other = global;
    ZObjectPtr forgotten = new Named("forgotten", &log);
    ZStatics::Registry registry;
    registry.add(global, ZStatics::RELEASE_FONT_CACHE);
    registry.add(forgotten, ZStatics::RELEASE_FONT_CACHE);
    registry.remove(forgotten);
    registry.releaseAll();
    EXPECT_TRUE(global.isNull());
    EXPECT_FALSE(forgotten.isNull());
    EXPECT_EQ(log, "");
    // releaseAll dropped one of two references, so the object dies here with the last one.
    other = nullptr;
    EXPECT_EQ(log, "global");
}

TEST(CoreStaticsDeathTest, ProcessExitReleasesTheRegisteredGlobalsInOrder)
{
    // smsEntry registers exitSms while it is still null, yet the object assigned later is
    // released, so the variable counts and not its value at registration.
    EXPECT_EXIT(
        {
            exitGameLib = new Named("gamelib", nullptr);
            ZStatics::add(exitGameLib, ZStatics::RELEASE_GAME_LIBRARY);
            exitOut = new Named("out", nullptr);
            ZStatics::add(exitOut, ZStatics::RELEASE_SYSTEM_OUT);
            static ZStatics::Entry smsEntry(exitSms, ZStatics::RELEASE_SMS_CONNECTIONS);
            exitSms = new Named("sms", nullptr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^\\[sms\\]\\[out\\]\\[gamelib\\]$");
}
