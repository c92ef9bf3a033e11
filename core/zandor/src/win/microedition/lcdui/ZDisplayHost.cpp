/*
 * Keeps the pointer to the engine that the display code asks, and answers with a built-in default
 * object while none is installed.
 */
#include "ZDisplayHost.h"

namespace zdr {
namespace microedition {
namespace lcdui {

namespace {
ZDisplayHost defaultHost;
ZDisplayHost* installedHost = nullptr;
}  // namespace

ZDisplayHost* ZDisplayHost::get()
{
    return installedHost != nullptr ? installedHost : &defaultHost;
}

void ZDisplayHost::set(ZDisplayHost* host)
{
    installedHost = host;
}

}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
