/*
 * Reads a text script of input commands and plays it back as SDL events, so a window receives them
 * through the normal event queue. fromEnvironment() loads the script, and parse() turns each line
 * into commands, splitting taps and key strokes into press, wait and release. The host then calls
 * pump() regularly with the current time; it runs the commands that are due, and millisUntilDue()
 * tells how long the host may sleep in between. Waits are measured on a script clock that advances
 * by a limited amount per pump, so a stall does not make the script rush ahead.
 */
#include "InputScript.h"

#include "PlatformWindow.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {
namespace window {

namespace {

// These groups decide which arguments parse() reads after the verb. A new verb needs a place in
// one of them and a branch in run().
bool takesKey(const std::string& verb) {
    return verb == "key" || verb == "down" || verb == "up" || verb == "repeat";
}

bool takesPoint(const std::string& verb) {
    return verb == "tap" || verb == "press" || verb == "drag" || verb == "release";
}

bool takesName(const std::string& verb) { return verb == "shot" || verb == "mark"; }

bool isPlain(const std::string& verb) {
    return verb == "minimize" || verb == "restore" || verb == "close" || verb == "exit";
}

void pushKey(Window& window, const std::string& name, bool down, bool repeat) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(window.sdlWindow());
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    // parse() has already refused names that SDL does not know.
    event.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    SDL_PushEvent(&event);
}

// The point is converted when the event is sent, not when the script is read, so it follows the
// placement the window has at that moment.
void pushButton(Window& window, int sx, int sy, bool down) {
    int wx = 0, wy = 0;
    toWindow(window.placement(), sx, sy, wx, wy);
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SDL_GetWindowID(window.sdlWindow());
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = wx;
    event.button.y = wy;
    SDL_PushEvent(&event);
}

void pushMotion(Window& window, int sx, int sy) {
    int wx = 0, wy = 0;
    toWindow(window.placement(), sx, sy, wx, wy);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(window.sdlWindow());
    // Reports the left button as held, which makes the movement a drag.
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = wx;
    event.motion.y = wy;
    SDL_PushEvent(&event);
}

void pushWindowEvent(Window& window, Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window.sdlWindow());
    event.window.event = what;
    SDL_PushEvent(&event);
}

}  // namespace

// The static registers the type once, so sender and receiver get the same number from this
// function.
std::uint32_t screenshotEventType() {
    static Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// Returns null only when no script is named. A file that cannot be read or parsed still gives an
// object, with no commands in it. The caller takes ownership.
InputScript* InputScript::fromEnvironment() {
    const char* path = std::getenv("QUORVIA_INPUT_SCRIPT");
    if (path == nullptr || *path == '\0') {
        return nullptr;
    }
    InputScript* script = new InputScript();
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "input script %s: cannot be read\n", path);
        return script;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!script->parse(text.str(), error)) {
        std::fprintf(stderr, "input script %s: %s\n", path, error.c_str());
    }
    return script;
}

// One bad line rejects the whole script: the commands are cleared and error names the line, so a
// script never runs halfway.
bool InputScript::parse(const std::string& text, std::string& error) {
    commands_.clear();
    next_ = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        number++;
        // Cuts at the first hash wherever it stands, so names cannot contain one.
        std::size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        Command command;
        command.line = number;
        // Blank and comment-only lines are skipped but still counted, which keeps the reported
        // line numbers right.
        if (!(words >> command.verb)) {
            continue;
        }
        bool ok = true;
        if (command.verb == "wait") {
            ok = static_cast<bool>(words >> command.x) && command.x >= 0;
        } else if (takesKey(command.verb)) {
            ok = static_cast<bool>(words >> command.name) &&
                 SDL_GetKeyFromName(command.name.c_str()) != SDLK_UNKNOWN;
        } else if (takesPoint(command.verb)) {
            ok = static_cast<bool>(words >> command.x >> command.y);
        } else if (takesName(command.verb)) {
            ok = static_cast<bool>(words >> command.name);
        } else {
            ok = isPlain(command.verb);
        }
        std::string extra;
        // Surplus words are errors too. A key name is a single word, so "key Left Shift" is
        // refused.
        if (!ok || (words >> extra)) {
            commands_.clear();
            error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
        if (command.verb == "tap" || command.verb == "key") {
            // a press long enough for the frame tick to see it
            Command second = command;
            // "tap 10 20" becomes press 10 20, a wait of kHoldMs and release 10 20; "key A"
            // becomes down A, the wait and up A.
            command.verb = command.verb == "tap" ? "press" : "down";
            second.verb = second.verb == "tap" ? "release" : "up";
            Command pause;
            pause.verb = "wait";
            pause.x = kHoldMs;
            pause.line = number;
            commands_.push_back(command);
            commands_.push_back(pause);
            commands_.push_back(second);
            continue;
        }
        commands_.push_back(command);
    }
    return true;
}

// Gives the script time at nowMs without storing it. A gap longer than kMaxStepMs counts as
// kMaxStepMs, and a clock that went backwards counts as 0.
std::uint64_t InputScript::advance(std::uint64_t nowMs) const {
    std::uint64_t step = nowMs > lastPump_ ? nowMs - lastPump_ : 0;
    return scriptTime_ + std::min<std::uint64_t>(step, kMaxStepMs);
}

// The first call sets the script clock to 0 whatever nowMs is, so time spent before it does not
// count. Commands then run in a row until a wait moves the due time ahead.
void InputScript::pump(Window& window, std::uint64_t nowMs) {
    if (!started_) {
        started_ = true;
        scriptTime_ = 0;
        dueAt_ = 0;
    } else {
        scriptTime_ = advance(nowMs);
    }
    lastPump_ = nowMs;
    while (next_ < commands_.size() && scriptTime_ >= dueAt_) {
        const Command& command = commands_[next_++];
        if (command.verb == "wait") {
            // Counted from the current script time, not from the previous due time: a wait of 50
            // reached at 105 is due at 155, even if it could have started at 100.
            dueAt_ = scriptTime_ + static_cast<std::uint64_t>(command.x);
            continue;
        }
        run(command, window);
        if (command.verb == "exit") {
            // Skips whatever follows the exit line; run() has already sent the close event.
            next_ = commands_.size();
        }
    }
}

// Gives -1 when nothing is left and 0 when a pump is due now. A sleep longer than kMaxStepMs moves
// the script clock by that limit only, so ask again after each pump.
long InputScript::millisUntilDue(std::uint64_t nowMs) const {
    if (finished()) {
        return -1;
    }
    if (!started_) {
        return 0;
    }
    std::uint64_t at = advance(nowMs);
    return at >= dueAt_ ? 0 : static_cast<long>(dueAt_ - at);
}

// Sees only the verbs that remain after parsing: pump() handles wait itself, and tap and key have
// been split up.
void InputScript::run(const Command& c, Window& window) {
    if (c.verb == "down" || c.verb == "repeat") {
        pushKey(window, c.name, true, c.verb == "repeat");
    } else if (c.verb == "up") {
        pushKey(window, c.name, false, false);
    } else if (c.verb == "press") {
        pushButton(window, c.x, c.y, true);
    } else if (c.verb == "drag") {
        pushMotion(window, c.x, c.y);
    } else if (c.verb == "release") {
        pushButton(window, c.x, c.y, false);
    } else if (c.verb == "minimize") {
        pushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
    } else if (c.verb == "restore") {
        pushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
    } else if (c.verb == "close" || c.verb == "exit") {
        pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    } else if (c.verb == "mark") {
        // Wall-clock time since the epoch, not script time.
        long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
        std::fprintf(stderr, "input script: mark %s at %lld\n", c.name.c_str(), ms);
    } else if (c.verb == "shot") {
        const char* dir = std::getenv("QUORVIA_SHOT_DIR");
        // Falls back to the current directory when the variable is unset or empty.
        std::string path = std::string(dir != nullptr && *dir != '\0' ? dir : ".") + "/" + c.name + ".bmp";
        SDL_Event event{};
        event.type = screenshotEventType();
        event.user.windowID = SDL_GetWindowID(window.sdlWindow());
        // The string travels with the event, and whoever handles the event has to delete it.
        event.user.data1 = new std::string(path);
        // written when the events before it have been handled
        SDL_PushEvent(&event);
    }
}

}  // namespace window
}  // namespace platform
