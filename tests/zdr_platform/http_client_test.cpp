/*
 * Runs ZHttpConnection against scripted loopback peers and compares the exact request bytes, the
 * parsed head and the decoded body with what was expected. A typical test puts reply pieces into
 * an HttpScript, hands it to an HttpTestPeer, opens and sends through sendTo, polls until the head
 * is in, and then reads the body stream. Method, headers and body have to be set before the send,
 * since an exchange that has started refuses changes. Checks on addresses and header text need no
 * peer at all. Where the peer holds its socket open, the result must come from the parser and not
 * from a close.
 */
#include "HttpTestPeer.h"
#include "ZConnector.h"
#include "ZHttpConnection.h"
#include "ZHttpInputStream.h"

#include <gtest/gtest.h>

#include <string>

using namespace zdr::microedition::io;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;
using nettest::HttpScript;
using nettest::HttpTestPeer;
using nettest::eventually;
using nettest::pollUntilDone;
using nettest::sendTo;
using nettest::thrownCode;

namespace {

// A null string turns into visible text, so a missing value shows up as a failed comparison
// instead of a null dereference.
std::string utf8(const ZStringPtr& s)
{
    return s.isNull() ? std::string("<null>") : s->toUtf8();
}

// Reads the body (bounded) until it ends.
std::string readBody(zdr::io::ZInputStreamPtr in, int waitMs = 3000)
{
    std::string body;
    char buf[300];
    // A read of 0 means nothing has arrived yet and keeps the loop going; a negative result is the
    // end. If the time runs out, the bytes so far are returned, so the caller's comparison shows
    // how far the body got.
    eventually([&] {
        int n = in->read(buf, sizeof buf);
        if (n > 0)
            body.append(buf, size_t(n));
        return n < 0;
    }, waitMs);
    return body;
}

// Each header line in the argument must bring its own CR LF, because only the empty line that ends
// the head is added here. With no headers, the status line is followed directly by that empty
// line.
std::string respond(const std::string& headers, const std::string& body)
{
    return "HTTP/1.1 200 OK\r\n" + headers + "\r\n" + body;
}

} // namespace

TEST(HttpAddress, HostPortAndPath)
{
    // A missing port gives 80 and a missing path gives "/". In the last case the colon belongs to
    // the query, so the search for a port has to stop where the path begins.
    struct { const char* url; const char* host; int port; const char* path; } cases[] = {
        {"http://127.0.0.1/x?a=1", "127.0.0.1", 80, "/x?a=1"},
        {"http://127.0.0.1", "127.0.0.1", 80, "/"},
        {"http://127.0.0.1:81", "127.0.0.1", 81, "/"},
        {"http://127.0.0.1:81/p/q", "127.0.0.1", 81, "/p/q"},
        {"http://localhost/p?t=a:b", "localhost", 80, "/p?t=a:b"},
    };
    for (auto& c : cases) {
        ZHttpConnectionPtr h = ZHttpConnection::open(ZString::fromUtf8(c.url), 3, true);
        EXPECT_EQ(utf8(h->getHost()), c.host) << c.url;
        EXPECT_EQ(h->getPort(), c.port) << c.url;
        EXPECT_EQ(utf8(h->getPath()), c.path) << c.url;
        EXPECT_EQ(utf8(h->getSocketUrl()), std::string("socket://") + c.host + ":" + std::to_string(c.port));
    }
}

TEST(HttpAddress, MalformedAddressesAreRefused)
{
    const char* bad[] = {
        "http://:80/", "ftp://h/", "HTTP://h/", "http://", "http:///x", "http://127.0.0.1:0/",
        "http://127.0.0.1:65616/", "http://127.0.0.1:8x/", "http://127.0.0.1:/",
        "http://127.0.0.1/a\r\nX-Evil: 1", "http://127.0.0.1/a\nb",
    };
    for (const char* url : bad)
        EXPECT_EQ(thrownCode([&] { ZHttpConnection::open(ZString::fromUtf8(url), 3, true); }),
                  ZExceptionBase::IllegalArgumentException) << url;
}

TEST(HttpAddress, ConnectorOpensBySchemePrefix)
{
    // Nothing has to listen on port 9: opening gives an object of the right kind before any
    // connection is known to succeed.
    EXPECT_FALSE(zdr::lang::zcast<ZHttpConnection>(ZConnector::open(ZStringPtr(L"http://127.0.0.1:9/"))).isNull());
    EXPECT_FALSE(zdr::lang::zcast<ZSocketConnection>(ZConnector::open(ZStringPtr(L"socket://127.0.0.1:9"))).isNull());
    // An unknown scheme, a scheme in other letter case and a null address give null here, whereas
    // ZHttpConnection::open throws for an address it can't accept.
    EXPECT_TRUE(ZConnector::open(ZStringPtr(L"https://127.0.0.1/")).isNull());
    EXPECT_TRUE(ZConnector::open(ZStringPtr(L"Http://127.0.0.1/")).isNull());
    EXPECT_TRUE(ZConnector::open(ZStringPtr()).isNull());
}

TEST(HttpRequest, DefaultRequestIsTheRequestLineHostAndAnEmptyLine)
{
    HttpTestPeer peer(HttpScript{{"HTTP/1.1 204 No Content\r\n\r\n"}});
    {
        ZHttpConnectionPtr c = sendTo(peer.url());
        pollUntilDone(c);
        EXPECT_EQ(c->getResponseCode(), 204);
        EXPECT_EQ(utf8(c->getResponseMessage()), "No Content");
    }
    // Compared only after the connection has gone out of scope. The host line carries the bare
    // address without a port.
    EXPECT_EQ(peer.request(), "GET / HTTP/1.1\r\nhost: 127.0.0.1\r\n\r\n");
}

TEST(HttpRequest, HeadersGoInOrderAfterHostThenTheBody)
{
    HttpScript script{{"HTTP/1.1 200 OK\r\n\r\n"}};
    // Matches the length of "abc", which has to appear in the recorded request after the empty
    // line.
    script.bodyBytes = 3;
    HttpTestPeer peer(script);
    {
        ZHttpConnectionPtr c = ZHttpConnection::open(ZString::fromUtf8(peer.url("/s?id=1")), 3, true);
        c->setRequestMethod(ZHttpConnection::POST());
        c->setRequestProperty(ZStringPtr(L"Content-Type"), ZStringPtr(L"text/xml"));
        c->setRequestProperty(ZStringPtr(L"User-Agent"), ZStringPtr(L"Mozilla/5.0"));
        c->setRequestProperty(ZStringPtr(L"Connection"), ZStringPtr(L"keep"));
        c->setRequestProperty(ZStringPtr(L"Connection"), ZStringPtr(L"close"));   // replaces
        // Written before the connection is known to be up, so the bytes must be kept and sent
        // behind the head.
        c->openOutputStream()->write(zdr::lang::ZbyteArrayPtr(new zdr::lang::ZbyteArray(3, "abc")));
        // State 2 is connected; sending in any earlier state throws.
        ASSERT_TRUE(eventually([&] { return c->getState() == 2; }));
        EXPECT_EQ(c->getResponseCode(), 200);   // sends, then waits for the head
        // Once the request has gone out there is no body left to write, and the stream is refused
        // with null, not with an exception.
        EXPECT_TRUE(c->openOutputStream().isNull());
    }
    EXPECT_EQ(peer.request(),
              "POST /s?id=1 HTTP/1.1\r\nhost: 127.0.0.1\r\nContent-Type: text/xml\r\n"
              "User-Agent: Mozilla/5.0\r\nConnection: close\r\n\r\nabc");
}

TEST(HttpRequest, OneExchangePerConnection)
{
    HttpTestPeer peer(HttpScript{{"HTTP/1.1 200 OK\r\n\r\n"}});
    ZHttpConnectionPtr c = sendTo(peer.url());
    // sendTo has already sent the request, so a second send is refused while the reply is still
    // pending, and so are changes to a head that is already on its way.
    EXPECT_EQ(thrownCode([&] { c->sendRequest(); }), ZExceptionBase::IOException);
    EXPECT_EQ(thrownCode([&] { c->setRequestMethod(ZStringPtr(L"PUT")); }), ZExceptionBase::IOException);
    EXPECT_EQ(thrownCode([&] { c->setRequestProperty(ZStringPtr(L"A"), ZStringPtr(L"b")); }),
              ZExceptionBase::IOException);
    pollUntilDone(c);
    // A finished exchange can't be started again either, and the refusal leaves the parsed reply
    // readable.
    EXPECT_EQ(thrownCode([&] { c->sendRequest(); }), ZExceptionBase::IOException);
    EXPECT_EQ(c->getResponseCode(), 200);
}

TEST(HttpRequest, NoControlCharactersInTheRequestHead)
{
    ZHttpConnectionPtr c = ZHttpConnection::open(ZStringPtr(L"http://127.0.0.1:9/"), 3, true);
    // The zero character needs an array with an explicit length; a plain literal would end at it
    // and the test would check only "a".
    const jchar withNul[] = {'a', 0, 'b'};
    ZStringPtr nul = new ZString(withNul, 3);
    struct { ZStringPtr name, value; } headers[] = {
        {ZStringPtr(L"X"), ZStringPtr(L"a\r\nEvil: 1")}, {ZStringPtr(L"X\n"), ZStringPtr(L"a")},
        {ZStringPtr(L"X"), ZStringPtr(L"a\rb")}, {ZStringPtr(L"X"), nul}, {nul, ZStringPtr(L"a")},
    };
    // Names and values are both checked at the moment they are set, so no connection or send is
    // involved.
    for (auto& h : headers)
        EXPECT_EQ(thrownCode([&] { c->setRequestProperty(h.name, h.value); }),
                  ZExceptionBase::IllegalArgumentException);
    EXPECT_EQ(thrownCode([&] { c->setRequestMethod(ZStringPtr(L"GET / HTTP/1.1\r\nX:")); }),
              ZExceptionBase::IllegalArgumentException);
    EXPECT_EQ(thrownCode([&] { c->setRequestMethod(nul); }), ZExceptionBase::IllegalArgumentException);
    // A null name is reported differently from a name with forbidden characters.
    EXPECT_EQ(thrownCode([&] { c->setRequestProperty(ZStringPtr(), ZStringPtr(L"a")); }),
              ZExceptionBase::NullPointerException);
}

TEST(HttpRequest, SendingOrPollingTooEarlyIsIOException)
{
    int port;
    {
        // Lives just long enough to supply a port number. After this scope nothing listens there,
        // so the connect attempt fails and the state drops to 0.
        testpeer::LoopbackPeer gone(nullptr);
        port = gone.port();
    }
    ZHttpConnectionPtr c = ZHttpConnection::open(ZString::fromUtf8("http://127.0.0.1:" + std::to_string(port) + "/"), 3, true);
    // Polling needs a request that was sent, whatever the socket is doing at this moment.
    EXPECT_EQ(thrownCode([&] { c->pollResponse(); }), ZExceptionBase::IOException);
    EXPECT_TRUE(eventually([&] { return c->getState() == 0; }));
    EXPECT_EQ(thrownCode([&] { c->sendRequest(); }), ZExceptionBase::IOException);
    // Asking for the code sends an unsent request first, so on a dead connection it fails just as
    // sendRequest does.
    EXPECT_EQ(thrownCode([&] { c->getResponseCode(); }), ZExceptionBase::IOException);
}

// Status lines: good ones give their code and message; every malformed one
// fails the exchange cleanly (state 4, the poll answers true).
struct StatusCase {
    const char* name;
    const char* reply;
    int code;              // -2: the exchange fails
    const char* message;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class HttpStatusLines : public ::testing::TestWithParam<StatusCase> {};

TEST_P(HttpStatusLines, ParseOrFailCleanly)
{
    const StatusCase& s = GetParam();
    HttpScript script{{s.reply}};
    // With the socket kept open, a failure can only come from the malformed line itself, not from
    // the peer going away.
    script.holdOpen = true;
    HttpTestPeer peer(script);
    ZHttpConnectionPtr c = sendTo(peer.url());
    ASSERT_TRUE(eventually([&] { return c->pollResponse(); }));
    // The marker is -2 because -1 is a real answer of getResponseCode, given when the peer closes
    // before a status line is complete.
    if (s.code == -2) {
        EXPECT_EQ(c->getExchangeState(), ZHttpConnection::STATE_FAILED);
        EXPECT_EQ(thrownCode([&] { c->getResponseCode(); }), ZExceptionBase::IOException);
        // After a failure a header lookup throws, which keeps "the exchange failed" apart from "no
        // such header", which is null.
        EXPECT_EQ(thrownCode([&] { c->getHeaderField(ZStringPtr(L"A")); }), ZExceptionBase::IOException);
    } else {
        EXPECT_EQ(c->getExchangeState(), ZHttpConnection::STATE_BODY);
        EXPECT_EQ(c->getResponseCode(), s.code);
        EXPECT_EQ(utf8(c->getResponseMessage()), s.message);
    }
    c->close();
}

// The blank after the code is required: "500 " with nothing behind it has an empty message, while
// "200" directly before the line end fails. A bare line feed ends a line as well as CR LF.
// GoogleTest appends the names to the test names, so they must be unique and hold no blanks.
INSTANTIATE_TEST_SUITE_P(
    Table, HttpStatusLines,
    ::testing::Values(
        StatusCase{"Ok", "HTTP/1.1 200 OK\r\n\r\n", 200, "OK"},
        StatusCase{"LowerCaseProtocol", "http/1.0 404 Not Found\r\n\r\n", 404, "Not Found"},
        StatusCase{"EmptyReason", "HTTP/1.1 500 \r\n\r\n", 500, ""},
        StatusCase{"BareLineFeeds", "HTTP/1.1 200 OK\n\n", 200, "OK"},
        StatusCase{"NoSecondBlank", "HTTP/1.1 200\r\n\r\n", -2, ""},
        StatusCase{"NoBlank", "HTTP/1.1\r\nA: b\r\n\r\n", -2, ""},
        StatusCase{"TooShort", "HTT\r\n\r\n", -2, ""},
        StatusCase{"EmptyLine", "\r\n", -2, ""},
        StatusCase{"OtherProtocol", "FTP/1.1 200 OK\r\n\r\n", -2, ""},
        StatusCase{"CodeNotDigits", "HTTP/1.1 2x0 OK\r\n\r\n", -2, ""},
        StatusCase{"CodeTooLong", "HTTP/1.1 20000 OK\r\n\r\n", -2, ""},
        StatusCase{"NegativeCode", "HTTP/1.1 -20 OK\r\n\r\n", -2, ""}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

TEST(HttpHeaders, NamesTrimmedValuesKeptLookUpIgnoresCase)
{
    // Blanks and tabs around a name are dropped, so "  X-Pad \t" is found as "X-Pad". Everything
    // after the colon is kept, which is why the type below starts with a blank.
    HttpTestPeer peer(HttpScript{{respond("Content-Type: text/plain\r\n  X-Pad \t:v\r\nContent-Length:  5\r\n", "hello")}});
    ZHttpConnectionPtr c = sendTo(peer.url());
    pollUntilDone(c);
    EXPECT_EQ(utf8(c->getHeaderField(ZStringPtr(L"Content-Type"))), " text/plain");
    EXPECT_EQ(utf8(c->getHeaderField(ZStringPtr(L"content-type"))), " text/plain");
    EXPECT_EQ(utf8(c->getType()), " text/plain");
    EXPECT_EQ(utf8(c->getHeaderField(ZStringPtr(L"X-Pad"))), "v");
    // The number is read past the two blanks that the stored value still has in front.
    EXPECT_EQ(c->getLength(), 5);
    EXPECT_TRUE(c->getEncoding().isNull());
    EXPECT_TRUE(c->getHeaderField(ZStringPtr(L"Missing")).isNull());
    EXPECT_EQ(readBody(c->openInputStream()), "hello");
}

TEST(HttpHeaders, HeadArrivingOneByteAtATime)
{
    std::string reply = respond("A: 1\r\nB: 2\r\n", "body");
    HttpScript script;
    // One byte per piece splits each CR LF and the final empty line across reads, so unfinished
    // lines have to survive from one poll to the next.
    for (char ch : reply)
        script.pieces.push_back(std::string(1, ch));
    script.gapMs = 1;
    HttpTestPeer peer(script);
    ZHttpConnectionPtr c = sendTo(peer.url());
    int polls = pollUntilDone(c, 5000);
    EXPECT_GE(polls, 2);   // the status line is one poll, the header block at least one more
    EXPECT_EQ(c->getResponseCode(), 200);
    EXPECT_EQ(utf8(c->getHeaderField(ZStringPtr(L"B"))), " 2");
    EXPECT_EQ(readBody(c->openInputStream()), "body");
}

TEST(HttpHeaders, MalformedOrOversizedHeadFails)
{
    // This header line never gets its end, and the peer stays open, so only a limit on size can
    // stop the exchange.
    std::string longLine = "HTTP/1.1 200 OK\r\nX: " + std::string(70 * 1024, 'a');
    std::string many = "HTTP/1.1 200 OK\r\n";
    // 101 headers are one more than the hundred that OneHundredHeadersAreAccepted lets through.
    for (int i = 0; i < 101; ++i)
        many += "H" + std::to_string(i) + ": v\r\n";
    std::string replies[] = {
        "HTTP/1.1 200 OK\r\nno colon here\r\n\r\n",
        "HTTP/1.1 200 OK\r\n: empty name\r\n\r\n",
        "HTTP/1.1 200 OK\r\n \t: blank name\r\n\r\n",
        longLine,
        many + "\r\n",
    };
    for (const std::string& reply : replies) {
        HttpScript script{{reply}};
        script.holdOpen = true;
        HttpTestPeer peer(script);
        ZHttpConnectionPtr c = sendTo(peer.url());
        ASSERT_TRUE(eventually([&] { return c->pollResponse(); })) << reply.substr(0, 40);
        EXPECT_EQ(c->getExchangeState(), ZHttpConnection::STATE_FAILED) << reply.substr(0, 40);
        c->close();
    }
}

TEST(HttpHeaders, OneHundredHeadersAreAccepted)
{
    std::string head;
    for (int i = 0; i < 100; ++i)
        head += "H" + std::to_string(i) + ": v\r\n";
    HttpTestPeer peer(HttpScript{{respond(head, "")}});
    ZHttpConnectionPtr c = sendTo(peer.url());
    pollUntilDone(c);
    EXPECT_EQ(c->getResponseCode(), 200);
    // H99 is the hundredth header; finding it shows that the last one was stored and not silently
    // dropped.
    EXPECT_EQ(utf8(c->getHeaderField(ZStringPtr(L"h99"))), " v");
}

TEST(HttpBody, BytesWithTheHeadComeFirstThenTheSocketsAnd0xFFIs255)
{
    // The first three body bytes travel in the same piece as the head, so they may already have
    // been taken in with it. The stream must hand those out before it turns to the socket for
    // "cd".
    HttpScript script{{respond("", std::string("ab\xFF", 3)), "cd"}};
    script.gapMs = 50;
    HttpTestPeer peer(script);
    ZHttpConnectionPtr c = sendTo(peer.url());
    pollUntilDone(c);
    zdr::io::ZInputStreamPtr in = c->openInputStream();
    EXPECT_EQ(in->read(), 'a');
    EXPECT_EQ(in->read(), 'b');
    // As a signed char this byte would be -1 and look like the end of the stream.
    EXPECT_EQ(in->read(), 255);
    EXPECT_EQ(readBody(in), "cd");
    EXPECT_EQ(in->read(), -1);
    EXPECT_FALSE(zdr::lang::zcast<ZHttpInputStream>(in)->isChunked());
}

TEST(HttpBody, PlainBodyStaysByteForByte)
{
    std::string body = "5\r\nhello\r\n0\r\n\r\n";   // not chunked: left as it is
    HttpTestPeer peer(HttpScript{{respond("Transfer-Encoding: identity\r\n", body)}});
    ZHttpConnectionPtr c = sendTo(peer.url());
    pollUntilDone(c);
    EXPECT_EQ(readBody(c->openInputStream()), body);
}

TEST(HttpBody, ChunkedBodyIsDecoded)
{
    // The breaks fall inside chunk data, inside an extension and inside its line end region. Sizes
    // are hexadecimal: 5 gives "hello", 6 gives " world" with the extension ignored, and A gives
    // ten digits, 21 bytes in all. The trailer after the zero chunk is swallowed and must not
    // reach the reader.
    HttpScript script{{respond("Transfer-Encoding: chunked\r\n", "5\r\nhel"), "lo\r\n6;name=val", "ue\r\n wo",
                       "rld\r\nA\r\n0123456789\r\n0\r\nX-Trailer: t\r\n\r\n"}};
    script.gapMs = 20;
    script.holdOpen = true;   // the end comes from the last chunk, not from a close
    HttpTestPeer peer(script);
    ZHttpConnectionPtr c = sendTo(peer.url());
    pollUntilDone(c);
    zdr::io::ZInputStreamPtr in = c->openInputStream();
    EXPECT_TRUE(zdr::lang::zcast<ZHttpInputStream>(in)->isChunked());
    EXPECT_EQ(readBody(in), "hello world0123456789");
    // After the last chunk available answers 0 and does not throw.
    EXPECT_EQ(in->available(), 0);
    c->close();
}

TEST(HttpBody, ChunkedBodyReadThroughAvailable)
{
    HttpTestPeer peer(HttpScript{{respond("transfer-encoding: Chunked\r\n", "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n")}});
    ZHttpConnectionPtr c = sendTo(peer.url());
    pollUntilDone(c);
    zdr::io::ZDataInputStreamPtr in = c->openDataInputStream();
    std::string text;
    // The count must cover decoded bytes only. If size lines were counted, the inner loop would
    // read more often than there is data and append wrong characters.
    eventually([&] {
        int n = in->available();
        for (int i = 0; i < n; ++i)
            text += char(in->read());
        return text.size() >= 5;
    });
    EXPECT_EQ(text, "abcde");
    EXPECT_EQ(in->read(), -1);
}

TEST(HttpBody, MalformedChunkedBodyIsIOException)
{
    // In order: no hexadecimal digits, an empty size line, 80000000 (2147483648, one more than a
    // signed 32-bit integer holds), data not followed by a line end, and a size of nine digits.
    const char* bodies[] = {"zz\r\nabc\r\n", "\r\n", "80000000\r\n", "3\r\nabcX\r\n",
                            "123456789\r\n"};
    for (const char* body : bodies) {
        HttpScript script{{respond("Transfer-Encoding: chunked\r\n", body)}};
        script.holdOpen = true;
        HttpTestPeer peer(script);
        ZHttpConnectionPtr c = sendTo(peer.url());
        pollUntilDone(c);
        zdr::io::ZInputStreamPtr in = c->openInputStream();
        int code = 0;
        // Good data may come first: with "abcX" a read can deliver "abc" before the broken line
        // end is reached, so reading goes on until a call throws.
        eventually([&] {
            code = thrownCode([&] { char b[64]; in->read(b, sizeof b); });
            return code != 0;
        }, 1000);
        EXPECT_EQ(code, ZExceptionBase::IOException) << body;
        c->close();
    }
    // The value of this size line stays zero however long it grows, so its length needs a limit of
    // its own. This time the error has to come out of available.
    std::string longSize(2000, '0');
    HttpScript script{{respond("Transfer-Encoding: chunked\r\n", longSize)}};
    script.holdOpen = true;
    HttpTestPeer peer(script);
    ZHttpConnectionPtr c = sendTo(peer.url());
    pollUntilDone(c);
    zdr::io::ZInputStreamPtr in = c->openInputStream();
    int code = 0;
    eventually([&] { code = thrownCode([&] { in->available(); }); return code != 0; }, 1000);
    EXPECT_EQ(code, ZExceptionBase::IOException);
    c->close();
}

TEST(HttpPeerCloses, BeforeAnyByteOrInsideTheStatusLineGivesNoCode)
{
    // A close before the status line is complete counts as "no answer", not as a failure: the code
    // is -1 and the exchange stays in its first state. The poll still answers true, because
    // nothing more can come.
    for (const char* reply : {"", "HTTP/1.1 20"}) {
        HttpTestPeer peer(HttpScript{{reply}});
        ZHttpConnectionPtr c = sendTo(peer.url());
        EXPECT_EQ(c->getResponseCode(), -1) << reply;   // returns: no spin
        EXPECT_TRUE(c->pollResponse());
        EXPECT_EQ(c->getExchangeState(), ZHttpConnection::STATE_STATUS_LINE);
        EXPECT_EQ(c->getState(), 0);
    }
}

TEST(HttpPeerCloses, InsideTheHeaderBlockFails)
{
    // The cuts come before any header, inside a header and after a whole header but before the
    // empty line. Once a status line has been accepted, a close before that empty line is an
    // error.
    for (const char* reply : {"HTTP/1.1 200 OK\r\n", "HTTP/1.1 200 OK\r\nA: b", "HTTP/1.1 200 OK\r\nA: b\r\n"}) {
        HttpTestPeer peer(HttpScript{{reply}});
        ZHttpConnectionPtr c = sendTo(peer.url());
        EXPECT_EQ(thrownCode([&] { c->getResponseCode(); }), ZExceptionBase::IOException) << reply;
        EXPECT_EQ(c->getExchangeState(), ZHttpConnection::STATE_FAILED);
    }
}

TEST(HttpPeerCloses, BodyEndsWithTheConnection)
{
    HttpTestPeer peer(HttpScript{{respond("", "all of it")}});
    ZHttpConnectionPtr c = sendTo(peer.url());
    zdr::io::ZInputStreamPtr in = c->openInputStream();   // sends nothing more; waits for the head
    EXPECT_EQ(readBody(in), "all of it");
    EXPECT_TRUE(c->checkTimeout());   // not connected any more
}

TEST(HttpLifetime, ReleasingTheConnectionClosesItsSocketAndLeaksNothing)
{
    // Both counts are taken before the peer exists and compared after it is gone, so its own
    // thread and sockets don't disturb the result.
    int threads = testpeer::quietThreadCount();
    int fds = testpeer::quietDescriptorCount();
    {
        HttpScript script{{respond("", "x")}};
        script.holdOpen = true;   // the peer waits for our close
        HttpTestPeer peer(script);
        // One peer serves three connections in turn, so a socket left open in one round would hold
        // up the next.
        for (int i = 0; i < 3; ++i) {
            ZHttpConnectionPtr c = sendTo(peer.url());
            pollUntilDone(c);
            EXPECT_EQ(c->getResponseCode(), 200);
            zdr::io::ZInputStreamPtr in = c->openInputStream();
            EXPECT_EQ(in->read(), 'x');
        }   // released without close: the peer sees the end and serves the next
    }
    EXPECT_EQ(testpeer::threadCountSettled(threads), threads);
    EXPECT_EQ(testpeer::descriptorCountSettled(fds), fds);
}
