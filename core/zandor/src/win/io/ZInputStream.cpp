/*
 * Builds the bulk operations of a byte source on the single-byte read that a subclass supplies.
 * Array reads narrow down to the raw-memory read, which loops over that byte read, so overriding
 * one step also changes the forms that lead to it.
 */
#include "ZInputStream.h"

using namespace zdr::lang;

namespace zdr {
namespace io {

int ZInputStream::available()
{
    return 0;
}

int ZInputStream::read(void* memory, int n)
{
    checkMemory(memory, n);
    unsigned char* bytes = static_cast<unsigned char*>(memory);
    int done = 0;
    while (done < n) {
        int b = read();
        if (b < 0)
            break;
        bytes[done++] = static_cast<unsigned char>(b);
    }
    // A short count means the data ended early; -1 is kept for a request of at least one byte that
    // got nothing.
    return (done == 0 && n > 0) ? -1 : done;
}

int ZInputStream::read(ZbyteArrayPtr array, int offset, int n)
{
    checkRange(array, offset, n);
    if (n == 0)
        return 0;
    return read(static_cast<void*>(array->bytes() + offset), n);
}

int ZInputStream::read(ZbyteArrayPtr array)
{
    int length = array->length;
    return read(array, 0, length);
}

void ZInputStream::close()
{
}

void ZInputStream::reset()
{
}

jlong ZInputStream::skip(jlong n)
{
    jlong done = 0;
    // The count is tested before read(), so no byte beyond n is consumed; a negative n skips
    // nothing.
    while (done < n && read() >= 0)
        ++done;
    return done;
}

void ZInputStream::checkMemory(const void* memory, int n)
{
    if (memory == nullptr)
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    if (n < 0)
        throw new ZExceptionBase(ZExceptionBase::IndexOutOfBoundsException);
}

void ZInputStream::checkRange(const ZbyteArrayPtr& array, int offset, int n)
{
    if (array.isNull())
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    if (!array->isRange(offset, n))
        throw new ZExceptionBase(ZExceptionBase::IndexOutOfBoundsException);
}

} // namespace io
} // namespace zdr
