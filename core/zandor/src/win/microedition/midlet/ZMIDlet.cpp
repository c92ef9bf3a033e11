/*
 * Keeps a counted reference to the application object built last and prepares web addresses for
 * the shell. The constructor puts the object in the static, and releaseCurrentMIDlet drops that
 * count, so until then the object outlives its other holders. notifyDestroyed only clears a flag
 * and destroys nothing itself.
 */
#include "ZMIDlet.h"

#include "PlatformShell.h"
#include "ZStatics.h"

namespace zdr {
namespace microedition {
namespace midlet {

using zdr::lang::ZStatics;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;

ZMIDletPtr ZMIDlet::current;
static ZStatics::Entry currentEntry(ZMIDlet::current, ZStatics::RELEASE_CURRENT_MIDLET);

ZMIDlet::ZMIDlet() : running(1)
{
    current = this;
}

ZMIDlet::~ZMIDlet()
{
    // The current-MIDlet static holds a count, so it no longer names this
    // object once the destructor runs.
    display.release();
}

ZStringPtr ZMIDlet::getAppProperty(ZStringPtr key)
{
    return ZStringPtr();
}

lcdui::ZDisplayPtr ZMIDlet::getDisplay()
{
    return display;
}

void ZMIDlet::notifyDestroyed()
{
    running = 0;
}

static bool startsWithIgnoringCase(ZString* s, const char* prefix)
{
    int n = 0;
    while (prefix[n] != '\0') {
        n++;
    }
    // Checked first, so that charAt below stays inside the string.
    if (s->length() < n) {
        return false;
    }
    for (int i = 0; i < n; i++) {
        jchar c = s->charAt(i);
        // Only A to Z are folded, so the prefix must be given in lower case.
        if (c >= 'A' && c <= 'Z') {
            c = jchar(c - 'A' + 'a');
        }
        if (c != jchar(prefix[i])) {
            return false;
        }
    }
    return true;
}

ZStringPtr ZMIDlet::normalizeUrl(ZStringPtr url)
{
    if (url.isNull()) {
        return url;
    }
    if (startsWithIgnoringCase(url.get(), "http://") || startsWithIgnoringCase(url.get(), "https://")) {
        return url;
    }
    return ZStringPtr(L"http://") + url->toLowerCase();
}

bool ZMIDlet::platformRequest(ZStringPtr url)
{
    if (url.isNull()) {
        return false;
    }
    ZStringPtr address = normalizeUrl(url);
    platform::shell::openUrl(address->toUtf8());
    return true;
}

ZMIDletPtr ZMIDlet::getCurrentMIDlet()
{
    return current;
}

void ZMIDlet::releaseCurrentMIDlet()
{
    current.release();
}

}  // namespace midlet
}  // namespace microedition
}  // namespace zdr
