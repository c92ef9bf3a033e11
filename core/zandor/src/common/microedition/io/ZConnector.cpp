/*
 * Chooses the connection class by testing the start of the address against each scheme in turn and
 * passes url, mode and timeouts on unchanged; a null address or another scheme gives a null
 * pointer, so callers must test the result.
 */
#include "ZConnector.h"

#include "ZHttpConnection.h"
#include "ZMessageConnection.h"
#include "ZSocketConnection.h"

namespace zdr {
namespace microedition {
namespace io {

using lang::ZStringPtr;

ZConnectionPtr ZConnector::open(ZStringPtr url, int mode, bool timeouts)
{
    if (url.isNull())
        return ZConnectionPtr();
    if (url->startsWith(ZStringPtr(L"sms://")))
        return wireless::messaging::ZMessageConnection::open(url, mode, timeouts);
    if (url->startsWith(ZStringPtr(L"socket://")))
        return ZSocketConnection::open(url, mode, timeouts);
    if (url->startsWith(ZStringPtr(L"http://")))
        return ZHttpConnection::open(url, mode, timeouts);
    return ZConnectionPtr();
}

} // namespace io
} // namespace microedition
} // namespace zdr
