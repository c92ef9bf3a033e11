#include "ZPrimitiveArray.h"

namespace zdr {
namespace lang {

void throwArrayIndexOutOfBounds()
{
    throw new ZExceptionBase(ZExceptionBase::ArrayIndexOutOfBoundsException);
}

} // namespace lang
} // namespace zdr
