/*
 * Holds the exception object's construction and the translation of codes into readable names. A
 * name is found by exact match in a fixed table, not by family, and a code without an entry is
 * formatted as hexadecimal into a shared static buffer.
 */
#include "ZExceptionBase.h"

#include <cstring>

namespace zdr {
namespace lang {

namespace {

struct CodeName {
    int code;
    const char* name;
};

// lookup order of getName
const CodeName codeNames[] = {
    {0x4000000, "Exception"},
    {0x6000000, "IOException"},
    {0x5000000, "RuntimeException"},
    {0x5800000, "IndexOutOfBoundsException"},
    {0x5400000, "IllegalArgumentException"},
    {0x4200000, "RecordStoreException"},
    {0x4000001, "ClassNotFoundException"},
    {0x4000002, "IllegalAccessException"},
    {0x4000004, "InterruptedException"},
    {0x4000008, "InstantiationException"},
    {0x4000010, "MediaException"},
    {0x4000020, "MIDletStateChangeException"},
    {0x4000040, "VideoException"},
    {0x6000001, "ConnectionNotFoundException"},
    {0x6000002, "EOFException"},
    {0x6000004, "InterruptedIOException"},
    {0x6000008, "UnsupportedEncodingException"},
    {0x6000010, "UTFDataFormatException"},
    {0x6000020, "CertificateException"},
    {0x6000040, "ZBluetoothStateException"},
    {0x6000080, "ZBluetoothConnectionException"},
    {0x6000100, "ZServiceRegistrationException"},
    {0x5000001, "ArithmeticException"},
    {0x5000002, "ArrayStoreException"},
    {0x5000004, "ClassCastException"},
    {0x5000008, "EmptyStackException"},
    {0x5000010, "IllegalMonitorStateException"},
    {0x5000020, "NegativeArraySizeException"},
    {0x5000040, "NoSuchElementException"},
    {0x5000080, "NullPointerException"},
    {0x4100000, "SecurityException"},
    {0x5000100, "IllegalStateException"},
    {0x5800001, "ArrayIndexOutOfBoundsException"},
    {0x5800002, "StringIndexOutOfBoundsException"},
    {0x5400001, "IllegalThreadStateException"},
    {0x5400002, "NumberFormatException"},
    {0x4200001, "InvalidRecordIDException"},
    {0x4200002, "RecordStoreFullException"},
    {0x4200004, "RecordStoreNotFoundException"},
    {0x4200008, "RecordStoreNotOpenException"},
};

// Large enough for the longest result: a sign, eight digits and the closing zero. A caller that
// keeps the text beyond the next unnamed code must copy it.
char unnamedCodeText[16];

// lower-case hexadecimal, a negative code as "-" and its magnitude
void formatHex(int code, char* out)
{
    // Negating in unsigned arithmetic also works for the smallest int, whose magnitude 0x80000000
    // does not fit in an int.
    uint32_t magnitude = code < 0 ? 0u - static_cast<uint32_t>(code) : static_cast<uint32_t>(code);
    char digits[9];
    int n = 0;
    // Digits come out lowest first and are reversed below: 26 stores 'a', '1' and gives "1a".
    // Testing at the end of the loop lets 0 still produce one digit.
    do {
        digits[n++] = "0123456789abcdef"[magnitude & 0xF];
        magnitude >>= 4;
    } while (magnitude != 0);
    if (code < 0)
        *out++ = '-';
    while (n > 0)
        *out++ = digits[--n];
    *out = 0;
}

} // namespace

ZExceptionBase::ZExceptionBase(int code)
    : code(code)
{
    // The array has no initial value of its own; clearing it makes getMessage answer an empty,
    // terminated string.
    std::memset(message, 0, sizeof(message));
}

const char* ZExceptionBase::getName(int code)
{
    for (const CodeName& row : codeNames) {
        // Family bits are not considered, so 0x6000003 gives "6000003" and not "IOException".
        if (row.code == code)
            return row.name;
    }
    formatHex(code, unnamedCodeText);
    return unnamedCodeText;
}

} // namespace lang
} // namespace zdr
