#ifndef ZBYTEARRAY_H
#define ZBYTEARRAY_H

#include "ZPrimitiveArray.h"

namespace zdr {
namespace lang {

// Array of signed bytes, the buffer of every stream, record and resource.
class ZbyteArray : public ZPrimitiveArray<jbyte> {
public:
    explicit ZbyteArray(int length) : ZPrimitiveArray<jbyte>(length) {}
    // a copy of `length` bytes from memory
    ZbyteArray(int length, const void* bytes);
    const char* getClassName() override { return "ZbyteArray"; }

    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(data); }
};

using ZbyteArrayPtr = ZPtr<ZbyteArray>;

} // namespace lang
} // namespace zdr

#endif
