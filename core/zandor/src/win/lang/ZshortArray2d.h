#ifndef ZSHORTARRAY2D_H
#define ZSHORTARRAY2D_H

#include "ZObjectArray.h"
#include "ZshortArray.h"

namespace zdr {
namespace lang {

// Array of rows, each a ZshortArray; the rows start null.
class ZshortArray2d : public ZObjectArrayOf<ZshortArray> {
public:
    explicit ZshortArray2d(int rows) : ZObjectArrayOf<ZshortArray>(rows) {}
    const char* getClassName() override { return "ZshortArray2d"; }
};

using ZshortArray2dPtr = ZPtr<ZshortArray2d>;

} // namespace lang
} // namespace zdr

#endif
