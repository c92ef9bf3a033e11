/*
 * Writes bytes to a file through a platform handle, with no buffer of its own. Opening goes
 * through ZFileInputStream::openHandle, so both directions map names to paths in the same way.
 * Each failed platform write or flush becomes an IOException, and the handle is given up once by
 * close, finalize or the destructor.
 */
#include "ZFileOutputStream.h"

#include "PlatformFs.h"
#include "ZFileInputStream.h"

using namespace zdr::lang;
namespace pfs = platform::fs;

namespace zdr {
namespace io {

namespace {

[[noreturn]] void throwCode(int code)
{
    throw new ZExceptionBase(code);
}

} // namespace

ZFileOutputStreamPtr ZFileOutputStream::open(ZStringPtr name)
{
    return new ZFileOutputStream(ZFileInputStream::openHandle(name, true));
}

ZFileOutputStream::ZFileOutputStream(int handle) : handle(handle)
{
}

ZFileOutputStream::~ZFileOutputStream()
{
    close();
}

void ZFileOutputStream::write(ZbyteArrayPtr array, int offset, int n)
{
    // An empty request is an error here, unlike in the base class, so callers must leave out
    // writes of 0 bytes.
    if (array.isNull() || n == 0 || !array->isRange(offset, n))
        throwCode(ZExceptionBase::IOException);
    if (!pfs::writeBytes(handle, array->bytes() + offset, n))
        throwCode(ZExceptionBase::IOException);
}

void ZFileOutputStream::write(int b)
{
    unsigned char byte = static_cast<unsigned char>(b);
    if (!pfs::writeBytes(handle, &byte, 1))
        throwCode(ZExceptionBase::IOException);
}

void ZFileOutputStream::flush()
{
    if (!pfs::flush(handle))
        throwCode(ZExceptionBase::IOException);
}

void ZFileOutputStream::close()
{
    if (handle != pfs::kNoFile) {
        pfs::closeFile(handle);
        // Later calls find this mark and do not close the handle a second time.
        handle = pfs::kNoFile;
    }
}

ZObject* ZFileOutputStream::finalize()
{
    close();
    return this;
}

} // namespace io
} // namespace zdr
