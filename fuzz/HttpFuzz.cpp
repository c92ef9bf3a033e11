// HTTP replies: a peer on 127.0.0.1 reads the request head, answers with
// the input bytes and closes. The client reads the status line and
// headers, asks for the header fields the game uses and reads the body
// (plain, counted or chunked) to its end.
#include "FuzzTargets.h"

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "FuzzSupport.h"
#include "LoopbackPeer.h"
#include "ZHttpConnection.h"
#include "ZInputStream.h"
#include "ZString.h"

namespace fuzz {
namespace http {

namespace {

using zdr::microedition::io::ZHttpConnection;
using zdr::microedition::io::ZHttpConnectionPtr;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;

// How long one exchange may take before it is given up (the peer always
// closes at once, so only a fault comes near this).
const int kExchangeLimitMs = 5000;

// The reply of the exchange running now.
class Replies {
public:
    void set(const std::string& bytes)
    {
        std::lock_guard<std::mutex> guard(lock_);
        reply_ = bytes;
    }
    std::string get()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return reply_;
    }

private:
    std::mutex lock_;
    std::string reply_;
};

Replies& replies()
{
    static Replies own;
    return own;
}

testpeer::LoopbackPeer& peer()
{
    static testpeer::LoopbackPeer own([](int fd) {
        testpeer::readUntil(fd, "\r\n\r\n", kExchangeLimitMs);
        testpeer::writeAll(fd, replies().get());
    });
    return own;
}

bool waitFor(const std::function<bool()>& done)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kExchangeLimitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void exchange(ZHttpConnectionPtr connection)
{
    waitFor([&] { return connection->getState() != 1; });
    connection->setRequestProperty(ZStringPtr(L"User-Agent"), ZStringPtr(L"fuzz"));
    zdr::io::ZInputStreamPtr body = connection->openInputStream();
    connection->getResponseCode();
    connection->getResponseMessage();
    connection->getHeaderField(ZStringPtr(L"Content-Length"));
    connection->getHeaderField(ZStringPtr(L"transfer-encoding"));
    connection->getType();
    connection->getLength();
    connection->getEncoding();
    char buffer[512];
    waitFor([&] {
        int n = body->read(buffer, sizeof buffer);
        if (n == 0) {
            connection->checkTimeout();
        }
        return n < 0;
    });
    body->available();
    body->close();
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size)
{
    replies().set(std::string(reinterpret_cast<const char*>(data), size));
    std::string url = "http://127.0.0.1:" + std::to_string(peer().port()) + "/scores?t=1";
    ZHttpConnectionPtr connection = ZHttpConnection::open(ZString::fromUtf8(url), 1, true);
    survives([&] { exchange(connection); });
    survives([&] { connection->close(); });
    return 0;
}

}  // namespace http
}  // namespace fuzz
