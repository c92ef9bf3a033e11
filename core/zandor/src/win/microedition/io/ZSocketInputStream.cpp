/*
 * Reads from a socket connection by polling it on the caller's thread. While the connection is in
 * state 2, reads pull new bytes into its receive ring and copy them out; afterwards they only
 * drain what the ring still holds. The array overloads check and clip their range, then pass to
 * the raw buffer read.
 */
#include "ZSocketInputStream.h"

#include <algorithm>

namespace zdr {
namespace microedition {
namespace io {

using lang::ZExceptionBase;

ZSocketInputStream::ZSocketInputStream(ZSocketConnectionPtr connection) : connection(connection) {}

int ZSocketInputStream::available()
{
    if (connection.isNull())
        return 0;
    if (connection->getState() == 2)
        return connection->receive();
    return connection->bufferedCount();
}

int ZSocketInputStream::read(void* buffer, int length)
{
    if (buffer == nullptr || length < 0)
        throw new ZExceptionBase(ZExceptionBase::IllegalArgumentException);
    if (connection.isNull())
        return -1;
    // Any state but 2 counts as the end here, connecting included, once the buffer is empty.
    if (connection->getState() != 2 && connection->bufferedCount() == 0)
        return -1;
    unsigned char* to = static_cast<unsigned char*>(buffer);
    int copied = connection->takeReceived(to, length);
    // Taking bytes frees room in the ring, so alternating the two calls can fill a request larger
    // than the ring. It stops when a poll leaves nothing buffered.
    while (copied < length && connection->getState() == 2) {
        if (connection->receive() == 0)
            break;
        copied += connection->takeReceived(to + copied, length - copied);
    }
    return copied;
}

int ZSocketInputStream::read(lang::ZbyteArrayPtr array, int offset, int length)
{
    if (array.isNull())
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    if (offset < 0 || offset > array->length || length < 0)
        throw new ZExceptionBase(ZExceptionBase::IndexOutOfBoundsException);
    // Clips to the end of the array: length 5 at offset 8 of a 10-byte array reads 2.
    return read(array->data + offset, std::min(length, array->length - offset));
}

int ZSocketInputStream::read(lang::ZbyteArrayPtr array)
{
    // A null array gets length 0 here so that the overload above can throw its
    // NullPointerException.
    return read(array, 0, array.isNull() ? 0 : array->length);
}

int ZSocketInputStream::read()
{
    if (available() == 0)
        return -1;
    // Unsigned, so a received 0xFF is answered as 255 and not mistaken for -1.
    unsigned char b = 0;
    return read(&b, 1) == 1 ? b : -1;
}

jlong ZSocketInputStream::skip(jlong)
{
    return 0;
}

void ZSocketInputStream::close()
{
    connection.release();
}

} // namespace io
} // namespace microedition
} // namespace zdr
