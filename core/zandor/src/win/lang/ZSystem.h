#ifndef ZSYSTEM_H
#define ZSYSTEM_H

#include <functional>

#include "ZObject.h"
#include "ZObjectArray.h"
#include "ZPrintStream.h"

namespace zdr {
namespace lang {

// Static services of the device: system properties, the millisecond clock,
// the standard streams and the frame request of the host.
class ZSystem {
public:
    // "app.commandline", "file.separator", "app.fullpath", "archive.name",
    // "archive.password", "platform.string", "system.eventbasedloop";
    // null for any other key (a null key included).
    static ZStringPtr getProperty(ZStringPtr key);
    // "platform.type", "input.*", "sound.*", "platform.browser",
    // "system.eventbasedloop"; -1 for any other key.
    static int getIntProperty(ZStringPtr key);

    // Milliseconds of the monotonic 64-bit tick count; never wraps.
    static jlong currentTimeMillis();

    // Copies between object arrays (the rules of ZObjectArray::arraycopy).
    static void arraycopy(ZObjectArrayPtr src, int srcPos, ZObjectArrayPtr dst, int dstPos, int count);

    // Asks the host for one more frame tick: raises the frame request and
    // calls the host's hook when one is set.
    static void requestFrame();
    // Answers whether a frame was requested since the last call, and clears it.
    static bool takeFrameRequest();
    static void setFrameRequestHook(std::function<void()> hook);

    // State the host keeps and the properties report.
    static void setCommandLine(ZStringPtr commandLine);  // "" until set
    static void setEventBasedLoop(bool on);               // false until set
    static bool isEventBasedLoop();
    // the platform type text, "PocketPC" until set
    static void setPlatformTypeText(ZStringPtr text);
    static ZStringPtr getPlatformTypeText();

    // The standard output and error, made by the host (null until then).
    static io::ZPrintStreamPtr out;
    static io::ZPrintStreamPtr err;
};

} // namespace lang
} // namespace zdr

#endif
