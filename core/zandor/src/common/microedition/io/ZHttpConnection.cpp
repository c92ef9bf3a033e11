/*
 * Runs one HTTP exchange over one socket. Opening splits the address, sets the defaults and opens
 * the socket; method, headers and body are then held in memory until sendRequest writes them out
 * together. The reply goes from socketInput into responseRing, where pollResponse cuts out lines
 * and moves state from status line to headers to body. The getters block until the header block is
 * in, while a caller that must not wait calls pollResponse itself. Body bytes that came along with
 * the headers stay in the ring for ZHttpInputStream. The state never goes back, so a second
 * request needs a new connection.
 */
#include "ZHttpConnection.h"

#include "PlatformClock.h"
#include "ZConnector.h"
#include "ZHttpInputStream.h"
#include "ZInteger.h"
#include "ZSocketOutputStream.h"

namespace zdr {
namespace microedition {
namespace io {

using lang::ZExceptionBase;
using lang::ZString;
using lang::ZStringPtr;

namespace {

[[noreturn]] void raise(int code)
{
    throw new ZExceptionBase(code);
}

jlong now()
{
    // A monotonic clock keeps the silence measured by checkTimeout and waitForResponse right when
    // the system time is changed.
    return platform::clock::monotonicMillis();
}

// Text that goes into the request head may carry no CR, LF or NUL.
void checkHeadText(const ZStringPtr& text)
{
    if (text.isNull())
        raise(ZExceptionBase::NullPointerException);
    for (int i = 0; i < text->length(); ++i) {
        jchar c = text->charAt(i);
        // A line break inside a name or value would split its line in two on the wire.
        if (c == '\r' || c == '\n' || c == 0)
            raise(ZExceptionBase::IllegalArgumentException);
    }
}

// Each byte is one character 0..255.
ZStringPtr latin1(const std::string& bytes, size_t from = 0, size_t to = std::string::npos)
{
    // The default npos, like an end past the text, is cut back to the size here.
    if (to > bytes.size())
        to = bytes.size();
    std::u16string units;
    // Going through unsigned char keeps bytes from 0x80 up at 128..255; a signed char would be
    // widened to 0xFF80 and above.
    for (size_t i = from; i < to; ++i)
        units += char16_t(static_cast<unsigned char>(bytes[i]));
    return ZStringPtr(new ZString(units.data(), int(units.size())));
}

void appendText(std::string& out, const ZStringPtr& text)
{
    lang::ZbyteArrayPtr bytes = text->getBytes();
    out.append(reinterpret_cast<const char*>(bytes->data), size_t(bytes->length));
}

} // namespace

ZHttpConnectionPtr ZHttpConnection::open(ZStringPtr url, int mode, bool timeouts)
{
    if (url.isNull() || !url->startsWith(ZStringPtr(L"http://")))
        raise(ZExceptionBase::IllegalArgumentException);
    ZHttpConnectionPtr connection = new ZHttpConnection(mode, timeouts);
    connection->url = url;
    connection->parseUrl(url, mode, timeouts);
    return connection;
}

ZStringPtr ZHttpConnection::POST()
{
    return ZStringPtr(L"POST");
}

ZHttpConnection::ZHttpConnection(int mode, bool timeouts)
    : responseCode(-1), versionMajor(1), versionMinor(1), port(80), mode(mode),
      timeouts(timeouts), state(STATE_SETUP), lastDataTime(-1), timeout(TIMEOUT), headerBytes(0),
      headerCount(0)
{
}

ZHttpConnection::~ZHttpConnection()
{
    if (!socketInput.isNull())
        socketInput->close();
    if (!socket.isNull())
        socket->close();   // one connection, one exchange: nothing outlives it
}

void ZHttpConnection::parseUrl(ZStringPtr url, int mode, bool timeouts)
{
    ZStringPtr rest = url->substring(7);
    int slash = rest->indexOf(jchar('/'));
    int colon = rest->indexOf(jchar(':'));
    if (slash >= 0 && colon > slash)
        colon = -1;   // a ':' in the path marks no port
    if (colon == 0 || slash == 0)
        raise(ZExceptionBase::IllegalArgumentException);   // no host
    if (colon > 0) {
        host = rest->substring(0, colon);
        int end = slash < 0 ? rest->length() : slash;
        port = ZSocketConnection::parsePort(rest->substring(colon + 1, end));
        if (port < 0)
            raise(ZExceptionBase::IllegalArgumentException);
        path = slash < 0 ? ZStringPtr(L"/") : rest->substring(slash);
    } else if (slash > 0) {
        port = 80;
        host = rest->substring(0, slash);
        path = rest->substring(slash);
    } else {
        port = 80;
        host = rest;
        path = ZStringPtr(L"/");
    }
    if (host->length() == 0)
        raise(ZExceptionBase::IllegalArgumentException);
    // Both are copied into the request head: the host as a header value, the path in the request
    // line.
    checkHeadText(host);
    checkHeadText(path);
    requestBody = new zdr::io::ZByteArrayOutputStream();
    responseRing = new util::ZCyclicBuf(1024);
    responseHeaders = new util::ZHashtable(11, 75);
    requestHeaders = new util::ZHashtable(11, 75);
    method = ZStringPtr(L"GET");
    setRequestProperty(ZStringPtr(L"host"), host);
    // Opened last, so that an address refused above never causes a socket to be made.
    ZConnectionPtr opened = ZConnector::open(getSocketUrl(), mode, timeouts);
    socket = lang::zcast<ZSocketConnection>(opened);
    if (socket.isNull())
        raise(ZExceptionBase::IOException);
}

ZStringPtr ZHttpConnection::getSocketUrl() const
{
    return ZStringPtr(L"socket://") + host + L":" + port;
}

int ZHttpConnection::getState()
{
    return socket.isNull() ? 0 : socket->getState();
}

void ZHttpConnection::close()
{
    if (!socket.isNull())
        socket->close();
}

void ZHttpConnection::setRequestMethod(ZStringPtr newMethod)
{
    // sendRequest has already copied the method into the sent head once the state has moved on, so
    // a later change could have no effect.
    if (state != STATE_SETUP)
        raise(ZExceptionBase::IOException);
    checkHeadText(newMethod);
    method = newMethod;
}

void ZHttpConnection::setRequestProperty(ZStringPtr name, ZStringPtr value)
{
    if (state != STATE_SETUP)
        raise(ZExceptionBase::IOException);
    checkHeadText(name);
    checkHeadText(value);
    requestHeaders->put(name, value);
}

zdr::io::ZOutputStreamPtr ZHttpConnection::openOutputStream()
{
    // Bytes written here are only collected; sendRequest puts them after the head and adds no
    // length header of its own. Once the request is sent, requestBody is released and this returns
    // null.
    return requestBody;
}

zdr::io::ZDataOutputStreamPtr ZHttpConnection::openDataOutputStream()
{
    return new zdr::io::ZDataOutputStream(requestBody);
}

void ZHttpConnection::sendRequest()
{
    if (state != STATE_SETUP)
        raise(ZExceptionBase::IOException);   // one exchange per connection
    // A socket that is still connecting (state 1) raises too, but the exchange stays in
    // STATE_SETUP, so the call can be repeated once the socket is open.
    if (getState() != 2)
        raise(ZExceptionBase::IOException);
    std::string head;
    appendText(head, method);
    head += " ";
    appendText(head, path);
    head += " HTTP/" + std::to_string(versionMajor) + "." + std::to_string(versionMinor) + "\r\n";
    util::ZEnumerationPtr names = requestHeaders->keys();
    while (names->hasMoreElements()) {
        ZStringPtr name = lang::zcast<ZString>(names->nextElement());
        ZStringPtr value = lang::zcast<ZString>(requestHeaders->get(name));
        appendText(head, name);
        head += ": ";
        appendText(head, value);
        head += "\r\n";
    }
    head += "\r\n";
    lang::ZbyteArrayPtr body = requestBody->toByteArray();
    // The body follows the empty line directly, and head and body leave in a single write.
    head.append(reinterpret_cast<const char*>(body->data), size_t(body->length));
    ZSocketOutputStream out(socket);
    out.write(head.data(), int(head.size()));
    requestBody.release();
    socketInput = lang::zcast<ZSocketInputStream>(socket->openInputStream());
    responseHeaders->clear();
    responseCode = -1;
    responseMessage = ZStringPtr(L"");
    // From here on setRequestMethod, setRequestProperty and a second sendRequest raise
    // IOException.
    state = STATE_STATUS_LINE;
    lastDataTime = -1;
}

bool ZHttpConnection::failExchange()
{
    // The result is true because the polling methods return it directly, and true tells their
    // caller to stop polling.
    state = STATE_FAILED;
    return true;
}

// The socket is closed and holds no more received bytes.
bool ZHttpConnection::socketDrained()
{
    return socket->getState() != 2 && socket->bufferedCount() == 0;
}

bool ZHttpConnection::pollResponse()
{
    if (socketInput.isNull())
        raise(ZExceptionBase::IOException);
    if (state == STATE_BODY)
        return true;
    if (state != STATE_STATUS_LINE && state != STATE_HEADERS)
        return false;
    int available = socketInput->available();
    if (available <= 0 && responseRing->getCount() == 0) {
        // A peer that closes before sending anything ends the polling with responseCode still -1;
        // a close among the headers fails the exchange.
        if (socketDrained())
            return state == STATE_HEADERS ? failExchange() : true;
        // Silence before the first byte is waited out; later silence is timed.
        return state == STATE_HEADERS ? checkTimeout() : false;
    }
    // With nothing new on the socket the ring may still hold whole lines from an earlier read, so
    // parsing goes on either way.
    if (available > 0 && !receiveIntoRing())
        return failExchange();
    return state == STATE_STATUS_LINE ? readStatusLine() : readHeaderLines();
}

// Moves what the socket has into the ring's free space; false on a read
// failure or when no space can be had.
bool ZHttpConnection::receiveIntoRing()
{
    int room = 0;
    unsigned char* region = responseRing->reserve(room);
    // The ring may grow only while headers are read. A status line that fills it without a line
    // feed therefore fails the exchange.
    if (region == nullptr && state == STATE_HEADERS &&
        responseRing->getCapacity() < MAX_HEADER_BLOCK) {
        responseRing->grow(1024);
        region = responseRing->reserve(room);
    }
    if (region == nullptr)
        return false;
    int got = 0;
    bool failed = false;
    try {
        got = socketInput->read(region, room);
    } catch (ZExceptionBase* e) {
        // Kinds of error outside Exception travel on with their object, so only the one absorbed
        // here is deleted. The reservation is closed with a commit on this path as well.
        if (!e->isA(ZExceptionBase::Exception)) {
            responseRing->commit(0);
            throw;
        }
        delete e;
        failed = true;
    }
    responseRing->commit(got > 0 ? got : 0);
    // Only a read that brought bytes restarts the silence count; an empty read does not prolong
    // the exchange.
    if (got > 0)
        lastDataTime = now();
    return !failed;
}

std::string ZHttpConnection::takeLine(int newlineIndex)
{
    // The line may wrap round the end of the ring, and adding the capacity keeps the difference
    // from going negative. With capacity 1024, read position 1000 and the line feed at 10, the
    // length is (10 - 1000 + 1024) % 1024 = 34: 24 bytes up to the end and 10 from the start.
    int length = (newlineIndex - responseRing->getReadPos() + responseRing->getCapacity()) %
                 responseRing->getCapacity();
    std::string line(size_t(length), '\0');
    if (length > 0)
        responseRing->read(&line[0], length);
    responseRing->read();   // the line feed
    // Counts the carriage return, still part of length, and the line feed: "A: b" with CR LF adds
    // 5 + 1 = 6. The status line counts towards MAX_HEADER_BLOCK too.
    headerBytes += length + 1;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

bool ZHttpConnection::readStatusLine()
{
    int newline = responseRing->indexOfNewline();
    if (newline < 0) {
        if (socketDrained())
            return true;   // the peer closed inside the status line: no code
        return checkTimeout();
    }
    if (!parseStatusLine(takeLine(newline)))
        return failExchange();
    state = STATE_HEADERS;
    // False in spite of the progress: header lines that are already in the ring are read by the
    // next poll.
    return false;
}

// "HTTP/x.y ddd reason": any other form fails the exchange.
bool ZHttpConnection::parseStatusLine(const std::string& line)
{
    if (line.size() < 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if ((line[size_t(i)] | 0x20) != "http"[i])
            return false;
    size_t first = line.find(' ');
    if (first == std::string::npos)
        return false;
    size_t second = line.find(' ', first + 1);
    // In "HTTP/1.1 200 OK" the spaces are at 8 and 12, and 12 - 8 - 1 = 3 digits build 2, 20, 200.
    // The second space is required even when the reason after it is empty.
    if (second == std::string::npos || second - first - 1 != 3)
        return false;
    int code = 0;
    for (size_t i = first + 1; i < second; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return false;
        code = code * 10 + (line[i] - '0');
    }
    responseCode = code;
    responseMessage = latin1(line, second + 1);
    return true;
}

bool ZHttpConnection::readHeaderLines()
{
    // Handles all complete lines in the ring in one call; an unfinished last line stays there
    // until more bytes come.
    for (int newline = responseRing->indexOfNewline(); newline >= 0;
         newline = responseRing->indexOfNewline()) {
        std::string line = takeLine(newline);
        if (line.empty()) {
            // Reading stops right after the empty line, so what is left in the ring is the start
            // of the body.
            state = STATE_BODY;
            return true;
        }
        if (headerBytes > MAX_HEADER_BLOCK || !addHeader(line))
            return failExchange();
    }
    // The unfinished line counts as well, or a line without an end would escape the limit: 65000
    // bytes taken plus 600 waiting exceed 65536.
    if (headerBytes + responseRing->getCount() > MAX_HEADER_BLOCK)
        return failExchange();
    if (socketDrained())
        return failExchange();   // the header block ended early
    return checkTimeout();
}

bool ZHttpConnection::addHeader(const std::string& line)
{
    size_t colon = line.find(':');
    // The order of the tests matters: only lines with a usable colon raise headerCount, and the
    // 101st of them fails the exchange.
    if (colon == std::string::npos || colon == 0 || ++headerCount > MAX_HEADERS)
        return false;
    ZStringPtr name = latin1(line, 0, colon)->trim();
    if (name->length() == 0)
        return false;
    // The value keeps the blank after the colon, so "Content-Length: 12" is stored as " 12";
    // getLength and the chunked test trim it themselves.
    responseHeaders->put(name, latin1(line, colon + 1));
    return true;
}

bool ZHttpConnection::checkTimeout()
{
    if (socket.isNull() || socket->getSocketOption(ZSocketConnection::OPTION_CONNECTED) == 0)
        return true;
    // Before the first byte there is no time to measure from; waitForResponse counts that silence
    // from its own start.
    if (lastDataTime == -1)
        return false;
    if (now() - lastDataTime > timeout)
        return failExchange();
    return false;
}

void ZHttpConnection::noteDataArrived()
{
    lastDataTime = now();
}

// Polls until the header block is complete or the exchange ends; the
// time-out holds here too, counted from the start when no byte came yet.
void ZHttpConnection::waitForResponse()
{
    jlong start = now();
    while (!pollResponse()) {
        if (lastDataTime == -1 && now() - start > timeout) {
            state = STATE_FAILED;
            return;
        }
        // The pause keeps the wait from using up the processor.
        platform::clock::sleepMillis(1);
    }
}

// Sends the request when not sent yet and waits for the header block.
void ZHttpConnection::awaitHeaders()
{
    if (state == STATE_SETUP)
        sendRequest();
    if (state == STATE_STATUS_LINE || state == STATE_HEADERS)
        waitForResponse();
}

void ZHttpConnection::ensureResponse()
{
    // Tested before and after the wait: an exchange that failed earlier raises at once, one that
    // fails during the wait raises below. A peer that closed without a status line does not raise
    // and shows as response code -1.
    if (state == STATE_FAILED)
        raise(ZExceptionBase::IOException);
    awaitHeaders();
    if (state == STATE_FAILED)
        raise(ZExceptionBase::IOException);
}

int ZHttpConnection::getResponseCode()
{
    ensureResponse();
    return responseCode;
}

ZStringPtr ZHttpConnection::getResponseMessage()
{
    ensureResponse();
    return responseMessage;
}

ZStringPtr ZHttpConnection::getHeaderField(ZStringPtr name)
{
    ensureResponse();
    if (name.isNull())
        return ZStringPtr();
    if (lang::ZObject* exact = responseHeaders->get(name))
        return lang::zcast<ZString>(exact);
    // Header names do not depend on case in HTTP, but the table holds them as received, so a miss
    // on the exact name is followed by a scan over the lower-cased keys.
    ZStringPtr lower = name->toLowerCase();
    util::ZEnumerationPtr names = responseHeaders->keys();
    while (names->hasMoreElements()) {
        ZStringPtr key = lang::zcast<ZString>(names->nextElement());
        if (!key.isNull() && key->toLowerCase()->equals(lower))
            return lang::zcast<ZString>(responseHeaders->get(key));
    }
    return ZStringPtr();
}

ZStringPtr ZHttpConnection::getEncoding()
{
    return getHeaderField(ZStringPtr(L"Content-Encoding"));
}

int ZHttpConnection::getLength()
{
    ZStringPtr value = getHeaderField(ZStringPtr(L"Content-Length"));
    // -1 stands for a reply that names no length.
    if (value.isNull())
        return -1;
    return lang::ZInteger::parseInt(value->trim());
}

ZStringPtr ZHttpConnection::getType()
{
    return getHeaderField(ZStringPtr(L"Content-Type"));
}

zdr::io::ZInputStreamPtr ZHttpConnection::openInputStream()
{
    // Unlike ensureResponse this does not raise when the reply fails during the wait; the caller
    // still gets a stream and sees the failure in getExchangeState.
    awaitHeaders();
    return new ZHttpInputStream(ZHttpConnectionPtr(this));
}

zdr::io::ZDataInputStreamPtr ZHttpConnection::openDataInputStream()
{
    zdr::io::ZInputStreamPtr in = openInputStream();
    if (in.isNull())
        return zdr::io::ZDataInputStreamPtr();
    return new zdr::io::ZDataInputStream(in);
}

} // namespace io
} // namespace microedition
} // namespace zdr
