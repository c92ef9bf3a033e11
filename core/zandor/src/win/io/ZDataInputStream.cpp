/*
 * Turns the bytes of a wrapped source into numbers and strings. It keeps no buffer or position of
 * its own, so typed reads and forwarded reads can be mixed, and each continues where the last one
 * stopped. Numbers are built from single bytes that pass one shared end-of-data check, while a
 * string's whole body is fetched in bulk before it is decoded. A read that fails part-way has
 * already consumed the bytes before the failure.
 */
#include "ZDataInputStream.h"

#include <vector>

using namespace zdr::lang;

namespace zdr {
namespace io {

namespace {

[[noreturn]] void throwCode(int code)
{
    throw new ZExceptionBase(code);
}

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

} // namespace

ZDataInputStream::ZDataInputStream(ZInputStreamPtr in) : in(in)
{
}

int ZDataInputStream::available()
{
    return in->available();
}

int ZDataInputStream::read(ZbyteArrayPtr array, int offset, int n)
{
    return in->read(array, offset, n);
}

int ZDataInputStream::read(ZbyteArrayPtr array)
{
    return in->read(array);
}

int ZDataInputStream::read()
{
    return in->read();
}

jlong ZDataInputStream::skip(jlong n)
{
    return in->skip(n);
}

void ZDataInputStream::close()
{
}

void ZDataInputStream::reset()
{
}

int ZDataInputStream::readByteOrThrow()
{
    // The source's negative end mark becomes an exception here, so callers can combine results
    // without testing for -1.
    int b = in->read();
    if (b < 0)
        throwCode(ZExceptionBase::EOFException);
    return b & 0xFF;
}

jbyte ZDataInputStream::readByte()
{
    return static_cast<jbyte>(readByteOrThrow());
}

int ZDataInputStream::readUnsignedByte()
{
    return readByteOrThrow();
}

bool ZDataInputStream::readBoolean()
{
    return readByteOrThrow() != 0;
}

jshort ZDataInputStream::readShort()
{
    return static_cast<jshort>(readUnsignedShort());
}

int ZDataInputStream::readUnsignedShort()
{
    // Separate statements fix the order, since the operands of | may be evaluated either way
    // round. FF FE gives 65534 here and -2 through readShort.
    int high = readByteOrThrow();
    int low = readByteOrThrow();
    return (high << 8) | low;
}

jchar ZDataInputStream::readChar()
{
    return static_cast<jchar>(readUnsignedShort());
}

jint ZDataInputStream::readInt()
{
    // Unsigned accumulation keeps the shifts clear of the sign bit; 00 00 01 02 gives 258.
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<uint32_t>(readByteOrThrow());
    return static_cast<jint>(value);
}

jlong ZDataInputStream::readLong()
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | static_cast<uint64_t>(readByteOrThrow());
    return static_cast<jlong>(value);
}

void ZDataInputStream::readFully(ZbyteArrayPtr array)
{
    int length = array->length;
    readFully(array, 0, length);
}

void ZDataInputStream::readFully(ZbyteArrayPtr array, int offset, int n)
{
    checkRange(array, offset, n);
    int done = 0;
    // A source may deliver less than asked, so the rest is requested again. With n 0 the source is
    // not called at all, which matters because ZFileInputStream rejects empty requests.
    while (done < n) {
        int got = in->read(array, offset + done, n - done);
        if (got <= 0)
            throwCode(ZExceptionBase::EOFException);
        done += got;
    }
}

ZStringPtr ZDataInputStream::readUTF()
{
    int length = readChar();
    ZbyteArrayPtr bytes = new ZbyteArray(length);
    readFully(bytes);
    return decodeUTF(bytes->bytes(), length);
}

ZStringPtr ZDataInputStream::readUTF(ZDataInputStreamPtr in)
{
    return in->readUTF();
}

ZStringPtr ZDataInputStream::decodeUTF(const unsigned char* bytes, int n)
{
    std::vector<jchar> units;
    units.reserve(static_cast<size_t>(n) + 1);
    int i = 0;
    while (i < n) {
        unsigned char b = bytes[i];
        if (b <= 0x7F) {
            units.push_back(b);
            i += 1;
        } else if (b >= 0xC0 && b <= 0xDF) {
            // The length test must come first, so that a sequence cut off at n is rejected before
            // a byte beyond it is read. C3 A9 gives (3 << 6) | 0x29 = 0xE9, and C0 80 gives unit
            // 0.
            if (i + 2 > n || !isContinuation(bytes[i + 1]))
                throwCode(ZExceptionBase::UTFDataFormatException);
            units.push_back(static_cast<jchar>(((b & 0x1F) << 6) | (bytes[i + 1] & 0x3F)));
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            if (i + 3 > n || !isContinuation(bytes[i + 1]) || !isContinuation(bytes[i + 2]))
                throwCode(ZExceptionBase::UTFDataFormatException);
            // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC. A surrogate pair arrives as two such
            // sequences, one per unit.
            units.push_back(static_cast<jchar>(((b & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) |
                                               (bytes[i + 2] & 0x3F)));
            i += 3;
        } else {
            throwCode(ZExceptionBase::UTFDataFormatException);  // 0x80-0xBF, 0xF0-0xFF
        }
    }
    return new ZString(units.data(), static_cast<int>(units.size()));
}

} // namespace io
} // namespace zdr
