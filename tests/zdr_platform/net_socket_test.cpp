/*
 * Connects to a peer in the same process and checks both the bytes exchanged and the states on the
 * way. Opening starts a connect in the background: the state is 1 while it runs, 2 once connected,
 * and 0 after a refusal, a close or the peer's end. The streams share that state and do not wait
 * for data, so the tests poll with eventually before they compare. Thread and descriptor counts
 * around a scope show that worker and socket are gone.
 */
#include "LoopbackPeer.h"
#include "NetTestSupport.h"
#include "PlatformNet.h"
#include "ZSocketConnection.h"
#include "ZSocketInputStream.h"
#include "ZSocketOutputStream.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <mutex>
#include <string>
#include <vector>

using namespace zdr::microedition::io;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZStringPtr;
using nettest::eventually;
using nettest::thrownCode;

namespace {

std::string socketUrl(int port)
{
    return "socket://127.0.0.1:" + std::to_string(port);
}

// Waits until the state leaves 1 and then expects 2, so a refused connect is reported here. EXPECT
// is used because ASSERT cannot leave a function that returns a value.
ZSocketConnectionPtr openConnected(int port)
{
    ZSocketConnectionPtr c = ZSocketConnection::open(zdr::lang::ZString::fromUtf8(socketUrl(port)), 3, false);
    EXPECT_TRUE(eventually([&] { return c->getState() != 1; }));
    EXPECT_EQ(c->getState(), 2);
    return c;
}

// Reads everything (bounded) until the count is reached or the stream ends.
std::string readSome(ZSocketInputStream& in, size_t want, int waitMs = 3000)
{
    std::string got;
    char buf[512];
    // A result of 0 keeps the loop polling and a negative one ends it. On a timeout the caller
    // gets what came so far. The text can be longer than want, since one read takes up to 512
    // bytes.
    eventually([&] {
        int n = in.read(buf, sizeof buf);
        if (n > 0)
            got.append(buf, size_t(n));
        return got.size() >= want || n < 0;
    }, waitMs);
    return got;
}

// Guards chunks, which recordChunk fills and the test clears and compares. Both sit at namespace
// scope because the observer is a plain function without captures.
std::mutex chunkMutex;
std::vector<int> chunks;
void recordChunk(int n)
{
    std::lock_guard<std::mutex> g(chunkMutex);
    chunks.push_back(n);
}

} // namespace

TEST(NetSocketAddress, PortsAreDecimal1To65535)
{
    // 65616 is 65536 + 80, so a port cut to 16 bits would pass as 80. 000080 is refused although
    // its value is 80, and the last case does not fit in 32 bits.
    struct { const wchar_t* text; int port; } cases[] = {
        {L"80", 80}, {L"1", 1}, {L"65535", 65535}, {L"0", -1}, {L"65536", -1},
        {L"65616", -1}, {L"", -1}, {L"8o", -1}, {L"-80", -1}, {L"+80", -1}, {L" 80", -1},
        {L"000080", -1}, {L"99999999999", -1},
    };
    for (auto& c : cases)
        EXPECT_EQ(ZSocketConnection::parsePort(ZStringPtr(c.text)), c.port) << ZStringPtr(c.text)->toUtf8();
}

TEST(NetSocketAddress, MalformedAddressesAreRefused)
{
    // Covers empty hosts, missing or bad ports, another scheme, a scheme in the wrong case, and a
    // space or line break in the host. open itself throws, so there is no state to poll.
    const wchar_t* bad[] = {
        L"socket://:80", L"socket://host", L"socket://", L"http://h:80", L"Socket://h:80",
        L"socket://h:65616", L"socket://h:0", L"socket://h:abc", L"socket://h:80x", L"socket://h:",
        L"socket://a b:80", L"socket://a\r\n:80",
    };
    for (const wchar_t* url : bad)
        EXPECT_EQ(thrownCode([&] { ZSocketConnection::open(ZStringPtr(url), 3, false); }),
                  ZExceptionBase::IllegalArgumentException) << ZStringPtr(url)->toUtf8();
    EXPECT_EQ(thrownCode([&] { ZSocketConnection::open(ZStringPtr(), 3, false); }),
              ZExceptionBase::IllegalArgumentException);
}

TEST(NetSocketAddress, FailedStartIsIOExceptionAndTheNextOpenRetries)
{
    testpeer::LoopbackPeer peer([](int) {});
    // The first open meets the failure and throws. The second starts the network again and the
    // third shares that start, so the count is 1 after three opens.
    platform::net::failNextStartup();
    EXPECT_EQ(thrownCode([&] { ZSocketConnection::open(zdr::lang::ZString::fromUtf8(socketUrl(peer.port())), 3, false); }),
              ZExceptionBase::IOException);
    ZSocketConnectionPtr a = openConnected(peer.port());
    ZSocketConnectionPtr b = openConnected(peer.port());
    EXPECT_EQ(platform::net::startupCount(), 1);
}

TEST(NetSocket, ExchangesBytesAndLeaksNothing)
{
    // Taken before the peer exists, so the inner scope has to end the peer as well as the
    // connections before the counts are compared.
    int threads = testpeer::quietThreadCount();
    int fds = testpeer::quietDescriptorCount();
    {
        testpeer::LoopbackPeer peer([](int fd) {
            std::string got = testpeer::readUntil(fd, "\n");
            testpeer::writeAll(fd, "echo:" + got);
            testpeer::readUntil(fd, "never", 300);
        });
        for (int round = 0; round < 3; ++round) {
            ZSocketConnectionPtr c = openConnected(peer.port());
            ZSocketInputStreamPtr in = zdr::lang::zcast<ZSocketInputStream>(c->openInputStream());
            ZSocketOutputStreamPtr out = zdr::lang::zcast<ZSocketOutputStream>(c->openOutputStream());
            ASSERT_FALSE(in.isNull());
            ASSERT_FALSE(out.isNull());
            // Without data a read gives -1 at once, the same value as after the end, so -1 alone
            // does not prove that the stream is over.
            EXPECT_EQ(in->available(), 0);
            EXPECT_EQ(in->read(), -1);   // nothing yet
            out->write("hi\n", 3);
            EXPECT_EQ(readSome(*in, 8), "echo:hi\n");
            EXPECT_EQ(c->getSocketOption(ZSocketConnection::OPTION_CONNECTED), 1);
            c->close();
            EXPECT_EQ(c->getState(), 0);
            EXPECT_EQ(in->read(), -1);
            EXPECT_EQ(thrownCode([&] { out->write('x'); }), ZExceptionBase::IOException);
        }
    }
    EXPECT_EQ(testpeer::threadCountSettled(threads), threads);
    EXPECT_EQ(testpeer::descriptorCountSettled(fds), fds);
}

TEST(NetSocket, LastReleaseStopsTheWorker)
{
    testpeer::LoopbackPeer peer([](int fd) { testpeer::readUntil(fd, "never", 500); });
    int threads = testpeer::quietThreadCount();
    int fds = testpeer::quietDescriptorCount();
    {
        ZSocketConnectionPtr c = openConnected(peer.port());
        // One connection has one worker thread. Nothing here calls close, so dropping the last
        // pointer at the end of the scope has to stop it.
        EXPECT_EQ(testpeer::threadCount(), threads + 1);
    }
    EXPECT_EQ(testpeer::threadCountSettled(threads), threads);
    EXPECT_EQ(testpeer::descriptorCountSettled(fds), fds);
}

TEST(NetSocket, RefusedConnectEndsInStateZeroWithoutException)
{
    int port;
    {
        testpeer::LoopbackPeer gone(nullptr);
        port = gone.port();
    }
    ZSocketConnectionPtr c = ZSocketConnection::open(zdr::lang::ZString::fromUtf8(socketUrl(port)), 3, false);
    // The refusal comes after open has returned, so it shows as state 0. The streams can still be
    // opened, and the write is what throws.
    EXPECT_TRUE(eventually([&] { return c->getState() == 0; }));
    zdr::io::ZOutputStreamPtr out = c->openOutputStream();
    EXPECT_EQ(thrownCode([&] { out->write('x'); }), ZExceptionBase::IOException);
    EXPECT_EQ(c->openInputStream()->read(), -1);
}

TEST(NetSocket, NameLookUp)
{
    testpeer::LoopbackPeer peer([](int fd) { testpeer::writeAll(fd, "ok"); });
    ZSocketConnectionPtr c = ZSocketConnection::open(
        zdr::lang::ZString::fromUtf8("socket://localhost:" + std::to_string(peer.port())), 3, false);
    EXPECT_TRUE(eventually([&] { return c->getState() != 1; }));
    EXPECT_EQ(c->getState(), 2);
    // Names under .invalid are reserved and do not resolve. The longer wait allows for a slow
    // resolver; the outcome is state 0, as for a refusal.
    ZSocketConnectionPtr none = ZSocketConnection::open(ZStringPtr(L"socket://no-such-host.invalid:80"), 3, false);
    EXPECT_TRUE(eventually([&] { return none->getState() == 0; }, 10000));
}

TEST(NetSocket, CloseDuringConnectStopsTheWorker)
{
    // A listener with a full backlog that never accepts keeps the connect waiting.
    testpeer::LoopbackPeer full(nullptr, 0);
    std::vector<int> fillers;
    for (int i = 0; i < 2; ++i) {
        // Non-blocking, so connect returns at once with the handshake under way. The sockets stay
        // open to the end of the test to keep their places in the queue.
        int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(std::uint16_t(full.port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(f);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int threads = testpeer::quietThreadCount();
    int fds = testpeer::quietDescriptorCount();
    {
        ZSocketConnectionPtr c = ZSocketConnection::open(zdr::lang::ZString::fromUtf8(socketUrl(full.port())), 3, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(c->getState(), 1);
        EXPECT_EQ(thrownCode([&] { c->openOutputStream()->write('x'); }), ZExceptionBase::IOException);
        EXPECT_EQ(c->openInputStream()->read(), -1);
        auto before = std::chrono::steady_clock::now();
        c->close();
        // Close has to break off the waiting connect; sitting out the system's own connect timeout
        // would take far longer than a second.
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
        EXPECT_EQ(c->getState(), 0);
        // Checked while c still exists, so close ended the worker and not the last release.
        EXPECT_EQ(testpeer::threadCountSettled(threads), threads);
    }
    EXPECT_EQ(testpeer::descriptorCountSettled(fds), fds);
    for (int f : fillers)
        ::close(f);
}

TEST(NetSocket, AWriteOf5000BytesLeavesIn1024BytePieces)
{
    std::string payload;
    for (int i = 0; i < 5000; ++i)
        payload += char('a' + i % 26);
    // The handler uses payload by reference, so payload is declared first and destroyed after the
    // peer.
    testpeer::LoopbackPeer peer([&](int fd) {
        std::string got = testpeer::readBytes(fd, 5000);
        testpeer::writeAll(fd, got.size() == 5000 && got == payload ? "same" : "diff");
        testpeer::readUntil(fd, "never", 300);
    });
    ZSocketConnectionPtr c = openConnected(peer.port());
    {
        std::lock_guard<std::mutex> g(chunkMutex);
        chunks.clear();
    }
    // Set before the write, or the first pieces could leave unrecorded.
    ZSocketConnection::setChunkObserver(recordChunk);
    zdr::lang::ZbyteArrayPtr bytes = new zdr::lang::ZbyteArray(5000, payload.data());
    c->openOutputStream()->write(bytes);
    EXPECT_GE(c->getSendRingCapacity(), 5000);
    ZSocketInputStreamPtr in = zdr::lang::zcast<ZSocketInputStream>(c->openInputStream());
    EXPECT_EQ(readSome(*in, 4), "same");
    ZSocketConnection::setChunkObserver(nullptr);
    std::lock_guard<std::mutex> g(chunkMutex);
    // 4 * 1024 + 904 = 5000, with the remainder last.
    EXPECT_EQ(chunks, (std::vector<int>{1024, 1024, 1024, 1024, 904}));
    EXPECT_EQ(c->getSocketOption(ZSocketConnection::OPTION_SEND_STATE), 0);
}

TEST(NetSocket, BytesStayReadableAfterThePeerCloses)
{
    testpeer::LoopbackPeer peer([](int fd) { testpeer::writeAll(fd, "last words"); });
    ZSocketConnectionPtr c = openConnected(peer.port());
    ZSocketInputStreamPtr in = zdr::lang::zcast<ZSocketInputStream>(c->openInputStream());
    EXPECT_TRUE(eventually([&] { in->available(); return c->getState() == 0; }));
    EXPECT_EQ(c->getReceiveState(), -1);
    EXPECT_EQ(in->available(), 10);
    char buf[4];
    EXPECT_EQ(in->read(buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "last");
    zdr::lang::ZbyteArrayPtr rest = new zdr::lang::ZbyteArray(10);
    // The first read took 4 of the 10 bytes. Offset 2 leaves room for 8 in the array, so the
    // length of 100 is cut, here to the 6 bytes left, and does not throw.
    EXPECT_EQ(in->read(rest, 2, 100), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rest->data) + 2, 6), " words");
    EXPECT_EQ(in->read(buf, 4), -1);
    EXPECT_EQ(in->read(), -1);
    EXPECT_EQ(thrownCode([&] { in->read(nullptr, 1); }), ZExceptionBase::IllegalArgumentException);
    EXPECT_EQ(thrownCode([&] { in->read(buf, -1); }), ZExceptionBase::IllegalArgumentException);
    EXPECT_EQ(in->skip(5), 0);
}

TEST(NetSocket, ByteFFIsReadAs255)
{
    testpeer::LoopbackPeer peer([](int fd) { testpeer::writeAll(fd, std::string("\xFF\x01", 2)); });
    ZSocketConnectionPtr c = openConnected(peer.port());
    zdr::io::ZInputStreamPtr in = c->openInputStream();
    EXPECT_TRUE(eventually([&] { return in->available() == 2; }));
    // 0xFF in a signed char is -1 and would look like the end, so read gives the unsigned value.
    // Both bytes must be there first, since read does not wait.
    EXPECT_EQ(in->read(), 255);
    EXPECT_EQ(in->read(), 1);
}

TEST(NetSocket, SocketOptions)
{
    testpeer::LoopbackPeer peer([](int fd) { testpeer::readUntil(fd, "never", 300); });
    ZSocketConnectionPtr c = openConnected(peer.port());
    EXPECT_GT(c->getSocketOption(ZSocketConnection::OPTION_RCVBUF), 0);
    EXPECT_GT(c->getSocketOption(ZSocketConnection::OPTION_SNDBUF), 0);
    EXPECT_EQ(c->getSocketOption(ZSocketConnection::OPTION_LINGER), 0);
    EXPECT_EQ(c->getSocketOption(ZSocketConnection::OPTION_DELAY), 0);
    EXPECT_EQ(c->getSocketOption(ZSocketConnection::OPTION_RECEIVE_STATE), 0);
    EXPECT_EQ(thrownCode([&] { c->getSocketOption(8); }), ZExceptionBase::IllegalArgumentException);
    EXPECT_EQ(thrownCode([&] { c->getSocketOption(-1); }), ZExceptionBase::IllegalArgumentException);
    c->close();
    // CONNECTED still has an answer after close, while LINGER and RCVBUF throw because the socket
    // is gone.
    EXPECT_EQ(c->getSocketOption(ZSocketConnection::OPTION_CONNECTED), 0);
    EXPECT_EQ(thrownCode([&] { c->getSocketOption(ZSocketConnection::OPTION_LINGER); }), ZExceptionBase::IOException);
    EXPECT_EQ(thrownCode([&] { c->getSocketOption(ZSocketConnection::OPTION_RCVBUF); }), ZExceptionBase::IOException);
}

TEST(NetSocket, SendErrorDropsTheQueue)
{
    testpeer::LoopbackPeer peer([](int fd) {
        testpeer::readBytes(fd, 1);
        // Lingering switched on with a time of 0 makes close send a reset instead of an orderly
        // end, so later sends fail.
        linger l{1, 0};   // close with a reset
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    });
    ZSocketConnectionPtr c = openConnected(peer.port());
    zdr::io::ZOutputStreamPtr out = c->openOutputStream();
    out->write('!');
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string block(65536, 'x');
    ZSocketOutputStream* raw = static_cast<ZSocketOutputStream*>(out.get());
    // The error reaches the sender at some later moment, so up to 20 blocks are written, each
    // followed by a wait of up to 50 ms. It is read from SEND_STATE and not caught as an
    // exception.
    for (int i = 0; i < 20 && c->getSocketOption(ZSocketConnection::OPTION_SEND_STATE) != -2; ++i) {
        raw->write(block.data(), int(block.size()));
        eventually([&] { return c->getSocketOption(ZSocketConnection::OPTION_SEND_STATE) == -2; }, 50);
    }
    EXPECT_EQ(c->getSocketOption(ZSocketConnection::OPTION_SEND_STATE), -2);
}
