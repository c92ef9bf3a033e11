#ifndef ZSOCKETCONNECTION_H
#define ZSOCKETCONNECTION_H

#include "PlatformNet.h"
#include "ZCyclicBuf.h"
#include "ZStreamConnection.h"
#include "ZbyteArray.h"

#include <atomic>
#include <memory>
#include <string>

namespace zdr {
namespace microedition {
namespace io {

class ZSocketConnection;
using ZSocketConnectionPtr = lang::ZPtr<ZSocketConnection>;

// A TCP client: a worker thread of its own connects and sends; received
// bytes are polled on the caller's thread by ZSocketInputStream.
class ZSocketConnection : public ZStreamConnection {
public:
    static constexpr int OPTION_DELAY = 0;
    static constexpr int OPTION_LINGER = 1;
    static constexpr int OPTION_KEEPALIVE = 2;
    static constexpr int OPTION_RCVBUF = 3;
    static constexpr int OPTION_SNDBUF = 4;
    static constexpr int OPTION_CONNECTED = 5;
    static constexpr int OPTION_RECEIVE_STATE = 6;
    static constexpr int OPTION_SEND_STATE = 7;

    static constexpr int SEND_CHUNK = 1024;
    static constexpr int SEND_RING = 4096;

    // "socket://host:port"; the worker starts connecting at once.
    static ZSocketConnectionPtr open(lang::ZStringPtr url, int mode, bool timeouts);
    // The port of a text of decimal digits, 1 to 65535; -1 for any other text.
    static int parsePort(lang::ZStringPtr text);

    ZSocketConnection(int mode, bool timeouts);
    ~ZSocketConnection() override;

    int getState() override;
    // Stops the worker and closes the socket; queued bytes are dropped.
    void close() override;
    zdr::io::ZDataInputStreamPtr openDataInputStream() override;
    zdr::io::ZInputStreamPtr openInputStream() override;
    zdr::io::ZDataOutputStreamPtr openDataOutputStream() override;
    zdr::io::ZOutputStreamPtr openOutputStream() override;

    int getSocketOption(int option);

    // Queues n bytes for the worker and wakes it; answers the bytes queued.
    int enqueue(const void* bytes, int n);
    // Receives what has arrived into the receive ring without waiting;
    // answers the buffered count.
    int receive();
    // Copies up to n buffered received bytes; answers the number copied.
    int takeReceived(void* destination, int n);
    int bufferedCount() const;

    int getReceiveState() const { return receiveState; }
    int getSendState() const;
    int getSendRingCapacity();

    // Test seam: called on the worker with the size of each chunk it sends.
    using ChunkObserver = void (*)(int chunkLength);
    static void setChunkObserver(ChunkObserver observer);

private:
    struct Link;

    bool start();
    static void worker(std::shared_ptr<Link> link);
    static void connect(Link& link);
    static void sendQueued(Link& link, std::unique_lock<std::mutex>& lock);
    void stopWorker();

    int mode;
    bool timeouts;
    int receiveState;
    int receiveBufferSize;
    util::ZCyclicBufPtr receiveRing;
    std::shared_ptr<Link> link;   // co-owned by the worker
    platform::net::WorkerThread thread;
    lang::ZStringPtr host;
    lang::ZStringPtr portText;
    std::uint16_t port;
};

} // namespace io
} // namespace microedition
} // namespace zdr

#endif
