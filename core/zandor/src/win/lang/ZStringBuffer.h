#ifndef ZSTRINGBUFFER_H
#define ZSTRINGBUFFER_H

#include "ZObject.h"

namespace zdr {
namespace lang {

class ZStringBuffer;
using ZStringBufferPtr = ZPtr<ZStringBuffer>;

// A growable text. Every unit from `count` on is 0, so the text is always
// zero-terminated. The appends answer the buffer itself (create it with new).
class ZStringBuffer : public ZObject {
public:
    ZStringBuffer();
    // capacity = the string's length + 1; a null string throws NullPointerException
    explicit ZStringBuffer(ZStringPtr text);
    ~ZStringBuffer() override;

    ZStringBuffer(const ZStringBuffer&) = delete;
    ZStringBuffer& operator=(const ZStringBuffer&) = delete;

    ZStringBufferPtr append(ZStringPtr text);      // a null string appends "null"
    // zero-terminated texts; a null text throws NullPointerException
    ZStringBufferPtr append(const wchar_t* text);
    ZStringBufferPtr append(const char16_t* text);
    ZStringBufferPtr append(jchar unit);
    ZStringBufferPtr append(wchar_t unit);
    ZStringBufferPtr append(char unit);            // sign-extended as ZString(const char*)
    ZStringBufferPtr append(int value);            // decimal

    // n < 0: StringIndexOutOfBoundsException; a longer length exposes zero units
    void setLength(int n);
    int length() const { return count; }
    int capacity() const { return capacityUnits; }
    jchar charAt(int index);
    void setCharAt(int index, jchar unit);

    // a new ZString of the `count` units
    ZStringPtr toString() override;

private:
    void appendUnits(const jchar* text, int n);
    void ensureCapacity(int needed);
    void checkIndex(int index) const;

    int count;
    int capacityUnits;
    jchar* units;
};

} // namespace lang
} // namespace zdr

#endif
