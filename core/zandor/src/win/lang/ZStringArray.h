/*
 * The typed get hides the one in ZObjectArrayOf and hands the element back as a ZStringPtr, so
 * callers can use its text operators directly.
 */
#ifndef ZSTRINGARRAY_H
#define ZSTRINGARRAY_H

#include "ZObjectArray.h"

namespace zdr {
namespace lang {

class ZStringArray : public ZObjectArrayOf<ZString> {
public:
    explicit ZStringArray(int length) : ZObjectArrayOf<ZString>(length) {}
    ZStringPtr get(int index) const { return ZObjectArrayOf<ZString>::get(index); }
    const char* getClassName() override { return "ZObject"; }
};

using ZStringArrayPtr = ZPtr<ZStringArray>;

} // namespace lang
} // namespace zdr

#endif
