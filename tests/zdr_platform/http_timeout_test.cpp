/*
 * Checks that an exchange fails after more than 15000 ms without a byte, without really waiting
 * that long. The fixture puts fakeClock in place of the platform's millisecond source, and the
 * tests move it by advance or by a step per call, while replies still arrive over real loopback
 * sockets. A byte has to be taken in before the clock is moved, otherwise it would be stamped with
 * the later time.
 */
#include "HttpTestPeer.h"
#include "PlatformClock.h"
#include "ZHttpConnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace zdr::microedition::io;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZStringPtr;
using nettest::HttpScript;
using nettest::HttpTestPeer;
using nettest::eventually;
using nettest::sendTo;
using nettest::thrownCode;

namespace {

// Atomic, so the clock may be read on one thread while the test moves it on another. The value
// carries over between tests; only differences matter.
std::atomic<std::int64_t> fakeNow{1000000};
std::atomic<std::int64_t> stepPerCall{0};

std::int64_t fakeClock()
{
    // fetch_add returns the old value, so the step is added again to give the new one. From
    // 1000000 with step 1, the calls return 1000001, then 1000002; with step 0 time stands still.
    return fakeNow.fetch_add(stepPerCall.load()) + stepPerCall.load();
}

// The 15 s rule under a clock the test moves.
class HttpSilence : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A test may leave its step behind, as the byte-by-byte one does, so each starts with a
        // clock that stands still.
        stepPerCall = 0;
        platform::clock::setMillisSource(fakeClock);
    }
    void TearDown() override { platform::clock::setMillisSource(nullptr); }

    static void advance(std::int64_t ms) { fakeNow += ms; }

    // Polls until a byte has been taken into the exchange.
    static void pollUntilData(const ZHttpConnectionPtr& c)
    {
        // The last data time is -1 until a first byte is in. A failed ASSERT here leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(eventually([&] { c->pollResponse(); return c->getLastDataTime() != -1; }));
    }

    static HttpScript stalling(const std::string& reply)
    {
        HttpScript script{{reply}};
        script.holdOpen = true;
        return script;
    }
};

} // namespace

TEST_F(HttpSilence, HalfAStatusLineFailsAfterFifteenSeconds)
{
    HttpTestPeer peer(stalling("HTTP/1.1 2"));
    ZHttpConnectionPtr c = sendTo(peer.url());
    pollUntilData(c);
    advance(15000);
    EXPECT_FALSE(c->pollResponse());   // strictly more than the time-out
    advance(1);
    EXPECT_TRUE(c->pollResponse());
    EXPECT_EQ(c->getExchangeState(), ZHttpConnection::STATE_FAILED);
    EXPECT_EQ(thrownCode([&] { c->getResponseCode(); }), ZExceptionBase::IOException);
    c->close();
}

TEST_F(HttpSilence, SilenceBeforeTheFirstByteDoesNotFailAPoll)
{
    HttpTestPeer peer(stalling(""));
    ZHttpConnectionPtr c = sendTo(peer.url());
    // With no byte received there is no data time to measure from, so polling goes on however far
    // the clock moves.
    EXPECT_FALSE(c->pollResponse());
    advance(60000);
    EXPECT_FALSE(c->pollResponse());
    EXPECT_FALSE(c->checkTimeout());
    EXPECT_EQ(c->getExchangeState(), ZHttpConnection::STATE_STATUS_LINE);
    c->close();
}

TEST_F(HttpSilence, AStalledHeaderBlockFails)
{
    HttpTestPeer peer(stalling("HTTP/1.1 200 OK\r\nA: b\r\n"));
    ZHttpConnectionPtr c = sendTo(peer.url());
    // The reply has no empty line at its end, so the header block stays open and the exchange
    // waits for more.
    ASSERT_TRUE(eventually([&] {
        c->pollResponse();
        return c->getExchangeState() == ZHttpConnection::STATE_HEADERS && c->getLastDataTime() != -1;
    }));
    advance(15001);
    EXPECT_TRUE(c->pollResponse());
    EXPECT_EQ(c->getExchangeState(), ZHttpConnection::STATE_FAILED);
    c->close();
}

TEST_F(HttpSilence, WaitingForTheHeadKeepsTheRule)
{
    for (const char* reply : {"", "HTTP/1.1 200 OK\r\n"}) {
        HttpTestPeer peer(stalling(reply));
        ZHttpConnectionPtr c = sendTo(peer.url());
        // getResponseCode waits inside the call, where the test can't advance the clock. At 500 ms
        // a look, 30 looks make exactly 15000 and the 31st goes past it. Unlike a poll, this wait
        // also fails when no byte came at all.
        stepPerCall = 500;   // every look at the clock moves it on
        EXPECT_EQ(thrownCode([&] { c->getResponseCode(); }), ZExceptionBase::IOException) << reply;
        EXPECT_EQ(c->getExchangeState(), ZHttpConnection::STATE_FAILED);
        stepPerCall = 0;
        c->close();
    }
}

TEST_F(HttpSilence, BodyBytesKeepTheExchangeAlive)
{
    HttpScript script{{"HTTP/1.1 200 OK\r\n\r\n", "first", "second"}};
    script.gapMs = 100;
    script.holdOpen = true;
    HttpTestPeer peer(script);
    ZHttpConnectionPtr c = sendTo(peer.url());
    ASSERT_TRUE(eventually([&] { return c->pollResponse(); }));
    zdr::io::ZInputStreamPtr in = c->openInputStream();
    std::string body;
    char buf[64];
    // The argument is the total length wanted, not the size of the next piece: 5 for "first", then
    // 11 with "second".
    auto readMore = [&](size_t want) {
        return eventually([&] {
            int n = in->read(buf, sizeof buf);
            if (n > 0)
                body.append(buf, size_t(n));
            return body.size() >= want;
        });
    };
    ASSERT_TRUE(readMore(5));
    advance(10000);
    ASSERT_TRUE(readMore(11));   // "second" arrives ten seconds after the head
    EXPECT_EQ(body, "firstsecond");
    advance(10000);
    EXPECT_FALSE(c->checkTimeout());   // ten seconds since the last byte, not twenty
    // 10000 + 5001 is 15001 ms since "second" was read, just over the limit. The check itself
    // moves the exchange to failed.
    advance(5001);
    EXPECT_TRUE(c->checkTimeout());
    EXPECT_EQ(c->getExchangeState(), ZHttpConnection::STATE_FAILED);
    c->close();
}

namespace {

// Sends one byte of the reply each time the test allows it.
class LockstepPeer {
public:
    explicit LockstepPeer(std::string reply)
        : reply_(std::move(reply)), peer_([this](int fd) { serve(fd); })
    {
    }
    ~LockstepPeer()
    {
        std::lock_guard<std::mutex> g(m_);
        // Allows the whole reply, so the serving code can't stay blocked in its wait while the
        // peer is being destroyed.
        allowed_ = reply_.size();
        cv_.notify_all();
    }
    int port() const { return peer_.port(); }
    void allowOne()
    {
        std::lock_guard<std::mutex> g(m_);
        ++allowed_;
        cv_.notify_all();
    }

private:
    void serve(int fd)
    {
        testpeer::readUntil(fd, "\r\n\r\n");
        for (size_t i = 0; i < reply_.size(); ++i) {
            std::unique_lock<std::mutex> lock(m_);
            // The permits are a running total, so one given before the wait begins isn't lost:
            // byte 0 needs a count of 1, byte 1 a count of 2.
            cv_.wait(lock, [&] { return allowed_ > i; });
            lock.unlock();
            testpeer::writeAll(fd, reply_.substr(i, 1));
        }
        // This text never comes, so the socket stays open until the client closes or five seconds
        // pass, and the head can't be ended by a close.
        testpeer::readUntil(fd, "\x01 never sent", 5000);
    }

    std::string reply_;
    std::mutex m_;
    std::condition_variable cv_;
    size_t allowed_ = 0;
    // Declared last on purpose: its handler uses the members above, so they must exist before it
    // starts and outlive it.
    testpeer::LoopbackPeer peer_;
};

} // namespace

TEST_F(HttpSilence, OneByteAPollCompletesAtTheLastByteOfTheHead)
{
    stepPerCall = 1;   // every byte taken in gets a time of its own
    const std::string head = "HTTP/1.1 200 OK\r\nA: 1\r\nB: 2\r\n\r\n";
    LockstepPeer peer(head);
    ZHttpConnectionPtr c = sendTo("http://127.0.0.1:" + std::to_string(peer.port()) + "/");
    int falseBefore = 0;
    bool doneAtLast = false;
    for (size_t i = 0; i < head.size(); ++i) {
        jlong before = c->getLastDataTime();
        peer.allowOne();
        bool done = false;
        // Since each look at the clock gives a new time, a changed data time proves that the byte
        // was taken in, and done holds the answer of that same poll.
        ASSERT_TRUE(eventually([&] { done = c->pollResponse(); return c->getLastDataTime() != before; }))
            << "byte " << i;
        if (i + 1 < head.size())
            falseBefore += done ? 0 : 1;
        else
            doneAtLast = done;
    }
    // Each byte but the last must leave the poll unfinished; one early true would make this count
    // too small.
    EXPECT_EQ(falseBefore, int(head.size()) - 1);
    EXPECT_TRUE(doneAtLast);
    EXPECT_EQ(c->getResponseCode(), 200);
    EXPECT_EQ(c->getHeaderField(ZStringPtr(L"B"))->toUtf8(), " 2");
    c->close();
}
