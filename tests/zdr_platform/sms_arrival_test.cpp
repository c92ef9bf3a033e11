/*
 * Drops files into an inbox folder and checks how they reach the listeners of message connections.
 * After startup a watching thread counts new files as pending while a listener is registered. The
 * count is handed out later, when the test calls dispatchAll, which tells each registered listener
 * of at most one message per call. Store, count and registrations are static and shared by all
 * connections, so each test closes what it opened and the fixture shuts the rest down.
 */
#include "LoopbackPeer.h"
#include "NetTestSupport.h"
#include "PlatformSms.h"
#include "ZConnector.h"
#include "ZMessageConnection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

using namespace zdr::wireless::messaging;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;
using nettest::eventually;

namespace {

class RecordingListener : public zdr::lang::ZObject, public ZMessageListener {
public:
    RecordingListener() { owner = this; }
    void notifyIncomingMessage(zdr::lang::ZPtr<ZMessageConnection> connection) override
    {
        ++told;
        // A plain pointer for comparison; a counted one would keep the connection alive through
        // its listener.
        last = connection.get();
        if (closeOnNotify)
            connection->close();
    }
    int told = 0;
    ZMessageConnection* last = nullptr;
    bool closeOnNotify = false;
};

using RecordingListenerPtr = zdr::lang::ZPtr<RecordingListener>;

ZMessageConnectionPtr openSms(const wchar_t* url)
{
    return zdr::lang::zcast<ZMessageConnection>(zdr::microedition::io::ZConnector::open(ZStringPtr(url)));
}

class SmsArrival : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so the pattern must be a writable array.
        char pattern[] = "/tmp/sms_arrival_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        app = pattern;
        inbox = platform::sms::inboxFolderIn(app);
    }
    void TearDown() override
    {
        // Stops the watching before its folder is deleted. It also runs when a test has not
        // started the store or has shut it down already, so a repeated call must do no harm.
        ZMessageConnection::shutdown();
        std::system(("rm -rf '" + app + "'").c_str());
    }

    void startWithInbox()
    {
        // The folder has to exist before startup, which opens no store without it. SetUp leaves it
        // out so that one test can check that case.
        ASSERT_EQ(mkdir(inbox.c_str(), 0700), 0);
        ZMessageConnection::startup(ZString::fromUtf8(app));
        ASSERT_TRUE(ZMessageConnection::isStoreOpen());
    }
    void drop(const std::string& name, const std::string& folder = "")
    {
        // The stream is a temporary, so the file is written and closed before drop returns.
        std::ofstream((folder.empty() ? inbox : folder) + "/" + name) << "hello";
    }
    static bool pendingReaches(int n)
    {
        return eventually([&] { return ZMessageConnection::getPendingCount() >= n; }, 2000);
    }

    std::string app, inbox;
};

} // namespace

TEST_F(SmsArrival, OpenTakesTheAddressAfterTheSlashes)
{
    ZMessageConnectionPtr c = openSms(L"sms://+15550100:5000");
    ASSERT_FALSE(c.isNull());
    EXPECT_EQ(c->getAddress()->toUtf8(), "+15550100:5000");
    EXPECT_EQ(c->getState(), 0);
}

TEST_F(SmsArrival, NoInboxFolderMeansNoStoreAndNothingIsDispatched)
{
    ZMessageConnection::startup(ZString::fromUtf8(app));
    EXPECT_FALSE(ZMessageConnection::isStoreOpen());
    ZMessageConnectionPtr c = openSms(L"sms://:5000");
    RecordingListenerPtr listener = new RecordingListener();
    c->setMessageListener(listener.get());
    // Even a direct notification must have no effect while there is no store.
    ZMessageConnection::onNotify(0);
    ZMessageConnection::dispatchAll();
    EXPECT_EQ(listener->told, 0);
    c->close();
}

TEST_F(SmsArrival, EachMessageReachesTheListenerOnePerTick)
{
    int threads = testpeer::quietThreadCount();
    startWithInbox();
    EXPECT_EQ(testpeer::threadCount(), threads + 1);
    ZMessageConnectionPtr c = openSms(L"sms://:5000");
    RecordingListenerPtr listener = new RecordingListener();
    drop("before-listening.txt");   // nobody listens yet: not counted
    // That nothing is counted cannot be polled for, so the watcher gets a fixed time to make the
    // mistake.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ZMessageConnection::getPendingCount(), 0);

    c->setMessageListener(listener.get());
    c->setMessageListener(listener.get());   // registered once
    EXPECT_EQ(ZMessageConnection::getRegisteredCount(), 1);
    drop("one.txt");
    drop("two.txt");
    ASSERT_TRUE(mkdir((inbox + "/archive").c_str(), 0700) == 0);
    drop("three.txt", inbox + "/archive");   // another folder: not counted
    // Reaching 2 proves just a lower bound. The pause after it gives a wrongly counted third file
    // time to show before the exact check.
    ASSERT_TRUE(pendingReaches(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ZMessageConnection::getPendingCount(), 2);

    // Two are pending, so two ticks tell the listener once each and the third finds nothing.
    ZMessageConnection::dispatchAll();
    EXPECT_EQ(listener->told, 1);
    EXPECT_EQ(listener->last, c.get());
    ZMessageConnection::dispatchAll();
    EXPECT_EQ(listener->told, 2);
    ZMessageConnection::dispatchAll();
    EXPECT_EQ(listener->told, 2);

    c->close();
    EXPECT_EQ(ZMessageConnection::getRegisteredCount(), 0);
    ZMessageConnection::shutdown();
    EXPECT_EQ(testpeer::threadCountSettled(threads), threads);
}

TEST_F(SmsArrival, RemovingAListenerDropsWhatWasNotDispatched)
{
    startWithInbox();
    ZMessageConnectionPtr c = openSms(L"sms://:5000");
    RecordingListenerPtr listener = new RecordingListener();
    c->setMessageListener(listener.get());
    drop("a.txt");
    ASSERT_TRUE(pendingReaches(1));
    // A null listener unregisters the connection and clears the count, so registering again does
    // not bring the old message back.
    c->setMessageListener(ZMessageListenerPtr());
    EXPECT_EQ(ZMessageConnection::getPendingCount(), 0);
    c->setMessageListener(listener.get());
    ZMessageConnection::dispatchAll();
    EXPECT_EQ(listener->told, 0);
    c->close();
}

TEST_F(SmsArrival, EveryRegisteredConnectionGetsOneAMessagePerTick)
{
    startWithInbox();
    ZMessageConnectionPtr first = openSms(L"sms://:1");
    ZMessageConnectionPtr second = openSms(L"sms://:2");
    RecordingListenerPtr a = new RecordingListener();
    RecordingListenerPtr b = new RecordingListener();
    first->setMessageListener(a.get());
    second->setMessageListener(b.get());
    b->closeOnNotify = true;   // closing inside the call is safe
    drop("1.txt");
    drop("2.txt");
    drop("3.txt");
    ASSERT_TRUE(pendingReaches(3));
    // Three are pending for two listeners, so each is told once and one message is left. The
    // second closes its connection inside the call, which changes the registrations while they are
    // being gone through.
    ZMessageConnection::dispatchAll();
    EXPECT_EQ(a->told, 1);
    EXPECT_EQ(b->told, 1);
    EXPECT_EQ(ZMessageConnection::getRegisteredCount(), 1);
    // Removing the second listener dropped the message left; the first still listens.
    EXPECT_EQ(ZMessageConnection::getPendingCount(), 0);
    drop("4.txt");
    ASSERT_TRUE(pendingReaches(1));
    ZMessageConnection::dispatchAll();
    EXPECT_EQ(a->told, 2);
    EXPECT_EQ(b->told, 1);
    first->close();
}

TEST_F(SmsArrival, OnlyTheInboxFolderCounts)
{
    startWithInbox();
    ZMessageConnectionPtr c = openSms(L"sms://:5000");
    RecordingListenerPtr listener = new RecordingListener();
    c->setMessageListener(listener.get());
    // Calls the handler directly, without the watcher, so no wait is needed before the count is
    // checked.
    ZMessageConnection::onNotify(-7);   // another folder's id
    EXPECT_EQ(ZMessageConnection::getPendingCount(), 0);
    c->close();
}
