#ifndef ZCONTENTCONNECTION_H
#define ZCONTENTCONNECTION_H

#include "ZStreamConnection.h"

namespace zdr {
namespace microedition {
namespace io {

// A stream connection whose content has an encoding, a length and a type.
class ZContentConnection : public ZStreamConnection {
public:
    virtual lang::ZStringPtr getEncoding() = 0;
    virtual int getLength() = 0;
    virtual lang::ZStringPtr getType() = 0;
};

using ZContentConnectionPtr = lang::ZPtr<ZContentConnection>;

} // namespace io
} // namespace microedition
} // namespace zdr

#endif
