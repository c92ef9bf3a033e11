// A test hook: replays input from a script file as SDL events, so a run
// without a person goes through the same event path as one with a person.
//
// One command per line; '#' starts a comment; positions are device-screen
// pixels, key names are SDL key names ("F1", "Return", "Escape", "Up", "5").
//   wait MS          let MS milliseconds pass before the next command
//   key NAME         press a key, and release it kHoldMs later
//   down NAME        press a key (repeat NAME: a held-key repeat)
//   up NAME
//   tap X Y          press the pointer, and release it kHoldMs later
//   press X Y | drag X Y | release X Y
//   shot NAME        the screen written to NAME.bmp in QUORVIA_SHOT_DIR (or ".")
//   mark NAME        "input script: mark NAME at T" on standard error, T the
//                    wall-clock time in milliseconds since 1970
//   minimize | restore | close
//   exit             close the window (as "close") and stop reading
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace window {

class Window;

// The SDL event type of a screenshot request (data1: a new std::string path).
std::uint32_t screenshotEventType();

class InputScript {
public:
    // how long "key" and "tap" hold: longer than a frame period
    static constexpr int kHoldMs = 120;
    // The script's clock moves on with the wall clock, but by at most this
    // much from one pump to the next (longer than any wait of the loop): a
    // program that is held up (a loaded machine, a slow step) does not see
    // its waits pass while it cannot act on them.
    static constexpr int kMaxStepMs = 250;

    struct Command {
        std::string verb;
        std::string name;
        int x = 0;
        int y = 0;
        int line = 0;
    };

    // The script QUORVIA_INPUT_SCRIPT names, or null when none is named.
    // A script that cannot be read or parsed is reported on standard error
    // and replays nothing.
    static InputScript* fromEnvironment();
    // Parses the text; false (with the first bad line in error) on a mistake.
    bool parse(const std::string& text, std::string& error);

    // Pushes the events of every command whose time has come.
    void pump(Window& window, std::uint64_t nowMs);
    // The script's own time at the last pump, from 0 at the first.
    std::uint64_t scriptTime() const { return scriptTime_; }
    bool finished() const { return next_ >= commands_.size(); }
    // Milliseconds until the next command is due: 0 when one is due now
    // (or the script has not started), -1 when none is left.
    long millisUntilDue(std::uint64_t nowMs) const;
    const std::vector<Command>& commands() const { return commands_; }

private:
    void run(const Command& command, Window& window);
    std::vector<Command> commands_;
    std::size_t next_ = 0;
    // the script's clock: dueAt_ is on it
    std::uint64_t advance(std::uint64_t nowMs) const;
    std::uint64_t dueAt_ = 0;
    std::uint64_t scriptTime_ = 0;
    std::uint64_t lastPump_ = 0;
    bool started_ = false;
};

}  // namespace window
}  // namespace platform
