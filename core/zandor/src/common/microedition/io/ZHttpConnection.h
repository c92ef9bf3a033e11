#ifndef ZHTTPCONNECTION_H
#define ZHTTPCONNECTION_H

#include "ZByteArrayOutputStream.h"
#include "ZContentConnection.h"
#include "ZCyclicBuf.h"
#include "ZHashtable.h"
#include "ZSocketConnection.h"
#include "ZSocketInputStream.h"

#include <string>

namespace zdr {
namespace microedition {
namespace io {

class ZHttpConnection;
using ZHttpConnectionPtr = lang::ZPtr<ZHttpConnection>;

// HTTP/1.1 client over one socket connection: one connection, one exchange.
// Everything runs on the caller's thread; pollResponse never waits.
class ZHttpConnection : public ZContentConnection {
public:
    // exchange states
    static constexpr int STATE_SETUP = 0;
    static constexpr int STATE_STATUS_LINE = 1;
    static constexpr int STATE_HEADERS = 2;
    static constexpr int STATE_BODY = 3;
    static constexpr int STATE_FAILED = 4;

    static constexpr jlong TIMEOUT = 15000;
    static constexpr int MAX_HEADER_BLOCK = 65536;
    static constexpr int MAX_HEADERS = 100;

    static ZHttpConnectionPtr open(lang::ZStringPtr url, int mode, bool timeouts);
    static lang::ZStringPtr POST();

    ~ZHttpConnection() override;

    // socket state: 0 closed or failed, 1 connecting, 2 connected
    int getState() override;
    void close() override;
    zdr::io::ZDataInputStreamPtr openDataInputStream() override;
    zdr::io::ZInputStreamPtr openInputStream() override;
    zdr::io::ZDataOutputStreamPtr openDataOutputStream() override;
    zdr::io::ZOutputStreamPtr openOutputStream() override;
    lang::ZStringPtr getEncoding() override;
    int getLength() override;
    lang::ZStringPtr getType() override;

    void setRequestMethod(lang::ZStringPtr method);
    void setRequestProperty(lang::ZStringPtr name, lang::ZStringPtr value);
    void sendRequest();
    // One step of reading the status line and headers; true when the caller may stop polling.
    bool pollResponse();
    // True when the socket is no longer connected, or data came before and
    // the silence since exceeds the time-out (the exchange then fails).
    bool checkTimeout();
    void ensureResponse();
    int getResponseCode();
    lang::ZStringPtr getResponseMessage();
    lang::ZStringPtr getHeaderField(lang::ZStringPtr name);

    int getExchangeState() const { return state; }
    // Tick count of the last read that brought data; -1 before the first.
    jlong getLastDataTime() const { return lastDataTime; }
    lang::ZStringPtr getHost() const { return host; }
    int getPort() const { return port; }
    lang::ZStringPtr getPath() const { return path; }
    lang::ZStringPtr getSocketUrl() const;
    // The body stream notes the bytes it reads, which keeps the exchange alive.
    void noteDataArrived();

private:
    ZHttpConnection(int mode, bool timeouts);
    void parseUrl(lang::ZStringPtr url, int mode, bool timeouts);
    void waitForResponse();
    void awaitHeaders();
    bool receiveIntoRing();
    bool readStatusLine();
    bool readHeaderLines();
    bool parseStatusLine(const std::string& line);
    bool addHeader(const std::string& line);
    std::string takeLine(int newlineIndex);
    bool socketDrained();
    bool failExchange();

    util::ZHashtablePtr responseHeaders;
    int responseCode;
    lang::ZStringPtr responseMessage;
    lang::ZStringPtr method;
    int versionMajor;
    int versionMinor;
    lang::ZStringPtr url;
    lang::ZStringPtr host;
    int port;
    lang::ZStringPtr path;
    util::ZHashtablePtr requestHeaders;
    int mode;
    bool timeouts;
    zdr::io::ZByteArrayOutputStreamPtr requestBody;
    ZSocketConnectionPtr socket;
    ZSocketInputStreamPtr socketInput;
    util::ZCyclicBufPtr responseRing;
    int state;
    jlong lastDataTime;
    jlong timeout;
    int headerBytes;
    int headerCount;

    friend class ZHttpInputStream;
};

} // namespace io
} // namespace microedition
} // namespace zdr

#endif
