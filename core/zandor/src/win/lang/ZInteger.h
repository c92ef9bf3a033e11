#ifndef ZINTEGER_H
#define ZINTEGER_H

#include "ZObject.h"

namespace zdr {
namespace lang {

class ZInteger;
using ZIntegerPtr = ZPtr<ZInteger>;

// A boxed int, and the text-to-number conversions of the framework.
class ZInteger : public ZObject {
public:
    explicit ZInteger(int value) : value(value) {}

    int intValue() const { return value; }

    const char* getClassName() override { return "ZInteger"; }
    ZStringPtr toString() override;  // decimal
    int hashCode() override { return value; }
    // true only for another ZInteger of the same value
    bool equals(ZObject* other) override;

    // radix 10: decimal; radix 16: lower-case hex, negatives as "-" and the
    // magnitude; any other radix: the empty string
    static ZStringPtr toString(int value, int radix);
    static ZStringPtr toString(int value);

    // Trims the text; "0x" followed by more text is read as hex, anything
    // else as a decimal number ("%d": blanks, a sign, the digits up to the
    // first non-digit). No digit: NumberFormatException. Values outside
    // the int range wrap modulo 2^32.
    static int parseInt(ZStringPtr text);
    // radix 10 as above, radix 16 as "%x" (optional 0x/0X, digits of
    // either case); any other radix or no digit: NumberFormatException
    static int parseInt(ZStringPtr text, int radix);

    // null text: ZInteger 0; otherwise parseInt(text)
    static ZIntegerPtr valueOf(ZStringPtr text);
    static ZIntegerPtr valueOf(int value);

    int value;
};

} // namespace lang
} // namespace zdr

#endif
