#ifndef ZHTTPINPUTSTREAM_H
#define ZHTTPINPUTSTREAM_H

#include "ZCyclicBuf.h"
#include "ZHttpConnection.h"
#include "ZInputStream.h"
#include "ZSocketInputStream.h"

#include <string>

namespace zdr {
namespace microedition {
namespace io {

// The body of an HTTP response: first the bytes that came with the header
// block, then what the socket delivers. A chunked body is decoded.
class ZHttpInputStream : public zdr::io::ZInputStream {
public:
    static constexpr int MAX_SIZE_LINE = 1024;
    static constexpr int MAX_TRAILERS = 65536;

    explicit ZHttpInputStream(ZHttpConnectionPtr connection);

    int available() override;
    // -1 when nothing is there yet or the body has ended.
    int read() override;
    int read(void* buffer, int length) override;
    int read(lang::ZbyteArrayPtr array, int offset, int length) override;
    int read(lang::ZbyteArrayPtr array) override;
    jlong skip(jlong n) override;
    // Lets go of the ring and the socket stream; the socket stays open.
    void close() override;

    bool isChunked() const { return chunked; }

private:
    enum Phase { SIZE_LINE, DATA, DATA_END, DATA_END_LF, TRAILERS, DONE, BROKEN };

    int rawAvailable();
    int rawRead(unsigned char* to, int n);
    int readChunked(unsigned char* to, int n);
    void decodeLineByte(unsigned char b);
    void takeSizeLine();
    [[noreturn]] void broken();

    ZHttpConnectionPtr connection;
    ZSocketInputStreamPtr socketInput;
    util::ZCyclicBufPtr ring;
    bool chunked;
    Phase phase;
    int chunkLeft;
    std::string line;
    int trailerBytes;
};

using ZHttpInputStreamPtr = lang::ZPtr<ZHttpInputStream>;

} // namespace io
} // namespace microedition
} // namespace zdr

#endif
