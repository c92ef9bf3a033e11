/*
 * Pins down the string class and its buffer, mostly by comparing UTF-8 renderings of results with
 * literals. Where an operation may answer the receiver itself, the tests compare raw pointers
 * instead, since callers can see that identity. Small tables hold the boundary cases, and thrown
 * exceptions are checked by kind. The buffer tests at the end cover how capacity grows and how
 * null, negative and out-of-range arguments are treated.
 */
#include "ZInteger.h"
#include "ZString.h"
#include "ZStringBuffer.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace zdr::lang;

namespace {

// Answers a marker for null, so a failing comparison prints text and does not dereference a null
// pointer. Wide literals convert to ZStringPtr on the way in.
std::string utf8(const ZStringPtr& s)
{
    return s.isNull() ? std::string("<null>") : s->toUtf8();
}

} // namespace

TEST(CoreString, ConstructionFromTexts)
{
    ZStringPtr wide = L"h\u00e9llo";
    ZStringPtr units = u"h\u00e9llo";
    EXPECT_EQ(wide->length(), 5);
    EXPECT_TRUE(wide->equals(units));
    // Storage holds a zero unit just past the text, at index length.
    EXPECT_EQ(wide->units()[5], 0);

    // bytes are sign-extended
    ZStringPtr narrow = "a\xe9";
    EXPECT_EQ(narrow->length(), 2);
    EXPECT_EQ(narrow->charAt(0), u'a');
    // 0xE9 is -23 as a signed char, and -23 in 16 bits is 0xFFE9. Narrow literals beyond ASCII
    // therefore need fromUtf8 to be read as text.
    EXPECT_EQ(narrow->charAt(1), 0xFFE9);

    // The first argument is the length, the rest are the elements. 0x10041 loses its top bit and
    // leaves 0x41, the letter A.
    ZcharArrayPtr chars = new ZcharArray(3, 'x', 0x10041, 'z');
    ZStringPtr fromArray = new ZString(chars);
    EXPECT_EQ(utf8(fromArray), "xAz");  // each unit cut to 16 bits

    ZStringPtr none = static_cast<const wchar_t*>(nullptr);
    EXPECT_TRUE(none.isNull());
}

TEST(CoreString, Utf8RoundTrip)
{
    const std::string text = "Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x98\x80";
    ZStringPtr s = ZString::fromUtf8(text);
    // Six units for the city, one for the euro sign, two spaces and a surrogate pair: 6 + 1 + 2 +
    // 2 = 11.
    EXPECT_EQ(s->length(), 11);  // the emoji takes two units
    EXPECT_EQ(s->charAt(1), 0xFC);
    EXPECT_EQ(s->toUtf8(), text);

    // malformed input becomes U+FFFD and never reads past the end
    ZStringPtr bad = ZString::fromUtf8(std::string("a\xff" "b\xe2\x82", 5));
    // Five bytes give four units: a, the stray 0xFF as one replacement, b, and the cut-off
    // three-byte sequence E2 82 as a single replacement.
    EXPECT_EQ(bad->length(), 4);
    EXPECT_EQ(bad->charAt(1), 0xFFFD);
    EXPECT_EQ(bad->charAt(2), u'b');
    EXPECT_EQ(bad->charAt(3), 0xFFFD);
}

TEST(CoreString, EmptyStringShortcuts)
{
    ZStringPtr empty = L"";
    EXPECT_EQ(empty->length(), 0);
    EXPECT_EQ(empty->hashCode(), 0);
    // Nothing changes in an empty string, so these calls answer the same object and not an equal
    // copy.
    EXPECT_EQ(empty->trim().get(), empty.get());
    EXPECT_EQ(empty->replace(u'a', u'b').get(), empty.get());
    EXPECT_EQ(empty->toString().get(), empty.get());
}

TEST(CoreString, HashIsJavaStringHash)
{
    EXPECT_EQ(ZStringPtr(L"a")->hashCode(), 97);
    // Each step takes 31 times the hash so far plus the next unit, so "he" gives 104 * 31 + 101 =
    // 3325.
    EXPECT_EQ(ZStringPtr(L"hello")->hashCode(), 99162322);
    // wraps in 32 bits
    ZStringPtr long_ = L"The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(long_->hashCode(), -609428141);
    EXPECT_EQ(long_->hashCode(), -609428141);  // cached
}

TEST(CoreString, Concatenation)
{
    ZStringPtr ab = L"ab";
    ZStringPtr none;
    // A null operand on either side contributes the text "null" and does not throw.
    EXPECT_EQ(utf8(none + ab), "nullab");
    EXPECT_EQ(utf8(ab + none), "abnull");
    // The int is appended as decimal digits, while all three character types are appended as one
    // unit each, not as numbers.
    EXPECT_EQ(utf8(ab + L"c" + 12 + u'd' + L'e' + 'f'), "abc12def");
    EXPECT_EQ(utf8(L"x" + ab), "xab");
    // Written as a subtraction because 2147483648 does not fit an int, and negating it would
    // select the overload for a wider type.
    EXPECT_EQ(utf8(ab + (-2147483647 - 1)), "ab-2147483648");
    EXPECT_EQ(utf8(ab + static_cast<long long>(-9000000000LL)), "ab-9000000000");
    EXPECT_EQ(utf8(ab + static_cast<const wchar_t*>(nullptr)), "abnull");
    ZObjectPtr number = ZInteger::valueOf(7);
    EXPECT_EQ(utf8(ab + number), "ab7");
    EXPECT_EQ(utf8(ab + ZObjectPtr()), "abnull");

    ZStringPtr grown = ab;
    // += makes grown point to a new string, so ab, which shared the old one, keeps its text.
    grown += L"!";
    grown += 3;
    EXPECT_EQ(utf8(grown), "ab!3");
    EXPECT_EQ(utf8(ab), "ab");  // the original string is unchanged
    EXPECT_NE((ab + L"").get(), ab.get());  // always a new string
}

TEST(CoreString, CompareTo)
{
    struct Row {
        const wchar_t* left;
        const wchar_t* right;
        int result;
    };
    // The last row also shows that the answer is a sign and not a difference: 0xFFFF against 0x61
    // gives 1. Compared as signed 16-bit values, 0xFFFF would be -1 and sort first.
    const Row rows[] = {
        {L"ab", L"abc", -1}, {L"b", L"abc", 1}, {L"abc", L"abc", 0},
        {L"", L"", 0},       {L"", L"a", -1},   {L"\uffff", L"a", 1},  // units compare unsigned
    };
    for (const Row& r : rows)
        EXPECT_EQ(ZStringPtr(r.left)->compareTo(r.right), r.result) << utf8(r.left) << " vs " << utf8(r.right);
    // A null argument throws here, whereas equals below answers false for it.
    EXPECT_ZTHROW(ZStringPtr(L"a")->compareTo(ZStringPtr()), ZExceptionBase::NullPointerException);
}

TEST(CoreString, Equality)
{
    ZStringPtr s = L"42";
    EXPECT_TRUE(s->equals(ZStringPtr(L"42")));
    EXPECT_FALSE(s->equals(ZStringPtr(L"4")));
    EXPECT_FALSE(s->equals(ZStringPtr()));
    EXPECT_TRUE(s->equals(L"42"));
    EXPECT_FALSE(s->equals(L"420"));
    EXPECT_FALSE(s->equals(static_cast<const wchar_t*>(nullptr)));

    // equals(ZObject*) compares with the other object's text
    ZIntegerPtr number = ZInteger::valueOf(42);
    // The cast picks the overload for objects, which matches "42" against the integer's text.
    EXPECT_TRUE(s->equals(static_cast<ZObject*>(number.get())));
    EXPECT_FALSE(s->equals(static_cast<ZObject*>(nullptr)));
    ZObjectPtr plain = new ZObject();
    EXPECT_FALSE(s->equals(plain.get()));

    EXPECT_TRUE(s == L"42");
    EXPECT_TRUE(s != L"43");
    ZStringPtr none;
    // Comparing a null pointer with a text is false and does not dereference it.
    EXPECT_FALSE(none == L"42");
    EXPECT_TRUE(none == nullptr);
}

TEST(CoreString, Search)
{
    ZStringPtr s = L"abcabc";
    EXPECT_EQ(s->indexOf(u'c'), 2);
    EXPECT_EQ(s->indexOf(u'c', 3), 5);
    // A negative start counts as 0, and a start at the length finds nothing.
    EXPECT_EQ(s->indexOf(u'c', -5), 2);
    EXPECT_EQ(s->indexOf(u'c', 6), -1);
    EXPECT_EQ(s->indexOf(u'z'), -1);
    EXPECT_EQ(s->lastIndexOf(u'a'), 3);
    EXPECT_EQ(s->lastIndexOf(u'z'), -1);

    struct Row {
        const wchar_t* pattern;
        int start;
        int result;
    };
    // An empty pattern matches at each start tried up to the length, 6 included, but a start of 7
    // lies past the end and gives -1. A pattern longer than the text gives -1 too.
    const Row rows[] = {
        {L"bc", 0, 1},  {L"bc", 2, 4}, {L"bc", -3, 1}, {L"abcabcd", 0, -1},
        {L"", 0, 0},    {L"", 4, 4},   {L"", 6, 6},    {L"c", 6, -1},
        {L"c", 7, -1},  {L"", 7, -1},  {L"cab", 0, 2}, {L"x", 0, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(s->indexOf(ZStringPtr(r.pattern), r.start), r.result) << utf8(r.pattern) << " from " << r.start;
    EXPECT_EQ(s->indexOf(ZStringPtr(L"ca")), 2);

    EXPECT_TRUE(s->startsWith(L"abc"));
    EXPECT_TRUE(s->startsWith(L""));
    EXPECT_FALSE(s->startsWith(L"abcabcx"));
    EXPECT_TRUE(s->endsWith(L"cabc"));
    EXPECT_FALSE(s->endsWith(L"ab"));
    // The suffix is longer than the string, so the start position, 1 - 2, would be negative and
    // must not be read from.
    EXPECT_FALSE(ZStringPtr(L"c")->endsWith(L"bc"));
}

TEST(CoreString, CharAtAndSubstring)
{
    ZStringPtr s = L"hello";
    EXPECT_EQ(s->charAt(4), u'o');
    EXPECT_ZTHROW(s->charAt(5), ZExceptionBase::StringIndexOutOfBoundsException);
    EXPECT_ZTHROW(s->charAt(-1), ZExceptionBase::StringIndexOutOfBoundsException);

    EXPECT_EQ(utf8(s->substring(1, 3)), "el");
    // The end index is exclusive, so equal bounds give an empty string. A begin equal to the
    // length is valid as well, while one past it throws.
    EXPECT_EQ(utf8(s->substring(2, 2)), "");
    EXPECT_EQ(utf8(s->substring(3)), "lo");
    EXPECT_EQ(utf8(s->substring(5)), "");
    EXPECT_ZTHROW(s->substring(0, 6), ZExceptionBase::StringIndexOutOfBoundsException);
    EXPECT_ZTHROW(s->substring(-1, 2), ZExceptionBase::StringIndexOutOfBoundsException);
    EXPECT_ZTHROW(s->substring(3, 2), ZExceptionBase::StringIndexOutOfBoundsException);
    EXPECT_ZTHROW(s->substring(6), ZExceptionBase::StringIndexOutOfBoundsException);
}

TEST(CoreString, Trim)
{
    ZStringPtr plain = L"abc";
    // With nothing to strip, trim answers the string itself.
    EXPECT_EQ(plain->trim().get(), plain.get());
    // The control unit 0x01 at the end goes along with the blanks, but the space inside the text
    // stays.
    EXPECT_EQ(utf8(ZStringPtr(L" \t\r\nab c\x01 ")->trim()), "ab c");
    EXPECT_EQ(utf8(ZStringPtr(L" \t ")->trim()), "");
    EXPECT_EQ(utf8(ZStringPtr(L"\u00a0x")->trim()), "\xc2\xa0x");  // only units up to 32 are dropped
}

TEST(CoreString, CaseMapping)
{
    EXPECT_EQ(utf8(ZStringPtr(L"MiXeD 1!")->toLowerCase()), "mixed 1!");
    EXPECT_EQ(utf8(ZStringPtr(L"MiXeD 1!")->toUpperCase()), "MIXED 1!");
    // Case mapping also covers accented letters outside ASCII.
    EXPECT_EQ(utf8(ZStringPtr(L"\u00c4\u00e9")->toLowerCase()), "\xc3\xa4\xc3\xa9");
    EXPECT_EQ(utf8(ZStringPtr(L"\u00e4\u00e9")->toUpperCase()), "\xc3\x84\xc3\x89");
}

TEST(CoreString, ReplaceUnits)
{
    ZStringPtr s = L"a.b.c";
    ZStringPtr r = s->replace(u'.', u'/');
    EXPECT_EQ(utf8(r), "a/b/c");
    EXPECT_EQ(utf8(s), "a.b.c");
    EXPECT_NE(r.get(), s.get());
}

TEST(CoreString, ReplaceTexts)
{
    struct Row {
        const wchar_t* text;
        const wchar_t* target;
        const wchar_t* replacement;
        const char* result;
    };
    // The scan resumes after the replaced part and does not look at inserted text again. In "aaa"
    // the match at 0 moves it on to index 2, which leaves one a, and "bbb" put in for "b" is not
    // expanded further.
    const Row rows[] = {
        {L"Level %LEVEL% of %LEVEL%", L"%LEVEL%", L"7", "Level 7 of 7"},
        {L"aaa", L"aa", L"b", "ba"},  // occurrences do not overlap
        {L"abc", L"abc", L"", ""},
        {L"abc", L"b", L"bbb", "abbbc"},
        {L"xyx", L"x", L"", "y"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(utf8(ZStringPtr(r.text)->replace(ZStringPtr(r.target), ZStringPtr(r.replacement))), r.result);

    ZStringPtr s = L"abc";
    // Without a match no copy is made.
    EXPECT_EQ(s->replace(ZStringPtr(L"z"), ZStringPtr(L"q")).get(), s.get());
    // an empty target answers the string itself instead of looping
    EXPECT_EQ(s->replace(ZStringPtr(L""), ZStringPtr(L"q")).get(), s.get());
    ZStringPtr empty = L"";
    EXPECT_EQ(empty->replace(ZStringPtr(L"a"), ZStringPtr(L"b")).get(), empty.get());
}

TEST(CoreString, BytesInTheEightBitCodePage)
{
    ZStringPtr s = L"A\u00e9\u20ac";
    // One byte per unit: 0xE9 fits and keeps its value, while 0x20AC does not fit in eight bits
    // and becomes a question mark.
    ZbyteArrayPtr bytes = s->getBytes();
    ASSERT_EQ(bytes->length, 3);
    EXPECT_EQ(bytes->bytes()[0], 'A');
    EXPECT_EQ(bytes->bytes()[1], 0xE9);
    EXPECT_EQ(bytes->bytes()[2], '?');

    ZbyteArrayPtr terminated = s->getBytesTerminated();
    // The closing zero is counted in the array length, 3 + 1.
    ASSERT_EQ(terminated->length, 4);
    EXPECT_EQ(terminated->data[3], 0);
    EXPECT_EQ(ZStringPtr(L"")->getBytes()->length, 0);
}

// ---- ZStringBuffer ----

TEST(CoreStringBuffer, GrowthRule)
{
    struct Row {
        int first;  // units in the buffer before
        int added;  // units appended at once
        int capacity;
    };
    // Needed is the count plus the added units plus one spare. If that exceeds the capacity, the
    // new capacity is the larger of needed and twice the old one: 15 + 1 + 1 = 17 gives 32, but 40
    // + 1 = 41 beats 32.
    const Row rows[] = {
        {0, 15, 16},  // needed 16 fits
        {0, 16, 32},  // needed 17, doubled 32
        {0, 20, 32},  // needed 21, doubled 32
        {15, 1, 32},  // full buffer of count 15 and one more unit
        {0, 40, 41},  // needed beats doubling
    };
    for (const Row& r : rows) {
        ZStringBufferPtr b = new ZStringBuffer();
        EXPECT_EQ(b->capacity(), 16);
        b->append(ZStringPtr(std::wstring(r.first, L'a').c_str()));
        b->append(ZStringPtr(std::wstring(r.added, L'b').c_str()));
        EXPECT_EQ(b->capacity(), r.capacity) << r.first << "+" << r.added;
        EXPECT_EQ(b->length(), r.first + r.added);
    }
}

TEST(CoreStringBuffer, AppendsAndEdits)
{
    ZStringBufferPtr b = new ZStringBuffer(ZStringPtr(L"ab"));
    // Built from a text, the buffer gets just its length plus the spare unit, 2 + 1.
    EXPECT_EQ(b->capacity(), 3);
    // append answers the buffer itself, which allows the chain. A null string pointer appends
    // "null", unlike the null wide pointer further down, which throws.
    ZStringBufferPtr same = b->append(ZStringPtr())->append(L"-")->append(u'x')->append(L'y')->append('z')->append(-5);
    EXPECT_EQ(same.get(), b.get());
    EXPECT_EQ(utf8(b->toString()), "abnull-xyz-5");

    b->setCharAt(0, u'A');
    EXPECT_EQ(b->charAt(0), u'A');
    EXPECT_ZTHROW(b->charAt(b->length()), ZExceptionBase::StringIndexOutOfBoundsException);
    EXPECT_ZTHROW(b->setCharAt(-1, u'x'), ZExceptionBase::StringIndexOutOfBoundsException);

    b->setLength(2);
    EXPECT_EQ(utf8(b->toString()), "Ab");
    // The units cut off by the shorter length, n and u, must not reappear here.
    b->setLength(4);  // growing exposes zero units
    EXPECT_EQ(b->length(), 4);
    EXPECT_EQ(b->charAt(2), 0);
    EXPECT_EQ(b->charAt(3), 0);
    EXPECT_ZTHROW(b->setLength(-1), ZExceptionBase::StringIndexOutOfBoundsException);
    EXPECT_ZTHROW(ZStringBufferPtr(new ZStringBuffer(ZStringPtr())), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(b->append(static_cast<const wchar_t*>(nullptr)), ZExceptionBase::NullPointerException);
    // The refused calls above left the length alone.
    EXPECT_EQ(b->length(), 4);
}
