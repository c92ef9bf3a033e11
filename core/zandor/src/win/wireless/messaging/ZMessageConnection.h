#ifndef ZMESSAGECONNECTION_H
#define ZMESSAGECONNECTION_H

#include "ZConnection.h"
#include "ZMessageListener.h"

namespace zdr {
namespace wireless {
namespace messaging {

class ZMessageConnection;
using ZMessageConnectionPtr = lang::ZPtr<ZMessageConnection>;

// An "sms://" connection: a registered listener is told, once per host tick,
// of each new message that arrived in the inbox. Messages are only counted,
// never sent or read.
class ZMessageConnection : public microedition::io::ZConnection {
public:
    // The SMS set-up with the inbox folder of the application folder; no
    // inbox folder leaves arrival detection off, silently.
    static void startup();
    static void startup(lang::ZStringPtr applicationFolder);
    static void shutdown();
    // One message to each registered connection that has one waiting.
    static void dispatchAll();
    static void dispatch(ZMessageConnectionPtr connection);
    static ZMessageConnectionPtr open(lang::ZStringPtr url, int mode, bool timeouts);

    // The arrival source reports a new message in a folder (on its own thread).
    static void onNotify(int folderId);
    static bool isStoreOpen();
    static int getPendingCount();
    static int getRegisteredCount();

    ~ZMessageConnection() override;

    int getState() override { return 0; }
    void close() override;
    void setMessageListener(ZMessageListenerPtr listener);
    lang::ZStringPtr getAddress() const { return address; }

private:
    ZMessageConnection() {}

    ZMessageListenerPtr listener;
    lang::ZStringPtr address;
};

} // namespace messaging
} // namespace wireless
} // namespace zdr

#endif
