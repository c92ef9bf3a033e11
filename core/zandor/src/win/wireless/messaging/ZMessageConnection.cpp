/*
 * Counts messages arriving in the inbox and hands them, one at a time, to connections that have a
 * listener. The watcher calls onNotify, which raises a shared count; dispatchAll later takes from
 * that count and calls the listeners on its caller's thread. The count belongs to no single
 * connection. All of this state exists only between startup and shutdown, and the public functions
 * accept calls outside that span.
 */
#include "ZMessageConnection.h"

#include "PlatformNet.h"
#include "PlatformSms.h"
#include "ZVector.h"

#include <atomic>
#include <vector>

namespace zdr {
namespace wireless {
namespace messaging {

using lang::ZStringPtr;

namespace {

// The process-wide SMS state between startup and shutdown. The arrival
// source's thread touches only the pending count (under "zsmsaccess") and
// reads the listening flag.
struct SmsState {
    util::ZVectorPtr registered = new util::ZVector();   // the main thread's alone
    std::atomic<bool> listening{false};
    platform::net::NamedMutex countMutex{"zsmsaccess"};
    int pending = 0;                                      // guarded by countMutex
    platform::sms::InboxWatcher inbox;
};

// Null while not started. pendingCount and resetPending do not test it, so their callers must.
SmsState* sms = nullptr;

int pendingCount()
{
    std::lock_guard<platform::net::NamedMutex> guard(sms->countMutex);
    return sms->pending;
}

void resetPending()
{
    std::lock_guard<platform::net::NamedMutex> guard(sms->countMutex);
    sms->pending = 0;
}

} // namespace

void ZMessageConnection::startup()
{
    startup(lang::ZString::fromUtf8(platform::sms::applicationFolder()));
}

void ZMessageConnection::startup(ZStringPtr applicationFolder)
{
    // A repeated startup begins afresh, with no registered connections and a count of 0.
    shutdown();
    // Set before the inbox is opened, because the callback reads it.
    sms = new SmsState();
    std::string folder = applicationFolder.isNull() ? std::string(".") : applicationFolder->toUtf8();
    sms->inbox.open(platform::sms::inboxFolderIn(folder), [](int folderId) { onNotify(folderId); });
}

void ZMessageConnection::shutdown()
{
    if (sms == nullptr)
        return;
    sms->inbox.close();   // no arrival is reported after this
    sms->registered.release();
    delete sms;
    sms = nullptr;
}

void ZMessageConnection::onNotify(int folderId)
{
    // A message that arrives while nobody listens is not counted, so a listener set later is not
    // told of it.
    if (sms == nullptr || !sms->listening.load() || folderId != sms->inbox.inboxId())
        return;
    std::lock_guard<platform::net::NamedMutex> guard(sms->countMutex);
    ++sms->pending;
}

bool ZMessageConnection::isStoreOpen()
{
    return sms != nullptr && sms->inbox.isOpen();
}

int ZMessageConnection::getPendingCount()
{
    return sms == nullptr ? 0 : pendingCount();
}

int ZMessageConnection::getRegisteredCount()
{
    return sms == nullptr ? 0 : sms->registered->size();
}

void ZMessageConnection::dispatchAll()
{
    if (sms == nullptr)
        return;
    // A listener may close its connection while being told: walk a copy.
    std::vector<ZMessageConnectionPtr> connections;
    // The copies also keep the connections alive during the walk. One closed by an earlier
    // listener is still in the copy, but its listener is null and dispatch skips it. With two
    // connections and a count of 1, the first is told and the second is not.
    for (int i = 0; i < sms->registered->size(); ++i)
        connections.push_back(lang::zcast<ZMessageConnection>(sms->registered->elementAt(i)));
    for (ZMessageConnectionPtr& connection : connections)
        dispatch(connection);
}

void ZMessageConnection::dispatch(ZMessageConnectionPtr connection)
{
    if (!isStoreOpen() || connection.isNull() || connection->listener.isNull())
        return;
    {
        // Released before the listener runs, since a listener that closes its connection reaches
        // resetPending, which takes the same mutex.
        std::lock_guard<platform::net::NamedMutex> guard(sms->countMutex);
        if (sms->pending <= 0)
            return;
        --sms->pending;
    }
    ZMessageListenerPtr listener = connection->listener;   // kept for the call
    listener->notifyIncomingMessage(connection);
}

ZMessageConnectionPtr ZMessageConnection::open(ZStringPtr url, int, bool)
{
    ZMessageConnectionPtr connection = new ZMessageConnection();
    int slashes = url.isNull() ? -1 : url->indexOf(ZStringPtr(L"//"));
    connection->address = slashes < 0 ? ZStringPtr(L"") : url->substring(slashes + 2);
    return connection;
}

ZMessageConnection::~ZMessageConnection() {}

void ZMessageConnection::close()
{
    setMessageListener(ZMessageListenerPtr());
}

void ZMessageConnection::setMessageListener(ZMessageListenerPtr newListener)
{
    listener = newListener;
    if (sms == nullptr)
        return;
    // Holds a count for the whole call, so removing the registered entry cannot destroy this
    // object midway.
    lang::ZObjectPtr self(this);
    if (!newListener.isNull()) {
        // Replacing a listener must not register the connection twice, or it would be told twice
        // in one pass.
        if (!sms->registered->contains(self))
            sms->registered->addElement(self);
        sms->listening = true;
        return;
    }
    resetPending();   // messages counted but not yet dispatched are dropped
    sms->registered->removeElement(self);
    // Stays on while another connection is still registered.
    sms->listening = !sms->registered->isEmpty();
}

} // namespace messaging
} // namespace wireless
} // namespace zdr
