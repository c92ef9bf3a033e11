#ifndef ZBYTEARRAYINPUTSTREAM_H
#define ZBYTEARRAYINPUTSTREAM_H

#include "ZInputStream.h"

namespace zdr {
namespace io {

// Reads the bytes of an array (its length at construction).
class ZByteArrayInputStream : public ZInputStream {
public:
    // a null array throws NullPointerException
    explicit ZByteArrayInputStream(lang::ZbyteArrayPtr buf);

    using ZInputStream::read;
    int available() override;
    int read(lang::ZbyteArrayPtr array, int offset, int n) override;
    int read() override;
    // releases the array; reads then answer -1
    void close() override;
    void reset() override;
    // n <= 0 skips nothing
    jlong skip(jlong n) override;

    lang::ZbyteArrayPtr buf;
    int count;
    int pos;
};

using ZByteArrayInputStreamPtr = lang::ZPtr<ZByteArrayInputStream>;

} // namespace io
} // namespace zdr

#endif
