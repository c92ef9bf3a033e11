/*
 * Builds and reads the exceptions for bad game data, which are thrown as pointers, so the code
 * that catches one has to delete it.
 */
#include "DataError.h"

namespace quorvia {

using zdr::lang::ZExceptionBase;

void throwDataError(int code, const std::string& text)
{
    ZExceptionBase* e = new ZExceptionBase(code);
    size_t n = 0;
    // Stops one short of the buffer to leave room for the closing zero.
    for (; n < text.size() && n + 1 < size_t(ZExceptionBase::MessageLength); n++) {
        e->message[n] = char16_t(static_cast<unsigned char>(text[n]));
    }
    e->message[n] = 0;
    throw e;
}

std::string messageOf(const ZExceptionBase* e)
{
    std::string text;
    for (int i = 0; i < ZExceptionBase::MessageLength && e->message[i] != 0; i++) {
        char16_t c = e->message[i];
        text += c < 128 ? char(c) : '?';
    }
    return text;
}

}  // namespace quorvia
