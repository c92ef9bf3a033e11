/*
 * Stores bytes in a ring over one array, with positions that wrap at the capacity. The separate
 * count tells a full ring from an empty one when both positions are equal. Bytes enter through
 * write, or without a copy through reserve and then commit. Between those two calls write, the
 * reads and grow answer -1, so the storage does not change under the pointer handed out.
 */
#include "ZCyclicBuf.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace zdr {
namespace util {

using lang::ZbyteArray;

ZCyclicBuf::ZCyclicBuf(int capacity)
    : storage(new ZbyteArray(capacity > 0 ? capacity : 0)), readPos(0), writePos(0), count(0),
      reserved(false)
{
}

ZCyclicBuf::~ZCyclicBuf()
{
    storage.release();
}

int ZCyclicBuf::write(const void* source, int n)
{
    if (reserved)
        return -1;
    int capacity = storage->length;
    int m = std::min(n, capacity - count);
    // Covers a full ring and n of 0 or less, and also keeps a ring of capacity 0 away from the
    // modulo below.
    if (m <= 0)
        return m;
    const unsigned char* from = static_cast<const unsigned char*>(source);
    // The copy is split where the array ends. With capacity 8, writePos 6 and m 5, two bytes go to
    // the end and three to the front, and writePos becomes 3.
    int first = std::min(m, capacity - writePos);
    std::memcpy(storage->bytes() + writePos, from, size_t(first));
    std::memcpy(storage->bytes(), from + first, size_t(m - first));
    writePos = (writePos + m) % capacity;
    count += m;
    return m;
}

int ZCyclicBuf::read(void* destination, int n)
{
    if (reserved)
        return -1;
    int m = std::min(count, n);
    if (m < 1)
        return 0;
    int capacity = storage->length;
    unsigned char* to = static_cast<unsigned char*>(destination);
    int first = std::min(m, capacity - readPos);
    std::memcpy(to, storage->bytes() + readPos, size_t(first));
    std::memcpy(to + first, storage->bytes(), size_t(m - first));
    readPos = (readPos + m) % capacity;
    count -= m;
    return m;
}

int ZCyclicBuf::read(ZbyteArrayPtr destination, int n)
{
    if (reserved)
        return -1;
    return read(destination->data, std::min(n, destination->length));
}

int ZCyclicBuf::read()
{
    if (count == 0 || reserved)
        return -1;
    int b = storage->bytes()[readPos];
    readPos = (readPos + 1) % storage->length;
    --count;
    return b;
}

int ZCyclicBuf::reservedLength() const
{
    // Gives only the free run up to the array's end or the oldest byte. An empty ring of 8 with
    // both positions at 5 gives 3, not 8. Equal positions are taken as empty, so callers must rule
    // out a full ring first.
    return writePos < readPos ? readPos - writePos : storage->length - writePos;
}

unsigned char* ZCyclicBuf::reserve(int& length)
{
    if (reserved || count >= storage->length) {
        length = 0;
        return nullptr;
    }
    length = reservedLength();
    reserved = true;
    return storage->bytes() + writePos;
}

void ZCyclicBuf::commit(int n)
{
    if (!reserved)
        return;
    // The positions have not moved since reserve, so this is the length it handed out and the
    // limit for n. A commit of 0 just ends the reservation.
    int m = n < 0 ? 0 : std::min(n, reservedLength());
    writePos = (writePos + m) % storage->length;
    count += m;
    reserved = false;
}

int ZCyclicBuf::grow(int extra)
{
    if (reserved)
        return -1;
    int capacity = storage->length;
    // A negative extra shrinks the ring, but not below the stored bytes: capacity 8 with 5 stored
    // and extra -6 gives 5. When the new size is too large or cannot be allocated, the old ring
    // stays and its capacity is the answer.
    long long wanted = std::max<long long>((long long)capacity + extra, count);
    if (wanted > INT_MAX)
        return capacity;
    ZbyteArrayPtr larger;
    try {
        larger = new ZbyteArray(int(wanted));
    } catch (const std::bad_alloc&) {
        return capacity;
    }
    // Reading through the ring puts the bytes in order at the front of the new array. It also
    // lowers count, which is why the number moved is kept and set again below.
    int moved = read(larger->data, count);
    storage = larger;
    readPos = 0;
    count = moved;
    // A ring that is exactly full must wrap to 0, as the position would otherwise lie past the
    // end.
    writePos = count == storage->length ? 0 : count;
    return storage->length;
}

// Answers an index into the storage, not a distance from readPos, so after a wrap it can be
// smaller than readPos.
int ZCyclicBuf::indexOfNewline()
{
    int capacity = storage->length;
    const unsigned char* bytes = storage->bytes();
    for (int i = 0, at = readPos; i < count; ++i, at = (at + 1) % capacity)
        if (bytes[at] == 10)
            return at;
    return -1;
}

} // namespace util
} // namespace zdr
