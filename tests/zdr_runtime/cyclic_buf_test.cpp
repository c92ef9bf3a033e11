#include "ZCyclicBuf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using zdr::lang::ZbyteArray;
using zdr::lang::ZbyteArrayPtr;
using zdr::util::ZCyclicBuf;
using zdr::util::ZCyclicBufPtr;

namespace {

// Writes the text, answering what write answered.
int put(ZCyclicBuf& b, const std::string& text)
{
    return b.write(text.data(), int(text.size()));
}

std::string take(ZCyclicBuf& b, int n)
{
    std::vector<char> out(size_t(n > 0 ? n : 1));
    int got = b.read(out.data(), n);
    return got > 0 ? std::string(out.data(), size_t(got)) : std::string();
}

// One step of a scripted case: write text, read n bytes, or grow by n.
struct Step {
    char op;           // 'w' write, 'r' read, 'g' grow
    std::string text;  // bytes to write, or bytes expected from a read
    int n;             // expected answer of a write / bytes to read / extra to grow
    int answer = 0;    // expected answer of a grow
};

struct Case {
    const char* name;
    int capacity;
    std::vector<Step> steps;
    int readPos, writePos, count, capacityAfter;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class CyclicBufCases : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(CyclicBufCases, EndsWithTheExpectedPositions)
{
    const Case& c = GetParam();
    ZCyclicBufPtr b = new ZCyclicBuf(c.capacity);
    for (const Step& s : c.steps) {
        if (s.op == 'w')
            EXPECT_EQ(put(*b, s.text), s.n) << "write " << s.text;
        else if (s.op == 'r')
            EXPECT_EQ(take(*b, s.n), s.text);
        else
            EXPECT_EQ(b->grow(s.n), s.answer);
    }
    EXPECT_EQ(b->getReadPos(), c.readPos);
    EXPECT_EQ(b->getWritePos(), c.writePos);
    EXPECT_EQ(b->getCount(), c.count);
    EXPECT_EQ(b->getCapacity(), c.capacityAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CyclicBufCases,
    ::testing::Values(
        Case{"WriteWraps", 8,
             {{'w', "abcdef", 6}, {'r', "abcd", 4}, {'w', "ghijk", 5}},
             4, 3, 7, 8},
        Case{"ReadAfterWrapInOrder", 8,
             {{'w', "abcdef", 6}, {'r', "abcd", 4}, {'w', "ghijk", 5}, {'r', "efghijk", 7}},
             3, 3, 0, 8},
        Case{"WriteTakesOnlyTheFreeSpace", 4,
             {{'w', "abcdef", 4}, {'w', "x", 0}, {'r', "abcd", 9}},
             0, 0, 0, 4},
        Case{"ReadOfEmptyAnswersNothing", 4, {{'r', "", 3}}, 0, 0, 0, 4},
        Case{"ReadingToTheEndWrapsReadPosToZero", 4,
             {{'w', "abcd", 4}, {'r', "abcd", 4}}, 0, 0, 0, 4},
        Case{"GrowKeepsWrappedBytesOldestFirst", 4,
             {{'w', "abcd", 4}, {'r', "a", 1}, {'w', "e", 1}, {'r', "b", 1}, {'g', "", 4, 8}},
             0, 3, 3, 8},
        Case{"GrowOfAFullRingLeavesItFullAtZero", 4,
             {{'w', "abcd", 4}, {'g', "", 0, 4}}, 0, 0, 4, 4}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CyclicBuf, NegativeWriteAnswersTheCountUnchanged)
{
    ZCyclicBufPtr b = new ZCyclicBuf(4);
    EXPECT_EQ(b->write("ab", -3), -3);
    EXPECT_EQ(b->getCount(), 0);
}

TEST(CyclicBuf, FullRingRefusesWritesAndReservations)
{
    ZCyclicBufPtr b = new ZCyclicBuf(4);
    ASSERT_EQ(put(*b, "abcd"), 4);
    EXPECT_EQ(put(*b, "e"), 0);
    int length = 99;
    EXPECT_EQ(b->reserve(length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(b->isReserved());
}

TEST(CyclicBuf, ReserveAndCommitFillInPlace)
{
    ZCyclicBufPtr b = new ZCyclicBuf(8);
    put(*b, "abcdef");
    take(*b, 4);  // readPos 4, writePos 6
    int length = 0;
    unsigned char* region = b->reserve(length);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(length, 2);  // up to the end of storage
    // While reserved nothing else moves.
    EXPECT_EQ(put(*b, "x"), -1);
    char c;
    EXPECT_EQ(b->read(&c, 1), -1);
    EXPECT_EQ(b->read(), -1);
    EXPECT_EQ(b->grow(8), -1);
    int again = 5;
    EXPECT_EQ(b->reserve(again), nullptr);
    EXPECT_EQ(again, 0);
    std::memcpy(region, "gh", 2);
    b->commit(5);  // clamped to the region
    EXPECT_EQ(b->getCount(), 4);
    EXPECT_EQ(b->getWritePos(), 0);
    // The next region runs from 0 up to readPos.
    region = b->reserve(length);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(length, 4);
    std::memcpy(region, "ij", 2);
    b->commit(2);
    EXPECT_EQ(take(*b, 10), "efghij");
}

TEST(CyclicBuf, CommitWithoutReservationOrWithNegativeCount)
{
    ZCyclicBufPtr b = new ZCyclicBuf(8);
    put(*b, "ab");
    b->commit(3);
    EXPECT_EQ(b->getCount(), 2);
    EXPECT_EQ(b->getWritePos(), 2);
    int length = 0;
    ASSERT_NE(b->reserve(length), nullptr);
    b->commit(-1);  // a failed receive only clears the reservation
    EXPECT_FALSE(b->isReserved());
    EXPECT_EQ(b->getCount(), 2);
}

TEST(CyclicBuf, NewlineIsFoundByStorageIndex)
{
    ZCyclicBufPtr b = new ZCyclicBuf(4);
    EXPECT_EQ(b->indexOfNewline(), -1);
    put(*b, "abc");
    EXPECT_EQ(b->indexOfNewline(), -1);
    take(*b, 3);                 // readPos 3
    put(*b, "x\ny");             // x at 3, \n at 0, y at 1
    EXPECT_EQ(b->indexOfNewline(), 0);
    take(*b, 2);
    EXPECT_EQ(b->indexOfNewline(), -1);
    put(*b, "\n");               // at index 2
    EXPECT_EQ(b->indexOfNewline(), 2);

    ZCyclicBufPtr c = new ZCyclicBuf(4);
    put(*c, "a\n");
    EXPECT_EQ(c->indexOfNewline(), 1);
    // A line feed left over in storage outside the buffered bytes is not found.
    take(*c, 2);
    put(*c, "b");
    EXPECT_EQ(c->indexOfNewline(), -1);
}

TEST(CyclicBuf, SingleByteReadsGive0To255)
{
    ZCyclicBufPtr b = new ZCyclicBuf(2);
    const unsigned char bytes[] = {0xFF, 0x00};
    ASSERT_EQ(b->write(bytes, 2), 2);
    EXPECT_EQ(b->read(), 255);
    EXPECT_EQ(b->read(), 0);
    EXPECT_EQ(b->read(), -1);
    // After reading to the end, the next byte comes from storage[0].
    const unsigned char more[] = {0x80};
    b->write(more, 1);
    EXPECT_EQ(b->getReadPos(), 0);
    EXPECT_EQ(b->read(), 128);
}

TEST(CyclicBuf, ArrayReadIsLimitedByTheArray)
{
    ZCyclicBufPtr b = new ZCyclicBuf(8);
    put(*b, "abcdef");
    ZbyteArrayPtr small = new ZbyteArray(3);
    EXPECT_EQ(b->read(small, 10), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(small->data), 3), "abc");
    EXPECT_EQ(b->getCount(), 3);
}

TEST(CyclicBuf, GrowBeyondIntRangeKeepsTheStorage)
{
    ZCyclicBufPtr b = new ZCyclicBuf(8);
    put(*b, "ab");
    EXPECT_EQ(b->grow(0x7FFFFFFF), 8);
    EXPECT_EQ(take(*b, 2), "ab");
}
