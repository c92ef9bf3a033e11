/*
 * Serves the bytes of an array through one cursor: reads and skips move pos up to count, and close
 * drops the array and zeroes both, so later reads stop at the end test before touching buf.
 */
#include "ZByteArrayInputStream.h"

#include <cstring>

using namespace zdr::lang;

namespace zdr {
namespace io {

ZByteArrayInputStream::ZByteArrayInputStream(ZbyteArrayPtr buf) : buf(buf), count(0), pos(0)
{
    count = this->buf->length > 0 ? this->buf->length : 0;
}

int ZByteArrayInputStream::available()
{
    return count - pos;
}

int ZByteArrayInputStream::read(ZbyteArrayPtr array, int offset, int n)
{
    checkRange(array, offset, n);
    if (n == 0)
        return 0;
    // With count 5 and pos 3, asking for 4 bytes gives 2.
    int m = count - pos < n ? count - pos : n;
    if (m <= 0)
        return -1;
    std::memcpy(array->bytes() + offset, buf->bytes() + pos, static_cast<size_t>(m));
    pos += m;
    return m;
}

int ZByteArrayInputStream::read()
{
    if (pos >= count)
        return -1;
    return buf->bytes()[pos++];
}

void ZByteArrayInputStream::close()
{
    buf = nullptr;
    count = 0;
    pos = 0;
}

void ZByteArrayInputStream::reset()
{
    pos = 0;
}

jlong ZByteArrayInputStream::skip(jlong n)
{
    if (n <= 0)
        return 0;
    jlong left = count - pos;
    // The step never exceeds what is left, so the cast to int below loses nothing.
    jlong step = n < left ? n : left;
    pos += static_cast<int>(step);
    return step;
}

} // namespace io
} // namespace zdr
