#ifndef ZCONNECTION_H
#define ZCONNECTION_H

#include "ZObject.h"

namespace zdr {
namespace microedition {
namespace io {

// A connection made by ZConnector.
class ZConnection : public lang::ZObject {
public:
    // 0 closed (or failed), 1 connecting, 2 open
    virtual int getState() = 0;
    virtual void close() = 0;
};

using ZConnectionPtr = lang::ZPtr<ZConnection>;

} // namespace io
} // namespace microedition
} // namespace zdr

#endif
