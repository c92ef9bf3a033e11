/*
 * Checks how an application's request for an address is normalised and handed to the shell, and
 * how long the current application lives. A recorder replaces the shell's opener, so no browser
 * starts and the tests can compare the exact text. Creating an application makes it the current
 * one, which holds a reference of its own until it is released.
 */
#include "CanvasTestSupport.h"

#include "PlatformShell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zdr::lang;
using namespace zdr::microedition::midlet;
using canvastest::TestMIDlet;

namespace {

// Collects opened addresses for as long as it lives. The installed opener captures this object's
// address, so the recorder must stay in place and not be copied.
struct RecordedUrls {
    std::vector<std::string> urls;
    RecordedUrls()
    {
        platform::shell::setUrlOpener([this](const std::string& url) {
            urls.push_back(url);
            return true;
        });
    }
    ~RecordedUrls()
    {
        // An empty opener removes the one that points into this object before the object goes
        // away.
        platform::shell::setUrlOpener(platform::shell::UrlOpener());
        ZMIDlet::releaseCurrentMIDlet();
    }
};

}  // namespace

TEST(MidletRequest, AddressesAreNormalisedAndOnlyWebAddressesOpen)
{
    struct {
        const wchar_t* given;
        const char* opened;  // null: nothing opened
    } cases[] = {
        {L"Games/Index", "http://games/index"},
        {L"https://Example.org/Path", "https://Example.org/Path"},
        {L"http://example.org/A", "http://example.org/A"},
        {L"HTTP://Example.org/X", "HTTP://Example.org/X"},
        {L"HttpS://Example.org", "HttpS://Example.org"},
        {L"www.Example.ORG", "http://www.example.org"},
        {L"http://example.org/\nrm -rf", nullptr},
        {L"http://exa mple.org", nullptr},
        {L"", nullptr},
        {L"http://", nullptr},
    };
    for (auto& c : cases) {
        RecordedUrls rec;
        ZMIDletPtr app = new TestMIDlet();
        // The result is true even when nothing is opened, so it does not tell whether the address
        // was accepted.
        EXPECT_TRUE(app->platformRequest(ZStringPtr(c.given)));
        if (c.opened == nullptr) {
            // The streamed text is evaluated only on failure, when the list has a first entry.
            EXPECT_TRUE(rec.urls.empty()) << rec.urls.front();
        } else {
            ASSERT_EQ(1u, rec.urls.size());
            EXPECT_EQ(c.opened, rec.urls[0]);
        }
    }
}

TEST(MidletRequest, OtherSchemesBecomeHostNamesUnderHttp)
{
    RecordedUrls rec;
    ZMIDletPtr app = new TestMIDlet();
    // The whole text is lowered, including the scheme, and then treated as a host.
    EXPECT_EQ(std::string("http://ftp://example.org"),
              ZMIDlet::normalizeUrl(ZStringPtr(L"FTP://Example.org"))->toUtf8());
    EXPECT_TRUE(app->platformRequest(ZStringPtr(L"file:///etc/passwd")));
    ASSERT_EQ(1u, rec.urls.size());
    EXPECT_EQ("http://file:///etc/passwd", rec.urls[0]);
}

TEST(MidletRequest, NullAddressOpensNothing)
{
    RecordedUrls rec;
    ZMIDletPtr app = new TestMIDlet();
    EXPECT_FALSE(app->platformRequest(ZStringPtr()));
    EXPECT_TRUE(rec.urls.empty());
}

TEST(MidletLife, CurrentApplicationAndEnding)
{
    {
        ZMIDletPtr app = new TestMIDlet();
        EXPECT_EQ(app.get(), ZMIDlet::getCurrentMIDlet().get());
        EXPECT_EQ(1, app->running);
        EXPECT_TRUE(app->getDisplay().isNull());
        EXPECT_TRUE(app->getAppProperty(ZStringPtr(L"app.name")).isNull());
        app->notifyDestroyed();
        EXPECT_EQ(0, app->running);
        // The two references are the local pointer and the current application; ending clears the
        // running flag but releases neither.
        EXPECT_EQ(2, app->refcount);
        ZMIDlet::releaseCurrentMIDlet();
        EXPECT_EQ(1, app->refcount);
    }
    EXPECT_TRUE(ZMIDlet::getCurrentMIDlet().isNull());
}

TEST(MidletLife, ApplicationOwnsItsDisplay)
{
    canvastest::Screen screen(64, 48);
    ASSERT_TRUE(screen.display);
    EXPECT_EQ(screen.display.get(), screen.midlet->getDisplay().get());
    try {
        zdr::microedition::lcdui::ZDisplay::getDisplay(ZMIDletPtr());
        FAIL();
    } catch (ZExceptionBase* e) {
        // The exception is thrown as a pointer, so the catcher reads its code and then deletes it.
        EXPECT_EQ(ZExceptionBase::NullPointerException, e->code);
        delete e;
    }
}
