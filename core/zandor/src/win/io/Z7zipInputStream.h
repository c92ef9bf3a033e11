#ifndef Z7ZIPINPUTSTREAM_H
#define Z7ZIPINPUTSTREAM_H

#include <cstdint>
#include <string>
#include <vector>

#include "ZInputStream.h"

namespace zdr {
namespace io {

class Z7zipInputStream;
using Z7zipInputStreamPtr = lang::ZPtr<Z7zipInputStream>;

// A stream over one member of the resource archive, and (through the static
// operations) the owner of the one open archive of the process. Members are
// found by name: '\' reads as '/', one leading '/' is dropped, and the rest
// must equal the name stored in the archive (UTF-16) unit for unit; the
// index hashes the low byte of each unit. A member stream owns its unpacked
// bytes, so it stays readable after the archive is closed.
class Z7zipInputStream : public ZInputStream {
public:
    // Opens name in the application folder (closing an open archive first).
    // A null name throws NullPointerException; a missing or damaged archive
    // IOException. The password is not used.
    static void openArchive(lang::ZStringPtr name, lang::ZStringPtr password);
    // Nothing when no archive is open.
    static void closeArchive();
    static bool isArchiveOpen();

    // A new stream over the member, unpacked into memory. A null name throws
    // NullPointerException; no open archive, a missing member, data that
    // cannot be unpacked or bytes that do not match their CRC-32 IOException.
    static Z7zipInputStreamPtr open(lang::ZStringPtr name);
    // The member's unpacked size, -1 when absent (IOException when no
    // archive is open); nothing is unpacked.
    static int getMemberSize(lang::ZStringPtr name);
    // Why the last open of a member that is in the archive failed, in
    // words ("its bytes do not match their checksum", ...); empty when it
    // did not fail.
    static lang::ZStringPtr lastFailure();

    // The member name hash: h = 31 h + c over the bytes as signed values.
    static int32_t hashName(const std::string& bytes);

    ~Z7zipInputStream() override;

    using ZInputStream::read;
    int available() override;
    int read(void* memory, int n) override;
    int read(lang::ZbyteArrayPtr array, int offset, int n) override;
    int read() override;
    // frees the bytes; reads then answer -1
    void close() override;
    void reset() override;
    // n <= 0 skips nothing
    jlong skip(jlong n) override;
    lang::ZObject* finalize() override;

    std::vector<std::uint8_t> data;
    int start;
    int size;
    int pos;

private:
    Z7zipInputStream();
};

} // namespace io
} // namespace zdr

#endif
