/*
 * Breaks numbers and strings into single bytes, highest byte first, and passes them straight to
 * the wrapped stream, in the layout that ZDataInputStream reads back. Nothing is buffered here, so
 * an exception from the destination can leave a value partly written. Closing this stream also
 * closes the wrapped one, unlike ZDataInputStream.
 */
#include "ZDataOutputStream.h"

using namespace zdr::lang;

namespace zdr {
namespace io {

ZDataOutputStream::ZDataOutputStream(ZOutputStreamPtr out) : out(out)
{
}

void ZDataOutputStream::write(ZbyteArrayPtr array, int offset, int n)
{
    out->write(array, offset, n);
}

void ZDataOutputStream::write(int b)
{
    out->write(b);
}

void ZDataOutputStream::flush()
{
    out->flush();
}

void ZDataOutputStream::close()
{
    out->close();
}

void ZDataOutputStream::writeByte(int v)
{
    out->write(v & 0xFF);
}

void ZDataOutputStream::writeBoolean(bool v)
{
    out->write(v ? 1 : 0);
}

void ZDataOutputStream::writeShort(int v)
{
    // Only the low 16 bits count: -2 writes FF FE, and 0x12345 writes 23 45.
    out->write((v >> 8) & 0xFF);
    out->write(v & 0xFF);
}

void ZDataOutputStream::writeChar(int v)
{
    writeShort(v);
}

void ZDataOutputStream::writeInt(jint v)
{
    // Shifting an unsigned copy brings in zeros for negative values; 258 writes 00 00 01 02.
    uint32_t u = static_cast<uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8)
        out->write(static_cast<int>((u >> shift) & 0xFF));
}

void ZDataOutputStream::writeLong(jlong v)
{
    uint64_t u = static_cast<uint64_t>(v);
    for (int shift = 56; shift >= 0; shift -= 8)
        out->write(static_cast<int>((u >> shift) & 0xFF));
}

long ZDataOutputStream::encodedLength(const jchar* units, int n)
{
    long length = 0;
    for (int i = 0; i < n; ++i) {
        jchar c = units[i];
        // These ranges must match the branches of writeUTF, or the length prefix would disagree
        // with the bytes after it. Unit 0 falls through to two bytes, so the units 0x41, 0 and
        // 0x20AC need 1 + 2 + 3 = 6.
        if (c >= 0x0001 && c <= 0x007F)
            length += 1;
        else if (c <= 0x07FF)
            length += 2;
        else
            length += 3;
    }
    return length;
}

void ZDataOutputStream::writeUTF(ZStringPtr text)
{
    const jchar* units = text->units();
    int n = text->length();
    long length = encodedLength(units, n);
    if (length > 65535)
        throw new ZExceptionBase(ZExceptionBase::UTFDataFormatException);
    out->write(static_cast<int>((length >> 8) & 0xFF));
    out->write(static_cast<int>(length & 0xFF));
    for (int i = 0; i < n; ++i) {
        jchar c = units[i];
        if (c >= 0x0001 && c <= 0x007F) {
            out->write(c);
        } else if (c <= 0x07FF) {
            // 0xE9 becomes C3 A9 and unit 0 becomes C0 80, so the encoded text never contains a
            // zero byte.
            out->write(0xC0 | ((c >> 6) & 0x1F));
            out->write(0x80 | (c & 0x3F));
        } else {
            out->write(0xE0 | (c >> 12));
            out->write(0x80 | ((c >> 6) & 0x3F));
            out->write(0x80 | (c & 0x3F));
        }
    }
}

} // namespace io
} // namespace zdr
