#ifndef ZHASHTABLE_H
#define ZHASHTABLE_H

#include "ZEnumeration.h"

namespace zdr {
namespace util {

class ZHashtable;
using ZHashtablePtr = lang::ZPtr<ZHashtable>;

// A map from object keys (by hashCode and equals) or int keys to objects.
// Entries are kept dense in insertion order; a removal moves the last
// entry into the gap. Lookups answer borrowed pointers.
class ZHashtable : public lang::ZObject {
public:
    // 11 buckets, 75 percent: the tables of the system
    ZHashtable();
    // initialCapacity < 0 or loadFactorPercent < 1: IllegalArgumentException;
    // an initial capacity of 0 gives 1 bucket
    ZHashtable(int initialCapacity, int loadFactorPercent);
    ~ZHashtable() override;

    ZHashtable(const ZHashtable&) = delete;
    ZHashtable& operator=(const ZHashtable&) = delete;

    // null key: NullPointerException; the value (borrowed) or null
    lang::ZObject* get(lang::ZObjectPtr key);
    lang::ZObject* get(int key);
    // null key or value: NullPointerException; answers the old value or null
    lang::ZObjectPtr put(lang::ZObjectPtr key, lang::ZObjectPtr value);
    lang::ZObjectPtr put(int key, lang::ZObjectPtr value);
    // null key: NullPointerException; answers the removed value or null
    lang::ZObjectPtr remove(lang::ZObjectPtr key);
    lang::ZObjectPtr remove(int key);
    bool containsKey(lang::ZObjectPtr key);
    bool containsKey(int key);
    void clear();
    void rehash();

    int size() const { return count; }
    bool isEmpty() const { return count == 0; }
    int getBucketCount() const { return bucketCount; }
    int getThreshold() const { return threshold; }

    // enumerations in entry order; each holds a count of the table
    ZEnumerationPtr keys();
    ZEnumerationPtr elements();

    class ZKeyEnumerator : public lang::ZObject, public ZEnumeration {
    public:
        explicit ZKeyEnumerator(ZHashtablePtr table);
        bool hasMoreElements() override;
        // the key of the next entry, null for an int-keyed entry
        lang::ZObject* nextElement() override;

    private:
        ZHashtablePtr table;
        int index;
    };

    class ZValueEnumerator : public lang::ZObject, public ZEnumeration {
    public:
        explicit ZValueEnumerator(ZHashtablePtr table);
        bool hasMoreElements() override;
        lang::ZObject* nextElement() override;

    private:
        ZHashtablePtr table;
        int index;
    };

private:
    struct Entry {
        int hash;
        lang::ZObject* key;    // one count, null for an int key
        lang::ZObject* value;  // one count
        int next;              // 1-based index of the next entry of the chain, 0 at the end
        int prev;              // >= 1: 1-based previous entry; <= 0: heads bucket -prev
    };

    int bucketOf(int hash) const { return (hash & 0x7FFFFFFF) % bucketCount; }
    int findObject(lang::ZObject* key, int hash) const;  // 0-based entry, -1
    int findInt(int key) const;
    void insert(int hash, lang::ZObject* key, lang::ZObject* value);
    lang::ZObjectPtr removeEntry(int index);
    void link(int index, int bucket);

    Entry* entries;
    int entryCapacity;
    int count;
    int* buckets;
    int bucketCount;
    int loadFactor;
    int threshold;
};

} // namespace util
} // namespace zdr

#endif
