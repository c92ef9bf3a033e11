#ifndef ZBYTEARRAYOUTPUTSTREAM_H
#define ZBYTEARRAYOUTPUTSTREAM_H

#include "ZOutputStream.h"

namespace zdr {
namespace io {

// Collects written bytes in a growing array (64 bytes at first; a full
// array is replaced by one at least 64 bytes and at least twice as long).
class ZByteArrayOutputStream : public ZOutputStream {
public:
    ZByteArrayOutputStream();

    using ZOutputStream::write;
    void write(lang::ZbyteArrayPtr array, int offset, int n) override;
    void write(int b) override;
    // releases the store; writing afterwards throws IOException
    void close() override;
    // forgets what was written; the store stays
    virtual void reset();

    // a copy of the `count` bytes written
    lang::ZbyteArrayPtr toByteArray();
    int size() const { return count; }
    // one data-stream string read from the start of the store
    lang::ZStringPtr toString() override;

    lang::ZbyteArrayPtr buf;
    int count;

private:
    void grow(int length);
};

using ZByteArrayOutputStreamPtr = lang::ZPtr<ZByteArrayOutputStream>;

} // namespace io
} // namespace zdr

#endif
