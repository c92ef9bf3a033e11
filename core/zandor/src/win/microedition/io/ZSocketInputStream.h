#ifndef ZSOCKETINPUTSTREAM_H
#define ZSOCKETINPUTSTREAM_H

#include "ZInputStream.h"
#include "ZSocketConnection.h"

namespace zdr {
namespace microedition {
namespace io {

// Reads what a socket connection has received, never waiting: each call
// polls the socket and takes what is there.
class ZSocketInputStream : public zdr::io::ZInputStream {
public:
    explicit ZSocketInputStream(ZSocketConnectionPtr connection);

    // Receives what has arrived; answers the buffered count.
    int available() override;
    // Copies up to length bytes; 0 when nothing has come yet, -1 once the
    // connection is closed and nothing is left.
    int read(void* buffer, int length) override;
    int read(lang::ZbyteArrayPtr array, int offset, int length) override;
    int read(lang::ZbyteArrayPtr array) override;
    // One byte as 0..255; -1 when nothing is available.
    int read() override;
    jlong skip(jlong n) override;
    // Lets go of the connection; the socket stays open.
    void close() override;

private:
    ZSocketConnectionPtr connection;
};

using ZSocketInputStreamPtr = lang::ZPtr<ZSocketInputStream>;

} // namespace io
} // namespace microedition
} // namespace zdr

#endif
