#ifndef ZDATAINPUTSTREAM_H
#define ZDATAINPUTSTREAM_H

#include "ZInputStream.h"

namespace zdr {
namespace io {

class ZDataInputStream;
using ZDataInputStreamPtr = lang::ZPtr<ZDataInputStream>;

// Reads big-endian numbers and modified UTF-8 strings from another stream,
// byte for byte as Java's DataInputStream. The typed reads throw
// EOFException when the data ends inside a value.
class ZDataInputStream : public ZInputStream {
public:
    explicit ZDataInputStream(ZInputStreamPtr in);

    using ZInputStream::read;
    // forwarded to `in` (a null `in` throws NullPointerException)
    int available() override;
    int read(lang::ZbyteArrayPtr array, int offset, int n) override;
    int read(lang::ZbyteArrayPtr array) override;
    int read() override;
    jlong skip(jlong n) override;
    // nothing: the wrapped stream is closed by its owner
    void close() override;
    void reset() override;

    jbyte readByte();
    int readUnsignedByte();
    bool readBoolean();
    jshort readShort();
    int readUnsignedShort();
    jchar readChar();
    jint readInt();
    jlong readLong();

    // Fills the whole array (an empty array reads nothing); the end of the
    // data throws EOFException, and so does a source that answers 0 bytes.
    void readFully(lang::ZbyteArrayPtr array);
    void readFully(lang::ZbyteArrayPtr array, int offset, int n);

    // A 2-byte length L, then L bytes of modified UTF-8; malformed bytes
    // throw UTFDataFormatException.
    lang::ZStringPtr readUTF();
    static lang::ZStringPtr readUTF(ZDataInputStreamPtr in);

    // Decodes n bytes of modified UTF-8 (UTFDataFormatException when malformed).
    static lang::ZStringPtr decodeUTF(const unsigned char* bytes, int n);

    ZInputStreamPtr in;

private:
    int readByteOrThrow();
};

} // namespace io
} // namespace zdr

#endif
