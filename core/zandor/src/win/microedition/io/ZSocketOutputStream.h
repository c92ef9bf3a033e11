#ifndef ZSOCKETOUTPUTSTREAM_H
#define ZSOCKETOUTPUTSTREAM_H

#include "ZOutputStream.h"
#include "ZSocketConnection.h"

namespace zdr {
namespace microedition {
namespace io {

// Queues bytes for a socket connection's worker, which sends them.
class ZSocketOutputStream : public zdr::io::ZOutputStream {
public:
    explicit ZSocketOutputStream(ZSocketConnectionPtr connection);

    // IOException when the connection is not connected or cannot queue every byte.
    void write(const void* buffer, int length);
    void write(lang::ZbyteArrayPtr array, int offset, int length) override;
    void write(lang::ZbyteArrayPtr array) override;
    void write(int b) override;
    void flush() override;
    void close() override;

private:
    ZSocketConnectionPtr connection;
};

using ZSocketOutputStreamPtr = lang::ZPtr<ZSocketOutputStream>;

} // namespace io
} // namespace microedition
} // namespace zdr

#endif
