/*
 * An array of jint values that takes its storage from ZPrimitiveArray and adds its own class name.
 */
#ifndef ZINTARRAY_H
#define ZINTARRAY_H

#include "ZPrimitiveArray.h"

namespace zdr {
namespace lang {

class ZintArray : public ZPrimitiveArray<jint> {
public:
    explicit ZintArray(int length) : ZPrimitiveArray<jint>(length) {}
    const char* getClassName() override { return "ZintArray"; }
};

using ZintArrayPtr = ZPtr<ZintArray>;

} // namespace lang
} // namespace zdr

#endif
