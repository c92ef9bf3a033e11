#ifndef ZDATAOUTPUTSTREAM_H
#define ZDATAOUTPUTSTREAM_H

#include "ZOutputStream.h"

namespace zdr {
namespace io {

// Writes big-endian numbers and modified UTF-8 strings to another stream,
// byte for byte as Java's DataOutputStream.
class ZDataOutputStream : public ZOutputStream {
public:
    explicit ZDataOutputStream(ZOutputStreamPtr out);

    using ZOutputStream::write;
    // forwarded to `out` (a null `out` throws NullPointerException)
    void write(lang::ZbyteArrayPtr array, int offset, int n) override;
    void write(int b) override;
    void flush() override;
    void close() override;

    void writeByte(int v);
    void writeBoolean(bool v);
    void writeShort(int v);
    void writeChar(int v);
    void writeInt(jint v);
    void writeLong(jlong v);

    // A 2-byte length, then the string's units in modified UTF-8; a form
    // longer than 65535 bytes throws UTFDataFormatException before any
    // byte is written; a null string throws NullPointerException.
    void writeUTF(lang::ZStringPtr text);

    // The number of bytes of the modified UTF-8 form of n units.
    static long encodedLength(const jchar* units, int n);

    ZOutputStreamPtr out;
};

using ZDataOutputStreamPtr = lang::ZPtr<ZDataOutputStream>;

} // namespace io
} // namespace zdr

#endif
