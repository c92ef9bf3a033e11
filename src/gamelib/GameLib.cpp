/*
 * Runs the application from start-up to teardown. startApp creates the canvas, opens the archive,
 * checks that it has a profile for the screen size, loads the resource folders and fonts, shows
 * the logo and then makes the game through the factory. After that the host calls tick, which
 * updates the game on a fixed schedule and leaves out painting when the previous tick was slow,
 * while millisUntilTick tells how long to wait. Most state is static and shared with the canvas
 * and the game; destroyApp destroys the game first, then releases the globals and closes the
 * archive.
 */
#include "GameLib.h"

#include "PlatformArchive.h"
#include "PlatformClock.h"
#include "PlatformFs.h"
#include "PlatformShell.h"
#include "ScreenCanvas.h"
#include "StringManager.h"
#include "Z7zipInputStream.h"
#include "ZDisplay.h"
#include "ZFileInputStream.h"
#include "ZFont.h"
#include "ZGraphics.h"
#include "ZPrintStream.h"
#include "ZStatics.h"
#include "ZSystem.h"

#include <cstdio>
#include <string>

namespace gamelib {

using zdr::io::Z7zipInputStream;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZintArray;
using zdr::lang::ZStatics;
using zdr::lang::ZString;
using zdr::lang::ZStringArray;
using zdr::lang::ZStringArrayPtr;
using zdr::lang::ZStringPtr;
using zdr::lang::ZSystem;
using zdr::microedition::lcdui::ZDisplay;
using zdr::microedition::lcdui::ZDisplayPtr;
using zdr::microedition::lcdui::ZFont;
using zdr::microedition::lcdui::ZGraphics;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImagePtr;
using zdr::microedition::midlet::ZMIDlet;
using zdr::util::ZRandom;

GameLibPtr GameLib::instance;
static ZStatics::Entry instanceEntry(GameLib::instance, ZStatics::RELEASE_GAME_LIBRARY);
GameInterfacePtr GameLib::game;
static ZStatics::Entry gameEntry(GameLib::game, ZStatics::RELEASE_GAME_LIBRARY);
zdr::util::ZRandomPtr GameLib::random;
static ZStatics::Entry randomEntry(GameLib::random, ZStatics::RELEASE_GAME_LIBRARY);
ZStringArrayPtr GameLib::resourceDirs;
static ZStatics::Entry dirsEntry(GameLib::resourceDirs, ZStatics::RELEASE_GAME_LIBRARY);

GameLib::FrameTiming GameLib::frameTiming;
GameFactory GameLib::gameFactory = nullptr;

namespace {
const int MESSAGE_TIME = 2000;
// the four digit keys that open the hidden level choice
const int CHEAT_KEYS[4] = {'7', '3', '9', '1'};

// Yields while a start-up screen stays up.
void pause()
{
    platform::clock::sleepMillis(10);
}

void reportFailure(const wchar_t* what, ZExceptionBase* e)
{
    if (ZSystem::err.isNull()) {
        return;
    }
    ZSystem::err->println(ZStringPtr(what) + ZString::fromUtf8(ZExceptionBase::getName(e->code)));
}

// The exception's message as text; empty when it has none.
ZStringPtr messageOf(ZExceptionBase* e)
{
    return ZStringPtr(new ZString(e->getMessage()));
}

// Copies text into the exception's message, cut to its room.
void setMessage(ZExceptionBase* e, ZStringPtr text)
{
    int n = text->length();
    // One place is kept for the terminating zero, so a long text is cut to MessageLength - 1
    // characters.
    if (n > ZExceptionBase::MessageLength - 1) {
        n = ZExceptionBase::MessageLength - 1;
    }
    for (int i = 0; i < n; i++) {
        e->message[i] = text->charAt(i);
    }
    e->message[n] = 0;
}

// The screen sizes the archive has profiles for ("/WxH.dat" at its top).
ZStringPtr listScreenProfiles()
{
    platform::archive::SevenZipArchive archive;
    if (!archive.open(zdr::io::ZFileInputStream::pathOf(ZStringPtr(L"game.dat")))) {
        return ZStringPtr(L"none");
    }
    std::string sizes;
    for (const platform::archive::Member& m : archive.members()) {
        int w = 0;
        int h = 0;
        char end = 0;
        // For "240x320.dat" the scan yields 240, 320 and 't'. Rebuilding the name and comparing it
        // rejects what the scan alone lets through, such as "240x320.data" or "0240x320.dat".
        if (!m.directory && std::sscanf(m.name.c_str(), "%dx%d.da%c", &w, &h, &end) == 3 && end == 't' &&
            m.name == std::to_string(w) + "x" + std::to_string(h) + ".dat") {
            sizes += (sizes.empty() ? "" : ", ") + std::to_string(w) + "x" + std::to_string(h);
        }
    }
    return ZString::fromUtf8(sizes.empty() ? "none" : sizes);
}

// Why "game.dat" could not be opened: missing beside the program, or there
// but not a readable archive.
ZStringPtr archiveFailure()
{
    std::string path = zdr::io::ZFileInputStream::pathOf(ZStringPtr(L"game.dat"));
    int probe = platform::fs::openForReading(path);
    if (probe == platform::fs::kNoFile) {
        return ZStringPtr(L"game.dat is missing beside the program");
    }
    platform::fs::closeFile(probe);
    return ZStringPtr(L"game.dat is damaged: it cannot be read as an archive");
}
}  // namespace

void GameLib::refuseStart(ZStringPtr reason)
{
    if (ZSystem::err) {
        ZSystem::err->println(reason);
    }
    // The exception is allocated here and belongs to whoever catches it. It is thrown even when
    // there is no error stream to write to.
    ZExceptionBase* e = new ZExceptionBase(ZExceptionBase::IOException);
    setMessage(e, reason);
    throw e;
}

ZMIDlet* createMIDlet()
{
    return new GameLib();
}

GameLib::GameLib()
{
    instance = this;
    hideVendorLinks = false;
}

GameLib::~GameLib() {}

std::int64_t GameLib::now()
{
    return ZSystem::currentTimeMillis();
}

void GameLib::setGameFactory(GameFactory factory)
{
    gameFactory = factory;
}

ZStringPtr GameLib::getVersion()
{
    return ZStringPtr(L"v1.0");
}

ZStringPtr GameLib::getResolutionFileName(int width, int height)
{
    // 240 and 320 give "/240x320.dat", the member that both the support check and the profile load
    // ask for.
    return ZStringPtr(L"/") + width + "x" + height + ".dat";
}

bool GameLib::isResolutionSupported(int width, int height)
{
    return Z7zipInputStream::getMemberSize(getResolutionFileName(width, height)) >= 0;
}

void GameLib::showUnsupportedResolution()
{
    ZGraphicsPtr g = ScreenCanvas::graphics;
    int w = ScreenCanvas::width;
    int h = ScreenCanvas::height;
    g->setColor(0x000000);
    int fh = ZFont::getDefaultFont()->getHeight();
    g->drawString(L"This screen", w / 2, h / 2 - fh - 5, ZGraphics::HCENTER | ZGraphics::TOP);
    g->drawString(L"resolution is", w / 2, h / 2, ZGraphics::HCENTER | ZGraphics::TOP);
    g->drawString(L"not supported!", w / 2, h / 2 + fh + 5, ZGraphics::HCENTER | ZGraphics::TOP);
    ScreenCanvas::flushGraphics();
}

void GameLib::startApp()
{
    frameTiming.nextTick = now();
    resourceDirs = new ZStringArray(1);
    resourceDirs->set(0, ZStringPtr(L""));

    // The canvas comes first because the code below draws through the graphics and size it
    // provides.
    ScreenCanvas::instance = new ScreenCanvas();
    ZDisplayPtr display = ZDisplay::getDisplay(this);
    display->setCurrent(ScreenCanvas::instance);
    ScreenCanvas::instance->setInputMode(1);

    ZGraphicsPtr g = ScreenCanvas::graphics;
    int w = ScreenCanvas::width;
    int h = ScreenCanvas::height;
    g->setColor(0xFFFFFF);
    g->fillRect(0, 0, w, h);
    g->setFont(ZFont::getFont(0, ZFont::STYLE_BOLD, ZFont::SIZE_LARGE, 1));
    g->setColor(0x000000);
    g->drawString(L"Loading...", w / 2, h / 2, ZGraphics::HCENTER | ZGraphics::VCENTER);
    ScreenCanvas::flushGraphics();

    try {
        Z7zipInputStream::openArchive(L"game.dat", L"");
    } catch (ZExceptionBase* e) {
        if (!e->isA(ZExceptionBase::Exception)) {
            throw;
        }
        // The name is reported while e still exists; refuseStart then throws a new exception whose
        // message tells a missing archive from a damaged one.
        reportFailure(L"game.dat: ", e);
        delete e;
        notifyDestroyed();
        refuseStart(archiveFailure());
    }
    hideVendorLinks = Z7zipInputStream::getMemberSize(L"/greedy_vendors") >= 0;
    g->setFont(ZFont::getDefaultFont());

    // tick and millisUntilTick branch on this flag, which is false until this check has succeeded.
    frameTiming.resolutionSupported = isResolutionSupported(w, h);
    if (!frameTiming.resolutionSupported) {
        showUnsupportedResolution();
        std::int64_t shown = now();
        while (now() - shown < MESSAGE_TIME) {
            pause();
        }
        notifyDestroyed();
        refuseStart(ZStringPtr(L"The screen size ") + w + "x" + h + " is not supported; the sizes: " +
                    listScreenProfiles());
    }

    // The folders must be known before the fonts and the logo are loaded, since resource lookup
    // searches them.
    loadResourceDirs(w, h);
    ScreenCanvas::initFonts(L"");
    game = nullptr;

    ZImagePtr logo = openImage(L"img/morvane");
    g->setColor(0xFFFFFF);
    g->setClip(0, 0, w, h);
    g->fillRect(0, 0, w, h);
    if (logo) {
        g->drawImage(logo, w / 2, h / 2, ZGraphics::HCENTER | ZGraphics::VCENTER, 0);
    }
    g->setColor(0x000000);
    g->drawString(getVersion(), 0, 0, 0);
    std::int64_t drawn = now();
    do {
        // Flushing before the time test presents the logo at least once, and again about every 10
        // ms until 2000 ms have passed.
        ScreenCanvas::flushGraphics();
        if (now() - drawn >= MESSAGE_TIME) {
            break;
        }
        pause();
    } while (true);

    logo = nullptr;
    try {
        startGame();
    } catch (ZExceptionBase*) {
        notifyDestroyed();
        throw;
    }
    // Start-up time must not count as lag, so the schedule begins here and the first update is due
    // one period later.
    frameTiming.nextTick = now();
}

void GameLib::loadResourceDirs(int w, int h)
{
    StringManagerPtr profile = new StringManager();
    profile->load(getResolutionFileName(w, h), false, true);
    ZStringArrayPtr dirs = StringManager::split(profile->get(L"PATH"), zdr::lang::jchar(';'));
    // Lookup joins folder and name directly, so each entry needs a closing slash: "img;snd/"
    // becomes "img/" and "snd/". The global is replaced only once the whole list is ready.
    for (int i = dirs->length - 1; i >= 0; i--) {
        ZStringPtr dir = dirs->get(i);
        if (!dir->endsWith(L"/")) {
            dirs->set(i, dir + L"/");
        }
    }
    resourceDirs = dirs;
}

// A failed start (no factory, or an exception from the game's start-up) is
// written to the error stream and thrown on with its reason in the message.
void GameLib::startGame()
{
    if (game) {
        // The local reference keeps the old game alive until its destroy call has returned.
        GameInterfacePtr old = game;
        old->destroy();
        game = nullptr;
    }
    if (gameFactory == nullptr) {
        refuseStart(ZStringPtr(L"Game: no game factory"));
    }
    game = gameFactory();
    // The random generator and the cheat state are renewed before init, so the game's start-up can
    // use them; the factory call above runs before that.
    initStatics();
    try {
        game->init();
    } catch (ZExceptionBase* e) {
        if (!e->isA(ZExceptionBase::Exception)) {
            throw;
        }
        reportFailure(L"Game init failed: ", e);
        // A reason already in the message is kept; only an empty one gets the general text with
        // the exception's name.
        if (messageOf(e)->length() == 0) {
            setMessage(e, ZStringPtr(L"The game cannot start: ") +
                              ZString::fromUtf8(ZExceptionBase::getName(e->code)));
        }
        throw;
    }
}

bool GameLib::hasResource(ZStringPtr name)
{
    ZStringPtr bare = name->startsWith(ZStringPtr(L"/")) ? name->substring(1) : name;
    ZStringArray* dirs = resourceDirs.get();
    int folders = dirs == nullptr ? 0 : dirs->length;
    // Pass -1 tries the bare name, later passes put a folder in front. For "/img/a" and folder
    // "hi/" the candidates are "img/a" and "hi/img/a", each looked up in the archive and then as a
    // file.
    for (int i = -1; i < folders; i++) {
        ZStringPtr candidate = i < 0 ? bare : dirs->get(i) + bare;
        if (Z7zipInputStream::getMemberSize(candidate) >= 0) {
            return true;
        }
        std::string path = zdr::io::ZFileInputStream::pathOf(ZStringPtr(L"/") + candidate);
        int probe = platform::fs::openForReading(path);
        if (probe != platform::fs::kNoFile) {
            platform::fs::closeFile(probe);
            return true;
        }
    }
    return false;
}

void GameLib::initStatics()
{
    random = new ZRandom();
    ScreenCanvas::cheatSequence = new ZintArray(6);
    for (int i = 0; i < 4; i++) {
        ScreenCanvas::cheatSequence->data[i] = CHEAT_KEYS[i];
    }
    ScreenCanvas::cheatPosition = 0;
}

void GameLib::releaseStatics()
{
    ScreenCanvas::cheatSequence = nullptr;
    // This can drop the last counted reference to the application object, so a member function
    // that calls releaseStatics must not touch members afterwards; destroyApp makes only a static
    // call after it.
    instance = nullptr;
    game = nullptr;
    ScreenCanvas::instance = nullptr;
    random = nullptr;
    resourceDirs = nullptr;
    ScreenCanvas::graphics = nullptr;
    ScreenCanvas::fonts = nullptr;
    StringManager::global = nullptr;
}

void GameLib::resetFrameTimer()
{
    frameTiming.nextTick = now();
}

void GameLib::paintFrame()
{
    game->paint(ScreenCanvas::graphics);
    ScreenCanvas::flushGraphics();
}

void GameLib::tickUnsupported()
{
    ScreenCanvas::processKey();
    showUnsupportedResolution();
    ZGraphicsPtr g = ScreenCanvas::graphics;
    g->drawString(L"Exit", 1, ScreenCanvas::height - 1, ZGraphics::LEFT | ZGraphics::BOTTOM);
    ScreenCanvas::flushGraphics();
    if ((ScreenCanvas::keyStates.softLeft || ScreenCanvas::pointer.pressed) && game) {
        GameInterfacePtr old = game;
        old->destroy();
        game = nullptr;
        notifyDestroyed();
    }
}

void GameLib::tick()
{
    if (!frameTiming.resolutionSupported) {
        tickUnsupported();
        return;
    }
    FrameTiming& t = frameTiming;
    std::int64_t start = now();
    // Once more than 1000 ms have passed, the running counts are saved as the last second's
    // figures and start again from 0.
    if (start - t.secondStart > 1000) {
        t.updatesLastSecond = t.updatesCounter;
        t.paintsLastSecond = t.paintsCounter;
        t.updatesCounter = 0;
        t.paintsCounter = 0;
        t.secondStart = start;
    }
    // lag is how late the update due at nextTick + 42 is. With nextTick 1000 and start 1050 it is
    // 8, so an update runs and the next is due at 1084.
    std::int64_t lag = start - framePeriod - t.nextTick;
    // Beyond 672 ms the backlog is dropped instead of being caught up with a burst of updates. lag
    // itself keeps its value, so this tick still updates.
    if (lag > 16 * framePeriod) {
        t.nextTick = start;
    }
    if (lag >= 0) {
        // Advancing by one period, not to the current time, keeps small delays from adding up; a
        // late schedule catches up by one update per tick.
        t.nextTick += framePeriod;
        ScreenCanvas::processKey();
        game->update();
        t.updatesCounter += 1;
        // The limit is 42 + 10 = 52 ms. After a tick that took as long or longer, only the logic
        // runs, which gives the schedule time to recover.
        if (t.lastTickDuration < framePeriod + framePeriod / 4) {
            t.paintsCounter += 1;
            paintFrame();
        }
    }
    t.lastTickDuration = now() - start;
}

void GameLib::timer() {}

// The next update is due at nextTick + framePeriod; without a screen
// profile every tick redraws the message, once a period is enough.
int GameLib::millisUntilTick()
{
    if (!frameTiming.resolutionSupported) {
        return framePeriod;
    }
    std::int64_t left = frameTiming.nextTick + framePeriod - now();
    if (left <= 0) {
        return 0;
    }
    // After a dropped backlog nextTick can lie a period ahead, leaving up to 84 ms; the wait is
    // capped at 42.
    return left > framePeriod ? framePeriod : static_cast<int>(left);
}

void GameLib::pauseApp()
{
    if (game) {
        game->pause(true);
    }
    if (ScreenCanvas::instance) {
        // The press is paired with a release so that key -4 is not left held during the pause.
        ScreenCanvas::instance->keyPressed(-4);
        ScreenCanvas::instance->keyReleased(-4);
        ScreenCanvas::instance->selectKeyMap(0);
    }
}

void GameLib::destroyApp(bool unconditional)
{
    if (game) {
        GameInterfacePtr old = game;
        // The game is destroyed while the globals and the archive are still there for its teardown
        // to use.
        old->destroy();
    }
    releaseStatics();
    Z7zipInputStream::closeArchive();
}

void GameLib::exit()
{
    // notifyDestroyed needs the object, so exit may be called only while instance is set, from
    // construction until releaseStatics.
    instance->notifyDestroyed();
}

bool GameLib::openLink(ZStringPtr url)
{
    if (url.isNull()) {
        return false;
    }
    return platform::shell::openUrl(ZMIDlet::normalizeUrl(url)->toUtf8());
}

ZStringPtr GameLib::getAppProperty(ZStringPtr key)
{
    if (key.isNull()) {
        return ZStringPtr();
    }
    if (key->equals(L"app.name")) {
        return ZStringPtr(L"Veltrano");
    }
    if (key->equals(L"start_fullscreen")) {
        return ZStringPtr(L"true");
    }
    // An unknown key gives a null string, as a null key does.
    return ZStringPtr();
}

}  // namespace gamelib
