/*
 * Runs a TCP client connection on two threads: a worker resolves the host, connects and sends,
 * while the caller's thread queues outgoing bytes and polls for incoming ones. open checks the
 * URL, then start builds the shared Link and launches the worker. Outgoing bytes pass from enqueue
 * through the send ring to sendQueued; incoming ones pass from receive through the receive ring to
 * takeReceived. The connection state is 1 while connecting, 2 when connected and 0 otherwise.
 * stopWorker ends the worker before it closes the socket.
 */
#include "ZSocketConnection.h"

#include "ZSocketInputStream.h"
#include "ZSocketOutputStream.h"

#include <system_error>

namespace zdr {
namespace microedition {
namespace io {

using lang::ZExceptionBase;
using lang::ZStringPtr;
namespace net = platform::net;

namespace {

// Shared by all connections; atomic because setChunkObserver may store it while a worker loads it.
std::atomic<ZSocketConnection::ChunkObserver> chunkObserver{nullptr};

// Throws a pointer, so handlers must catch a pointer type; noreturn lets getSocketOption end in
// this call without a return value.
[[noreturn]] void fail(int code)
{
    throw new ZExceptionBase(code);
}

} // namespace

// What the worker uses; it lives until both the connection and the worker
// have let it go. The worker touches no object's count: the rings and the
// chunk are created and released on the connection's thread.
struct ZSocketConnection::Link {
    net::NamedMutex mutex{"GESocketDataAccess"};
    net::WakeSignal wake;             // guarded by mutex; stopped ends the worker
    net::Interrupter interrupter;     // ends a connect in progress
    // 1 connecting, 2 connected, 0 not started, failed or closed; atomic so that getState can read
    // it without the mutex.
    std::atomic<int> state{0};
    // 1 while a chunk is being sent, 0 once the ring has run empty, -2 after a failed send.
    std::atomic<int> sendState{0};
    // Set by the worker under mutex; closed by the connection once the worker has ended.
    net::SocketHandle sock = net::NO_SOCKET;
    util::ZCyclicBufPtr sendRing;     // guarded by mutex
    lang::ZbyteArrayPtr sendChunk;    // the worker's alone while it runs
    int pending = 0;
    std::string host;
    std::uint16_t port = 0;
};

ZSocketConnectionPtr ZSocketConnection::open(ZStringPtr url, int mode, bool timeouts)
{
    if (!net::startup())
        fail(ZExceptionBase::IOException);
    if (url.isNull() || !url->startsWith(ZStringPtr(L"socket://")))
        fail(ZExceptionBase::IllegalArgumentException);
    ZStringPtr rest = url->substring(9);
    int colon = rest->indexOf(jchar(':'));
    // Refuses both a missing colon (-1) and an empty host (0).
    if (colon < 1)
        fail(ZExceptionBase::IllegalArgumentException);
    ZSocketConnectionPtr connection = new ZSocketConnection(mode, timeouts);
    connection->host = rest->substring(0, colon);
    connection->portText = rest->substring(colon + 1);
    for (int i = 0; i < colon; ++i)
        if (connection->host->charAt(i) <= 0x20)
            fail(ZExceptionBase::IllegalArgumentException);
    int port = parsePort(connection->portText);
    if (port < 0)
        fail(ZExceptionBase::IllegalArgumentException);
    connection->port = std::uint16_t(port);
    if (!connection->start())
        fail(ZExceptionBase::IOException);
    return connection;
}

int ZSocketConnection::parsePort(ZStringPtr text)
{
    // At most five digits keep value at or below 99999, so it cannot overflow. 080 gives 80, while
    // 0 and 65536 pass the digit loop and fail the final range test.
    if (text.isNull() || text->length() < 1 || text->length() > 5)
        return -1;
    int value = 0;
    for (int i = 0; i < text->length(); ++i) {
        jchar c = text->charAt(i);
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535 ? value : -1;
}

ZSocketConnection::ZSocketConnection(int mode, bool timeouts)
    : mode(mode), timeouts(timeouts), receiveState(0), receiveBufferSize(4096), port(0)
{
}

// A worker still connecting or sleeping is stopped and joined here, so destruction waits for it to
// end.
ZSocketConnection::~ZSocketConnection()
{
    stopWorker();
}

// The ring, the chunk, the host, the port and state 1 must be in place before the thread starts,
// because the worker uses them straight away. False when the link or the thread cannot be created,
// which open turns into an IOException.
bool ZSocketConnection::start()
{
    try {
        link = std::make_shared<Link>();
    } catch (const std::system_error&) {
        return false;
    }
    link->sendRing = new util::ZCyclicBuf(SEND_RING);
    int size = 0;
    if (!net::getSocketOption(link->sock, OPTION_RCVBUF, size) || size <= 0)
        size = receiveBufferSize;
    receiveRing = new util::ZCyclicBuf(size);
    link->sendChunk = new lang::ZbyteArray(SEND_CHUNK);
    link->host = host->toUtf8();
    link->port = port;
    link->state = 1;
    std::shared_ptr<Link> share = link;   // the worker's share, taken on this thread
    if (!thread.start([share] { worker(share); })) {
        link->state = 0;
        return false;
    }
    return true;
}

// Connects once, then sends chunk after chunk until the ring is empty and sleeps until woken. The
// ring and the stop flag are tested with the lock held.
void ZSocketConnection::worker(std::shared_ptr<Link> share)
{
    Link& link = *share;
    if (link.state.load() == 1)
        connect(link);
    std::unique_lock<std::mutex> lock(link.mutex.native());
    if (link.state.load() != 2)
        return;   // failed or closed: nothing will be sent
    while (!link.wake.stopped()) {
        sendQueued(link, lock);
        // stopWorker may have run while sendQueued had the lock released.
        if (link.wake.stopped())
            return;
        if (link.sendRing->getCount() > 0)
            continue;
        // A failure stays readable as -2 until another chunk is taken, which sets 1 again.
        if (link.sendState.load() != -2)
            link.sendState = 0;
        if (!link.wake.sleep(lock))
            return;
    }
}

// Resolving and connecting can take long, so both run without the lock; holding it would block
// stopWorker before it could signal the interrupter.
void ZSocketConnection::connect(Link& link)
{
    std::uint32_t address = 0;
    bool found = net::resolveHost(link.host, address);
    net::SocketHandle sock = found ? net::createTcpSocket() : net::NO_SOCKET;
    {
        // Storing the socket and testing for a stop under one lock leaves two cases: stopWorker
        // ran first and the connect is skipped, or it runs later and finds the socket to shut
        // down.
        std::lock_guard<std::mutex> guard(link.mutex.native());
        link.sock = sock;
        if (link.wake.stopped())
            return;
        if (sock == net::NO_SOCKET) {
            link.state = 0;
            return;
        }
    }
    net::ConnectResult result = net::connectSocket(sock, address, link.port, link.interrupter);
    std::lock_guard<std::mutex> guard(link.mutex.native());
    // After a stop the state must keep the 0 set by stopWorker, even if the connect succeeded.
    if (!link.wake.stopped())
        link.state = result == net::ConnectResult::Connected ? 2 : 0;
}

// Takes up to one chunk from the send ring and sends it; called and
// returning with the lock held, which it lets go while sending.
void ZSocketConnection::sendQueued(Link& link, std::unique_lock<std::mutex>& lock)
{
    int taken = link.sendRing->read(link.sendChunk->data, SEND_CHUNK);
    link.pending = taken > 0 ? taken : 0;
    if (link.pending == 0)
        return;
    link.sendState = 1;
    // Sending can block and enqueue needs the mutex, so keeping it here would stall the caller's
    // thread.
    lock.unlock();
    if (ChunkObserver observer = chunkObserver.load())
        observer(link.pending);
    const unsigned char* bytes = link.sendChunk->bytes();
    int sent = 0;
    bool failed = false;
    // sendSome may accept only a part: with 1024 pending and 600 sent, the next call starts at
    // byte 600 with 424 left.
    while (sent < link.pending) {
        long r = net::sendSome(link.sock, bytes + sent, size_t(link.pending - sent));
        if (r <= 0) {
            failed = true;
            break;
        }
        sent += int(r);
    }
    lock.lock();
    link.pending = 0;
    if (failed) {
        link.sendState = -2;
        // After a failure the rest of the queue is dropped by reading it into the chunk, whose own
        // bytes are no longer needed. A reserved ring is left as it is.
        if (!link.sendRing->isReserved())
            while (link.sendRing->read(link.sendChunk->data, SEND_CHUNK) > 0) {
            }
    }
}

// The mutex is let go before the join because the worker needs it to finish. The socket is only
// shut down at first and closed after the join, so the worker never uses a closed handle.
void ZSocketConnection::stopWorker()
{
    if (!link)
        return;
    {
        std::lock_guard<std::mutex> guard(link->mutex.native());
        link->wake.stop();
        link->state = 0;
        net::shutdownSocket(link->sock);
    }
    link->interrupter.signal();
    thread.join();
    net::closeSocket(link->sock);   // the worker has ended: nobody else holds it
}

int ZSocketConnection::getState()
{
    return link ? link->state.load() : 0;
}

void ZSocketConnection::close()
{
    stopWorker();
}

zdr::io::ZInputStreamPtr ZSocketConnection::openInputStream()
{
    return new ZSocketInputStream(ZSocketConnectionPtr(this));
}

zdr::io::ZOutputStreamPtr ZSocketConnection::openOutputStream()
{
    return new ZSocketOutputStream(ZSocketConnectionPtr(this));
}

zdr::io::ZDataInputStreamPtr ZSocketConnection::openDataInputStream()
{
    zdr::io::ZInputStreamPtr in = openInputStream();
    if (in.isNull())
        fail(ZExceptionBase::IOException);
    return new zdr::io::ZDataInputStream(in);
}

zdr::io::ZDataOutputStreamPtr ZSocketConnection::openDataOutputStream()
{
    zdr::io::ZOutputStreamPtr out = openOutputStream();
    if (out.isNull())
        fail(ZExceptionBase::IOException);
    return new zdr::io::ZDataOutputStream(out);
}

int ZSocketConnection::getSocketOption(int option)
{
    switch (option) {
    case OPTION_DELAY:
    case OPTION_LINGER:
    case OPTION_KEEPALIVE:
    case OPTION_RCVBUF:
    case OPTION_SNDBUF: {
        // Only the linger option requires state 2; the other four are asked of whatever socket the
        // link holds.
        if (option == OPTION_LINGER && getState() != 2)
            fail(ZExceptionBase::IOException);
        net::SocketHandle sock = net::NO_SOCKET;
        if (link) {
            // The worker assigns sock in connect, so it is copied under the mutex.
            std::lock_guard<std::mutex> guard(link->mutex.native());
            sock = link->sock;
        }
        int value = 0;
        if (!net::getSocketOption(sock, option, value))
            fail(ZExceptionBase::IOException);
        return value;
    }
    case OPTION_CONNECTED:
        return getState() == 2 ? 1 : 0;
    case OPTION_RECEIVE_STATE:
        return receiveState;
    case OPTION_SEND_STATE:
        return getSendState();
    default:
        fail(ZExceptionBase::IllegalArgumentException);
    }
}

int ZSocketConnection::enqueue(const void* bytes, int n)
{
    if (!link || n <= 0)
        return 0;
    std::lock_guard<std::mutex> guard(link->mutex.native());
    util::ZCyclicBuf& ring = *link->sendRing;
    int free = ring.getCapacity() - ring.getCount();
    // The ring grows instead of making the caller wait: with capacity 4096, 4000 bytes queued and
    // n 200, free is 96 and the ring is grown by 104.
    if (free < n)
        ring.grow(n - free);
    int queued = ring.write(bytes, n);
    link->wake.wake();
    return queued > 0 ? queued : 0;
}

// Loops until the socket has no more data, the ring gives no room, or the connection ends.
// receiveState tells which: 0 for the first two, -1 when the peer closed, -2 on an error.
int ZSocketConnection::receive()
{
    if (receiveRing.isNull())
        return 0;
    while (getState() == 2) {
        net::Readiness readiness = net::pollReadable(link->sock);
        if (readiness == net::Readiness::Error) {
            receiveState = -2;
            break;
        }
        int room = 0;
        unsigned char* region =
            readiness == net::Readiness::Readable ? receiveRing->reserve(room) : nullptr;
        if (region == nullptr) {
            receiveState = 0;
            break;
        }
        receiveState = 1;
        long got = net::receiveSome(link->sock, region, size_t(room));
        // Each reservation is committed, with 0 bytes after a close or an error, so none is left
        // open in the ring.
        receiveRing->commit(got > 0 ? int(got) : 0);
        if (got == 0) {
            receiveState = -1;
            stopWorker();   // the peer closed: the socket is closed, state 0
            break;
        }
        if (got < 0) {
            receiveState = -2;
            break;
        }
    }
    return receiveRing->getCount();
}

int ZSocketConnection::takeReceived(void* destination, int n)
{
    if (receiveRing.isNull() || n <= 0)
        return 0;
    int got = receiveRing->read(destination, n);
    return got > 0 ? got : 0;
}

// The receive ring belongs to the connection and not to the link's worker, so bytes received
// before a close can still be counted and taken.
int ZSocketConnection::bufferedCount() const
{
    return receiveRing.isNull() ? 0 : receiveRing->getCount();
}

int ZSocketConnection::getSendState() const
{
    return link ? link->sendState.load() : 0;
}

int ZSocketConnection::getSendRingCapacity()
{
    if (!link)
        return 0;
    std::lock_guard<std::mutex> guard(link->mutex.native());
    return link->sendRing->getCapacity();
}

void ZSocketConnection::setChunkObserver(ChunkObserver observer)
{
    chunkObserver = observer;
}

} // namespace io
} // namespace microedition
} // namespace zdr
