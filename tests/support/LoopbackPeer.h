// A scripted TCP peer on 127.0.0.1 for socket tests, plus thread and
// descriptor counters. Header-only; the peer runs on a thread of its own.
#pragma once

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testpeer {

inline int countEntries(const char* folder)
{
    int n = 0;
    DIR* d = opendir(folder);
    if (!d)
        return -1;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.')
            ++n;
    closedir(d);
    return n;
}

inline int threadCount() { return countEntries("/proc/self/task"); }
inline int descriptorCount() { return countEntries("/proc/self/fd") - 1; }  // less the DIR's own

// Waits (bounded) until count() falls to at most expected; answers the last count.
// A joined thread or a peer's closing descriptor may linger for a moment.
template<class Count>
int settledCount(Count count, int expected, int waitMs = 2000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    int n = count();
    while (n > expected && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        n = count();
    }
    return n;
}

inline int threadCountSettled(int expected, int waitMs = 2000)
{
    return settledCount(threadCount, expected, waitMs);
}

inline int descriptorCountSettled(int expected, int waitMs = 2000)
{
    return settledCount(descriptorCount, expected, waitMs);
}

// A count taken once it has stayed the same for 30 ms (bounded), so threads
// still ending from earlier work are not counted.
template<class Count>
int quietCount(Count count, int waitMs = 2000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    int n = count();
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        int again = count();
        if (again == n || std::chrono::steady_clock::now() >= end)
            return again;
        n = again;
    }
}

// A thread is started and joined first: a sanitizer's helper thread, which
// comes with the first thread of the process, is then counted on both sides.
inline int quietThreadCount()
{
    std::thread([] {}).join();
    return quietCount(threadCount);
}
inline int quietDescriptorCount() { return quietCount(descriptorCount); }

// Writes every byte; false when the peer is gone.
inline bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t r = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (r <= 0)
            return false;
        done += size_t(r);
    }
    return true;
}

// Reads until marker has arrived (or the peer closes, or waitMs passes).
inline std::string readUntil(int fd, const std::string& marker, int waitMs = 5000)
{
    std::string got;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (got.find(marker) == std::string::npos) {
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                           end - std::chrono::steady_clock::now()).count());
        if (left <= 0)
            break;
        pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0)
            break;
        char buf[4096];
        ssize_t r = ::recv(fd, buf, sizeof buf, 0);
        if (r <= 0)
            break;
        got.append(buf, size_t(r));
    }
    return got;
}

// Reads until exactly n bytes have arrived (or the peer closes, or waitMs passes).
inline std::string readBytes(int fd, size_t n, int waitMs = 5000)
{
    std::string got;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (got.size() < n) {
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                           end - std::chrono::steady_clock::now()).count());
        if (left <= 0)
            break;
        pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0)
            break;
        char buf[4096];
        ssize_t r = ::recv(fd, buf, std::min(sizeof buf, n - got.size()), 0);
        if (r <= 0)
            break;
        got.append(buf, size_t(r));
    }
    return got;
}

// Accepts connections on 127.0.0.1 one after another and runs the handler on
// each; the connection is closed when the handler returns.
class LoopbackPeer {
public:
    using Handler = std::function<void(int fd)>;

    explicit LoopbackPeer(Handler handler, int backlog = 8) : handler_(std::move(handler))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a;
        std::memset(&a, 0, sizeof a);
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, backlog);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        if (handler_)
            thread_ = std::thread([this] { run(); });
    }

    ~LoopbackPeer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
    }

    int port() const { return port_; }
    int accepted() const { return accepted_; }
    std::string received()
    {
        std::lock_guard<std::mutex> g(m_);
        return received_;
    }
    void record(const std::string& bytes)
    {
        std::lock_guard<std::mutex> g(m_);
        received_ += bytes;
    }
    bool stopping() const { return stop_; }

private:
    void run()
    {
        while (!stop_) {
            pollfd p = {listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            ++accepted_;
            handler_(fd);
            ::close(fd);
        }
    }

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::mutex m_;
    std::string received_;
};

} // namespace testpeer
