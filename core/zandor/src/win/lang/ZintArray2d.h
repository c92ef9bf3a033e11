#ifndef ZINTARRAY2D_H
#define ZINTARRAY2D_H

#include "ZObjectArray.h"
#include "ZintArray.h"

namespace zdr {
namespace lang {

// Array of rows, each a ZintArray.
class ZintArray2d : public ZObjectArrayOf<ZintArray> {
public:
    // rows null, to be set by the caller
    explicit ZintArray2d(int rows) : ZObjectArrayOf<ZintArray>(rows) {}
    // each row a new zero-filled ZintArray of cols
    ZintArray2d(int rows, int cols);
    const char* getClassName() override { return "ZintArray2d"; }
};

using ZintArray2dPtr = ZPtr<ZintArray2d>;

} // namespace lang
} // namespace zdr

#endif
