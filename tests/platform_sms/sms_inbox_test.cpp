/*
 * Checks, on real temporary folders, a watcher that reports new files in an inbox folder through a
 * callback. The fixture gives each test its own application folder and derives the inbox path from
 * it, but does not create the inbox, so that a test can also run without one. The callback counts
 * arrivals, and tests poll that count because a report may come some time after the file was made.
 */
#include "PlatformSms.h"
#include "LoopbackPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using platform::sms::InboxWatcher;

namespace {

class InboxFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to be a writable array, since mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/sms_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        app = pattern;
        inbox = platform::sms::inboxFolderIn(app);
    }
    void TearDown() override { std::system(("rm -rf '" + app + "'").c_str()); }

    void makeInbox() { ASSERT_EQ(mkdir(inbox.c_str(), 0700), 0); }
    static void writeFile(const std::string& path)
    {
        std::ofstream(path) << "message";
    }
    // Waits (bounded) until n arrivals were seen.
    int waitFor(int n, int waitMs = 2000)
    {
        // Returns as soon as n is reached, so a surplus arrival shows up only if the caller waits
        // longer and reads the count again.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (arrivals.load() < n && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return arrivals.load();
    }
    InboxWatcher::ArrivalCallback counter()
    {
        // The id is stored before the count goes up, so whoever sees n arrivals finds at least n
        // ids under the lock.
        return [this](int folderId) {
            std::lock_guard<std::mutex> g(m);
            ids.push_back(folderId);
            ++arrivals;
        };
    }

    std::string app, inbox;
    std::atomic<int> arrivals{0};
    std::mutex m;
    std::vector<int> ids;
};

} // namespace

TEST(SmsFolder, InboxIsANamedFolderOfTheApplicationFolder)
{
    EXPECT_EQ(platform::sms::inboxFolderIn("/a/b"), "/a/b/sms_inbox");
    EXPECT_EQ(platform::sms::inboxFolderIn("/a/b/"), "/a/b/sms_inbox");
    std::string own = platform::sms::applicationFolder();
    EXPECT_EQ(own, std::string(QUORVIA_BINARY_DIR) + "/tests/platform_sms");
}

TEST_F(InboxFolder, NoFolderMeansNoStore)
{
    InboxWatcher w;
    EXPECT_FALSE(w.open(inbox, counter()));
    EXPECT_FALSE(w.isOpen());
    EXPECT_EQ(w.inboxId(), -1);
    writeFile(app + "/sms_inbox");   // a plain file is no folder either
    EXPECT_FALSE(w.open(inbox, counter()));
}

TEST_F(InboxFolder, CreatedAndMovedInFilesAreMessagesSubFoldersAreNot)
{
    makeInbox();
    // Both counts are taken before the watcher exists and compared after its block ends. There is
    // no close() call, so the destructor has to give back threads and descriptors.
    int threads = testpeer::quietThreadCount();
    int fds = testpeer::quietDescriptorCount();
    {
        InboxWatcher w;
        ASSERT_TRUE(w.open(inbox, counter()));
        EXPECT_GE(w.inboxId(), 0);
        writeFile(inbox + "/one.txt");
        writeFile(app + "/outside.txt");
        // The file is written outside the inbox, so the rename is the only thing that can announce
        // it.
        ASSERT_EQ(std::rename((app + "/outside.txt").c_str(), (inbox + "/two.txt").c_str()), 0);
        ASSERT_EQ(mkdir((inbox + "/other").c_str(), 0700), 0);
        writeFile(inbox + "/other/three.txt");
        EXPECT_EQ(waitFor(2), 2);
        // waitFor stops at two; this pause gives a wrong report for the sub folder or for
        // three.txt time to arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(arrivals.load(), 2);
        // The watcher is still open here, so its callback could be adding to ids.
        std::lock_guard<std::mutex> g(m);
        for (int id : ids)
            EXPECT_EQ(id, w.inboxId());
    }
    EXPECT_EQ(testpeer::threadCountSettled(threads), threads);
    EXPECT_EQ(testpeer::descriptorCountSettled(fds), fds);
}

TEST_F(InboxFolder, NothingIsReportedAfterClose)
{
    makeInbox();
    InboxWatcher w;
    ASSERT_TRUE(w.open(inbox, counter()));
    w.close();
    EXPECT_FALSE(w.isOpen());
    writeFile(inbox + "/late.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(arrivals.load(), 0);
    w.close();   // a second close is harmless
}
