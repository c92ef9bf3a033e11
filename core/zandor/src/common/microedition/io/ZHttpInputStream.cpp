/*
 * Delivers the body of an HTTP reply, first from what the header reader left in the ring, then
 * from the socket. The constructor settles the mode once: a plain body passes through rawRead
 * unchanged, a chunked one through a state machine. Its phase goes from SIZE_LINE over DATA and
 * the chunk's line end back to SIZE_LINE, and after the chunk of size zero over TRAILERS to DONE.
 * available and readChunked advance the same phase, line and chunkLeft, so calls to them can be
 * mixed.
 */
#include "ZHttpInputStream.h"

#include <algorithm>

namespace zdr {
namespace microedition {
namespace io {

using lang::ZExceptionBase;
using lang::ZStringPtr;

namespace {

bool namesChunked(ZStringPtr encoding)
{
    if (encoding.isNull())
        return false;
    ZStringPtr value = encoding->trim()->toLowerCase();
    // Only the last coding counts: "gzip, chunked" matches, "chunked, gzip" does not.
    return value->endsWith(ZStringPtr(L"chunked"));
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

ZHttpInputStream::ZHttpInputStream(ZHttpConnectionPtr connection)
    : connection(connection), socketInput(connection->socketInput), ring(connection->responseRing),
      chunked(false), phase(SIZE_LINE), chunkLeft(0), trailerBytes(0)
{
    // Asked only once the header block is complete, because getHeaderField raises on a failed
    // exchange.
    if (connection->state == ZHttpConnection::STATE_BODY)
        chunked = namesChunked(connection->getHeaderField(ZStringPtr(L"Transfer-Encoding")));
}

int ZHttpInputStream::rawAvailable()
{
    // Nothing fills the ring once the body has begun, so an empty one is dropped and reads go
    // straight to the socket.
    if (!ring.isNull() && ring->getCount() == 0)
        ring.release();
    int n = ring.isNull() ? 0 : ring->getCount();
    if (!socketInput.isNull())
        n += socketInput->available();
    return n;
}

// Ring bytes first, then the socket's; -1 only when nothing was copied and
// the socket stream has ended.
int ZHttpInputStream::rawRead(unsigned char* to, int n)
{
    int copied = 0;
    if (!ring.isNull() && n > 0) {
        int got = ring->read(to, n);
        copied = got > 0 ? got : 0;
    }
    // One call can draw on both sources: with 10 bytes from the ring and n = 50, the socket is
    // asked for 40 at to + 10.
    if (copied < n && !socketInput.isNull()) {
        int got = socketInput->read(to + copied, n - copied);
        if (got > 0) {
            copied += got;
            // Body bytes restart the connection's silence count; those from the ring were counted
            // when they were received.
            connection->noteDataArrived();
        } else if (got < 0 && copied == 0) {
            return -1;
        }
    }
    if (copied == 0 && socketInput.isNull())
        return -1;
    return copied;
}

int ZHttpInputStream::available()
{
    if (!chunked)
        return rawAvailable();
    // Decode size lines and chunk ends as far as the bytes that are there go.
    while (phase != DATA && phase != DONE && phase != BROKEN && rawAvailable() > 0) {
        unsigned char b;
        if (rawRead(&b, 1) != 1)
            break;
        decodeLineByte(b);
    }
    // The phase stays BROKEN, so each later call raises again instead of reading on from an
    // unknown position.
    if (phase == BROKEN)
        broken();
    // Counts body bytes only: with 5 left in the chunk and 20 raw bytes waiting the answer is 5,
    // since the rest begins with the chunk's line end.
    return phase == DATA ? std::min(chunkLeft, rawAvailable()) : 0;
}

int ZHttpInputStream::read()
{
    // An unsigned byte keeps 0xFF as 255, distinct from the -1 of the end.
    unsigned char b = 0;
    return read(&b, 1) == 1 ? b : -1;
}

int ZHttpInputStream::read(void* buffer, int length)
{
    if (buffer == nullptr || length < 0)
        throw new ZExceptionBase(ZExceptionBase::IllegalArgumentException);
    unsigned char* to = static_cast<unsigned char*>(buffer);
    return chunked ? readChunked(to, length) : rawRead(to, length);
}

int ZHttpInputStream::readChunked(unsigned char* to, int n)
{
    if (phase == BROKEN)
        broken();
    int copied = 0;
    bool ended = false;
    while (copied < n && phase != DONE) {
        if (phase == DATA) {
            // Never asks beyond the chunk, or its line end would land in the caller's buffer.
            int got = rawRead(to + copied, std::min(n - copied, chunkLeft));
            if (got <= 0) {
                ended = got < 0;
                break;
            }
            copied += got;
            chunkLeft -= got;
            if (chunkLeft == 0)
                phase = DATA_END;
            continue;
        }
        unsigned char b;
        int got = rawRead(&b, 1);
        if (got <= 0) {
            ended = got < 0;
            break;
        }
        decodeLineByte(b);
    }
    // Bytes already copied are returned first and the -1 follows on the next call. For "4",
    // "abcd", "0" and an empty line, a read of 10 gives 4, the next one -1.
    if (copied == 0 && (phase == DONE || ended) && n > 0)
        return -1;
    return copied;
}

void ZHttpInputStream::decodeLineByte(unsigned char b)
{
    switch (phase) {
    case SIZE_LINE:
        if (b == '\n')
            takeSizeLine();
        else if (line.size() >= size_t(MAX_SIZE_LINE))
            broken();
        else
            line += char(b);
        break;
    case DATA_END:
        // A chunk's data may be closed by CR LF or by a bare LF.
        if (b == '\r')
            phase = DATA_END_LF;
        else if (b == '\n')
            phase = SIZE_LINE;
        else
            broken();
        break;
    case DATA_END_LF:
        if (b != '\n')
            broken();
        phase = SIZE_LINE;
        break;
    case TRAILERS:
        // Counts over all trailer lines together; their text is dropped, and only the empty line
        // matters.
        if (++trailerBytes > MAX_TRAILERS)
            broken();
        if (b != '\n') {
            line += char(b);
        } else {
            if (line.empty() || line == "\r")
                phase = DONE;
            line.clear();
        }
        break;
    default:
        break;
    }
}

// "hex-size[;extensions]": sizes up to 2^31 - 1.
void ZHttpInputStream::takeSizeLine()
{
    // From "1A;x=1" only "1A" is used: 1 * 16 + 10 = 26. Without a semicolon the whole line is
    // taken, and its CR is cut off below.
    std::string text = line.substr(0, line.find(';'));
    line.clear();
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t\r");
    if (begin == std::string::npos || end == std::string::npos)
        broken();
    long long size = 0;
    for (size_t i = begin; i <= end; ++i) {
        int digit = hexValue(text[i]);
        if (digit < 0)
            broken();
        size = size * 16 + digit;
        // Tested after each digit, so size cannot overflow however many digits follow, and the
        // cast to int below fits.
        if (size > 0x7FFFFFFF)
            broken();
    }
    chunkLeft = int(size);
    phase = size == 0 ? TRAILERS : DATA;
}

void ZHttpInputStream::broken()
{
    phase = BROKEN;
    // Never returns, which is why callers go on without a return after it.
    throw new ZExceptionBase(ZExceptionBase::IOException);
}

int ZHttpInputStream::read(lang::ZbyteArrayPtr array, int offset, int length)
{
    if (array.isNull())
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    if (offset < 0 || offset > array->length || length < 0)
        throw new ZExceptionBase(ZExceptionBase::IndexOutOfBoundsException);
    // A length past the end is shortened, not refused: offset 6 and length 10 in an array of 8
    // read at most 2 bytes.
    return read(array->data + offset, std::min(length, array->length - offset));
}

int ZHttpInputStream::read(lang::ZbyteArrayPtr array)
{
    // Length 0 for a null array avoids touching it here; the call then raises
    // NullPointerException.
    return read(array, 0, array.isNull() ? 0 : array->length);
}

jlong ZHttpInputStream::skip(jlong)
{
    return 0;
}

void ZHttpInputStream::close()
{
    // Lets go of the sources without closing the socket, which stays with the connection; a plain
    // read of one or more bytes then gives -1.
    ring.release();
    socketInput.release();
}

} // namespace io
} // namespace microedition
} // namespace zdr
