#ifndef ZCHARARRAY_H
#define ZCHARARRAY_H

#include "ZPrimitiveArray.h"

namespace zdr {
namespace lang {

// Array of UTF-16 units. The constructor takes the length and then the
// units, each cut to 16 bits; units not given are 0, extra ones are dropped.
class ZcharArray : public ZPrimitiveArray<jchar> {
public:
    explicit ZcharArray(int length) : ZPrimitiveArray<jchar>(length) {}
    template<class... Units>
    ZcharArray(int length, int first, Units... rest) : ZPrimitiveArray<jchar>(length)
    {
        const int units[] = {first, static_cast<int>(rest)...};
        const int given = static_cast<int>(sizeof(units) / sizeof(units[0]));
        for (int i = 0; i < given && i < length; i++)
            data[i] = static_cast<jchar>(units[i]);
    }
    const char* getClassName() override { return "ZcharArray"; }
};

using ZcharArrayPtr = ZPtr<ZcharArray>;

} // namespace lang
} // namespace zdr

#endif
