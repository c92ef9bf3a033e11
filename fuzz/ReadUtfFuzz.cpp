// Modified UTF-8 records: the input is read as a run of readUTF records
// through a data stream over the bytes, and decoded whole by decodeUTF;
// the typed reads follow on whatever is left.
#include "FuzzTargets.h"

#include "FuzzSupport.h"
#include "ZByteArrayInputStream.h"
#include "ZDataInputStream.h"
#include "ZbyteArray.h"

namespace fuzz {
namespace readutf {

using zdr::io::ZByteArrayInputStream;
using zdr::io::ZDataInputStream;
using zdr::io::ZDataInputStreamPtr;

int fuzzOne(const std::uint8_t* data, std::size_t size)
{
    zdr::lang::ZbyteArrayPtr bytes = new zdr::lang::ZbyteArray(static_cast<int>(size));
    for (std::size_t i = 0; i < size; i++) {
        bytes->data[i] = static_cast<zdr::lang::jbyte>(data[i]);
    }
    ZDataInputStreamPtr in = new ZDataInputStream(new ZByteArrayInputStream(bytes));
    survives([&] {
        for (;;) {
            in->readUTF();
        }
    });
    survives([&] { ZDataInputStream::decodeUTF(data, static_cast<int>(size)); });
    ZDataInputStreamPtr typed = new ZDataInputStream(new ZByteArrayInputStream(bytes));
    survives([&] {
        typed->readBoolean();
        typed->readUnsignedShort();
        typed->readChar();
        typed->readLong();
        typed->skip(typed->readByte());
        zdr::lang::ZbyteArrayPtr rest = new zdr::lang::ZbyteArray(typed->readUnsignedByte());
        typed->readFully(rest);
        ZDataInputStream::readUTF(typed);
    });
    return 0;
}

}  // namespace readutf
}  // namespace fuzz
