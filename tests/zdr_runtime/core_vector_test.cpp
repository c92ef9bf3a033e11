/*
 * Exercises the growable object vector: capacity, index checks, editing, reference counting,
 * lookups and enumeration. The fixture builds vectors of integers and renders them as
 * comma-separated text, so one comparison checks both order and count. Ownership is checked with
 * probes that count their destruction and by reading refcount directly. The enumeration tests show
 * that it shares the live vector and does not work on a snapshot.
 */
#include "ZInteger.h"
#include "ZObjectArray.h"
#include "ZVector.h"
#include "ZVectorArray.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace zdr::lang;
using namespace zdr::util;
using ztest::ZLifeProbe;

namespace {

class CoreVector : public ::testing::Test {
protected:
    // a vector of the ZIntegers of the given values
    static ZVectorPtr of(std::initializer_list<int> values)
    {
        ZVectorPtr v = new ZVector();
        for (int x : values)
            v->addElement(ZInteger::valueOf(x));
        return v;
    }
    // elementAt hands out a plain pointer that adds no reference, so it is used at once here and
    // not kept.
    static int valueAt(const ZVectorPtr& v, int i) { return zcast<ZInteger>(v->elementAt(i))->intValue(); }
    static std::string text(const ZVectorPtr& v)
    {
        std::string out;
        for (int i = 0; i < v->size(); i++) {
            // A slot may be null after setSize grew the vector, and it is shown as a dash.
            ZObject* o = v->elementAt(i);
            out += (i ? "," : "") + (o == nullptr ? std::string("-") : o->toString()->toUtf8());
        }
        return out;
    }
};

} // namespace

TEST_F(CoreVector, GrowsToTheLargerOfNeededAndDouble)
{
    ZVectorPtr v = new ZVector();
    EXPECT_EQ(v->capacity(), 16);
    EXPECT_TRUE(v->isEmpty());
    for (int i = 0; i < 16; i++)
        v->addElement(ZInteger::valueOf(i));
    EXPECT_EQ(v->capacity(), 16);
    // The 17th element finds 16 slots full, and twice 16 beats the 17 needed.
    v->addElement(ZInteger::valueOf(16));
    EXPECT_EQ(v->capacity(), 32);
    EXPECT_EQ(v->size(), 17);
    for (int i = 0; i < 17; i++)
        EXPECT_EQ(valueAt(v, i), i);

    // 100 is more than twice 32, so doubling would not be enough.
    v->setSize(100);  // beyond double: exactly the size
    EXPECT_EQ(v->capacity(), 100);
    EXPECT_EQ(v->elementAt(99), nullptr);
}

TEST_F(CoreVector, AddingNullThrows)
{
    ZVectorPtr v = new ZVector();
    // Null is refused as an argument, although setSize can still create null slots.
    EXPECT_ZTHROW(v->addElement(ZObjectPtr()), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(v->insertElementAt(ZObjectPtr(), 0), ZExceptionBase::NullPointerException);
    EXPECT_EQ(v->size(), 0);
}

TEST_F(CoreVector, IndexChecks)
{
    ZVectorPtr v = of({1, 2});
    EXPECT_ZTHROW(v->elementAt(2), ZExceptionBase::ArrayIndexOutOfBoundsException);
    EXPECT_ZTHROW(v->elementAt(-1), ZExceptionBase::ArrayIndexOutOfBoundsException);
    EXPECT_ZTHROW(v->removeElementAt(2), ZExceptionBase::ArrayIndexOutOfBoundsException);
    EXPECT_ZTHROW(v->setElementAt(ZInteger::valueOf(0), 2), ZExceptionBase::ArrayIndexOutOfBoundsException);
    // An insert position equal to the size is allowed and appends, as the next test does, so 3 is
    // the first bad one for two elements. For setElementAt the size itself is already out of
    // range.
    EXPECT_ZTHROW(v->insertElementAt(ZInteger::valueOf(0), 3), ZExceptionBase::ArrayIndexOutOfBoundsException);
    EXPECT_EQ(text(v), "1,2");
}

TEST_F(CoreVector, EditingKeepsOrderAndCounts)
{
    ZVectorPtr v = of({1, 2, 3, 4});
    v->removeElementAt(1);
    EXPECT_EQ(text(v), "1,3,4");
    v->insertElementAt(ZInteger::valueOf(9), 0);
    // Four elements are present at this point, so index 4 appends.
    v->insertElementAt(ZInteger::valueOf(8), 4);
    EXPECT_EQ(text(v), "9,1,3,4,8");
    v->setElementAt(ZInteger::valueOf(7), 2);
    EXPECT_EQ(text(v), "9,1,7,4,8");
    EXPECT_EQ(zcast<ZInteger>(v->firstElement())->intValue(), 9);
    EXPECT_EQ(zcast<ZInteger>(v->lastElement())->intValue(), 8);
    v->removeAllElements();
    EXPECT_EQ(v->size(), 0);
    EXPECT_ZTHROW(v->firstElement(), ZExceptionBase::NoSuchElementException);
}

TEST_F(CoreVector, ReleasesWhatItDrops)
{
    int destroyed = 0;
    ZVectorPtr v = new ZVector();
    for (int i = 0; i < 5; i++)
        v->addElement(new ZLifeProbe(&destroyed));
    // The vector holds the sole reference to each probe. Storing the borrowed pointer in a
    // ZObjectPtr adds a second one, which keeps the last probe alive when the vector drops it.
    ZObjectPtr borrowedThenKept = v->elementAt(4);
    EXPECT_EQ(borrowedThenKept->refcount, 2);

    v->removeElementAt(0);
    EXPECT_EQ(destroyed, 1);
    v->setSize(2);  // drops two more, the kept one lives on
    // Four probes were left and the last two are dropped. One of them is still held by
    // borrowedThenKept, so the total rises from 1 to 2 and not to 3.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(v->size(), 2);
    EXPECT_ZTHROW(v->elementAt(2), ZExceptionBase::ArrayIndexOutOfBoundsException);
    EXPECT_EQ(borrowedThenKept->refcount, 1);

    v->setSize(4);  // new slots are null
    EXPECT_EQ(v->elementAt(3), nullptr);
    v = nullptr;
    // The vector's two remaining probes go with it, and its two null slots are passed over.
    EXPECT_EQ(destroyed, 4);
    borrowedThenKept = nullptr;
    EXPECT_EQ(destroyed, 5);
}

TEST_F(CoreVector, LookupsUseEqualsAndIgnoreNull)
{
    ZVectorPtr v = new ZVector();
    v->addElement(ZStringPtr(L"7"));
    v->addElement(ZInteger::valueOf(7));
    v->addElement(ZStringPtr(L"b"));

    // ZString's equals compares texts, so the string "7" matches the integer 7
    EXPECT_EQ(v->indexOf(ZInteger::valueOf(7)), 0);
    EXPECT_EQ(v->indexOf(ZStringPtr(L"b")), 2);
    EXPECT_EQ(v->indexOf(ZStringPtr(L"c")), -1);
    EXPECT_TRUE(v->contains(ZStringPtr(L"7")));

    // Looking up or removing null answers not found, where adding null would throw.
    EXPECT_FALSE(v->contains(ZObjectPtr()));
    EXPECT_EQ(v->indexOf(ZObjectPtr()), -1);
    EXPECT_FALSE(v->removeElement(ZObjectPtr()));
    EXPECT_EQ(v->size(), 3);

    EXPECT_TRUE(v->removeElement(ZStringPtr(L"b")));
    // The one match is gone, so a second removal reports false and changes nothing.
    EXPECT_FALSE(v->removeElement(ZStringPtr(L"b")));
    EXPECT_EQ(text(v), "7,7");
}

TEST_F(CoreVector, CopyIntoFillsTheCommonPart)
{
    ZVectorPtr v = of({1, 2, 3});
    ZObjectArrayPtr small = new ZObjectArray(2);
    // Two slots take the first two of three elements, and the rest is left out without an
    // exception.
    v->copyInto(small);
    EXPECT_EQ(small->at(1)->toString()->toUtf8(), "2");
    ZObjectArrayPtr big = new ZObjectArray(5);
    v->copyInto(big);
    EXPECT_EQ(big->at(2)->toString()->toUtf8(), "3");
    EXPECT_TRUE(big->at(3).isNull());
    // Copying shares the objects and adds a reference per array. The exact count also relies on
    // valueOf keeping no reference of its own to this integer.
    EXPECT_EQ(big->at(0)->refcount, 3);  // vector, small, big
}

TEST_F(CoreVector, EnumerationWalksAndKeepsTheVectorAlive)
{
    int destroyed = 0;
    ZVectorPtr v = new ZVector();
    v->addElement(new ZLifeProbe(&destroyed));
    v->addElement(new ZLifeProbe(&destroyed));
    // The enumeration holds a reference to the vector, so the probes survive until e is released
    // as well.
    ZEnumerationPtr e = v->elements();
    v = nullptr;
    EXPECT_EQ(destroyed, 0);
    int seen = 0;
    while (e->hasMoreElements()) {
        EXPECT_NE(e->nextElement(), nullptr);
        seen++;
    }
    EXPECT_EQ(seen, 2);
    // Past the end the answer is null, not an exception.
    EXPECT_EQ(e->nextElement(), nullptr);
    e = nullptr;
    EXPECT_EQ(destroyed, 2);
}

TEST_F(CoreVector, EnumerationSeesTheCurrentCount)
{
    ZVectorPtr v = of({1, 2, 3});
    ZEnumerationPtr e = v->elements();
    e->nextElement();
    // The enumeration has given one element and stands at index 1. After the removal two elements
    // remain, so it ends after the 2. Adding 5 puts an element at index 2, just where it stopped,
    // and it goes on.
    v->removeElementAt(2);
    EXPECT_TRUE(e->hasMoreElements());
    EXPECT_EQ(zcast<ZInteger>(e->nextElement())->intValue(), 2);
    EXPECT_FALSE(e->hasMoreElements());
    v->addElement(ZInteger::valueOf(5));
    EXPECT_EQ(zcast<ZInteger>(e->nextElement())->intValue(), 5);
}

TEST_F(CoreVector, VectorArrayHoldsVectors)
{
    ZVectorArrayPtr rows = new ZVectorArray(2);
    rows->set(0, of({1}));
    EXPECT_EQ(rows->get(0)->size(), 1);
    EXPECT_TRUE(rows->get(1).isNull());
    // The typed array reports the class name of the general object array.
    EXPECT_STREQ(rows->getClassName(), "ZObjectArray");  // ZVector keeps the default name
}
