// Faults in the game's data files, reported with a message that names the
// file, the key or the level.
#pragma once

#include <string>

#include "ZExceptionBase.h"

namespace quorvia {

// Throws a new exception of the given code whose message is text (ASCII,
// cut to the message length).
[[noreturn]] void throwDataError(int code, const std::string& text);

// The message of an exception as ASCII text (for logs and tests).
std::string messageOf(const zdr::lang::ZExceptionBase* e);

}  // namespace quorvia
