/*
 * Supplies the behaviour a class inherits when it overrides nothing: equality by identity, and a
 * hash taken from the address.
 */
#include "ZObject.h"

#include "ZInteger.h"

namespace zdr {
namespace lang {

void throwNullPointerException(const char*, const char*, int)
{
    throw new ZExceptionBase(ZExceptionBase::NullPointerException);
}

ZObject* ZObject::finalize()
{
    return this;
}

const char* ZObject::getClassName()
{
    return "ZObject";
}

ZObject::~ZObject()
{
}

ZStringPtr ZObject::toString()
{
    return ZStringPtr(L"ZObject@") + ZInteger::toString(hashCode(), 16);
}

int ZObject::hashCode()
{
    // The mask keeps this hash non-negative, so toString() prints no minus sign for it.
    return static_cast<int>(reinterpret_cast<uintptr_t>(this) & 0x7FFFFFFF);
}

bool ZObject::equals(ZObject* other)
{
    return other == this;
}

} // namespace lang
} // namespace zdr
