/*
 * Reduces array writes to the single-byte write of a subclass. The whole-array form goes through
 * the ranged one, so a subclass that overrides the latter serves both.
 */
#include "ZOutputStream.h"

using namespace zdr::lang;

namespace zdr {
namespace io {

void ZOutputStream::write(ZbyteArrayPtr array, int offset, int n)
{
    checkRange(array, offset, n);
    const unsigned char* bytes = array->bytes();
    // If a write throws, the bytes before it have already been delivered.
    for (int i = 0; i < n; ++i)
        write(static_cast<int>(bytes[offset + i]));
}

void ZOutputStream::write(ZbyteArrayPtr array)
{
    int length = array->length;
    write(array, 0, length);
}

void ZOutputStream::flush()
{
}

void ZOutputStream::close()
{
}

void ZOutputStream::checkRange(const ZbyteArrayPtr& array, int offset, int n)
{
    if (array.isNull())
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    if (!array->isRange(offset, n))
        throw new ZExceptionBase(ZExceptionBase::IndexOutOfBoundsException);
}

} // namespace io
} // namespace zdr
