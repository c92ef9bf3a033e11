#ifndef ZSTRING_H
#define ZSTRING_H

#include <string>

#include "ZObject.h"

namespace zdr {
namespace lang {

class ZString;
class ZbyteArray;
class ZcharArray;
using ZbyteArrayPtr = ZPtr<ZbyteArray>;
using ZcharArrayPtr = ZPtr<ZcharArray>;

// The holder of a ZString, with the text constructors and concatenation.
// A null or missing text on either side of + reads as "null".
class ZStringPtr : public ZPtr<ZString> {
public:
    ZStringPtr() {}
    ZStringPtr(std::nullptr_t) {}
    ZStringPtr(ZString* s) : ZPtr<ZString>(s) {}
    ZStringPtr(const ZPtr<ZString>& p) : ZPtr<ZString>(p) {}
    ZStringPtr(const ZStringPtr& p) : ZPtr<ZString>(p) {}
    ZStringPtr(ZStringPtr&& p) noexcept : ZPtr<ZString>(std::move(p)) {}
    // a new string of the text; a null text gives a null holder
    ZStringPtr(const wchar_t* text);
    ZStringPtr(const char16_t* text);
    ZStringPtr(const char* text);

    ZStringPtr& operator=(const ZStringPtr& p)
    {
        ZPtr<ZString>::operator=(p);
        return *this;
    }
    ZStringPtr& operator=(ZStringPtr&& p) noexcept
    {
        ZPtr<ZString>::operator=(std::move(p));
        return *this;
    }
    ZStringPtr& operator=(ZString* s)
    {
        ZPtr<ZString>::operator=(s);
        return *this;
    }
    ZStringPtr& operator=(std::nullptr_t)
    {
        release();
        return *this;
    }
    ZStringPtr& operator=(const wchar_t* text);
    ZStringPtr& operator=(const char16_t* text);
    ZStringPtr& operator=(const char* text);

    ZStringPtr operator+(const ZStringPtr& other) const;
    ZStringPtr operator+(const wchar_t* text) const;
    ZStringPtr operator+(const char16_t* text) const;
    ZStringPtr operator+(const char* text) const;
    ZStringPtr operator+(int value) const;        // decimal
    ZStringPtr operator+(long long value) const;  // decimal
    ZStringPtr operator+(jchar unit) const;       // one unit
    ZStringPtr operator+(wchar_t unit) const;     // one unit
    ZStringPtr operator+(char unit) const;        // one unit
    ZStringPtr operator+(const ZPtr<ZObject>& object) const;  // its toString()

    ZStringPtr& operator+=(const ZStringPtr& other);
    ZStringPtr& operator+=(const wchar_t* text);
    ZStringPtr& operator+=(int value);
    ZStringPtr& operator+=(jchar unit);
    ZStringPtr& operator+=(wchar_t unit);

    // text equality; false when this holder is null
    bool operator==(const wchar_t* text) const;
    bool operator!=(const wchar_t* text) const { return !operator==(text); }
    // identity, as for every smart pointer
    bool operator==(std::nullptr_t) const { return object == nullptr; }
    bool operator!=(std::nullptr_t) const { return object != nullptr; }
    bool operator==(const ZPtrBase& other) const { return object == other.object; }
    bool operator!=(const ZPtrBase& other) const { return object != other.object; }
};

ZStringPtr operator+(const wchar_t* text, const ZStringPtr& s);
ZStringPtr operator+(const char16_t* text, const ZStringPtr& s);
ZStringPtr operator+(const char* text, const ZStringPtr& s);

// An immutable text of UTF-16 units with a cached hash. Always create it
// with new and hold it in a ZStringPtr: operations that answer "the string
// itself" hand out a new count of it.
class ZString : public ZObject {
public:
    ZString();
    // one unit per wchar_t (cut to 16 bits); a null text is empty
    explicit ZString(const wchar_t* text);
    explicit ZString(const char16_t* text);
    // each byte becomes one unit as a signed value (0x80..0xFF -> 0xFF80..0xFFFF)
    explicit ZString(const char* text);
    ZString(const jchar* units, int length);
    explicit ZString(ZcharArrayPtr units);
    ~ZString() override;

    ZString(const ZString&) = delete;
    ZString& operator=(const ZString&) = delete;

    // UTF-8 conversions for the platform seams; a malformed sequence
    // becomes U+FFFD, and so does a lone surrogate when encoding.
    static ZStringPtr fromUtf8(const std::string& text);
    std::string toUtf8() const;

    static ZStringPtr valueOf(int value);

    ZStringPtr toString() override;
    int hashCode() override;
    // compares with the other object's text up to the first zero unit;
    // false for null
    bool equals(ZObject* other) override;
    bool equals(ZStringPtr other);
    bool equals(const wchar_t* text);

    int compareTo(ZStringPtr other);
    bool startsWith(ZStringPtr prefix);
    bool endsWith(ZStringPtr suffix);
    int indexOf(jchar unit);
    int indexOf(jchar unit, int start);
    int indexOf(ZStringPtr pattern);
    int indexOf(ZStringPtr pattern, int start);
    int lastIndexOf(jchar unit);
    jchar charAt(int index);
    int length() const { return count; }
    // the units, followed by one zero unit
    const jchar* units() const { return chars; }

    ZStringPtr substring(int begin, int end);
    ZStringPtr substring(int begin);
    ZStringPtr trim();
    ZStringPtr toLowerCase();
    ZStringPtr toUpperCase();
    ZStringPtr replace(jchar oldUnit, jchar newUnit);
    ZStringPtr replace(ZStringPtr target, ZStringPtr replacement);
    ZStringPtr concat(ZStringPtr other);

    ZbyteArrayPtr getBytes();
    ZbyteArrayPtr getBytesTerminated();
    ZcharArrayPtr toCharArray();

private:
    friend class ZStringPtr;
    // the units of a followed by the units of b, in one allocation
    ZString(const jchar* a, int na, const jchar* b, int nb);
    void init(const jchar* units, int length);
    ZbyteArrayPtr encode(bool terminated);

    int count;
    jchar* chars;
    int hash;
};

} // namespace lang
} // namespace zdr

#include "ZbyteArray.h"
#include "ZcharArray.h"

#endif
