/*
 * Wraps POSIX sockets, threads and locks in small calls that mostly report failure through their
 * return value. A socket goes from createTcpSocket to connectSocket, which polls it beside an
 * Interrupter's eventfd so that another thread can end the wait, and then through the send,
 * receive and poll calls until closeSocket. Named mutexes come from one registry shared by the
 * whole process. A WakeSignal keeps its flags under a mutex that the caller holds, usable together
 * with a WorkerThread's loop.
 */
#include "PlatformNet.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <system_error>

namespace platform {
namespace net {

namespace {

// Built at the first call, so startup also works from the constructors of static objects
// elsewhere. It guards the three variables below.
std::mutex& startupMutex()
{
    static std::mutex m;
    return m;
}
bool started = false;
bool failNext = false;
int startups = 0;

// A signal restarts the wait with the full time-out. The callers here pass -1 or 0, for which a
// restart does not lengthen the wait.
int pollRetrying(pollfd* fds, nfds_t count, int timeoutMs)
{
    int r;
    do {
        r = ::poll(fds, count, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r;
}

bool setBlocking(SocketHandle sock, bool blocking)
{
    // The flags are read first so that the other status flags survive the change.
    int flags = ::fcntl(sock, F_GETFL, 0);
    if (flags < 0)
        return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(sock, F_SETFL, flags) == 0;
}

} // namespace

bool startup()
{
    std::lock_guard<std::mutex> guard(startupMutex());
    // Tested before started, so the requested failure also hits a process that has already
    // started. It is used up by one call and leaves the count alone.
    if (failNext) {
        failNext = false;
        return false;
    }
    if (!started) {
        started = true;
        ++startups;
    }
    return true;
}

int startupCount()
{
    std::lock_guard<std::mutex> guard(startupMutex());
    return startups;
}

void failNextStartup()
{
    std::lock_guard<std::mutex> guard(startupMutex());
    failNext = true;
}

bool isDottedAddress(const std::string& host)
{
    in_addr parsed;
    return ::inet_pton(AF_INET, host.c_str(), &parsed) == 1;
}

// addressOut is written just on success. The numeric form is tried first and needs no look-up.
bool resolveHost(const std::string& host, std::uint32_t& addressOut)
{
    in_addr parsed;
    if (::inet_pton(AF_INET, host.c_str(), &parsed) == 1) {
        addressOut = parsed.s_addr;
        return true;
    }
    if (host.empty())
        return false;
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    // Without a socket type getaddrinfo would list the same address once per type. The first entry
    // found is taken.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    addressOut = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return true;
}

// connectSocket polls this descriptor without reading it, so one signal stays pending and also
// interrupts later connects that have to wait.
Interrupter::Interrupter() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

Interrupter::~Interrupter()
{
    ::close(fd_);
}

void Interrupter::signal()
{
    std::uint64_t one = 1;
    ssize_t r;
    do {
        // A full counter makes this non-blocking write fail with EAGAIN. The loop then ends, which
        // loses nothing because the descriptor is already readable.
        r = ::write(fd_, &one, sizeof one);
    } while (r < 0 && errno == EINTR);
}

SocketHandle createTcpSocket()
{
    int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return sock < 0 ? NO_SOCKET : sock;
}

ConnectResult connectSocket(SocketHandle sock, std::uint32_t address, std::uint16_t port,
                            const Interrupter& interrupter)
{
    // Non-blocking mode makes connect return at once, so the waiting happens in poll, where the
    // interrupter can be watched too.
    if (sock == NO_SOCKET || !setBlocking(sock, false))
        return ConnectResult::Failed;
    sockaddr_in target;
    std::memset(&target, 0, sizeof target);
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = address;
    int r = ::connect(sock, reinterpret_cast<sockaddr*>(&target), sizeof target);
    // After EINTR the connection attempt goes on in the background just as after EINPROGRESS, so
    // both are waited for below instead of calling connect again.
    if (r < 0 && errno != EINPROGRESS && errno != EINTR)
        return ConnectResult::Failed;
    if (r < 0) {
        pollfd fds[2] = {{sock, POLLOUT, 0}, {interrupter.handle(), POLLIN, 0}};
        if (pollRetrying(fds, 2, -1) < 0)
            return ConnectResult::Failed;
        // Tested before the socket's own result: when both are ready, the interruption wins.
        if (fds[1].revents & POLLIN)
            return ConnectResult::Interrupted;
        int error = 0;
        socklen_t length = sizeof error;
        // A socket becomes writable after a failed attempt as well, so SO_ERROR decides between
        // the two.
        if (::getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return ConnectResult::Failed;
    }
    return setBlocking(sock, true) ? ConnectResult::Connected : ConnectResult::Failed;
}

// The answer may be less than n; the caller sends the rest with further calls.
long sendSome(SocketHandle sock, const void* bytes, std::size_t n)
{
    ssize_t r;
    do {
        r = ::send(sock, bytes, n, MSG_NOSIGNAL);
    } while (r < 0 && errno == EINTR);
    return r < 0 ? -1 : static_cast<long>(r);
}

long receiveSome(SocketHandle sock, void* bytes, std::size_t n)
{
    ssize_t r;
    do {
        // When nothing has arrived this fails with EAGAIN and answers -1, the same as a real
        // error. pollReadable beforehand tells the two apart.
        r = ::recv(sock, bytes, n, MSG_DONTWAIT);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return -1;
    return static_cast<long>(r);
}

Readiness pollReadable(SocketHandle sock)
{
    if (sock == NO_SOCKET)
        return Readiness::Error;
    pollfd fd = {sock, POLLIN, 0};
    int r = pollRetrying(&fd, 1, 0);
    // POLLNVAL means that the number is not an open descriptor; poll reports it as an event, not
    // as a failed call.
    if (r < 0 || (fd.revents & POLLNVAL))
        return Readiness::Error;
    if (r == 0)
        return Readiness::NotReadable;
    // POLLHUP / POLLERR: recv reports the end or the error.
    return Readiness::Readable;
}

void shutdownSocket(SocketHandle sock)
{
    // The descriptor stays open, so its number cannot be given to another file while a blocked
    // thread still uses it. closeSocket releases it later.
    if (sock != NO_SOCKET)
        ::shutdown(sock, SHUT_RDWR);
}

void closeSocket(SocketHandle& sock)
{
    if (sock == NO_SOCKET)
        return;
    ::close(sock);   // not retried on EINTR: the descriptor is released either way
    sock = NO_SOCKET;
}

// valueOut keeps its old content when false is answered.
bool getSocketOption(SocketHandle sock, int option, int& valueOut)
{
    if (sock == NO_SOCKET)
        return false;
    int value = 0;
    socklen_t length = sizeof value;
    switch (option) {
    case OPTION_DELAY:
        if (::getsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &value, &length) != 0)
            return false;
        break;
    case OPTION_LINGER: {
        linger l;
        socklen_t ll = sizeof l;
        if (::getsockopt(sock, SOL_SOCKET, SO_LINGER, &l, &ll) != 0)
            return false;
        // Linger switched off and linger of zero seconds both read as 0; switched on with 5
        // seconds it reads as 5.
        value = l.l_onoff ? l.l_linger : 0;
        break;
    }
    case OPTION_KEEPALIVE:
        if (::getsockopt(sock, SOL_SOCKET, SO_KEEPALIVE, &value, &length) != 0)
            return false;
        break;
    case OPTION_RCVBUF:
        if (::getsockopt(sock, SOL_SOCKET, SO_RCVBUF, &value, &length) != 0)
            return false;
        break;
    case OPTION_SNDBUF:
        if (::getsockopt(sock, SOL_SOCKET, SO_SNDBUF, &value, &length) != 0)
            return false;
        break;
    default:
        return false;
    }
    valueOut = value;
    return true;
}

NamedMutex::NamedMutex(const std::string& name) : name_(name)
{
    static std::mutex registryMutex;
    static std::map<std::string, std::unique_ptr<std::mutex>>* registry =
        new std::map<std::string, std::unique_ptr<std::mutex>>();   // lives to process exit
    std::lock_guard<std::mutex> guard(registryMutex);
    // A new name creates an empty slot. Entries are not erased and the mutex lives on the heap, so
    // mutex_ stays valid while the map grows.
    std::unique_ptr<std::mutex>& slot = (*registry)[name];
    if (!slot)
        slot.reset(new std::mutex());
    mutex_ = slot.get();
}

bool WakeSignal::sleep(std::unique_lock<std::mutex>& lock)
{
    // The flags are tested before waiting, so a wake that came first returns at once. Several
    // wakes before one sleep count as one, and a stop stays set for later sleeps.
    condition_.wait(lock, [this] { return woken_ || stopped_; });
    woken_ = false;
    return !stopped_;
}

void WakeSignal::wake()
{
    woken_ = true;
    condition_.notify_all();
}

void WakeSignal::stop()
{
    stopped_ = true;
    condition_.notify_all();
}

WorkerThread::~WorkerThread()
{
    join();
}

bool WorkerThread::start(std::function<void()> body)
{
    // A thread whose body has returned still counts as joinable until join, so start refuses a
    // second body before that.
    if (thread_.joinable())
        return false;
    try {
        thread_ = std::thread(std::move(body));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void WorkerThread::join()
{
    // A body that calls join on its own thread would wait for itself; the id test makes that call
    // return.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

} // namespace net
} // namespace platform
