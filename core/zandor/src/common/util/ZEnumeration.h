#ifndef ZENUMERATION_H
#define ZENUMERATION_H

#include "ZInterface.h"

namespace zdr {
namespace util {

// A walk over the elements of a collection. The elements are borrowed.
class ZEnumeration : public lang::ZInterface {
public:
    virtual bool hasMoreElements() = 0;
    // the next element (borrowed), or null when there is none
    virtual lang::ZObject* nextElement() = 0;
};

// The holder in which collections hand out their enumerations; it keeps
// the enumerator alive.
class ZEnumerationPtr : public lang::ZInterfacePtr {
public:
    ZEnumerationPtr() {}
    ZEnumerationPtr(std::nullptr_t) {}
    ZEnumerationPtr(ZEnumeration* e) : lang::ZInterfacePtr(e) {}

    ZEnumeration* get() const { return static_cast<ZEnumeration*>(iface); }
    ZEnumeration* operator->() const
    {
        if (iface == nullptr)
            lang::throwNullPointerException("ZEnumeration", "ZEnumeration.h", __LINE__);
        return static_cast<ZEnumeration*>(iface);
    }
};

} // namespace util
} // namespace zdr

#endif
