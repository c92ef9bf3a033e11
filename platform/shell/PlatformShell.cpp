/*
 * Checks web addresses and hands them to a replaceable opener, which by default starts xdg-open as
 * a separate process. openUrl passes on only what isOpenableUrl accepts, so an opener gets an http
 * or https address in printable ASCII. The replacement opener is the one piece of shared state,
 * guarded by a mutex and copied out before it is called. A true result from the default path means
 * the process was started, not that a page was shown.
 */
#include "PlatformShell.h"

#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace shell {

namespace {

std::mutex openerMutex;
UrlOpener customOpener;

bool startsWithIgnoringCase(const std::string& s, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i] != '\0'; i++) {
        if (i >= s.size()) {
            return false;
        }
        char c = s[i];
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool defaultOpener(const std::string& url)
{
    return spawnDetached({"xdg-open", url});
}

}  // namespace

bool isOpenableUrl(const std::string& url)
{
    size_t schemeLength;
    if (startsWithIgnoringCase(url, "http://")) {
        schemeLength = 7;
    } else if (startsWithIgnoringCase(url, "https://")) {
        schemeLength = 8;
    } else {
        return false;
    }
    if (url.size() <= schemeLength || url[schemeLength] == '/') {
        return false;
    }
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7F) {
            return false;
        }
    }
    return true;
}

bool openUrl(const std::string& url)
{
    if (!isOpenableUrl(url)) {
        return false;
    }
    UrlOpener opener;
    {
        std::lock_guard<std::mutex> lock(openerMutex);
        opener = customOpener;
    }
    // Runs outside the lock, so an opener may itself call setUrlOpener without deadlocking.
    return opener ? opener(url) : defaultOpener(url);
}

bool haveBrowser()
{
    {
        std::lock_guard<std::mutex> lock(openerMutex);
        if (customOpener) {
            return true;
        }
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path == nullptr ? "" : path;
    std::size_t start = 0;
    // Using <= gives an empty PATH one harmless round; after the last entry, start is size + 1 and
    // the loop ends. "/usr/bin::/bin" yields "/usr/bin", an empty entry that is skipped, and
    // "/bin".
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && ::access((dir + "/xdg-open").c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

void setUrlOpener(UrlOpener opener)
{
    std::lock_guard<std::mutex> lock(openerMutex);
    customOpener = std::move(opener);
}

bool spawnDetached(const std::vector<std::string>& argv)
{
    if (argv.empty()) {
        return false;
    }
    // These pointers borrow the strings of argv, which must stay unchanged until posix_spawnp
    // returns; the list must end with a null pointer.
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);

    // The child reads and writes nothing of ours: its standard streams are
    // /dev/null, so it does not hold the game's output open.
    posix_spawn_file_actions_t files;
    if (posix_spawn_file_actions_init(&files) != 0) {
        return false;
    }
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);

    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&files);
        return false;
    }
    short flags = 0;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&attr, flags);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &files, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawnp returns the error number itself rather than setting errno, so any non-zero
    // value is a failure.
    if (rc != 0) {
        return false;
    }
    // The child outlives the call; a background thread collects its status
    // so that it does not linger as a zombie.
    std::thread([pid]() {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace shell
}  // namespace platform
