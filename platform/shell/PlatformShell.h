// Opening a web address in the desktop's browser: the stand-in for the
// handheld's ShellExecuteEx. The address goes to xdg-open as one argument
// of an argument vector (never through a shell); the child is not waited for.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace shell {

// Receives an address that passed isOpenableUrl; answers whether it was started.
using UrlOpener = std::function<bool(const std::string& url)>;

// True for an http:// or https:// address (scheme in any case) with a host
// part and no control characters, blanks or bytes outside 7-bit ASCII.
bool isOpenableUrl(const std::string& url);

// Opens url when isOpenableUrl accepts it; false when refused or not started.
bool openUrl(const std::string& url);

// Replaces the opener (tests record the address); an empty function
// puts the default back, which runs xdg-open.
void setUrlOpener(UrlOpener opener);

// Whether a browser can be started: a replaced opener, or xdg-open found as
// an executable on PATH.
bool haveBrowser();

// Starts argv[0] (searched on PATH) with the given arguments in a session of
// its own, without a shell; the child is reaped in the background.
bool spawnDetached(const std::vector<std::string>& argv);

}  // namespace shell
}  // namespace platform
