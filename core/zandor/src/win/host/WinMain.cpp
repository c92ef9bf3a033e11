/*
 * Turns the process's command line into a display size and runs the engine with it. WinMain keeps
 * a shortened copy of the line for ZSystem, parses the full line, chooses the size and sets it as
 * the device screen size before calling Run, which makes the engine. Run owns the engine for its
 * whole life and turns exceptions that escape into an error box and the status 1.
 */
#include "WinMain.h"

#include <climits>
#include <cstdio>
#include <memory>

#include "CGameEngine.h"
#include "PlatformDisplay.h"
#include "PlatformWindow.h"
#include "ZExceptionBase.h"
#include "ZString.h"
#include "ZSystem.h"

using zdr::lang::ZExceptionBase;
using zdr::lang::ZString;
using zdr::lang::ZSystem;

namespace host {

namespace {

// Compares only inside the token from at to end, so "/wid" does not match "/width". Text after the
// prefix is allowed, which is what lets "/width:240" match.
bool startsWith(const std::u16string& line, std::size_t at, std::size_t end, const char* prefix)
{
    std::size_t i = 0;
    for (; prefix[i] != '\0'; i++) {
        if (at + i >= end || line[at + i] != static_cast<char16_t>(prefix[i])) {
            return false;
        }
    }
    return true;
}

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// The C library's string-to-int rules from position at: leading blanks, an
// optional sign, digits; 0 without digits, or when at is past the line.
int numberAt(const std::u16string& line, std::size_t at)
{
    if (at >= line.size()) {
        return 0;
    }
    std::size_t i = at;
    while (i < line.size() && isSpace(line[i])) {
        i++;
    }
    bool negative = false;
    if (i < line.size() && (line[i] == u'+' || line[i] == u'-')) {
        negative = line[i] == u'-';
        i++;
    }
    long long value = 0;
    for (; i < line.size() && line[i] >= u'0' && line[i] <= u'9'; i++) {
        value = value * 10 + (line[i] - u'0');
        // Holding the value at INT_MAX + 1 keeps long digit runs from overflowing and still leaves
        // room for INT_MIN: "99999999999" ends as INT_MAX, "-99999999999" as INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return static_cast<int>(value);
}

}  // namespace

// Only blanks part the tokens. Unknown tokens are skipped, and when an option is repeated the last
// one wins.
CommandLineOptions parseCommandLine(const std::u16string& line)
{
    // the line ends at its first zero, like the text the process was given
    std::u16string text = line.substr(0, line.find(u'\0'));
    CommandLineOptions options;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u' ') {
            i++;
            continue;
        }
        std::size_t start = i;
        std::size_t end = text.find(u' ', start);
        if (end == std::u16string::npos) {
            end = text.size();
        }
        // the number begins after the option and one separator, which may
        // be the blank that ends the token
        if (startsWith(text, start, end, "/nofullscreen")) {
            options.fullScreen = false;
        } else if (startsWith(text, start, end, "/width")) {
            // "/width" has 6 units, so 7 also skips the separator. In "/width 240" that lands on
            // the next token's first digit; the loop later visits "240" as a token of its own,
            // which matches no option.
            options.width = numberAt(text, start + 7);
        } else if (startsWith(text, start, end, "/height")) {
            options.height = numberAt(text, start + 8);
        }
        i = end;
    }
    return options;
}

void chooseDisplaySize(const CommandLineOptions& options, int screenWidth, int screenHeight, int& width,
                       int& height)
{
    width = options.width;
    height = options.height;
    // Sizes alone are not enough: "/width:240 /height:320" without "/nofullscreen" still gives the
    // screen size. So does a single size, since the other one stays at -1.
    if (options.fullScreen || width < 1 || height < 1) {
        width = screenWidth;
        height = screenHeight;
    }
}

std::u16string copyCommandLine(const zdr::lang::jchar* line)
{
    std::u16string copy;
    if (line == nullptr) {
        return copy;
    }
    // The limit is tested before the unit is read, so a longer line is cut at COMMAND_LINE_MAX
    // units.
    for (int i = 0; i < COMMAND_LINE_MAX && line[i] != 0; i++) {
        copy.push_back(line[i]);
    }
    return copy;
}

}  // namespace host

int Run(void* hInstance, int width, int height)
{
    try {
        std::unique_ptr<CGameEngine> engine(new CGameEngine());
        engine->Run(hInstance, width, height);
        // The status is copied out before the unique_ptr destroys the engine. When an exception
        // escapes, the engine is destroyed before the handler shows its box.
        return engine->exitStatus;
    } catch (ZExceptionBase* e) {
        // The message is copied into a string of its own, as the exception object is a heap object
        // that this handler must delete.
        std::string message = ZString(e->getMessage()).toUtf8();
        char text[512];
        // snprintf cuts a long message to fit the buffer and always ends it with a zero.
        std::snprintf(text, sizeof text, "Run - unhadled exception 0x%x!\n%s\r\n%s", e->code,
                      ZExceptionBase::getName(e->code), message.c_str());
        platform::window::showErrorBox("Error!", text);
        delete e;
    } catch (...) {
        platform::window::showErrorBox("Error!", "Run - unknown exception!");
    }
    return 1;
}

int WinMain(void* hInstance, void* hPrevInstance, const zdr::lang::jchar* commandLine, int showFlag)
{
    std::u16string copy = host::copyCommandLine(commandLine);
    ZSystem::setCommandLine(new ZString(copy.c_str()));

    // Options are read from the full line, not from the shortened copy, so one that stands beyond
    // COMMAND_LINE_MAX units still counts.
    std::u16string whole;
    for (const zdr::lang::jchar* p = commandLine; p != nullptr && *p != 0; p++) {
        whole.push_back(*p);
    }
    host::CommandLineOptions options = host::parseCommandLine(whole);
    int width = 0;
    int height = 0;
    host::chooseDisplaySize(options, platform::display::deviceScreenWidth(), platform::display::deviceScreenHeight(),
                            width, height);
    // the window shows the device screen: the sizes chosen here are its size
    platform::display::setDeviceScreenSize(width, height);
    return Run(hInstance, width, height);
}
