/*
 * Pins down how the runtime's arrays behave: primitive arrays, arrays of counted objects, arrays
 * of rows, and the element copy between object arrays. Bad indexes and null arguments must raise
 * runtime exceptions, which the checks name by code. The copy tests fill a source with numbers(),
 * run arraycopy and compare the destination as one string from contents(), so a wrong slot shows
 * up in the failure text. Ownership is watched through reference counts and objects that report
 * their own destruction, so the order in which a test drops its holders matters.
 */
#include "ZObjectArray.h"
#include "ZStringArray.h"
#include "ZbyteArray.h"
#include "ZbyteArray2d.h"
#include "ZcharArray.h"
#include "ZintArray.h"
#include "ZintArray2d.h"
#include "ZshortArray.h"
#include "ZshortArray2d.h"
#include "ZInteger.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zdr::lang;
using ztest::ZLifeProbe;

namespace {

// A typed object array as the other subsystems declare theirs.
class Widget : public ZObject {
public:
    const char* getClassName() override { return "Widget"; }
};
// Does not override getClassName, so the inherited version answers. The class name test shows that
// this answer is built from the element in slot 0.
class WidgetArray : public ZObjectArrayOf<Widget> {
public:
    explicit WidgetArray(int length) : ZObjectArrayOf<Widget>(length) {}
};
class PlainArray : public ZObjectArrayOf<ZObject> {
public:
    explicit PlainArray(int length) : ZObjectArrayOf<ZObject>(length) {}
};

// An array of ZIntegers 0..n-1.
ZObjectArrayPtr numbers(int n)
{
    ZObjectArrayPtr a = new ZObjectArray(n);
    for (int i = 0; i < n; i++)
        a->at(i) = ZInteger::valueOf(i);
    return a;
}

// The array's elements as text, "-" for null.
std::string contents(const ZObjectArrayPtr& a)
{
    std::string out;
    for (int i = 0; i < a->length; i++) {
        ZObject* o = a->at(i).get();
        // Texts are joined without a separator, so a character's position equals its slot only
        // while each element prints as one character. That holds for numbers(n) up to n = 10.
        out += o == nullptr ? "-" : o->toString()->toUtf8();
    }
    return out;
}

// An object that records its index into a shared list when destroyed.
class Ordered : public ZObject {
public:
    // The log is borrowed, so it has to outlive the object. The test declares it outside the block
    // that holds the array.
    Ordered(int index, std::vector<int>* log) : index(index), log(log) {}
    ~Ordered() override { log->push_back(index); }

private:
    int index;
    std::vector<int>* log;
};

} // namespace

TEST(CoreArray, PrimitiveArraysAreZeroFilledAndChecked)
{
    ZbyteArrayPtr bytes = new ZbyteArray(3);
    ZshortArrayPtr shorts = new ZshortArray(2);
    ZintArrayPtr ints = new ZintArray(4);
    EXPECT_EQ(bytes->length, 3);
    EXPECT_EQ(bytes->data[2], 0);
    EXPECT_EQ(shorts->at(1), 0);
    EXPECT_EQ(ints->data[3], 0);
    bytes->at(0) = -1;
    ints->at(3) = 7;
    // bytes() views the same store as unsigned values, so the -1 written above reads back as 255.
    EXPECT_EQ(bytes->bytes()[0], 0xFF);
    EXPECT_EQ(ints->data[3], 7);

    EXPECT_ZTHROW(bytes->at(3), ZExceptionBase::ArrayIndexOutOfBoundsException);
    EXPECT_ZTHROW(bytes->at(-1), ZExceptionBase::ArrayIndexOutOfBoundsException);
    EXPECT_ZTHROW(shorts->at(2), ZExceptionBase::ArrayIndexOutOfBoundsException);
    // operator[] is checked like at(). Index 4 is the first one past a length of 4.
    EXPECT_ZTHROW((*ints)[4], ZExceptionBase::ArrayIndexOutOfBoundsException);

    EXPECT_STREQ(bytes->getClassName(), "ZbyteArray");
    EXPECT_STREQ(shorts->getClassName(), "ZshortArray");
    EXPECT_STREQ(ints->getClassName(), "ZintArray");
    EXPECT_STREQ(ZcharArrayPtr(new ZcharArray(1))->getClassName(), "ZcharArray");
}

TEST(CoreArray, EmptyAndNegativeLengthsHaveNoStore)
{
    // A negative length is kept as given rather than turned into 0. Neither length gets a store,
    // so even index 0 is out of range.
    for (int length : {0, -3}) {
        ZbyteArrayPtr bytes = new ZbyteArray(length);
        EXPECT_EQ(bytes->length, length);
        EXPECT_EQ(bytes->data, nullptr);
        EXPECT_ZTHROW(bytes->at(0), ZExceptionBase::ArrayIndexOutOfBoundsException);
        ZObjectArrayPtr objects = new ZObjectArray(length);
        EXPECT_EQ(objects->elements, nullptr);
        EXPECT_ZTHROW(objects->at(0), ZExceptionBase::ArrayIndexOutOfBoundsException);
    }
}

TEST(CoreArray, ByteArrayCopiesMemoryAndChecksRanges)
{
    const unsigned char source[] = {1, 2, 250};
    ZbyteArrayPtr bytes = new ZbyteArray(3, source);
    EXPECT_EQ(bytes->bytes()[2], 250);
    EXPECT_TRUE(bytes->isRange(0, 3));
    // A start equal to the length is accepted as long as the count is 0.
    EXPECT_TRUE(bytes->isRange(3, 0));
    EXPECT_FALSE(bytes->isRange(1, 3));
    EXPECT_FALSE(bytes->isRange(-1, 1));
    EXPECT_FALSE(bytes->isRange(1, -1));
    // 2 + 0x7FFFFFFF does not fit in an int, so a check that simply added start and count could
    // overflow and accept this range.
    EXPECT_FALSE(bytes->isRange(2, 0x7FFFFFFF));
}

TEST(CoreArray, CharArrayTakesItsUnits)
{
    // Each unit keeps its low 16 bits: 0x1FFFF and -1 both become 0xFFFF.
    ZcharArrayPtr chars = new ZcharArray(4, 'a', 0x1FFFF, -1);
    EXPECT_EQ(chars->data[0], u'a');
    EXPECT_EQ(chars->data[1], 0xFFFF);
    EXPECT_EQ(chars->data[2], 0xFFFF);
    EXPECT_EQ(chars->data[3], 0);  // not given
    // The length wins over the number of units given, so 'y' has no slot and is dropped.
    ZcharArrayPtr cut = new ZcharArray(1, 'x', 'y');
    EXPECT_EQ(cut->length, 1);
    EXPECT_EQ(cut->data[0], u'x');
}

TEST(CoreArray, ObjectArrayHoldsCountsAndReleasesInIndexOrder)
{
    std::vector<int> log;
    {
        ZObjectArrayPtr a = new ZObjectArray(3);
        for (int i = 0; i < 3; i++)
            a->at(i) = new Ordered(i, &log);
        ZObjectPtr kept = a->at(1);
        EXPECT_EQ(kept->refcount, 2);
        a->at(1) = nullptr;  // the slot lets go of its count
        EXPECT_EQ(kept->refcount, 1);
        // Putting the element back and then clearing kept leaves the slot as its only holder.
        // Without this, object 1 would not be released in its turn between 0 and 2.
        a->at(1) = kept;
        kept = nullptr;
        EXPECT_TRUE(log.empty());
    }
    // The array died at the end of the block and let go of its slots from index 0 upwards.
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2}));
}

TEST(CoreArray, TwoDimensionalArrays)
{
    ZintArray2dPtr grid = new ZintArray2d(3, 4);
    ASSERT_EQ(grid->length, 3);
    for (int r = 0; r < 3; r++) {
        // A null row has to stop the test here, because the next lines dereference it.
        ASSERT_FALSE(grid->get(r).isNull());
        EXPECT_EQ(grid->get(r)->length, 4);
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(grid->get(r)->data[c], 0);
    }
    grid->get(1)->at(2) = 9;
    EXPECT_EQ(grid->get(1)->data[2], 9);

    // With only a row count the rows stay null, and a caller must set them before use. Reaching
    // through one throws from the null holder, not from an index check.
    ZintArray2dPtr rows = new ZintArray2d(3);
    for (int r = 0; r < 3; r++)
        EXPECT_TRUE(rows->get(r).isNull());
    EXPECT_ZTHROW(rows->get(0)->at(0), ZExceptionBase::NullPointerException);

    EXPECT_STREQ(grid->getClassName(), "ZintArray2d");
    EXPECT_STREQ(ZbyteArray2dPtr(new ZbyteArray2d(1))->getClassName(), "ZbyteArray2d");
    EXPECT_STREQ(ZshortArray2dPtr(new ZshortArray2d(1))->getClassName(), "ZshortArray2d");
}

TEST(CoreArray, ClassNamesOfObjectArrays)
{
    // ZObjectArray answers "ZObject" with its slots still empty, and ZStringArray does the same
    // with a string in slot 0. Only the typed arrays below derive the name from an element.
    EXPECT_STREQ(ZObjectArrayPtr(new ZObjectArray(2))->getClassName(), "ZObject");
    ZStringArrayPtr strings = new ZStringArray(1);
    strings->set(0, ZStringPtr(L"s"));
    EXPECT_STREQ(strings->getClassName(), "ZObject");
    EXPECT_EQ(strings->get(0)->toUtf8(), "s");

    ZPtr<WidgetArray> widgets = new WidgetArray(2);
    widgets->set(0, new Widget());
    EXPECT_STREQ(widgets->getClassName(), "WidgetArray");
    EXPECT_STREQ(ZPtr<WidgetArray>(new WidgetArray(0))->getClassName(), "ZObjectArray");

    // a first element that keeps the default name
    ZPtr<PlainArray> plain = new PlainArray(1);
    plain->set(0, new ZObject());
    EXPECT_STREQ(plain->getClassName(), "ZObjectArray");

    // Slot 0 is null, so there is no first element to ask for its name. The call throws although
    // slot 1 is filled.
    ZPtr<WidgetArray> holes = new WidgetArray(2);
    holes->set(1, new Widget());
    EXPECT_ZTHROW(holes->getClassName(), ZExceptionBase::NullPointerException);
}

// ---- arraycopy ----

TEST(CoreArrayCopy, BetweenTwoArrays)
{
    struct Row {
        int srcLength, srcPos, dstLength, dstPos, count;
        const char* result;
    };
    // The count is cut to what both sides allow. In {5, 1, 3, 1, 9} the source has 4 elements from
    // index 1 and dst has 2 slots from index 1, so elements 1 and 2 are copied and slot 0 stays
    // null.
    const Row rows[] = {
        {2, 0, 5, 0, 5, "01---"},  // stops at the end of the source without an exception
        {5, 1, 3, 1, 9, "-12"},    // cut to the room left in dst
        {3, 3, 3, 0, 0, "---"},    // srcPos at the end, nothing to copy
        {3, 0, 3, 3, 2, "---"},    // dstPos at the end
        {4, 1, 4, 0, 2, "12--"},
    };
    for (const Row& r : rows) {
        ZObjectArrayPtr src = numbers(r.srcLength);
        ZObjectArrayPtr dst = new ZObjectArray(r.dstLength);
        EXPECT_NO_ZTHROW(ZObjectArray::arraycopy(src, r.srcPos, dst, r.dstPos, r.count));
        EXPECT_EQ(contents(dst), r.result) << r.srcPos << "->" << r.dstPos << " x" << r.count;
    }
}

TEST(CoreArrayCopy, WithinOneArrayOverlapsCorrectly)
{
    ZObjectArrayPtr up = numbers(5);
    // Moving up by one has to work from the end. A forward loop would overwrite slot 1 before
    // reading it and give 00000.
    ZObjectArray::arraycopy(up, 0, up, 1, 4);
    EXPECT_EQ(contents(up), "00123");

    ZObjectArrayPtr down = numbers(5);
    // Moving down needs the opposite order. A backward loop would carry the 4 all the way down and
    // give 44444.
    ZObjectArray::arraycopy(down, 1, down, 0, 4);
    EXPECT_EQ(contents(down), "12344");
}

TEST(CoreArrayCopy, WithinOneArrayReadingPastTheEndThrowsBeforeWriting)
{
    ZObjectArrayPtr a = numbers(2);
    // Two elements from index 1 run past a length of 2. Between different arrays the count would
    // be cut to 1, but within one array the call throws, and it must do so before slot 0 changes.
    EXPECT_ZTHROW(ZObjectArray::arraycopy(a, 1, a, 0, 2), ZExceptionBase::ArrayIndexOutOfBoundsException);
    EXPECT_EQ(contents(a), "01");
}

TEST(CoreArrayCopy, BadArguments)
{
    ZObjectArrayPtr a = numbers(3);
    ZObjectArrayPtr b = new ZObjectArray(3);
    EXPECT_ZTHROW(ZObjectArray::arraycopy(nullptr, 0, b, 0, 1), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(ZObjectArray::arraycopy(a, 0, nullptr, 0, 1), ZExceptionBase::NullPointerException);
    // The columns are srcPos, dstPos and count. With 3 elements on each side, position 4 is
    // refused even for a count of 0, while the table above shows that a position equal to the
    // length is accepted.
    const int ranges[][3] = {{-1, 0, 1}, {0, -1, 1}, {0, 0, -1}, {4, 0, 0}, {0, 4, 0}};
    for (const auto& r : ranges)
        EXPECT_ZTHROW(ZObjectArray::arraycopy(a, r[0], b, r[1], r[2]), ZExceptionBase::IndexOutOfBoundsException)
            << r[0] << " " << r[1] << " " << r[2];
    EXPECT_EQ(contents(b), "---");
}

TEST(CoreArrayCopy, CopiedSlotsHoldTheirOwnCounts)
{
    int destroyed = 0;
    ZObjectArrayPtr src = new ZObjectArray(1);
    ZObjectArrayPtr dst = new ZObjectArray(1);
    src->at(0) = new ZLifeProbe(&destroyed);
    dst->at(0) = new ZLifeProbe(&destroyed);
    ZObjectArray::arraycopy(src, 0, dst, 0, 1);
    EXPECT_EQ(destroyed, 1);  // the slot's old element is released
    // One count belongs to the slot in src and one to the slot in dst, so dropping src alone
    // cannot destroy the probe.
    EXPECT_EQ(src->at(0)->refcount, 2);
    src = nullptr;
    EXPECT_EQ(destroyed, 1);
    dst = nullptr;
    EXPECT_EQ(destroyed, 2);
}
