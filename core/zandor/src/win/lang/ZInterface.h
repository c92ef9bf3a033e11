#ifndef ZINTERFACE_H
#define ZINTERFACE_H

#include "ZObject.h"

namespace zdr {
namespace lang {

// Base of an interface that a ZObject subclass implements as a second base.
// The implementing class's constructor sets `owner` to the object itself.
class ZInterface {
public:
    ZInterface() : owner(nullptr) {}
    virtual ~ZInterface() {}

    ZObject* owner;
};

// Holds an interface pointer and one count of the interface's owner, so the
// implementing object lives as long as an interface holder or an object
// holder keeps it. A null interface is held without counting.
class ZInterfacePtr {
public:
    ZInterfacePtr() : iface(nullptr) {}
    ZInterfacePtr(std::nullptr_t) : iface(nullptr) {}
    ZInterfacePtr(ZInterface* i) : iface(i) { ZPtrBase::retain(ownerOf(i)); }
    ZInterfacePtr(const ZInterfacePtr& other) : iface(other.iface) { ZPtrBase::retain(ownerOf(iface)); }
    virtual ~ZInterfacePtr() { release(); }

    ZInterfacePtr& operator=(const ZInterfacePtr& other)
    {
        assign(other.iface);
        return *this;
    }
    ZInterfacePtr& operator=(ZInterface* i)
    {
        assign(i);
        return *this;
    }

    void release()
    {
        ZInterface* old = iface;
        iface = nullptr;
        ZPtrBase::drop(ownerOf(old));
    }

    ZInterface* get() const { return iface; }
    // a holder of the implementing object (null for a null interface)
    ZPtr<ZObject> getOwner() const { return ZPtr<ZObject>(ownerOf(iface)); }
    bool isNull() const { return iface == nullptr; }
    explicit operator bool() const { return iface != nullptr; }
    bool operator==(std::nullptr_t) const { return iface == nullptr; }
    bool operator!=(std::nullptr_t) const { return iface != nullptr; }

    ZInterface* iface;

protected:
    void assign(ZInterface* i)
    {
        ZInterface* old = iface;
        iface = i;
        ZPtrBase::retain(ownerOf(i));
        ZPtrBase::drop(ownerOf(old));
    }
    static ZObject* ownerOf(ZInterface* i) { return i != nullptr ? i->owner : nullptr; }
};

} // namespace lang
} // namespace zdr

#endif
