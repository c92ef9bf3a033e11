/*
 * Runs a MIDlet inside a desktop window, from claiming the single program instance to releasing
 * it. Run creates the window, then the display, then calls StartApp, the message loop and EndApp.
 * The static instance pointer lets the display host and the system hooks reach the engine, and
 * they must cope with it being null. A start that fails partway leaves the window and display to
 * the destructor. setMIDletFactory has to be called before Run, since StartApp throws without a
 * factory.
 */
#include "CGameEngine.h"

#include <cstdio>
#include <cstdlib>

#include "PlatformDisplay.h"
#include "PlatformFs.h"
#include "ZDisplayHost.h"
#include "ZExceptionBase.h"
#include "ZFileOutputStream.h"
#include "ZFont.h"
#include "ZManager.h"
#include "ZMessageConnection.h"
#include "ZPrintStream.h"
#include "ZRecordStore.h"
#include "ZSystem.h"

using zdr::io::ZFileOutputStream;
using zdr::io::ZOutputStreamPtr;
using zdr::io::ZPrintStream;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;
using zdr::lang::ZSystem;
using zdr::microedition::lcdui::ZDisplay;
using zdr::microedition::lcdui::ZDisplayHost;
using zdr::microedition::lcdui::ZFont;
using zdr::microedition::media::ZManager;
using zdr::microedition::midlet::ZMIDlet;
using zdr::microedition::rms::ZRecordStore;
using zdr::wireless::messaging::ZMessageConnection;

namespace {

const char16_t kTitle[] = u"Veltrano";
const char16_t kClassName[] = u"GameEngine";
const char kHandheldReferenceBoard[] = "Handheld Reference Board";

std::string utf8Of(const std::u16string& text)
{
    return ZString(text.c_str()).toUtf8();
}

// What the display and the canvases ask of the engine.
class EngineDisplayHost : public ZDisplayHost {
public:
    bool isHidden() override { return CGameEngine::instance != nullptr && CGameEngine::instance->IsHidden(); }
    bool isScale2x() override { return CGameEngine::instance != nullptr && CGameEngine::instance->scale2x; }
};

// Holds no state and looks up the engine on each question, so it can be registered before the
// engine is ready and answers false once the engine is gone.
EngineDisplayHost engineDisplayHost;

// A start that ended with a reason shows the reason; any other failure
// shows its exception.
void showStartAppFailure(ZExceptionBase* e)
{
    // The exception is only read here; the caller deletes it.
    std::string reason = ZString(e->getMessage()).toUtf8();
    if (!reason.empty()) {
        platform::window::showErrorBox("Error!", reason);
        return;
    }
    char text[256];
    std::snprintf(text, sizeof text, "StartApp - unhadled exception 0x%x!\n%s", e->code,
                  ZExceptionBase::getName(e->code));
    platform::window::showErrorBox("Error!", text);
}

}  // namespace

CGameEngine* CGameEngine::instance = nullptr;
CGameEngine::MIDletFactory CGameEngine::midletFactory = nullptr;

CGameEngine::CGameEngine()
    : running(1), inactive(false), smartPhone(false), kovsky(false), hiRes(false), scale2x(false),
      kitDisplay(nullptr), hInstance(nullptr), hwnd(nullptr), eventBasedLoop(false), frameRequested(false),
      spinPacing(false), passCounter(0), exitStatus(0), displayWidth(0), displayHeight(0)
{
    if (instance != nullptr) {
        platform::window::showErrorBox("Error!", "GameEngine already exists!");
        // Ends the process at once, without destructors or exit handlers, so the first engine's
        // cleanup does not run either.
        std::_Exit(0);
    }
    instance = this;
    ZDisplayHost::set(&engineDisplayHost);
    ZSystem::setEventBasedLoop(eventBasedLoop);
    ZSystem::setFrameRequestHook([] {
        if (CGameEngine::instance != nullptr) {
            CGameEngine::instance->frameRequested = true;
        }
    });
    // The name is looked up when asked for, not now: no MIDlet exists yet, and getAppProperty
    // throws without one.
    ZRecordStore::setApplicationNameSource([] { return CGameEngine::getAppProperty(ZStringPtr(L"app.name")); });
}

CGameEngine::~CGameEngine()
{
    ZManager::shutDown();
    ZMessageConnection::shutdown();
    // Cleared before the releases below, so that host questions and frame requests arriving during
    // them find no engine.
    instance = nullptr;
    display.release();
    midlet.release();
    ZRecordStore::setApplicationNameSource(nullptr);
    ZSystem::setFrameRequestHook(nullptr);
    ZDisplayHost::set(nullptr);
    // left by a failed start
    delete kitDisplay;
    kitDisplay = nullptr;
    // Run sets hwnd to null after a normal end, so the window is deleted and the instance claim
    // given back only once.
    if (hwnd != nullptr) {
        delete hwnd;
        hwnd = nullptr;
        platform::window::releaseInstance();
    }
}

void CGameEngine::setMIDletFactory(MIDletFactory factory)
{
    midletFactory = factory;
}

ZStringPtr CGameEngine::getAppProperty(ZStringPtr key)
{
    if (instance == nullptr || instance->midlet.isNull()) {
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    }
    return instance->midlet->getAppProperty(key);
}

bool CGameEngine::createWindow(void* instanceHandle)
{
    hInstance = instanceHandle;
    title = kTitle;
    className = kClassName;
    // a start while the program runs brings its window to the front
    if (!platform::window::claimInstance(utf8Of(className) + "/" + utf8Of(title))) {
        return false;
    }
    platform::window::WindowParams params;
    params.title = utf8Of(title);
    params.screenWidth = displayWidth;
    params.screenHeight = displayHeight;
    const char* full = std::getenv("QUORVIA_FULLSCREEN");
    // Only the first character counts: "1" and "10" turn it on, "true" does not.
    params.fullDesktop = full != nullptr && full[0] == '1';
    hwnd = Window::create(params, &CGameEngine::windowProc);
    if (hwnd == nullptr) {
        std::fprintf(stderr, "The window cannot be opened: %s.\n", platform::window::lastError().c_str());
        std::fprintf(stderr, "The game needs a desktop (X11 or Wayland); to run it headless set "
                             "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy.\n");
        platform::window::releaseInstance();
        return false;
    }
    // The callback captures this, so the window must not outlive the engine; Run or the destructor
    // deletes it first.
    hwnd->setScreenshotSource([this](const std::string& path) { return writeScreenshot(path); });
    hwnd->sendMessage(platform::window::WM_CREATE, 0, 0);
    return true;
}

bool CGameEngine::writeScreenshot(const std::string& path)
{
    // The window exists before the display is made and after it is deleted, so a screenshot can be
    // asked for with nothing to copy.
    if (kitDisplay == nullptr) {
        return false;
    }
    const platform::display::Surface* back = kitDisplay->backBuffer();
    return platform::window::writeBmp565(path, back->lock(), back->width(), back->height(), back->pitch());
}

void CGameEngine::Run(void* instanceHandle, int width, int height)
{
    displayWidth = width;
    displayHeight = height;
    if (!createWindow(instanceHandle)) {
        return;
    }
    std::string oem = platform::window::oemInfoText();
    platform::display::DisplayParams params;
    params.width = width;
    params.height = height;
    // the stand-in's screen is never rotated
    params.orientation = oem == kHandheldReferenceBoard ? 3 : 0;
    params.swapEffect = 1;
    kitDisplay = platform::display::Display::create(hwnd->sdlWindow(), params);
    if (kitDisplay == nullptr) {
        std::fprintf(stderr, "The display cannot be made for the window.\n");
        exitStatus = 1;
        // The window stays open here and is left to the destructor.
        return;
    }
    // Judged by the size the display reports, and one side is enough: 480 x 320 counts, 320 x 240
    // does not. Must be set before StartApp, which consults it for scale2x.
    hiRes = kitDisplay->width() >= 480 || kitDisplay->height() >= 480;
    ZSystem::setPlatformTypeText(ZString::fromUtf8(platform::window::platformTypeText()));
    smartPhone = ZSystem::getPlatformTypeText()->equals(L"SmartPhone");
    kovsky = oem.find("KOVS100") != std::string::npos;

    const char* spin = std::getenv("QUORVIA_SPIN_LOOP");
    spinPacing = spin != nullptr && spin[0] == '1';

    // False does not always mean an error: a MIDlet that stops running within startApp also ends
    // here, with exitStatus still 0.
    if (!StartApp(hwnd)) {
        EndApp();
        return;
    }
    messageLoop(hwnd);
    // Releases the MIDlet and the ZDisplay while the platform display they draw on still exists.
    EndApp();
    delete kitDisplay;
    kitDisplay = nullptr;
    hwnd->sendMessage(platform::window::WM_DESTROY, 0, 0);
    delete hwnd;
    hwnd = nullptr;
    platform::window::releaseInstance();
}

void CGameEngine::openStandardStreams()
{
    std::string folder = platform::fs::applicationFolder();
    // Only the presence of the file matters; its contents are not read.
    int probe = platform::fs::openForReading(folder + "/uselog.txt");
    bool logging = probe != platform::fs::kNoFile;
    if (logging) {
        platform::fs::closeFile(probe);
    }
    ZOutputStreamPtr outFile;
    ZOutputStreamPtr errFile;
    if (logging) {
        outFile = ZFileOutputStream::open(ZStringPtr(L"/zoutput.txt"));
    }
    // Both print streams are made even without logging, then over a null file stream, so
    // ZSystem::out and err are set either way.
    ZSystem::out = new ZPrintStream(outFile);
    if (logging) {
        errFile = ZFileOutputStream::open(ZStringPtr(L"/zerror.txt"));
    }
    ZSystem::err = new ZPrintStream(errFile);
}

bool CGameEngine::StartApp(Window* window)
{
    ZManager::initSound();
    ZMessageConnection::startup();
    try {
        openStandardStreams();
    } catch (ZExceptionBase* e) {
        // A log file that cannot be opened ends the start without a message box. If only the
        // second one fails, out is already set and EndApp releases it.
        if (!e->isA(ZExceptionBase::IOException)) {
            throw;
        }
        delete e;
        return false;
    }
    if (midletFactory == nullptr) {
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    }
    // From here on getAppProperty can answer, which the scale2x question and the record store's
    // application name depend on.
    midlet = midletFactory();
    if (hiRes) {
        // any value, even "false", turns the mode on
        scale2x = !midlet->getAppProperty(ZStringPtr(L"screen.scale2x")).isNull();
    }
    if (window != nullptr) {
        window->show();
    }
    // Made after scale2x is settled and before startApp, so the MIDlet starts with a display in
    // place.
    display = new ZDisplay(kitDisplay);
    try {
        midlet->startApp();
    } catch (ZExceptionBase* e) {
        showStartAppFailure(e);
        delete e;
        exitStatus = 1;
        return false;
    }
    return midlet->running != 0;
}

void CGameEngine::EndApp()
{
    ZSystem::out.release();
    ZSystem::err.release();
    // Null when the log files could not be opened. A MIDlet whose startApp threw still gets
    // destroyApp.
    if (!midlet.isNull()) {
        midlet->destroyApp(true);
    }
    ZFont::releaseCache();
    // The reference kept by ZMIDlet goes first, then the engine's own.
    ZMIDlet::releaseCurrentMIDlet();
    midlet.release();
    display.release();
}
