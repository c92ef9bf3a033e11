// The toolkit's explicit null checks: a missing object throws
// NullPointerException instead of being dereferenced.
#pragma once

#include "ZExceptionBase.h"

namespace gamelib {

[[noreturn]] inline void throwNullPointer()
{
    throw new zdr::lang::ZExceptionBase(zdr::lang::ZExceptionBase::NullPointerException);
}

inline void requireNonNull(const void* object)
{
    if (object == nullptr)
        throwNullPointer();
}

}  // namespace gamelib
