/*
 * Tests the socket layer against real TCP peers on the loopback address, along with its start-up,
 * name lookup, named mutexes and worker wake-ups. Most socket tests give a LoopbackPeer a function
 * that plays the remote side, connect to its port and close their handle at the end. Waits for the
 * peer's data are bounded poll loops, so a lost answer fails a check. The wake-up tests pair a
 * WakeSignal with a named mutex, which is held both when the signal is raised and when a thread
 * goes to sleep on it.
 */
#include "PlatformNet.h"
#include "LoopbackPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace platform::net;

namespace {

std::uint32_t loopback()
{
    // resolveHost gives the address in network byte order, so it can go into a sockaddr_in without
    // htonl.
    std::uint32_t a = 0;
    EXPECT_TRUE(resolveHost("127.0.0.1", a));
    return a;
}

SocketHandle connectedTo(int port)
{
    // Nothing signals this Interrupter, so the connect is left to succeed or fail by itself. The
    // caller owns the returned handle and has to close it.
    Interrupter never;
    SocketHandle s = createTcpSocket();
    EXPECT_NE(s, NO_SOCKET);
    EXPECT_EQ(connectSocket(s, loopback(), std::uint16_t(port), never), ConnectResult::Connected);
    return s;
}

} // namespace

TEST(NetStartup, StartsOnceAndRetriesAfterAFailure)
{
    ASSERT_TRUE(startup());
    int before = startupCount();
    EXPECT_TRUE(startup());
    EXPECT_EQ(startupCount(), before);
    failNextStartup();
    EXPECT_FALSE(startup());
    EXPECT_TRUE(startup());
    // The forced failure also drops the count, so the retry is start number 1 whatever the count
    // was before.
    EXPECT_EQ(startupCount(), 1);
}

TEST(NetResolve, DottedAndNamedHosts)
{
    std::uint32_t a = 0;
    EXPECT_TRUE(isDottedAddress("127.0.0.1"));
    EXPECT_FALSE(isDottedAddress("localhost"));
    // Three parts do not count as dotted, though inet_aton would accept them.
    EXPECT_FALSE(isDottedAddress("127.0.0"));
    ASSERT_TRUE(resolveHost("127.0.0.1", a));
    EXPECT_EQ(a, htonl(0x7F000001));
    ASSERT_TRUE(resolveHost("localhost", a));
    // Only the first byte is checked, as a hosts file may map localhost to another 127 address.
    EXPECT_EQ(ntohl(a) >> 24, 127u);
    EXPECT_FALSE(resolveHost("", a));
    EXPECT_FALSE(resolveHost("no-such-host.invalid", a));
}

TEST(NetSocket, ExchangesBytesWithALoopbackPeer)
{
    testpeer::LoopbackPeer peer([](int fd) {
        std::string got = testpeer::readBytes(fd, 5);
        testpeer::writeAll(fd, got + "!");
    });
    SocketHandle s = connectedTo(peer.port());
    // The peer is still waiting for its five bytes, so nothing can have arrived.
    EXPECT_EQ(pollReadable(s), Readiness::NotReadable);
    EXPECT_EQ(sendSome(s, "hello", 5), 5);
    char buf[16];
    long got = 0;
    // TCP may split the answer, so pieces are appended at buf + got until 6 bytes are in. At 2 ms
    // a turn, 500 empty polls give the peer about a second.
    for (int i = 0; i < 500 && got < 6; ++i) {
        if (pollReadable(s) == Readiness::Readable) {
            long r = receiveSome(s, buf + got, sizeof buf - size_t(got));
            ASSERT_GT(r, 0);
            got += r;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    EXPECT_EQ(std::string(buf, size_t(got)), "hello!");
    // The peer closes after its answer: readable, then a receive of 0.
    for (int i = 0; i < 500 && pollReadable(s) != Readiness::Readable; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(receiveSome(s, buf, sizeof buf), 0);
    closeSocket(s);
    // closeSocket resets the caller's handle, so a later poll reports an error rather than
    // reaching a descriptor number that has been reused.
    EXPECT_EQ(s, NO_SOCKET);
    EXPECT_EQ(pollReadable(s), Readiness::Error);
}

TEST(NetSocket, RefusedConnectFails)
{
    int port;
    {
        // The peer lives only to the end of this block. Its port number is kept so that the
        // connect meets a port without a listener.
        testpeer::LoopbackPeer closed(nullptr);
        port = closed.port();
    }
    Interrupter never;
    SocketHandle s = createTcpSocket();
    EXPECT_EQ(connectSocket(s, loopback(), std::uint16_t(port), never), ConnectResult::Failed);
    closeSocket(s);
}

TEST(NetSocket, SendToAClosedPeerFailsWithoutKillingTheProcess)
{
    testpeer::LoopbackPeer peer([](int fd) {});   // closes at once
    SocketHandle s = connectedTo(peer.port());
    std::string block(65536, 'x');
    long r = 0;
    // The first sends can succeed because the kernel buffers them; the error shows once the peer's
    // reset has come back. Writing to such a socket raises SIGPIPE by default, which would end the
    // process, so sendSome has to turn it into -1.
    for (int i = 0; i < 200 && r >= 0; ++i) {
        r = sendSome(s, block.data(), block.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(r, -1);
    closeSocket(s);
}

TEST(NetSocket, AWaitingConnectIsInterrupted)
{
    // A listener with a full backlog that never accepts leaves the next connect pending.
    testpeer::LoopbackPeer full(nullptr, 0);
    Interrupter never;
    std::vector<SocketHandle> fillers;
    for (int i = 0; i < 2; ++i) {
        SocketHandle f = createTcpSocket();
        // Non-blocking, so a filler's connect returns at once even when the queue is already full.
        fcntl(f, F_SETFL, O_NONBLOCK);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(std::uint16_t(full.port()));
        a.sin_addr.s_addr = loopback();
        ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(f);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Interrupter stop;
    SocketHandle s = createTcpSocket();
    // -1 means that the connect has not returned yet.
    std::atomic<int> result{-1};
    std::thread t([&] { result = int(connectSocket(s, loopback(), std::uint16_t(full.port()), stop)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(result.load(), -1);
    stop.signal();
    // The thread uses s, stop and result by reference, so it must end before the result is judged
    // and the socket closed.
    t.join();
    EXPECT_EQ(result.load(), int(ConnectResult::Interrupted));
    closeSocket(s);
    for (SocketHandle& f : fillers)
        closeSocket(f);
}

TEST(NetSocket, OptionsOfAConnectedSocket)
{
    // Waiting for "end" keeps the connection open while the options are read.
    testpeer::LoopbackPeer peer([](int fd) { testpeer::readUntil(fd, "end", 2000); });
    SocketHandle s = connectedTo(peer.port());
    // Starting at -1 shows that the zeros expected below were written by the call.
    int v = -1;
    EXPECT_TRUE(getSocketOption(s, OPTION_DELAY, v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(getSocketOption(s, OPTION_LINGER, v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(getSocketOption(s, OPTION_KEEPALIVE, v));
    EXPECT_TRUE(getSocketOption(s, OPTION_RCVBUF, v));
    EXPECT_GT(v, 0);
    EXPECT_TRUE(getSocketOption(s, OPTION_SNDBUF, v));
    EXPECT_FALSE(getSocketOption(s, 9, v));
    EXPECT_FALSE(getSocketOption(NO_SOCKET, OPTION_RCVBUF, v));
    sendSome(s, "end", 3);
    closeSocket(s);
}

TEST(NetMutex, OneMutexPerName)
{
    NamedMutex a("GESocketDataAccess"), b("GESocketDataAccess"), c("zsmsaccess");
    EXPECT_EQ(&a.native(), &b.native());
    EXPECT_NE(&a.native(), &c.native());
    a.lock();
    EXPECT_FALSE(b.native().try_lock());
    // Another name is another mutex, so it can be taken while a is held. Locking through native()
    // and releasing through unlock() work on the same mutex.
    EXPECT_TRUE(c.native().try_lock());
    c.unlock();
    a.unlock();
}

TEST(NetWake, AWakeBeforeTheSleepIsNotLost)
{
    NamedMutex m("net-test-wake");
    WakeSignal signal;
    {
        // The inner block releases the mutex before it is locked again below. If the signal did
        // not remember the wake, sleep would wait for one that does not come.
        std::unique_lock<std::mutex> lock(m.native());
        signal.wake();
    }
    std::unique_lock<std::mutex> lock(m.native());
    EXPECT_TRUE(signal.sleep(lock));   // returns at once
}

TEST(NetWake, WorkerSleepsUntilWokenAndStops)
{
    NamedMutex m("net-test-worker");
    WakeSignal signal;
    std::atomic<int> rounds{0};
    WorkerThread worker;
    ASSERT_TRUE(worker.start([&] {
        std::unique_lock<std::mutex> lock(m.native());
        // sleep has to give up the mutex while it waits, or the wakes below could not take it. It
        // returns true for a wake and false after stop, which ends the loop and the thread.
        while (signal.sleep(lock))
            ++rounds;
    }));
    EXPECT_TRUE(worker.running());
    for (int i = 0; i < 3; ++i) {
        {
            std::lock_guard<std::mutex> g(m.native());
            signal.wake();
        }
        // Each wake is used up before the next is sent, so the count stays exact even if two
        // pending wakes were to count as one.
        for (int w = 0; w < 1000 && rounds.load() <= i; ++w)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(rounds.load(), 3);
    {
        std::lock_guard<std::mutex> g(m.native());
        signal.stop();
    }
    worker.join();
    EXPECT_FALSE(worker.running());
}
