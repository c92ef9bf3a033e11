/*
 * Wraps a primitive array of jshort elements as an object with its own class name, held through
 * ZshortArrayPtr.
 */
#ifndef ZSHORTARRAY_H
#define ZSHORTARRAY_H

#include "ZPrimitiveArray.h"

namespace zdr {
namespace lang {

class ZshortArray : public ZPrimitiveArray<jshort> {
public:
    explicit ZshortArray(int length) : ZPrimitiveArray<jshort>(length) {}
    const char* getClassName() override { return "ZshortArray"; }
};

using ZshortArrayPtr = ZPtr<ZshortArray>;

} // namespace lang
} // namespace zdr

#endif
