#ifndef ZINPUTSTREAM_H
#define ZINPUTSTREAM_H

#include "ZObject.h"
#include "ZbyteArray.h"

namespace zdr {
namespace io {

// Base of every byte source. The bulk reads answer the number of bytes read,
// or -1 at the end of the data when bytes were asked for and none was left.
class ZInputStream : public lang::ZObject {
public:
    // bytes that can be read without waiting; 0 here
    virtual int available();
    // Up to n bytes into raw memory through read(); null memory throws
    // NullPointerException, n < 0 IndexOutOfBoundsException.
    virtual int read(void* memory, int n);
    // Up to n bytes into the array from offset; a null array throws
    // NullPointerException, a range outside it IndexOutOfBoundsException.
    virtual int read(lang::ZbyteArrayPtr array, int offset, int n);
    // the whole array from offset 0
    virtual int read(lang::ZbyteArrayPtr array);
    // one byte as 0 to 255, or -1 at the end
    virtual int read() = 0;
    virtual void close();
    // back to the start of the data where the stream can; nothing here
    virtual void reset();
    // skips up to n bytes through read(); answers the number skipped
    virtual jlong skip(jlong n);

protected:
    // Throws NullPointerException for null memory and
    // IndexOutOfBoundsException for n < 0.
    static void checkMemory(const void* memory, int n);
    // Throws NullPointerException for a null array and
    // IndexOutOfBoundsException when [offset, offset + n) leaves it.
    static void checkRange(const lang::ZbyteArrayPtr& array, int offset, int n);
};

using ZInputStreamPtr = lang::ZPtr<ZInputStream>;

} // namespace io
} // namespace zdr

#endif
