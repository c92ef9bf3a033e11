/*
 * Copies the given bytes into the new array, skipping the copy for a null source or a length that
 * is not positive.
 */
#include "ZbyteArray.h"

#include <cstring>

namespace zdr {
namespace lang {

ZbyteArray::ZbyteArray(int length, const void* bytes) : ZPrimitiveArray<jbyte>(length)
{
    if (length > 0 && bytes != nullptr)
        std::memcpy(data, bytes, length);
}

} // namespace lang
} // namespace zdr
