// A scripted HTTP peer on 127.0.0.1: reads one request head (and as many
// body bytes as told), records it, answers with the scripted pieces, then
// closes or holds the connection open until the client closes it.
#pragma once

#include "LoopbackPeer.h"
#include "NetTestSupport.h"
#include "ZHttpConnection.h"
#include "ZString.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

struct HttpScript {
    std::vector<std::string> pieces;
    int gapMs = 0;            // pause between pieces
    bool holdOpen = false;    // keep the connection until the client closes it
    size_t bodyBytes = 0;     // request body bytes to read after the head
};

class HttpTestPeer {
public:
    explicit HttpTestPeer(HttpScript script)
        : script_(std::move(script)), peer_([this](int fd) { serve(fd); })
    {
    }

    int port() const { return peer_.port(); }
    std::string request() { return peer_.received(); }
    std::string url(const std::string& path = "/") const
    {
        return "http://127.0.0.1:" + std::to_string(port()) + path;
    }

private:
    void serve(int fd)
    {
        std::string head = testpeer::readUntil(fd, "\r\n\r\n");
        if (script_.bodyBytes > 0) {
            size_t end = head.find("\r\n\r\n");
            size_t have = end == std::string::npos ? 0 : head.size() - end - 4;
            if (have < script_.bodyBytes)
                head += testpeer::readBytes(fd, script_.bodyBytes - have);
        }
        peer_.record(head);
        for (const std::string& piece : script_.pieces) {
            if (!testpeer::writeAll(fd, piece))
                return;
            if (script_.gapMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(script_.gapMs));
        }
        if (script_.holdOpen)
            testpeer::readUntil(fd, "\x01 never sent", 30000);
    }

    HttpScript script_;
    testpeer::LoopbackPeer peer_;
};

// Opens the address, waits for the socket, sends the request.
inline zdr::microedition::io::ZHttpConnectionPtr sendTo(const std::string& url)
{
    using zdr::microedition::io::ZHttpConnection;
    zdr::microedition::io::ZHttpConnectionPtr c =
        ZHttpConnection::open(zdr::lang::ZString::fromUtf8(url), 3, true);
    EXPECT_TRUE(eventually([&] { return c->getState() != 1; }));
    EXPECT_EQ(c->getState(), 2);
    c->sendRequest();
    return c;
}

// Polls (non-blocking steps) until the response says stop; answers the number of polls.
inline int pollUntilDone(const zdr::microedition::io::ZHttpConnectionPtr& c, int waitMs = 3000)
{
    int polls = 0;
    eventually([&] { ++polls; return c->pollResponse(); }, waitMs);
    return polls;
}

} // namespace nettest
