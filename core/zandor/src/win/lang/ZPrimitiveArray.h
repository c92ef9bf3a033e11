// ZObject.h comes first, outside the guard: it brings ZString.h, which
// brings the byte and char arrays that derive from this template.
#include "ZObject.h"

#ifndef ZPRIMITIVEARRAY_H
#define ZPRIMITIVEARRAY_H

namespace zdr {
namespace lang {

[[noreturn]] void throwArrayIndexOutOfBounds();

// Fixed-length array of plain values: `length` elements in `data`, zero-filled.
// A length below 1 gives no store (data null); every index is then out of range.
template<class E>
class ZPrimitiveArray : public ZObject {
public:
    explicit ZPrimitiveArray(int length)
        : data(length > 0 ? new E[length]() : nullptr), length(length)
    {
    }
    ~ZPrimitiveArray() override { delete[] data; }

    ZPrimitiveArray(const ZPrimitiveArray&) = delete;
    ZPrimitiveArray& operator=(const ZPrimitiveArray&) = delete;

    // checked element access (ArrayIndexOutOfBoundsException)
    E& at(int index)
    {
        check(index);
        return data[index];
    }
    const E& at(int index) const
    {
        check(index);
        return data[index];
    }
    E& operator[](int index) { return at(index); }
    const E& operator[](int index) const { return at(index); }

    // true when [offset, offset + count) lies inside the array
    bool isRange(int offset, int count) const
    {
        return offset >= 0 && count >= 0 && offset <= length && count <= length - offset;
    }

    E* data;
    int length;

private:
    void check(int index) const
    {
        if (index < 0 || index >= length)
            throwArrayIndexOutOfBounds();
    }
};

} // namespace lang
} // namespace zdr

#endif
