/*
 * Checks how ZInteger converts between numbers and text, and how it behaves as an object. Tables
 * of inputs drive the broad cases and print the failing input. Parsing skips leading blanks, reads
 * digits until something else follows, ignores the rest and wraps values too large for 32 bits.
 * Text without a leading number, an unsupported radix and a null string each raise an exception.
 */
#include "ZInteger.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace zdr::lang;

TEST(CoreInteger, ToStringInRadix)
{
    struct Row {
        int value;
        int radix;
        const char* text;
    };
    // Radix 10 and 16 produce text, while the other radixes tried here give an empty string
    // instead of an exception. Hex is written as sign and magnitude, so -255 is "-ff" and not the
    // bit pattern ffffff01.
    const Row rows[] = {
        {0, 10, "0"},          {-7, 10, "-7"},   {INT_MAX, 10, "2147483647"}, {INT_MIN, 10, "-2147483648"},
        {255, 16, "ff"},       {-255, 16, "-ff"}, {INT_MIN, 16, "-80000000"},  {0x7fffffff, 16, "7fffffff"},
        {10, 8, ""},           {10, 2, ""},      {10, 36, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ZInteger::toString(r.value, r.radix)->toUtf8(), r.text) << r.value << " radix " << r.radix;
    EXPECT_EQ(ZInteger::toString(-12)->toUtf8(), "-12");
    EXPECT_EQ(ZIntegerPtr(new ZInteger(31))->toString()->toUtf8(), "31");
}

TEST(CoreInteger, ParseInt)
{
    struct Row {
        const wchar_t* text;
        int value;
    };
    // Wrapping keeps the low 32 bits: 4294967301 is 2^32 + 5 and gives 5, and 0xffffffff read as a
    // signed int is -1.
    const Row rows[] = {
        {L"  0x1F  ", 31},
        {L"0x", 0},  // two units only: the decimal 0
        {L"0xff", 255},
        {L"0XFF", 0},  // only a lower-case x selects hex; "%d" stops at X
        {L"12abc", 12},
        {L"-7", -7},
        {L"+5", 5},
        {L"\t 42\n", 42},
        {L"2147483647", INT_MAX},
        {L"-2147483648", INT_MIN},
        {L"0x7fffffff", INT_MAX},
        {L"0xffffffff", -1},
        // out of range: wraps modulo 2^32
        {L"2147483648", INT_MIN},
        {L"4294967296", 0},
        {L"4294967301", 5},
        {L"0x100000001", 1},
    };
    for (const Row& r : rows) {
        int parsed = 0;
        EXPECT_NO_ZTHROW(parsed = ZInteger::parseInt(ZStringPtr(r.text)));
        EXPECT_EQ(parsed, r.value) << ZStringPtr(r.text)->toUtf8();
    }
}

TEST(CoreInteger, ParseIntWithoutDigitsThrows)
{
    // A sign counts only with a digit directly after it, so the blank in "- 1" makes it fail.
    const wchar_t* texts[] = {L"abc", L"", L"   ", L"-", L"+x", L"- 1"};
    for (const wchar_t* t : texts)
        EXPECT_ZTHROW(ZInteger::parseInt(ZStringPtr(t)), ZExceptionBase::NumberFormatException);
    EXPECT_ZTHROW(ZInteger::parseInt(ZStringPtr()), ZExceptionBase::NullPointerException);
}

TEST(CoreInteger, ParseIntInRadix)
{
    EXPECT_EQ(ZInteger::parseInt(ZStringPtr(L"1F"), 16), 31);
    // With the radix given, either case of the prefix is accepted. The one-argument form reads
    // "0XFF" as 0.
    EXPECT_EQ(ZInteger::parseInt(ZStringPtr(L" 0X1f"), 16), 31);
    EXPECT_EQ(ZInteger::parseInt(ZStringPtr(L"-a"), 16), -10);
    EXPECT_EQ(ZInteger::parseInt(ZStringPtr(L"0x"), 16), 0);  // the 0 is the digit
    EXPECT_EQ(ZInteger::parseInt(ZStringPtr(L" 19z"), 10), 19);
    EXPECT_ZTHROW(ZInteger::parseInt(ZStringPtr(L"g"), 16), ZExceptionBase::NumberFormatException);
    // "10" would be valid digits in radix 8 and 2; the radix itself is refused, with the same code
    // as for bad digits.
    EXPECT_ZTHROW(ZInteger::parseInt(ZStringPtr(L"10"), 8), ZExceptionBase::NumberFormatException);
    EXPECT_ZTHROW(ZInteger::parseInt(ZStringPtr(L"10"), 2), ZExceptionBase::NumberFormatException);
}

TEST(CoreInteger, ValueOf)
{
    // A null string gives 0 here, whereas parseInt throws NullPointerException for it.
    EXPECT_EQ(ZInteger::valueOf(ZStringPtr())->intValue(), 0);
    EXPECT_EQ(ZInteger::valueOf(ZStringPtr(L" 0x10"))->intValue(), 16);
    EXPECT_EQ(ZInteger::valueOf(-3)->intValue(), -3);
    EXPECT_ZTHROW(ZInteger::valueOf(ZStringPtr(L"x")), ZExceptionBase::NumberFormatException);
}

TEST(CoreInteger, ObjectOperations)
{
    ZIntegerPtr a = ZInteger::valueOf(-42);
    EXPECT_STREQ(a->getClassName(), "ZInteger");
    // The hash is the value itself and can be negative, so code that picks a bucket from it must
    // allow for that.
    EXPECT_EQ(a->hashCode(), -42);
    EXPECT_TRUE(a->equals(ZInteger::valueOf(-42).get()));
    EXPECT_FALSE(a->equals(ZInteger::valueOf(42).get()));
    // anything but a ZInteger is unequal, whatever its fields hold
    ZStringPtr text = L"-42";
    EXPECT_FALSE(a->equals(text.get()));
    ZObjectPtr plain = new ZObject();
    EXPECT_FALSE(a->equals(plain.get()));
    EXPECT_FALSE(a->equals(nullptr));
}
