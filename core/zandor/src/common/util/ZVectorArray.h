#ifndef ZVECTORARRAY_H
#define ZVECTORARRAY_H

#include "ZVector.h"

namespace zdr {
namespace util {

// A typed object array of vectors.
class ZVectorArray : public lang::ZObjectArrayOf<ZVector> {
public:
    explicit ZVectorArray(int length) : lang::ZObjectArrayOf<ZVector>(length) {}
};

using ZVectorArrayPtr = lang::ZPtr<ZVectorArray>;

} // namespace util
} // namespace zdr

#endif
