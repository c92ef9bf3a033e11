#ifndef ZFILEINPUTSTREAM_H
#define ZFILEINPUTSTREAM_H

#include <string>

#include "ZInputStream.h"

namespace zdr {
namespace io {

class ZFileInputStream;
using ZFileInputStreamPtr = lang::ZPtr<ZFileInputStream>;

// Reads a file beside the program. Bad arguments and failed platform calls
// throw IOException; the single-byte read throws EOFException at the end.
class ZFileInputStream : public ZInputStream {
public:
    // Opens name (relative to the application folder, '/' separators; a
    // null name throws NullPointerException, a missing file IOException).
    static ZFileInputStreamPtr open(lang::ZStringPtr name);

    // The platform path of name: the application folder, one separator and
    // the name with its '/' and '\' turned into the platform separator.
    static std::string pathOf(lang::ZStringPtr name);

    // A platform file handle on name, for reading or (created or truncated)
    // for writing; a null name throws NullPointerException, a file that
    // cannot be opened IOException.
    static int openHandle(lang::ZStringPtr name, bool forWriting);

    ~ZFileInputStream() override;

    using ZInputStream::read;
    int available() override;
    int read(void* memory, int n) override;
    int read(lang::ZbyteArrayPtr array, int offset, int n) override;
    int read() override;
    void close() override;
    void reset() override;
    // moves forward by up to n bytes, never past the end
    jlong skip(jlong n) override;
    lang::ZObject* finalize() override;

    int handle;

private:
    explicit ZFileInputStream(int handle);
    int readInto(unsigned char* bytes, int n);
};

} // namespace io
} // namespace zdr

#endif
