/*
 * Converts between int and text and boxes ints. Both directions work on an unsigned magnitude, so
 * the smallest int needs no special case. Parsing goes through one scanner over zero-terminated
 * units: the one-argument parseInt() picks the radix from the trimmed text, and valueOf() builds
 * on that.
 */
#include "ZInteger.h"

namespace zdr {
namespace lang {

namespace {

[[noreturn]] void throwNumberFormat()
{
    throw new ZExceptionBase(ZExceptionBase::NumberFormatException);
}

bool isBlank(jchar c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int hexDigit(jchar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a number as the C library's "%d" (radix 10) or "%x" (radix 16)
// conversion would: blanks, a sign, for hex an optional 0x/0X, then the
// digits up to the first other unit. The value wraps modulo 2^32.
int scanNumber(const jchar* p, int radix)
{
    while (isBlank(*p))
        p++;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        p++;
    }
    // The prefix is skipped only when a hex digit follows it, so "0xg" reads as the number 0 and
    // stops at the x.
    if (radix == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hexDigit(p[2]) >= 0)
        p += 2;
    uint32_t value = 0;
    int digits = 0;
    for (;; p++) {
        int d = radix == 16 ? hexDigit(*p) : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
        if (d < 0)
            break;
        value = value * static_cast<uint32_t>(radix) + static_cast<uint32_t>(d);
        digits++;
    }
    if (digits == 0)
        throwNumberFormat();
    // Unsigned negation is defined for every value: "-2147483648" scans to 0x80000000, which
    // negates to itself.
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

} // namespace

ZStringPtr ZInteger::toString()
{
    return toString(value, 10);
}

bool ZInteger::equals(ZObject* other)
{
    ZInteger* number = dynamic_cast<ZInteger*>(other);
    return number != nullptr && number->value == value;
}

ZStringPtr ZInteger::toString(int value, int radix)
{
    if (radix != 10 && radix != 16)
        return ZStringPtr(L"");
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // Filled from the end. The longest text, "-2147483648", takes 11 units.
    jchar text[12];
    int at = 12;
    // Runs at least once, so that 0 gives "0".
    do {
        text[--at] = static_cast<jchar>("0123456789abcdef"[magnitude % radix]);
        magnitude /= radix;
    } while (magnitude != 0);
    if (value < 0)
        text[--at] = '-';
    return ZStringPtr(new ZString(text + at, 12 - at));
}

ZStringPtr ZInteger::toString(int value)
{
    return toString(value, 10);
}

int ZInteger::parseInt(ZStringPtr text)
{
    // This holder must outlive p, which points into its units.
    ZStringPtr trimmed = text->trim();
    const jchar* p = trimmed->units();
    // A sign hides the prefix: "0x1F" gives 31, but "-0x1F" is read as decimal and gives 0.
    if (trimmed->length() > 2 && p[0] == '0' && p[1] == 'x')
        return parseInt(trimmed, 16);
    return scanNumber(p, 10);
}

int ZInteger::parseInt(ZStringPtr text, int radix)
{
    if (radix != 10 && radix != 16) {
        text.release();
        throwNumberFormat();
    }
    return scanNumber(text->units(), radix);
}

ZIntegerPtr ZInteger::valueOf(ZStringPtr text)
{
    if (text.isNull())
        return ZIntegerPtr(new ZInteger(0));
    return ZIntegerPtr(new ZInteger(parseInt(text)));
}

ZIntegerPtr ZInteger::valueOf(int value)
{
    return ZIntegerPtr(new ZInteger(value));
}

} // namespace lang
} // namespace zdr
