/*
 * Exercises address filtering, the hand-over of addresses to a replaceable opener, and the
 * starting of detached child processes. The address tests open nothing real: a recorder installs
 * itself as the opener, so an accepted address ends in a vector that the test reads back. The
 * spawn tests do start real programs and judge them by a result file, by the elapsed time or by
 * the returned value.
 */
#include "PlatformShell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform::shell;

namespace {

// The installed lambda captures this, so the object must not be copied or moved while it is in
// use. The destructor installs an empty UrlOpener, or a later openUrl would write to a dead
// vector.
struct RecordingOpener {
    std::vector<std::string> urls;
    RecordingOpener()
    {
        setUrlOpener([this](const std::string& url) {
            urls.push_back(url);
            return true;
        });
    }
    ~RecordingOpener() { setUrlOpener(UrlOpener()); }
};

}  // namespace

TEST(ShellUrl, AcceptsOnlyHttpAndHttpsAddresses)
{
    struct Case {
        const char* url;
        bool openable;
    } cases[] = {
        {"http://example.org/", true},
        {"https://example.org/a?b=c&d=e", true},
        {"HTTP://example.org", true},
        {"HtTpS://example.org/Path", true},
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.org", false},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"http://exa mple.org", false},
        {"http://example.org/\n--help", false},
        {"http://example.org/\x1b[2J", false},
        {"http://example.org/\x7f", false},
        {"http://b\xc3\xa4r.example", false},
        {"", false},
        {"-http://example.org", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.openable, isOpenableUrl(c.url)) << c.url;
    }
}

TEST(ShellUrl, OpenerReceivesAcceptedAddressesOnly)
{
    RecordingOpener rec;
    EXPECT_TRUE(openUrl("https://example.org/x"));
    EXPECT_FALSE(openUrl("mailto:someone@example.org"));
    EXPECT_FALSE(openUrl("http://a\tb"));
    // Stops the test on a wrong count, because urls[0] below needs an element.
    ASSERT_EQ(1u, rec.urls.size());
    EXPECT_EQ("https://example.org/x", rec.urls[0]);
}

TEST(ShellSpawn, RunsProgramWithArgumentVectorWithoutShell)
{
    // The argument carries shell syntax; run without a shell it reaches the
    // program as one literal argument and nothing else is executed.
    std::string out = "shell_spawn_" + std::to_string(getpid()) + ".txt";
    std::string marker = "shell_spawn_marker_" + std::to_string(getpid());
    std::remove(out.c_str());
    std::remove(marker.c_str());
    std::string arg = "x; touch " + marker + " $(touch " + marker + ")";
    // After sh -c and the script, the next word becomes $0 and the one after it $1, so the second
    // "sh" is just a name and arg arrives as $1. If the argument were parsed as shell text on the
    // way, touch would create the marker.
    ASSERT_TRUE(spawnDetached({"sh", "-c", "printf '%s' \"$1\" > " + out, "sh", arg}));
    std::string text;
    // The child runs on its own, so the file is polled for about 2 s at most; text stays empty
    // while the file is absent or unwritten.
    for (int i = 0; i < 200 && text.empty(); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::getline(in, text);
    }
    EXPECT_EQ(arg, text);
    std::ifstream m(marker);
    EXPECT_FALSE(m.good());
    std::remove(out.c_str());
}

TEST(ShellSpawn, DoesNotWaitForTheChild)
{
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(spawnDetached({"sleep", "2"}));
    auto took = std::chrono::steady_clock::now() - start;
    // The limit lies below the child's 2 s, so waiting for it would fail the test.
    EXPECT_LT(took, std::chrono::milliseconds(1500));
}

TEST(ShellSpawn, MissingProgramIsReported)
{
    EXPECT_FALSE(spawnDetached({"no-such-program-for-quorvia-tests"}));
    EXPECT_FALSE(spawnDetached({}));
}
