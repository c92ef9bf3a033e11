#ifndef ZMESSAGELISTENER_H
#define ZMESSAGELISTENER_H

#include "ZInterface.h"

namespace zdr {
namespace wireless {
namespace messaging {

class ZMessageConnection;

// Told of each new message that arrived for a message connection.
class ZMessageListener : public lang::ZInterface {
public:
    virtual void notifyIncomingMessage(lang::ZPtr<ZMessageConnection> connection) = 0;
};

// Holds a listener and one count of the object that implements it.
class ZMessageListenerPtr : public lang::ZInterfacePtr {
public:
    ZMessageListenerPtr() {}
    ZMessageListenerPtr(std::nullptr_t) {}
    ZMessageListenerPtr(ZMessageListener* listener) : lang::ZInterfacePtr(listener) {}
    ZMessageListener* get() const { return static_cast<ZMessageListener*>(iface); }
    ZMessageListener* operator->() const
    {
        if (iface == nullptr)
            lang::throwNullPointerException("ZMessageListener", "ZMessageListener.h", __LINE__);
        return static_cast<ZMessageListener*>(iface);
    }
};

} // namespace messaging
} // namespace wireless
} // namespace zdr

#endif
