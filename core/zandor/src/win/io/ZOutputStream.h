#ifndef ZOUTPUTSTREAM_H
#define ZOUTPUTSTREAM_H

#include "ZObject.h"
#include "ZbyteArray.h"

namespace zdr {
namespace io {

// Base of every byte destination.
class ZOutputStream : public lang::ZObject {
public:
    // n bytes of the array from offset, through write(int); a null array
    // throws NullPointerException, a range outside it IndexOutOfBoundsException
    virtual void write(lang::ZbyteArrayPtr array, int offset, int n);
    // the whole array from offset 0
    virtual void write(lang::ZbyteArrayPtr array);
    // the low 8 bits of b
    virtual void write(int b) = 0;
    virtual void flush();
    virtual void close();

protected:
    static void checkRange(const lang::ZbyteArrayPtr& array, int offset, int n);
};

using ZOutputStreamPtr = lang::ZPtr<ZOutputStream>;

} // namespace io
} // namespace zdr

#endif
