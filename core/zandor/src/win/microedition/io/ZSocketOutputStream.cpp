/*
 * Passes written bytes to a socket connection's send queue and returns without waiting for them to
 * be sent. The array and single-byte overloads end in the raw buffer write, which requires state
 * 2.
 */
#include "ZSocketOutputStream.h"

#include <algorithm>

namespace zdr {
namespace microedition {
namespace io {

using lang::ZExceptionBase;

ZSocketOutputStream::ZSocketOutputStream(ZSocketConnectionPtr connection) : connection(connection) {}

void ZSocketOutputStream::write(const void* buffer, int length)
{
    if (connection.isNull() || connection->getState() != 2)
        throw new ZExceptionBase(ZExceptionBase::IOException);
    // Tested after the connection but before the buffer: an empty write still throws when not
    // connected, yet accepts a null buffer.
    if (length <= 0)
        return;
    if (buffer == nullptr)
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    // Part of the buffer may already be queued when this throws, so repeating the whole write
    // could send those bytes twice.
    if (connection->enqueue(buffer, length) < length)   // nothing, or not all, was queued
        throw new ZExceptionBase(ZExceptionBase::IOException);
}

void ZSocketOutputStream::write(lang::ZbyteArrayPtr array, int offset, int length)
{
    if (array.isNull())
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    if (offset < 0 || offset > array->length || length < 0)
        throw new ZExceptionBase(ZExceptionBase::IndexOutOfBoundsException);
    write(array->data + offset, std::min(length, array->length - offset));
}

void ZSocketOutputStream::write(lang::ZbyteArrayPtr array)
{
    write(array, 0, array.isNull() ? 0 : array->length);
}

void ZSocketOutputStream::write(int b)
{
    // Only the low 8 bits are sent: 0x141 goes out as 0x41 and -1 as 0xFF.
    unsigned char byte = static_cast<unsigned char>(b);
    write(&byte, 1);
}

// Nothing to push here: each enqueue has already woken the worker.
void ZSocketOutputStream::flush() {}

void ZSocketOutputStream::close() {}

} // namespace io
} // namespace microedition
} // namespace zdr
