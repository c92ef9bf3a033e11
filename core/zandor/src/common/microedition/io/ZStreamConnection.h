#ifndef ZSTREAMCONNECTION_H
#define ZSTREAMCONNECTION_H

#include "ZConnection.h"
#include "ZDataInputStream.h"
#include "ZDataOutputStream.h"
#include "ZInputStream.h"
#include "ZOutputStream.h"

namespace zdr {
namespace microedition {
namespace io {

// A connection that offers an input and an output stream.
class ZStreamConnection : public ZConnection {
public:
    virtual zdr::io::ZDataInputStreamPtr openDataInputStream() = 0;
    virtual zdr::io::ZInputStreamPtr openInputStream() = 0;
    virtual zdr::io::ZDataOutputStreamPtr openDataOutputStream() = 0;
    virtual zdr::io::ZOutputStreamPtr openOutputStream() = 0;
};

using ZStreamConnectionPtr = lang::ZPtr<ZStreamConnection>;

} // namespace io
} // namespace microedition
} // namespace zdr

#endif
