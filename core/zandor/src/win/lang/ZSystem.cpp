/*
 * Answers property lookups from three sources: fixed values, state that the host sets, and queries
 * to the platform layer. The host state sits in one object behind one mutex, which the setters and
 * getters hold just long enough to copy a value. Frame requests travel separately through an
 * atomic flag: requestFrame raises it and calls the hook, and takeFrameRequest reads and clears
 * it. The out and err holders start null and are registered with ZStatics.
 */
#include "ZSystem.h"

#include <atomic>
#include <mutex>

#include "PlatformClock.h"
#include "PlatformFs.h"
#include "PlatformRegistry.h"
#include "PlatformShell.h"
#include "ZStatics.h"

namespace zdr {
namespace lang {

io::ZPrintStreamPtr ZSystem::out;
// Defined after the holder it refers to, since statics in one source file are initialized in the
// order of their definitions.
static ZStatics::Entry outEntry(ZSystem::out, ZStatics::RELEASE_SYSTEM_OUT);
io::ZPrintStreamPtr ZSystem::err;
static ZStatics::Entry errEntry(ZSystem::err, ZStatics::RELEASE_SYSTEM_ERR);

namespace {

struct HostState {
    std::mutex lock;
    std::u16string commandLine;
    std::u16string platformType = u"PocketPC";
    bool eventBasedLoop = false;
    std::function<void()> frameHook;
};

HostState& host()
{
    // Allocated once and not deleted, so code that runs during static destruction can still lock
    // the mutex and read the state.
    static HostState* state = new HostState();  // used until the process ends
    return *state;
}

std::atomic<bool> frameRequested{false};

ZStringPtr textOf(const std::u16string& units)
{
    // Passing the size explicitly keeps zero units inside the text, which a zero-terminated
    // constructor would stop at.
    return new ZString(reinterpret_cast<const jchar*>(units.data()), static_cast<int>(units.size()));
}

std::u16string unitsOf(const ZStringPtr& text)
{
    if (text.isNull())
        return std::u16string();
    return std::u16string(reinterpret_cast<const char16_t*>(text->units()),
                          static_cast<size_t>(text->length()));
}

std::u16string platformType()
{
    // Returns a copy made under the lock, so callers compare it without holding the mutex.
    HostState& state = host();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.platformType;
}

// Away from a PocketPC the touch driver named in the registry counts when
// its file can be read (it is not loaded).
int touchScreen()
{
    if (platformType() == u"PocketPC")
        return 1;
    namespace reg = platform::registry;
    reg::Key key = 0;
    if (reg::openKey(reg::HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\TOUCH", &key) != reg::kSuccess)
        return 0;
    std::vector<std::uint8_t> data;
    int type = reg::REG_NONE;
    int rc = reg::queryValue(key, "DriverName", &type, &data);
    // Closed before the result is examined, so the failure returns below do not leave the key
    // open.
    reg::closeKey(key);
    if (rc != reg::kSuccess || type != reg::REG_SZ)
        return 0;
    std::string driver(data.begin(), data.end());
    // Registry text may carry its terminating zero in the data; the cut drops it and whatever
    // follows. With no zero present, find gives npos and the whole text stays.
    driver = driver.substr(0, driver.find('\0'));
    if (driver.empty())
        return 0;
    // A name without a leading slash is taken as relative to the application folder: "touch.dll"
    // becomes the folder, a slash and "touch.dll".
    if (driver[0] != '/')
        driver = platform::fs::applicationFolder() + "/" + driver;
    return platform::fs::canRead(driver) ? 1 : 0;
}

} // namespace

ZStringPtr ZSystem::getProperty(ZStringPtr key)
{
    if (key.isNull())
        return nullptr;
    if (key->equals(L"app.commandline")) {
        // The guard lives only inside this block. The branches further down call functions that
        // lock the same non-recursive mutex themselves, so holding it across them would deadlock.
        HostState& state = host();
        std::lock_guard<std::mutex> guard(state.lock);
        return textOf(state.commandLine);
    }
    if (key->equals(L"file.separator"))
        return new ZString(L"/");
    if (key->equals(L"app.fullpath"))
        return ZString::fromUtf8(platform::fs::applicationFolder());
    if (key->equals(L"archive.name"))
        return new ZString(L"game.dat");
    if (key->equals(L"archive.password"))
        return new ZString(L"");
    if (key->equals(L"platform.string"))
        return textOf(platformType());
    if (key->equals(L"system.eventbasedloop"))
        return new ZString(isEventBasedLoop() ? L"true" : L"false");
    return nullptr;
}

int ZSystem::getIntProperty(ZStringPtr key)
{
    if (key.isNull())
        return -1;
    struct Fixed {
        const wchar_t* key;
        int value;
    };
    // These answers do not depend on the host and are searched first; the keys tested after the
    // loop are worked out anew on each call.
    static const Fixed fixed[] = {
        {L"platform.type", 2},       {L"input.qwerty", -1},       {L"input.mouse", 0},
        {L"sound.stereo", 1},        {L"sound.bps", 16},          {L"sound.frequency", 44100},
        {L"sound.sfx_channels", 32}, {L"sound.music_channels", 16},
    };
    for (const Fixed& f : fixed) {
        if (key->equals(f.key))
            return f.value;
    }
    if (key->equals(L"input.touchscreen"))
        return touchScreen();
    if (key->equals(L"input.softkeys"))
        return platformType() == u"SmartPhone" ? 1 : 0;
    if (key->equals(L"system.eventbasedloop"))
        return isEventBasedLoop() ? 1 : 0;
    // a desktop has a browser when one can be started
    if (key->equals(L"platform.browser"))
        return platform::shell::haveBrowser() ? 1 : 0;
    return -1;
}

jlong ZSystem::currentTimeMillis()
{
    // The value is good for measuring elapsed time, not for telling the date.
    return platform::clock::monotonicMillis();
}

void ZSystem::arraycopy(ZObjectArrayPtr src, int srcPos, ZObjectArrayPtr dst, int dstPos, int count)
{
    ZObjectArray::arraycopy(src, srcPos, dst, dstPos, count);
}

void ZSystem::requestFrame()
{
    // The flag goes up before the hook runs, so a hook that calls takeFrameRequest at once already
    // finds the request.
    frameRequested.store(true);
    std::function<void()> hook;
    {
        HostState& state = host();
        std::lock_guard<std::mutex> guard(state.lock);
        // The hook is copied under the lock and called after it is released, which lets it call
        // back into ZSystem, even to replace itself, without deadlock.
        hook = state.frameHook;
    }
    if (hook)
        hook();
}

bool ZSystem::takeFrameRequest()
{
    // Reading and clearing are one atomic step, so a request from another thread is not lost
    // between them. Several requests before one call count as a single frame.
    return frameRequested.exchange(false);
}

// An empty function turns the notification off. A requestFrame that has already copied the old
// hook may still call it after this returns.
void ZSystem::setFrameRequestHook(std::function<void()> hook)
{
    HostState& state = host();
    std::lock_guard<std::mutex> guard(state.lock);
    state.frameHook = std::move(hook);
}

void ZSystem::setCommandLine(ZStringPtr commandLine)
{
    HostState& state = host();
    std::lock_guard<std::mutex> guard(state.lock);
    state.commandLine = unitsOf(commandLine);
}

void ZSystem::setEventBasedLoop(bool on)
{
    HostState& state = host();
    std::lock_guard<std::mutex> guard(state.lock);
    state.eventBasedLoop = on;
}

bool ZSystem::isEventBasedLoop()
{
    HostState& state = host();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.eventBasedLoop;
}

void ZSystem::setPlatformTypeText(ZStringPtr text)
{
    HostState& state = host();
    std::lock_guard<std::mutex> guard(state.lock);
    // A null text is stored as empty; then the touch screen answer comes from the registry and the
    // soft key answer is 0.
    state.platformType = unitsOf(text);
}

ZStringPtr ZSystem::getPlatformTypeText()
{
    return textOf(platformType());
}

} // namespace lang
} // namespace zdr
