// The process entry's logic: the command line and its options, the run
// wrapper that turns an escaping exception into an error box.
#pragma once

#include <string>

#include "ZObject.h"

namespace host {

// The options the command line sets.
struct CommandLineOptions {
    bool fullScreen = true;
    int width = -1;
    int height = -1;
};

// Longest command line the host keeps (units, without the terminating zero).
const int COMMAND_LINE_MAX = 1023;

// Reads "/nofullscreen", "/width" and "/height" from the blank-separated
// tokens: a number is read from the unit after the option and one separator
// (so "/width:240", "/width=240" and "/width 240" all give 240); an option
// with nothing after it on the line gives 0.
CommandLineOptions parseCommandLine(const std::u16string& line);

// The display size the options give: theirs with "/nofullscreen" and both
// sizes 1 or more, else the screen's.
void chooseDisplaySize(const CommandLineOptions& options, int screenWidth, int screenHeight, int& width,
                       int& height);

// The kept copy of the command line: at most COMMAND_LINE_MAX units,
// up to the first zero.
std::u16string copyCommandLine(const zdr::lang::jchar* line);

}  // namespace host

// Starts the program with the command line; answers the exit status (Run's).
int WinMain(void* hInstance, void* hPrevInstance, const zdr::lang::jchar* commandLine, int showFlag);

// Makes the engine, runs it and destroys it; an exception that escapes is
// shown in an "Error!" box. Answers 0, or 1 when the start or the run failed.
int Run(void* hInstance, int width, int height);
