#ifndef ZCYCLICBUF_H
#define ZCYCLICBUF_H

#include "ZObject.h"
#include "ZbyteArray.h"

namespace zdr {
namespace util {

using lang::ZbyteArrayPtr;

// Ring buffer of bytes between the network and its readers and writers.
// The buffered bytes run from readPos for count bytes, wrapping at the end of
// storage. Free space can be handed out (reserve) and filled in place before
// it is counted (commit); while reserved, reads, writes and growth answer -1.
class ZCyclicBuf : public lang::ZObject {
public:
    explicit ZCyclicBuf(int capacity);
    ~ZCyclicBuf() override;

    // Copies up to n bytes in; answers the number taken (-1 while reserved).
    int write(const void* source, int n);
    // Copies up to n bytes out; answers the number copied, 0 when empty (-1 while reserved).
    int read(void* destination, int n);
    // Reads into the start of the array, at most its length.
    int read(ZbyteArrayPtr destination, int n);
    // The oldest byte as 0..255, or -1 when empty.
    int read();

    // The contiguous free region after writePos, or null with length 0.
    unsigned char* reserve(int& length);
    // Counts n bytes of the reserved region as written (0 for n < 0).
    void commit(int n);
    // Enlarges the storage by extra bytes, keeping the contents; answers the
    // new capacity (-1 while reserved).
    int grow(int extra);

    // Storage index of the first buffered line feed, or -1.
    int indexOfNewline();

    int getCount() const { return count; }
    int getCapacity() const { return storage->length; }
    int getReadPos() const { return readPos; }
    int getWritePos() const { return writePos; }
    bool isReserved() const { return reserved; }
    // The byte at a storage index (for line takers that know the index).
    unsigned char byteAt(int index) const { return storage->bytes()[index]; }

private:
    int reservedLength() const;

    ZbyteArrayPtr storage;
    int readPos;
    int writePos;
    int count;
    bool reserved;
};

using ZCyclicBufPtr = lang::ZPtr<ZCyclicBuf>;

} // namespace util
} // namespace zdr

#endif
