#include "HttpTestPeer.h"
#include "PlatformClock.h"
#include "ZHttpConnection.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace zdr::microedition::io;
using zdr::lang::ZExceptionBase;
using nettest::HttpScript;
using nettest::HttpTestPeer;
using nettest::eventually;
using nettest::sendTo;
using nettest::thrownCode;

namespace {

std::atomic<std::int64_t> fakeNow{1000000};
std::atomic<std::int64_t> stepPerCall{0};

std::int64_t fakeClock()
{
    return fakeNow.fetch_add(stepPerCall.load()) + stepPerCall.load();
}

// The 15 s rule under a clock the test moves.
class HttpSilence : public ::testing::Test {
protected:
    void SetUp() override
    {
        stepPerCall = 0;
        platform::clock::setMillisSource(fakeClock);
    }
    void TearDown() override { platform::clock::setMillisSource(nullptr); }

    static void advance(std::int64_t ms) { fakeNow += ms; }

    // Polls until a byte has been taken into the exchange.
    static void pollUntilData(const ZHttpConnectionPtr& c)
    {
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
    advance(5001);
    EXPECT_TRUE(c->checkTimeout());
    EXPECT_EQ(c->getExchangeState(), ZHttpConnection::STATE_FAILED);
    c->close();
}
