/*
 * Gives each row its own new ZintArray of cols elements, so rows can be indexed straight after
 * construction.
 */
#include "ZintArray2d.h"

namespace zdr {
namespace lang {

ZintArray2d::ZintArray2d(int rows, int cols) : ZObjectArrayOf<ZintArray>(rows)
{
    for (int i = 0; i < rows; i++)
        elements[i] = new ZintArray(cols);
}

} // namespace lang
} // namespace zdr
