#include "ZByteArrayOutputStream.h"

#include <cstdint>
#include <cstring>

#include "ZByteArrayInputStream.h"
#include "ZDataInputStream.h"

using namespace zdr::lang;

namespace zdr {
namespace io {

namespace {

const int kGrowth = 64;
const int kLargest = 0x7FFFFFFF;

// The new length of a store of `length` bytes that must grow to at least
// `wanted` bytes: at least twice as long, so that a stream written byte by
// byte is copied only a logarithmic number of times.
int grownLength(int length, int64_t wanted)
{
    if (wanted > kLargest)
        throw new ZExceptionBase(ZExceptionBase::IOException);
    int64_t doubled = 2 * static_cast<int64_t>(length);
    return static_cast<int>(doubled > wanted ? (doubled > kLargest ? kLargest : doubled) : wanted);
}

} // namespace

ZByteArrayOutputStream::ZByteArrayOutputStream() : buf(new ZbyteArray(kGrowth)), count(0)
{
}

void ZByteArrayOutputStream::grow(int length)
{
    ZbyteArrayPtr bigger = new ZbyteArray(length);
    if (count > 0)
        std::memcpy(bigger->bytes(), buf->bytes(), static_cast<size_t>(count));
    buf = bigger;
}

void ZByteArrayOutputStream::write(int b)
{
    if (buf.isNull())
        throw new ZExceptionBase(ZExceptionBase::IOException);
    if (count >= buf->length)
        grow(grownLength(buf->length, static_cast<int64_t>(buf->length) + kGrowth));
    buf->bytes()[count++] = static_cast<unsigned char>(b);
}

void ZByteArrayOutputStream::write(ZbyteArrayPtr array, int offset, int n)
{
    checkRange(array, offset, n);
    if (buf.isNull())
        throw new ZExceptionBase(ZExceptionBase::IOException);
    if (buf->length - count < n) {
        grow(grownLength(buf->length, static_cast<int64_t>(count) + n + kGrowth));
    }
    if (n > 0)
        std::memcpy(buf->bytes() + count, array->bytes() + offset, static_cast<size_t>(n));
    count += n;
}

void ZByteArrayOutputStream::close()
{
    buf = nullptr;
    count = 0;
}

void ZByteArrayOutputStream::reset()
{
    count = 0;
}

ZbyteArrayPtr ZByteArrayOutputStream::toByteArray()
{
    ZbyteArrayPtr copy = new ZbyteArray(count);
    if (count > 0)
        std::memcpy(copy->bytes(), buf->bytes(), static_cast<size_t>(count));
    return copy;
}

ZStringPtr ZByteArrayOutputStream::toString()
{
    ZDataInputStreamPtr in = new ZDataInputStream(new ZByteArrayInputStream(buf));
    return in->readUTF();
}

} // namespace io
} // namespace zdr
