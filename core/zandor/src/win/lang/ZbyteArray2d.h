#ifndef ZBYTEARRAY2D_H
#define ZBYTEARRAY2D_H

#include "ZObjectArray.h"

namespace zdr {
namespace lang {

// Array of rows, each a ZbyteArray; the rows start null.
class ZbyteArray2d : public ZObjectArrayOf<ZbyteArray> {
public:
    explicit ZbyteArray2d(int rows) : ZObjectArrayOf<ZbyteArray>(rows) {}
    const char* getClassName() override { return "ZbyteArray2d"; }
};

using ZbyteArray2dPtr = ZPtr<ZbyteArray2d>;

} // namespace lang
} // namespace zdr

#endif
