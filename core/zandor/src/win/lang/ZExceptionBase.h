#ifndef ZEXCEPTIONBASE_H
#define ZEXCEPTIONBASE_H

#include <cstdint>

namespace zdr {
namespace lang {

// The one exception class of the framework. It is thrown by pointer:
//     throw new ZExceptionBase(ZExceptionBase::NullPointerException);
// and the handler that catches it deletes it or rethrows it.
// A code belongs to family F when (code & F) == F.
class ZExceptionBase {
public:
    // families
    static constexpr int Exception                     = 0x4000000;
    static constexpr int IOException                   = 0x6000000;
    static constexpr int RuntimeException              = 0x5000000;
    static constexpr int IndexOutOfBoundsException     = 0x5800000;
    static constexpr int IllegalArgumentException      = 0x5400000;
    static constexpr int RecordStoreException          = 0x4200000;
    static constexpr int SecurityException             = 0x4100000;

    // Exception
    static constexpr int ClassNotFoundException        = 0x4000001;
    static constexpr int IllegalAccessException        = 0x4000002;
    static constexpr int InterruptedException          = 0x4000004;
    static constexpr int InstantiationException        = 0x4000008;
    static constexpr int MediaException                = 0x4000010;
    static constexpr int MIDletStateChangeException    = 0x4000020;
    static constexpr int VideoException                = 0x4000040;

    // IOException
    static constexpr int ConnectionNotFoundException   = 0x6000001;
    static constexpr int EOFException                  = 0x6000002;
    static constexpr int InterruptedIOException        = 0x6000004;
    static constexpr int UnsupportedEncodingException  = 0x6000008;
    static constexpr int UTFDataFormatException        = 0x6000010;
    static constexpr int CertificateException          = 0x6000020;
    static constexpr int ZBluetoothStateException      = 0x6000040;
    static constexpr int ZBluetoothConnectionException = 0x6000080;
    static constexpr int ZServiceRegistrationException = 0x6000100;

    // RuntimeException
    static constexpr int ArithmeticException           = 0x5000001;
    static constexpr int ArrayStoreException           = 0x5000002;
    static constexpr int ClassCastException            = 0x5000004;
    static constexpr int EmptyStackException           = 0x5000008;
    static constexpr int IllegalMonitorStateException  = 0x5000010;
    static constexpr int NegativeArraySizeException    = 0x5000020;
    static constexpr int NoSuchElementException        = 0x5000040;
    static constexpr int NullPointerException          = 0x5000080;
    static constexpr int IllegalStateException         = 0x5000100;

    // IndexOutOfBoundsException
    static constexpr int ArrayIndexOutOfBoundsException  = 0x5800001;
    static constexpr int StringIndexOutOfBoundsException = 0x5800002;

    // IllegalArgumentException
    static constexpr int IllegalThreadStateException   = 0x5400001;
    static constexpr int NumberFormatException         = 0x5400002;

    // RecordStoreException
    static constexpr int InvalidRecordIDException      = 0x4200001;
    static constexpr int RecordStoreFullException      = 0x4200002;
    static constexpr int RecordStoreNotFoundException  = 0x4200004;
    static constexpr int RecordStoreNotOpenException   = 0x4200008;

    static constexpr int MessageLength = 124;

    explicit ZExceptionBase(int code);

    // true when this exception's code belongs to the family
    bool isA(int family) const { return (code & family) == family; }

    int getCode() const { return code; }
    // zero-terminated UTF-16 text, empty for every exception the runtime makes
    const char16_t* getMessage() const { return message; }

    // The name of a code, or its hexadecimal value for a code without a name
    // (then the text lives in one static buffer that the next such call
    // overwrites).
    static const char* getName(int code);

    int code;
    char16_t message[MessageLength];
};

} // namespace lang
} // namespace zdr

#endif
