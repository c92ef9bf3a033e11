/*
 * Implements a fixed-length array whose slots are smart pointers, so storing or releasing an
 * element adjusts its reference count. Indexes are checked in at(), and arraycopy() moves elements
 * through it slot by slot.
 */
#include "ZObjectArray.h"

#include <cstring>

namespace zdr {
namespace lang {

namespace {
char arrayClassName[256];
}

ZObjectArray::ZObjectArray(int length)
    : elements(length > 0 ? new ZObjectPtr[length] : nullptr), length(length)
{
}

ZObjectArray::~ZObjectArray()
{
    for (int i = 0; i < length; i++)
        elements[i].release();
    delete[] elements;
}

ZObjectPtr& ZObjectArray::at(int index)
{
    if (index < 0 || index >= length)
        throwArrayIndexOutOfBounds();
    return elements[index];
}

const ZObjectPtr& ZObjectArray::at(int index) const
{
    if (index < 0 || index >= length)
        throwArrayIndexOutOfBounds();
    return elements[index];
}

const char* ZObjectArray::getArrayClassName()
{
    if (length < 1)
        return "ZObjectArray";
    const char* name = elements[0]->getClassName();
    // Six bytes are kept back, five for "Array" and one for the terminator. strncpy() writes no
    // terminator when the name fills its space, so the next line sets one.
    std::strncpy(arrayClassName, name, sizeof(arrayClassName) - 6);
    arrayClassName[sizeof(arrayClassName) - 6] = 0;
    std::strcat(arrayClassName, "Array");
    return arrayClassName;
}

void ZObjectArray::arraycopy(ZObjectArrayPtr src, int srcPos, ZObjectArrayPtr dst, int dstPos, int count)
{
    if (src.isNull() || dst.isNull())
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    if (srcPos < 0 || dstPos < 0 || count < 0 || srcPos > src->length || dstPos > dst->length)
        throw new ZExceptionBase(ZExceptionBase::IndexOutOfBoundsException);
    // A count too large for dst is cut, not rejected: 5 elements to position 8 of a 10-slot array
    // copy only 2.
    int room = dst->length - dstPos;
    int n = count < room ? count : room;
    if (src.equals(dst)) {
        // through a temporary array, so overlapping ranges copy correctly
        ZObjectArrayPtr temp = new ZObjectArray(n);
        for (int k = 0; k < n; k++)
            temp->at(k) = src->at(srcPos + k);
        for (int k = 0; k < n; k++)
            dst->at(dstPos + k) = temp->at(k);
        return;
    }
    for (int k = 0; k < n && srcPos + k < src->length; k++)
        dst->at(dstPos + k) = src->at(srcPos + k);
}

} // namespace lang
} // namespace zdr
