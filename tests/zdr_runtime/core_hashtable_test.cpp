/*
 * Checks what callers can observe of the hash table: lookup by object or int key, growth, null
 * arguments, enumeration order, and the counts held on keys and values. Entries are enumerated in
 * insertion order until a removal moves the last one into the gap, and walk() turns that order
 * into text. Keys with a chosen hash force collisions, and a long random run of edits is compared
 * with a std::map. get() hands out uncounted pointers while put and remove return holders, so a
 * looked-up value has to be kept alive by the table or by another holder.
 */
#include "ZHashtable.h"
#include "ZInteger.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

using namespace zdr::lang;
using namespace zdr::util;
using ztest::ZLifeProbe;

namespace {

// A key with a chosen hash, so tests can make chains collide.
class Key : public ZObject {
public:
    // Equality goes by id alone, so keys with the same id must also be given the same hash.
    // Otherwise the table could search for them in different chains.
    Key(int id, int hash) : id(id), hash(hash) {}
    int hashCode() override { return hash; }
    bool equals(ZObject* other) override
    {
        // The cast yields null both for a null argument and for an object of another class, so
        // either one compares as unequal.
        Key* k = dynamic_cast<Key*>(other);
        return k != nullptr && k->id == id;
    }
    int id;

private:
    int hash;
};

ZObjectPtr key(int id, int hash) { return new Key(id, hash); }
ZObjectPtr value(int v) { return ZInteger::valueOf(v); }
// -999 marks an absent value. It cannot be confused with a stored one, because the numbers stored
// in these tests are 0 or more.
int intOf(ZObject* o) { return o == nullptr ? -999 : zcast<ZInteger>(o)->intValue(); }

// the texts of an enumeration, "-" for null
std::string walk(ZEnumerationPtr e)
{
    std::string out;
    while (e->hasMoreElements()) {
        // The pointer carries no count. The element stays alive through the table, which the
        // enumerator holds.
        ZObject* o = e->nextElement();
        out += (out.empty() ? "" : ",") + (o == nullptr ? std::string("-") : o->toString()->toUtf8());
    }
    return out;
}

} // namespace

TEST(CoreHashtable, ConstructionArguments)
{
    EXPECT_ZTHROW(ZHashtable(-1, 75), ZExceptionBase::IllegalArgumentException);
    EXPECT_ZTHROW(ZHashtable(11, 0), ZExceptionBase::IllegalArgumentException);
    ZHashtablePtr standard = new ZHashtable();
    EXPECT_EQ(standard->getBucketCount(), 11);
    // 75 percent of 11 is 8.25, cut down to 8.
    EXPECT_EQ(standard->getThreshold(), 8);
}

TEST(CoreHashtable, ZeroCapacityRehashesAtTheFirstInsertion)
{
    ZHashtablePtr t = new ZHashtable(0, 75);
    // Capacity 0 still gets one bucket, and 75 percent of 1 is cut to a threshold of 0. The first
    // put therefore finds the threshold already reached and grows to 1 * 2 + 1 = 3 buckets with a
    // threshold of 2.
    EXPECT_EQ(t->getBucketCount(), 1);
    EXPECT_EQ(t->getThreshold(), 0);
    t->put(1, value(1));
    EXPECT_EQ(t->getBucketCount(), 3);
    EXPECT_EQ(t->getThreshold(), 2);
    EXPECT_EQ(intOf(t->get(1)), 1);
}

TEST(CoreHashtable, RehashPoints)
{
    ZHashtablePtr t = new ZHashtable(11, 75);
    // The table grows when a new key arrives with the threshold already reached. The ninth key
    // finds 8 entries and moves 11 buckets to 23, with a threshold of 17; the eighteenth finds 17
    // and moves them to 47, with a threshold of 35.
    const int bucketsAfter[] = {11, 11, 11, 11, 11, 11, 11, 11, 23, 23, 23, 23, 23, 23, 23, 23, 23, 47};
    for (int i = 0; i < 18; i++) {
        t->put(ZStringPtr(L"k") + i, value(i));
        EXPECT_EQ(t->getBucketCount(), bucketsAfter[i]) << "after key " << i + 1;
    }
    EXPECT_EQ(t->getThreshold(), 35);
    for (int i = 0; i < 18; i++)
        EXPECT_EQ(intOf(t->get(ZStringPtr(L"k") + i)), i);
    // the entry store grows past its first 16 entries in steps of 64
    for (int i = 18; i < 200; i++)
        t->put(i, value(i));
    // The 18 string keys and the int keys 18 to 199 share one table and add up to 200.
    EXPECT_EQ(t->size(), 200);
    EXPECT_EQ(intOf(t->get(150)), 150);
}

TEST(CoreHashtable, NullArgumentsThrow)
{
    ZHashtablePtr t = new ZHashtable();
    EXPECT_ZTHROW(t->get(ZObjectPtr()), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(t->put(ZObjectPtr(), value(1)), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(t->put(ZStringPtr(L"a"), ZObjectPtr()), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(t->put(3, ZObjectPtr()), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(t->remove(ZObjectPtr()), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(t->containsKey(ZObjectPtr()), ZExceptionBase::NullPointerException);
    // A refused call must not leave a partly made entry behind.
    EXPECT_EQ(t->size(), 0);
}

TEST(CoreHashtable, PutOfAnExistingKeyAnswersTheOldValueAndKeepsItsPlace)
{
    ZHashtablePtr t = new ZHashtable();
    EXPECT_TRUE(t->put(ZStringPtr(L"a"), value(1)).isNull());
    t->put(ZStringPtr(L"b"), value(2));
    t->put(ZStringPtr(L"c"), value(3));
    ZObjectPtr old = t->put(ZStringPtr(L"b"), value(20));
    EXPECT_EQ(intOf(old.get()), 2);
    EXPECT_EQ(old->refcount, 1);  // the caller's count only
    EXPECT_EQ(walk(t->keys()), "a,b,c");
    EXPECT_EQ(walk(t->elements()), "1,20,3");
    EXPECT_EQ(t->size(), 3);
}

TEST(CoreHashtable, ObjectAndIntKeys)
{
    ZHashtablePtr t = new ZHashtable();
    t->put(ZStringPtr(L"x"), value(1));
    t->put(7, value(7));
    EXPECT_TRUE(t->containsKey(7));
    EXPECT_FALSE(t->containsKey(8));
    EXPECT_EQ(t->get(8), nullptr);
    // an int-keyed entry never matches an object key, even with the same hash
    EXPECT_EQ(t->get(ZObjectPtr(key(1, 7))), nullptr);
    EXPECT_FALSE(t->containsKey(ZObjectPtr(key(1, 7))));
    EXPECT_EQ(intOf(t->put(7, value(70)).get()), 7);
    EXPECT_EQ(intOf(t->get(7)), 70);
    // a key enumeration yields null for int-keyed entries
    EXPECT_EQ(walk(t->keys()), "x,-");
    EXPECT_EQ(intOf(t->remove(7).get()), 70);
    EXPECT_TRUE(t->remove(7).isNull());
    EXPECT_EQ(t->size(), 1);
}

TEST(CoreHashtable, RemovalMovesTheLastEntryIntoTheGap)
{
    ZHashtablePtr t = new ZHashtable();
    t->put(ZStringPtr(L"first"), value(1));
    t->put(ZStringPtr(L"second"), value(2));
    t->put(ZStringPtr(L"third"), value(3));
    // The third entry takes the place of the first. Chain links that led to its old place have to
    // follow it, which the last lookup checks.
    ZObjectPtr removed = t->remove(ZStringPtr(L"first"));
    EXPECT_EQ(intOf(removed.get()), 1);
    EXPECT_EQ(walk(t->keys()), "third,second");
    EXPECT_TRUE(t->remove(ZStringPtr(L"nothing")).isNull());
    // the moved entry is still found through its chain
    EXPECT_EQ(intOf(t->get(ZStringPtr(L"third"))), 3);
}

TEST(CoreHashtable, CollidingChainsSurviveEveryEdit)
{
    // Keys spread over only three hashes (negative ones included) so the
    // chains are long; each step is checked against a plain map.
    std::mt19937 random(1234);
    // Starting with 3 buckets makes the table grow while colliding entries are already in it.
    ZHashtablePtr t = new ZHashtable(3, 75);
    std::map<int, int> model;
    const int hashes[] = {5, -5, 0x7FFFFFFF};
    for (int step = 0; step < 3000; step++) {
        int id = static_cast<int>(random() % 40);
        // The hash is derived from the id, so an id gets the same hash each time: id 7 gives 7 % 3
        // = 1 and so -5.
        int hash = hashes[id % 3];
        int action = static_cast<int>(random() % 3);
        // Two of the three actions are puts, so the table tends to stay filled while removals meet
        // both present and absent keys.
        if (action < 2) {
            ZObjectPtr old = t->put(key(id, hash), value(step));
            auto it = model.find(id);
            EXPECT_EQ(intOf(old.get()), it == model.end() ? -999 : it->second);
            model[id] = step;
        } else {
            ZObjectPtr old = t->remove(key(id, hash));
            auto it = model.find(id);
            EXPECT_EQ(intOf(old.get()), it == model.end() ? -999 : it->second);
            if (it != model.end())
                model.erase(it);
        }
        ASSERT_EQ(t->size(), static_cast<int>(model.size())) << "step " << step;
        if (step % 50 == 0) {
            // Looking up all 40 ids finds entries lost from chains that the latest edit did not
            // touch, which the size check alone could miss.
            for (int probe = 0; probe < 40; probe++) {
                auto it = model.find(probe);
                ASSERT_EQ(intOf(t->get(key(probe, hashes[probe % 3]))), it == model.end() ? -999 : it->second)
                    << "key " << probe << " at step " << step;
            }
        }
    }
}

TEST(CoreHashtable, CountsOfKeysAndValues)
{
    int destroyed = 0;
    ZHashtablePtr t = new ZHashtable();
    ZObjectPtr k = new ZLifeProbe(&destroyed);
    ZObjectPtr v = new ZLifeProbe(&destroyed);
    t->put(k, v);
    // One count is the test's own and the other belongs to the table entry.
    EXPECT_EQ(k->refcount, 2);
    EXPECT_EQ(v->refcount, 2);
    ZObject* borrowed = t->get(k);
    EXPECT_EQ(borrowed, v.get());
    EXPECT_EQ(v->refcount, 2);  // lookups do not count

    // putting the key again swaps the value and releases the old one
    ZObjectPtr replacement = new ZLifeProbe(&destroyed);
    t->put(k, replacement);
    EXPECT_EQ(v->refcount, 1);
    k = nullptr;
    v = nullptr;
    EXPECT_EQ(destroyed, 1);  // the old value; the key lives in the table
    // Clearing releases the key and the replacement. Only the key dies, because the test still
    // holds the replacement.
    t->clear();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(t->size(), 0);
    EXPECT_EQ(replacement->refcount, 1);
    // The new entry raises the count to 2. Destroying the table has to release its values as
    // clear() does, which brings it back to 1.
    t->put(1, replacement);
    t = nullptr;
    EXPECT_EQ(replacement->refcount, 1);
}

TEST(CoreHashtable, ClearKeepsTheTableUsable)
{
    ZHashtablePtr t = new ZHashtable();
    for (int i = 0; i < 20; i++)
        t->put(ZStringPtr(L"k") + i, value(i));
    // Twenty keys have pushed the table to 47 buckets, and clear() keeps that size while dropping
    // the entries.
    int buckets = t->getBucketCount();
    t->clear();
    EXPECT_EQ(t->getBucketCount(), buckets);
    EXPECT_EQ(t->get(ZStringPtr(L"k3")), nullptr);
    EXPECT_EQ(walk(t->keys()), "");
    t->put(ZStringPtr(L"k3"), value(33));
    EXPECT_EQ(intOf(t->get(ZStringPtr(L"k3"))), 33);
}

TEST(CoreHashtable, EnumeratorsHoldTheTable)
{
    int destroyed = 0;
    ZHashtablePtr t = new ZHashtable();
    t->put(1, new ZLifeProbe(&destroyed));
    t->put(2, new ZLifeProbe(&destroyed));
    ZEnumerationPtr values = t->elements();
    ZEnumerationPtr keys = t->keys();
    // Each enumerator holds the table, so the values survive until the second enumerator is
    // dropped as well.
    t = nullptr;
    EXPECT_EQ(destroyed, 0);
    int seen = 0;
    while (values->hasMoreElements())
        seen += values->nextElement() != nullptr;
    EXPECT_EQ(seen, 2);
    // Past the end the answer is null, without an exception. An int key also yields null, so a
    // walk over keys has to stop on hasMoreElements and not on a null element.
    EXPECT_EQ(values->nextElement(), nullptr);
    EXPECT_TRUE(keys->hasMoreElements());
    EXPECT_EQ(keys->nextElement(), nullptr);  // an int key
    values = nullptr;
    EXPECT_EQ(destroyed, 0);
    keys = nullptr;
    EXPECT_EQ(destroyed, 2);
}
