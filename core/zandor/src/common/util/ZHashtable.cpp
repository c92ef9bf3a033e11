/*
 * Maps object or int keys to counted objects with two arrays: entries, packed in slots 0 to count
 * - 1, and buckets, which heads the chains. Chain links are 1-based entry numbers, so zeroed
 * memory means an empty chain and the entries can be reallocated without relinking. The public
 * calls find a slot with findObject or findInt, then read it or go on to insert or removeEntry,
 * which keep links, count and reference counts in step. The enumerators walk the packed slots, not
 * the buckets.
 */
#include "ZHashtable.h"

#include <cstring>
#include <vector>

namespace zdr {
namespace util {

using lang::ZExceptionBase;
using lang::ZObject;
using lang::ZObjectPtr;
using lang::ZPtrBase;

namespace {

[[noreturn]] void throwNull()
{
    throw new ZExceptionBase(ZExceptionBase::NullPointerException);
}

int thresholdOf(int loadFactor, int bucketCount)
{
    // Multiplied in 64 bits and rounded down: 75 percent of 11 buckets gives 825 / 100 = 8, and 75
    // percent of 1 bucket gives 0.
    long long t = static_cast<long long>(loadFactor) * bucketCount / 100;
    return t > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(t);
}

} // namespace

ZHashtable::ZHashtable() : ZHashtable(11, 75)
{
}

ZHashtable::ZHashtable(int initialCapacity, int loadFactorPercent)
    : entries(nullptr), entryCapacity(16), count(0), buckets(nullptr), bucketCount(0),
      loadFactor(loadFactorPercent), threshold(0)
{
    // Checked before the allocations, because a constructor that throws gets no destructor call to
    // free them.
    if (initialCapacity < 0 || loadFactorPercent < 1)
        throw new ZExceptionBase(ZExceptionBase::IllegalArgumentException);
    entries = new Entry[entryCapacity]();
    bucketCount = initialCapacity == 0 ? 1 : initialCapacity;
    buckets = new int[bucketCount]();
    threshold = thresholdOf(loadFactor, bucketCount);
}

ZHashtable::~ZHashtable()
{
    for (int i = 0; i < count; i++) {
        ZPtrBase::drop(entries[i].key);
        ZPtrBase::drop(entries[i].value);
    }
    delete[] entries;
    delete[] buckets;
}

int ZHashtable::findObject(ZObject* key, int hash) const
{
    for (int i = buckets[bucketOf(hash)]; i != 0; i = entries[i - 1].next) {
        const Entry& e = entries[i - 1];
        // The cheap hash test comes first. The null test skips int-keyed entries that share the
        // bucket and hash.
        if (e.hash == hash && e.key != nullptr && key->equals(e.key))
            return i - 1;
    }
    return -1;
}

// Int keys are kept in the hash field, so the search compares that field alone.
int ZHashtable::findInt(int key) const
{
    for (int i = buckets[bucketOf(key)]; i != 0; i = entries[i - 1].next) {
        if (entries[i - 1].hash == key)
            return i - 1;
    }
    return -1;
}

void ZHashtable::link(int index, int bucket)
{
    Entry& e = entries[index];
    int head = buckets[bucket];
    e.next = head;
    // A head stores its bucket number negated: bucket 3 gives -3. Bucket 0 gives 0, which cannot
    // be mistaken for an entry number, as those start at 1.
    e.prev = -bucket;
    if (head != 0)
        entries[head - 1].prev = index + 1;
    buckets[bucket] = index + 1;
}

void ZHashtable::insert(int hash, ZObject* key, ZObject* value)
{
    // Must precede link, since bucketOf depends on bucketCount. With the default table the ninth
    // insertion finds count 8 at threshold 8 and goes into 23 buckets.
    if (count >= threshold)
        rehash();
    if (count >= entryCapacity) {
        Entry* grown = new Entry[entryCapacity + 64]();
        // The bytes carry the references over, so no count changes and only the old array is
        // freed, not its objects.
        std::memcpy(static_cast<void*>(grown), entries, count * sizeof(Entry));
        delete[] entries;
        entries = grown;
        entryCapacity += 64;
    }
    Entry& e = entries[count];
    e.hash = hash;
    e.key = key;
    e.value = value;
    ZPtrBase::retain(key);
    ZPtrBase::retain(value);
    link(count, bucketOf(hash));
    count++;
}

ZObject* ZHashtable::get(ZObjectPtr key)
{
    if (key.isNull())
        throwNull();
    int i = findObject(key.get(), key->hashCode());
    return i >= 0 ? entries[i].value : nullptr;
}

ZObject* ZHashtable::get(int key)
{
    int i = findInt(key);
    return i >= 0 ? entries[i].value : nullptr;
}

ZObjectPtr ZHashtable::put(ZObjectPtr key, ZObjectPtr value)
{
    if (key.isNull() || value.isNull())
        throwNull();
    int hash = key->hashCode();
    int i = findObject(key.get(), hash);
    if (i < 0) {
        insert(hash, key.get(), value.get());
        return ZObjectPtr();
    }
    Entry& e = entries[i];
    // The key object is replaced too, not just the value. The new pair is counted and in place
    // before the old one is dropped, and after the first drop only locals are used, so a
    // destructor that runs then finds a complete entry.
    ZObject* oldKey = e.key;
    ZObjectPtr oldValue(e.value);
    e.key = key.get();
    e.value = value.get();
    ZPtrBase::retain(e.key);
    ZPtrBase::retain(e.value);
    ZPtrBase::drop(oldKey);
    ZPtrBase::drop(oldValue.get());
    return oldValue;
}

ZObjectPtr ZHashtable::put(int key, ZObjectPtr value)
{
    if (value.isNull())
        throwNull();
    int i = findInt(key);
    if (i < 0) {
        insert(key, nullptr, value.get());
        return ZObjectPtr();
    }
    Entry& e = entries[i];
    ZObject* oldKey = e.key;
    ZObjectPtr oldValue(e.value);
    e.key = nullptr;
    e.value = value.get();
    ZPtrBase::retain(e.value);
    ZPtrBase::drop(oldKey);
    ZPtrBase::drop(oldValue.get());
    return oldValue;
}

ZObjectPtr ZHashtable::removeEntry(int index)
{
    // A copy is needed because the slot is overwritten below. Unlinking comes before the move: if
    // the last entry is a chain neighbour of the removed one, its link must be corrected before it
    // is copied.
    Entry removed = entries[index];
    // unlink from the chain
    if (removed.prev >= 1)
        entries[removed.prev - 1].next = removed.next;
    else
        buckets[-removed.prev] = removed.next;
    if (removed.next != 0)
        entries[removed.next - 1].prev = removed.prev;

    // move the last entry into the gap
    int last = count - 1;
    // With 5 entries and index 1, slot 4 is copied to slot 1, and the link or bucket that held 5
    // now holds 2.
    if (index != last) {
        entries[index] = entries[last];
        const Entry& moved = entries[index];
        if (moved.prev >= 1)
            entries[moved.prev - 1].next = index + 1;
        else
            buckets[-moved.prev] = index + 1;
        if (moved.next != 0)
            entries[moved.next - 1].prev = index + 1;
    }
    std::memset(static_cast<void*>(&entries[last]), 0, sizeof(Entry));
    count--;

    // the caller takes the value's count; the key's count is dropped
    ZObjectPtr value(removed.value);
    ZPtrBase::drop(removed.value);
    ZPtrBase::drop(removed.key);
    return value;
}

ZObjectPtr ZHashtable::remove(ZObjectPtr key)
{
    if (key.isNull())
        throwNull();
    int i = findObject(key.get(), key->hashCode());
    if (i < 0)
        return ZObjectPtr();
    return removeEntry(i);
}

ZObjectPtr ZHashtable::remove(int key)
{
    int i = findInt(key);
    if (i < 0)
        return ZObjectPtr();
    return removeEntry(i);
}

bool ZHashtable::containsKey(ZObjectPtr key)
{
    if (key.isNull())
        throwNull();
    return findObject(key.get(), key->hashCode()) >= 0;
}

bool ZHashtable::containsKey(int key)
{
    return findInt(key) >= 0;
}

void ZHashtable::rehash()
{
    // Gives 11, 23, 47 and so on; the cap keeps the doubling from overflowing an int.
    int newCount = bucketCount > 0x3FFFFFFE ? 0x7FFFFFFF : 2 * bucketCount + 1;
    delete[] buckets;
    buckets = new int[newCount]();
    bucketCount = newCount;
    threshold = thresholdOf(loadFactor, bucketCount);
    // Entries stay in their slots. link overwrites both next and prev, so the old chain values
    // need no clearing.
    for (int i = 0; i < count; i++)
        link(i, bucketOf(entries[i].hash));
}

void ZHashtable::clear()
{
    // Take the objects out first, so a destructor that runs during the
    // release sees an empty table.
    std::vector<ZObject*> held;
    held.reserve(2 * count);
    for (int i = 0; i < count; i++) {
        held.push_back(entries[i].key);
        held.push_back(entries[i].value);
    }
    // Only contents go: the bucket count, threshold and entry capacity stay as they have grown.
    std::memset(static_cast<void*>(entries), 0, count * sizeof(Entry));
    if (count > 0)
        std::memset(buckets, 0, bucketCount * sizeof(int));
    count = 0;
    for (ZObject* o : held)
        ZPtrBase::drop(o);
}

ZEnumerationPtr ZHashtable::keys()
{
    return ZEnumerationPtr(new ZKeyEnumerator(ZHashtablePtr(this)));
}

ZEnumerationPtr ZHashtable::elements()
{
    return ZEnumerationPtr(new ZValueEnumerator(ZHashtablePtr(this)));
}

ZHashtable::ZKeyEnumerator::ZKeyEnumerator(ZHashtablePtr table) : table(table), index(0)
{
    owner = this;
}

bool ZHashtable::ZKeyEnumerator::hasMoreElements()
{
    return index < table->count;
}

ZObject* ZHashtable::ZKeyEnumerator::nextElement()
{
    if (index >= table->count)
        return nullptr;
    // The index is a slot number, so removing an already visited entry during a walk moves the
    // last entry behind the index, where this enumerator will not reach it.
    return table->entries[index++].key;
}

ZHashtable::ZValueEnumerator::ZValueEnumerator(ZHashtablePtr table) : table(table), index(0)
{
    owner = this;
}

bool ZHashtable::ZValueEnumerator::hasMoreElements()
{
    return index < table->count;
}

ZObject* ZHashtable::ZValueEnumerator::nextElement()
{
    if (index >= table->count)
        return nullptr;
    return table->entries[index++].value;
}

} // namespace util
} // namespace zdr
