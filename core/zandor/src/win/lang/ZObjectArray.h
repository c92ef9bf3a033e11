#ifndef ZOBJECTARRAY_H
#define ZOBJECTARRAY_H

#include "ZObject.h"

namespace zdr {
namespace lang {

class ZObjectArray;
using ZObjectArrayPtr = ZPtr<ZObjectArray>;

// Fixed-length array of smart pointers, all null at construction. The base
// of every object array of the system.
class ZObjectArray : public ZObject {
public:
    explicit ZObjectArray(int length);
    // releases the elements in index order
    ~ZObjectArray() override;

    ZObjectArray(const ZObjectArray&) = delete;
    ZObjectArray& operator=(const ZObjectArray&) = delete;

    // checked element access (ArrayIndexOutOfBoundsException); assigning
    // to the slot retains the new object and releases the old one
    ZObjectPtr& at(int index);
    const ZObjectPtr& at(int index) const;

    // Class name of element 0 followed by "Array" ("ZObjectArray" when the
    // array is empty); a null element 0 throws NullPointerException. The
    // text lives in one static buffer, valid until the next call.
    const char* getArrayClassName();

    // Copies `count` elements from src[srcPos] to dst[dstPos]; the copy
    // within one array goes through a temporary array so overlapping
    // ranges copy correctly. See the checks in the source.
    static void arraycopy(ZObjectArrayPtr src, int srcPos, ZObjectArrayPtr dst, int dstPos, int count);

    ZObjectPtr* elements;
    int length;
};

// A typed object array: the elements are T's. get/set give typed access;
// the class name is the array class name of its first element.
template<class T>
class ZObjectArrayOf : public ZObjectArray {
public:
    explicit ZObjectArrayOf(int length) : ZObjectArray(length) {}

    ZPtr<T> get(int index) const { return ZPtr<T>(static_cast<T*>(at(index).get())); }
    void set(int index, ZPtr<T> value) { at(index) = value; }

    const char* getClassName() override { return getArrayClassName(); }
};

} // namespace lang
} // namespace zdr

#endif
