#ifndef ZPRINTSTREAM_H
#define ZPRINTSTREAM_H

#include "ZOutputStream.h"

namespace zdr {
namespace io {

// Forwards to another output stream, or discards everything when made over
// null. The host's standard output and error are print streams.
class ZPrintStream : public ZOutputStream {
public:
    explicit ZPrintStream(ZOutputStreamPtr out);

    using ZOutputStream::write;
    void write(lang::ZbyteArrayPtr array, int offset, int n) override;
    void write(lang::ZbyteArrayPtr array) override;
    void write(int b) override;
    void flush() override;
    void close() override;
    lang::ZObject* finalize() override;

    // the text as UTF-8 bytes (a null text prints "null")
    void print(lang::ZStringPtr text);
    // the text and a line end
    void println(lang::ZStringPtr text);

    ZOutputStreamPtr out;
};

using ZPrintStreamPtr = lang::ZPtr<ZPrintStream>;

} // namespace io
} // namespace zdr

#endif
