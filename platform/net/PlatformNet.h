// Sockets, worker threads and process-wide named locks on POSIX.
// Plain C++ only: the framework's connection classes wrap these.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {
namespace net {

// A socket handle; -1 is "no socket" (0 is standard input, never a socket here).
using SocketHandle = int;
constexpr SocketHandle NO_SOCKET = -1;

// Starts the socket layer once per process; later calls answer true at once.
bool startup();
// How many times the socket layer was really started (once per process).
int startupCount();
// Test seam: the next startup() fails once (as a failed WSAStartup would).
void failNextStartup();

// True when text is a dotted IPv4 address such as "127.0.0.1".
bool isDottedAddress(const std::string& host);
// IPv4 address of host in network byte order: dotted text directly, else a
// thread-safe look-up (getaddrinfo). False when the host has no address.
bool resolveHost(const std::string& host, std::uint32_t& addressOut);

// Wakes a thread that waits in connectSocket; can be signalled from any thread.
class Interrupter {
public:
    Interrupter();
    ~Interrupter();
    Interrupter(const Interrupter&) = delete;
    Interrupter& operator=(const Interrupter&) = delete;
    void signal();
    int handle() const { return fd_; }
private:
    int fd_;
};

// A new TCP socket (close-on-exec), or NO_SOCKET.
SocketHandle createTcpSocket();

enum class ConnectResult { Connected, Failed, Interrupted };
// Connects sock to address:port and waits until it is connected, fails, or
// the interrupter is signalled. The socket is blocking again afterwards.
ConnectResult connectSocket(SocketHandle sock, std::uint32_t address, std::uint16_t port,
                            const Interrupter& interrupter);

// Sends up to n bytes; never raises SIGPIPE; EINTR is retried.
// Answers the bytes sent, or -1 on error.
long sendSome(SocketHandle sock, const void* bytes, std::size_t n);
// Receives up to n bytes without waiting for more than are there; EINTR is retried.
// Answers the bytes received, 0 when the peer closed, -1 on error.
long receiveSome(SocketHandle sock, void* bytes, std::size_t n);

enum class Readiness { Readable, NotReadable, Error };
// Tests readability with a zero time-out (a closed peer counts as readable).
Readiness pollReadable(SocketHandle sock);

// Ends both directions; wakes a thread blocked in a send on this socket.
void shutdownSocket(SocketHandle sock);
// Closes the socket when open and sets the handle to NO_SOCKET.
void closeSocket(SocketHandle& sock);

enum SocketOption { OPTION_DELAY = 0, OPTION_LINGER = 1, OPTION_KEEPALIVE = 2,
                    OPTION_RCVBUF = 3, OPTION_SNDBUF = 4 };
// Reads one of the options above; false when it cannot be read.
bool getSocketOption(SocketHandle sock, int option, int& valueOut);

// One process-wide mutex per name ("GESocketDataAccess", "zsmsaccess", ...).
// Every handle on the same name locks the same mutex.
class NamedMutex {
public:
    explicit NamedMutex(const std::string& name);
    void lock() { mutex_->lock(); }
    void unlock() { mutex_->unlock(); }
    std::mutex& native() { return *mutex_; }
    const std::string& name() const { return name_; }
private:
    std::string name_;
    std::mutex* mutex_;
};

// Sleep and wake for a worker, guarded by a named mutex: a wake that comes
// while the worker is on its way to sleep is kept, never lost.
class WakeSignal {
public:
    // Called with the mutex held (through lock): waits until woken or stopped,
    // then clears the wake. Answers false when stopped.
    bool sleep(std::unique_lock<std::mutex>& lock);
    // Called with the mutex held.
    void wake();
    void stop();
    bool stopped() const { return stopped_; }
private:
    std::condition_variable condition_;
    bool woken_ = false;
    bool stopped_ = false;
};

// A joinable worker thread (default stack size).
class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    // False when the thread cannot be created.
    bool start(std::function<void()> body);
    void join();
    bool running() const { return thread_.joinable(); }
private:
    std::thread thread_;
};

} // namespace net
} // namespace platform
