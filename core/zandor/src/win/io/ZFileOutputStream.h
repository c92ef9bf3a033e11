#ifndef ZFILEOUTPUTSTREAM_H
#define ZFILEOUTPUTSTREAM_H

#include "ZOutputStream.h"

namespace zdr {
namespace io {

class ZFileOutputStream;
using ZFileOutputStreamPtr = lang::ZPtr<ZFileOutputStream>;

// Writes a file beside the program; bad arguments and failed platform calls
// throw IOException.
class ZFileOutputStream : public ZOutputStream {
public:
    // Creates or truncates name (relative to the application folder, the
    // same name rules as ZFileInputStream::open).
    static ZFileOutputStreamPtr open(lang::ZStringPtr name);

    ~ZFileOutputStream() override;

    using ZOutputStream::write;
    void write(lang::ZbyteArrayPtr array, int offset, int n) override;
    void write(int b) override;
    void flush() override;
    void close() override;
    lang::ZObject* finalize() override;

    int handle;

private:
    explicit ZFileOutputStream(int handle);
};

} // namespace io
} // namespace zdr

#endif
