// The application object: start-up sequence, frame tick, the game library's
// globals and the resource lookup in the archive and the resource folders.
#pragma once

#include <cstdint>

#include "ZObject.h"
#include "ZString.h"
#include "ZStringArray.h"
#include "ZRandom.h"
#include "ZInputStream.h"
#include "ZImage.h"
#include "ZMIDlet.h"
#include "GameInterface.h"

namespace gamelib {

class GameLib;
using GameLibPtr = zdr::lang::ZPtr<GameLib>;

class GameLib : public zdr::microedition::midlet::ZMIDlet {
public:
    // Frame-pacing record; times in milliseconds.
    struct FrameTiming {
        int updatesLastSecond = 0;
        int paintsCounter = 0;
        std::int64_t nextTick = 0;
        int updatesCounter = 0;
        bool resolutionSupported = false;
        std::int64_t secondStart = 0;
        int paintsLastSecond = 0;
        std::int64_t lastTickDuration = 0;
    };

    GameLib();
    ~GameLib() override;

    // Called by the host, in slot order.
    void destroyApp(bool unconditional) override;
    void pauseApp() override;
    void startApp() override;
    void tick() override;
    void timer() override;
    int millisUntilTick() override;
    zdr::lang::ZStringPtr getAppProperty(zdr::lang::ZStringPtr key) override;

    // Set when the archive holds "/greedy_vendors".
    bool hideVendorLinks = false;

    // Globals of the game library.
    static GameLibPtr instance;
    // the game, made by the game factory (the game controller installs it)
    static GameInterfacePtr game;
    static GameFactory gameFactory;
    static zdr::util::ZRandomPtr random;
    static zdr::lang::ZStringArrayPtr resourceDirs;
    static FrameTiming frameTiming;
    static const int framePeriod = 42;

    static zdr::lang::ZStringPtr getVersion();
    static zdr::lang::ZStringPtr getResolutionFileName(int width, int height);
    static bool isResolutionSupported(int width, int height);
    static void showUnsupportedResolution();
    // makes and initialises the game; a failure is thrown on (see refuseStart)
    static void startGame();
    // Ends a start that cannot go on: the reason goes to the error stream and
    // is thrown as an IOException whose message it is, for the host to show.
    [[noreturn]] static void refuseStart(zdr::lang::ZStringPtr reason);
    // Whether the resource lookup finds name (no extension added).
    static bool hasResource(zdr::lang::ZStringPtr name);
    static void initStatics();
    static void releaseStatics();
    static void resetFrameTimer();
    static void paintFrame();
    static void exit();
    // Opens url (as ZMIDlet::platformRequest would hand it on) in the
    // desktop's browser, beside the game; false when it could not be opened.
    static bool openLink(zdr::lang::ZStringPtr url);
    // the factory startGame makes the game with; null: no game can start
    static void setGameFactory(GameFactory factory);
    // the time base of the frame schedule (ZSystem::currentTimeMillis)
    static std::int64_t now();


    // Resource lookup: the archive under the name and under each resource
    // folder, then files beside the program.
    static zdr::io::ZInputStreamPtr openResource(zdr::lang::ZStringPtr name);
    static int getResourceSize(zdr::lang::ZStringPtr name);
    static zdr::microedition::lcdui::ZImagePtr openImage(zdr::lang::ZStringPtr name);
    // The archive member the lookup finds for name (a leading "/" dropped;
    // the name itself, then under each resource folder); null when none.
    static zdr::lang::ZStringPtr findMember(zdr::lang::ZStringPtr name);
    // The archive member openImage decodes for name; null when none.
    static zdr::lang::ZStringPtr findPictureMember(zdr::lang::ZStringPtr name);
    // Closes a resource's stream (null: nothing to close); a failure of the
    // Exception family is dropped.
    static void closeQuietly(zdr::io::ZInputStreamPtr stream);

private:
    // the resource folders from the screen profile's "PATH"
    static void loadResourceDirs(int width, int height);
    // the frame tick while the screen size has no profile
    void tickUnsupported();
};

// The factory the host calls once.
zdr::microedition::midlet::ZMIDlet* createMIDlet();

}  // namespace gamelib
