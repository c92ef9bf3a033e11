/*
 * Lets one process hold a name by listening on a UNIX socket, and lets later starts signal it by
 * connecting. claimInstance keeps the bound socket in listener or, when the address is taken,
 * connects to the holder, which notices that in takeFrontRequest. The kernel frees an abstract
 * name with its last socket, so a crashed holder leaves nothing behind.
 */
#include "PlatformWindow.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace window {

namespace {

int listener = -1;

// An abstract-namespace address: a leading zero byte, then the name.
socklen_t addressOf(const std::string& name, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::string full = name + "/" + std::to_string(getuid());
    const char* extra = std::getenv("QUORVIA_INSTANCE");
    if (extra != nullptr && *extra != '\0') {
        full += "/";
        full += extra;
    }
    std::size_t n = std::min(full.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, full.data(), n);
    // The length covers just the bytes used, because every counted byte, even a zero, is part of
    // an abstract name.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

void askFirstToComeToFront(const sockaddr_un& address, socklen_t length) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    // The connection itself is the request: takeFrontRequest never reads the text.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        const char request[] = "front\n";
        ssize_t written = write(fd, request, sizeof request - 1);
        (void)written;
    }
    close(fd);
}

}  // namespace

bool claimInstance(const std::string& name) {
    if (listener >= 0) {
        return true;
    }
    sockaddr_un address;
    socklen_t length = addressOf(name, address);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        // without sockets there is no check: the start goes on
        return true;
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        int error = errno;
        close(fd);
        // Only a taken address means another holder; after other failures the start goes on
        // unchecked.
        if (error == EADDRINUSE) {
            askFirstToComeToFront(address, length);
            return false;
        }
        return true;
    }
    if (listen(fd, 4) != 0) {
        close(fd);
        return true;
    }
    listener = fd;
    return true;
}

bool takeFrontRequest() {
    if (listener < 0) {
        return false;
    }
    bool asked = false;
    for (;;) {
        // The listener is non-blocking, so accept4 fails once no connection waits. Three waiting
        // starts are thus answered by one true.
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            break;
        }
        asked = true;
        close(fd);
    }
    return asked;
}

void releaseInstance() {
    if (listener >= 0) {
        close(listener);
        listener = -1;
    }
}

}  // namespace window
}  // namespace platform
