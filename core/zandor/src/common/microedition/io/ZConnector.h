#ifndef ZCONNECTOR_H
#define ZCONNECTOR_H

#include "ZConnection.h"

namespace zdr {
namespace microedition {
namespace io {

// The connection factory: makes a connection from an address by its scheme.
class ZConnector {
public:
    static constexpr int READ = 1;
    static constexpr int WRITE = 2;
    static constexpr int READ_WRITE = 3;

    // "sms://", "socket://" or "http://" (case-sensitive); null for any other address.
    static ZConnectionPtr open(lang::ZStringPtr url, int mode = READ_WRITE, bool timeouts = false);
};

} // namespace io
} // namespace microedition
} // namespace zdr

#endif
