#ifndef ZOBJECT_H
#define ZOBJECT_H

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "ZExceptionBase.h"

// Element types of the framework (Java sizes). A text unit is UTF-16.
typedef char16_t jchar;
typedef int8_t jbyte;
typedef int16_t jshort;
typedef int32_t jint;
typedef int64_t jlong;

namespace zdr {
namespace lang {

using ::jchar;
using ::jbyte;
using ::jshort;
using ::jint;
using ::jlong;

class ZStringPtr;

// Throws a new NullPointerException; the arguments name the failed
// dereference and are not used further.
[[noreturn]] void throwNullPointerException(const char* className, const char* header, int line);

// Base of every class of the framework: a reference-counted object.
// Objects are created with new, with a count of 0, and are owned by the
// smart pointers that hold them. The count is a plain int (not atomic).
class ZObject {
public:
    ZObject() : refcount(0) {}
    ZObject(const ZObject&) : refcount(0) {}
    ZObject& operator=(const ZObject&) { return *this; }

    // hook for closing resources; does nothing here and answers the object
    virtual ZObject* finalize();
    // "ZObject" unless a class answers its own name
    virtual const char* getClassName();
    virtual ~ZObject();
    // "ZObject@" followed by hashCode() in lower-case hexadecimal
    virtual ZStringPtr toString();
    // the address with bit 31 cleared
    virtual int hashCode();
    // identity
    virtual bool equals(ZObject* other);

    int refcount;
};

// The untyped part of every smart pointer: one pointer that owns one count.
class ZPtrBase {
public:
    // Clears the holder, then takes one count from the old object; the
    // release that brings the count from 1 to 0 destroys the object. An
    // object whose count is 0 or less is left alone.
    void release()
    {
        ZObject* old = object;
        object = nullptr;
        drop(old);
    }

    bool isNull() const { return object == nullptr; }
    explicit operator bool() const { return object != nullptr; }
    ZObject* getObject() const { return object; }

    // Same object (both null included), or the left object's equals() on the
    // right one; a null and a non-null pointer are never equal.
    bool equals(const ZPtrBase& other) const { return equals(*this, other); }
    static bool equals(const ZPtrBase& left, const ZPtrBase& right)
    {
        if (left.object == right.object)
            return true;
        if (left.object == nullptr || right.object == nullptr)
            return false;
        return left.object->equals(right.object);
    }

    static void retain(ZObject* o)
    {
        if (o != nullptr)
            ++o->refcount;
    }
    static void drop(ZObject* o)
    {
        if (o != nullptr && o->refcount > 0) {
            if (--o->refcount == 0)
                delete o;
        }
    }

    ZObject* object;

protected:
    constexpr ZPtrBase() noexcept : object(nullptr) {}
    explicit ZPtrBase(ZObject* o) : object(o) { retain(o); }
    ZPtrBase(const ZPtrBase& other) : object(other.object) { retain(object); }
    ZPtrBase(ZPtrBase&& other) noexcept : object(other.object) { other.object = nullptr; }
    ~ZPtrBase() { release(); }

    // Retains the new object before the old one is released, so assigning
    // the held object again leaves its count unchanged.
    void assign(ZObject* o)
    {
        ZObject* old = object;
        object = o;
        retain(o);
        drop(old);
    }
    void take(ZPtrBase& other)
    {
        if (&other == this)
            return;
        ZObject* old = object;
        object = other.object;
        other.object = nullptr;
        drop(old);
    }
};

// identity comparisons
inline bool operator==(const ZPtrBase& a, const ZPtrBase& b) { return a.object == b.object; }
inline bool operator!=(const ZPtrBase& a, const ZPtrBase& b) { return a.object != b.object; }
inline bool operator==(const ZPtrBase& a, std::nullptr_t) { return a.object == nullptr; }
inline bool operator!=(const ZPtrBase& a, std::nullptr_t) { return a.object != nullptr; }
inline bool operator==(std::nullptr_t, const ZPtrBase& a) { return a.object == nullptr; }
inline bool operator!=(std::nullptr_t, const ZPtrBase& a) { return a.object != nullptr; }

// The smart pointer of class T (T derives from ZObject). The class of T
// needs to be complete only where a pointer is made from a T* or
// dereferenced, so members of a forward-declared class can be held.
template<class T>
class ZPtr : public ZPtrBase {
public:
    constexpr ZPtr() noexcept {}
    constexpr ZPtr(std::nullptr_t) noexcept {}
    ZPtr(T* p) : ZPtrBase(static_cast<ZObject*>(p)) {}
    ZPtr(const ZPtr& other) : ZPtrBase(other) {}
    ZPtr(ZPtr&& other) noexcept : ZPtrBase(std::move(other)) {}
    template<class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    ZPtr(const ZPtr<U>& other) : ZPtrBase(other) {}

    ZPtr& operator=(const ZPtr& other)
    {
        assign(other.object);
        return *this;
    }
    ZPtr& operator=(ZPtr&& other) noexcept
    {
        take(other);
        return *this;
    }
    template<class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    ZPtr& operator=(const ZPtr<U>& other)
    {
        assign(other.object);
        return *this;
    }
    ZPtr& operator=(T* p)
    {
        assign(static_cast<ZObject*>(p));
        return *this;
    }
    ZPtr& operator=(std::nullptr_t)
    {
        release();
        return *this;
    }

    T* get() const { return static_cast<T*>(object); }

    // checked dereference
    T* operator->() const
    {
        if (object == nullptr)
            throwNullPointerException("ZObject", "ZObject.h", __LINE__);
        return static_cast<T*>(object);
    }
    T& operator*() const { return *operator->(); }
};

using ZObjectPtr = ZPtr<ZObject>;

// Checked down-cast: the object as a T, or null when it is not a T.
template<class T, class U>
ZPtr<T> zcast(const ZPtr<U>& p)
{
    return ZPtr<T>(dynamic_cast<T*>(p.get()));
}
template<class T>
ZPtr<T> zcast(ZObject* p)
{
    return ZPtr<T>(dynamic_cast<T*>(p));
}

} // namespace lang
} // namespace zdr

// ZObject::toString answers a ZStringPtr, so strings come with every object.
#include "ZString.h"

#endif
