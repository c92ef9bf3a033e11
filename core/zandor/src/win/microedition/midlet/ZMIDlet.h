// The abstract application object that the host creates through the
// application factory, starts, ticks, pauses and destroys; also the
// application's ways out: ending itself and opening a web address.
#pragma once

#include "ZObject.h"
#include "ZString.h"
#include "ZDisplay.h"

namespace zdr {
namespace microedition {
namespace midlet {

class ZMIDlet;
using ZMIDletPtr = zdr::lang::ZPtr<ZMIDlet>;

class ZMIDlet : public zdr::lang::ZObject {
public:
    // running 1, no display; becomes the current application
    ZMIDlet();
    ~ZMIDlet() override;

    virtual void destroyApp(bool unconditional) = 0;
    virtual void pauseApp() = 0;
    virtual void startApp() = 0;
    virtual void tick() = 0;
    virtual void timer() {}
    // How long the host may wait for a message before the next tick is due,
    // in milliseconds; 0 (the default): tick on every pass.
    virtual int millisUntilTick() { return 0; }
    // null: the key has no value
    virtual zdr::lang::ZStringPtr getAppProperty(zdr::lang::ZStringPtr key);

    lcdui::ZDisplayPtr getDisplay();
    // the host ends its loop when the current tick returns
    void notifyDestroyed();
    // Opens the address in the browser: one that begins with http:// or
    // https:// (in any case) is kept, any other gets http:// in front of its
    // lower-case form; only http and https addresses are opened. Answers
    // true (false for a null address).
    bool platformRequest(zdr::lang::ZStringPtr url);
    // the address platformRequest hands on
    static zdr::lang::ZStringPtr normalizeUrl(zdr::lang::ZStringPtr url);

    // the application from its construction until the host releases it
    static ZMIDletPtr getCurrentMIDlet();
    static void releaseCurrentMIDlet();

    int running;
    lcdui::ZDisplayPtr display;

    // the current-MIDlet static (use getCurrentMIDlet)
    static ZMIDletPtr current;
};

}  // namespace midlet
}  // namespace microedition
}  // namespace zdr
