// Command-line options, the display size they choose, and the kept copy.
#include "WinMain.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs command lines through parseCommandLine and passes the resulting options to
// chooseDisplaySize with a 240 x 320 screen, so each table row checks both steps. In the results,
// -1 means the option was not found and 0 that it was found without a readable number. The later
// tests cover an option at the very end of the text and the shortened copy, which is made
// separately from the parsing.
struct OptionCase {
    const char16_t* line;
    bool fullScreen;
    int width;
    int height;
    int displayWidth;   // with a 240 x 320 screen
    int displayHeight;
};

// The requested size counts only without full screen and with both numbers above zero; otherwise
// the screen's own size is used. So width 200 with height 0 gives 240 x 320, not 200 x 320. Names
// match by case, and a number too big for an int stops at 2147483647.
const OptionCase kCases[] = {
    {u"", true, -1, -1, 240, 320},
    {u"/nofullscreen /width:200 /height:300", false, 200, 300, 200, 300},
    {u"/width:200 /height:300", true, 200, 300, 240, 320},
    {u"/nofullscreen /width:0 /height:300", false, 0, 300, 240, 320},
    {u"/nofullscreen /width 240 /height 320", false, 240, 320, 240, 320},
    {u"/nofullscreen /width=480 /height=640", false, 480, 640, 480, 640},
    {u"/nofullscreen2 /width:100 /height:100", false, 100, 100, 100, 100},
    {u"  /nofullscreen   /width   300  /height:400", false, 300, 400, 300, 400},
    {u"/nofullscreen /width:-5 /height:300", false, -5, 300, 240, 320},
    {u"/nofullscreen /width:12ab /height:x", false, 12, 0, 240, 320},
    {u"/nofullscreen /width /height 300", false, 0, 300, 240, 320},
    // an option that ends the line reads nothing past it
    {u"/nofullscreen /height:300 /width", false, 0, 300, 240, 320},
    {u"/nofullscreen /width:200 /height", false, 200, 0, 240, 320},
    {u"/nofullscreen /width:200 /height:", false, 200, 0, 240, 320},
    {u"/WIDTH:200 /nofullscreen /height:300", false, -1, 300, 240, 320},
    {u"/nofullscreen /width:99999999999 /height:300", false, 2147483647, 300, 2147483647, 300},
};

TEST(HostCommandLine, OptionsAndDisplaySize)
{
    for (const OptionCase& c : kCases) {
        std::u16string line(c.line);
        SCOPED_TRACE(std::string(line.begin(), line.end()));
        host::CommandLineOptions options = host::parseCommandLine(line);
        EXPECT_EQ(options.fullScreen, c.fullScreen);
        EXPECT_EQ(options.width, c.width);
        EXPECT_EQ(options.height, c.height);
        int w = 0, h = 0;
        host::chooseDisplaySize(options, 240, 320, w, h);
        EXPECT_EQ(w, c.displayWidth);
        EXPECT_EQ(h, c.displayHeight);
    }
}

TEST(HostCommandLine, OptionAtTheVeryEndReadsZeroFromAShortBuffer)
{
    // the text stops exactly after the option: nothing beyond it is read
    std::u16string line = u"/nofullscreen /width";
    // Drops spare capacity, so the buffer ends as close to the option as the library allows.
    line.shrink_to_fit();
    EXPECT_EQ(host::parseCommandLine(line).width, 0);
    EXPECT_EQ(host::parseCommandLine(u"/height").height, 0);
}

TEST(HostCommandLine, CopyKeepsAtMost1023UnitsWhileOptionsComeFromTheWholeLine)
{
    // The 2000 filler characters push the options beyond the 1023 that the copy keeps, so the
    // values expected below can come only from the full line.
    std::u16string line(2000, u'x');
    line += u" /nofullscreen /width:320 /height:480";
    std::u16string copy = host::copyCommandLine(line.c_str());
    EXPECT_EQ(copy.size(), 1023u);
    EXPECT_EQ(copy, line.substr(0, 1023));
    host::CommandLineOptions options = host::parseCommandLine(line);
    EXPECT_FALSE(options.fullScreen);
    EXPECT_EQ(options.width, 320);
    EXPECT_EQ(options.height, 480);

    EXPECT_EQ(host::copyCommandLine(u"short"), u"short");
    EXPECT_EQ(host::copyCommandLine(nullptr), u"");
}

}  // namespace
