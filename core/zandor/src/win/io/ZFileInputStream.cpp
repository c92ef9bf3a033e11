/*
 * Reads files below the application folder through a platform handle, and also supplies the name
 * mapping and opening step that ZFileOutputStream uses. The read position belongs to the platform
 * file, so measuring what is left or skipping means seeking and then setting the position again.
 * Bulk reads share one loop that needs a request of at least one byte; their entry points deal
 * with n 0 beforehand. The object owns its handle and gives it up once, whichever of close,
 * finalize or the destructor comes first.
 */
#include "ZFileInputStream.h"

#include <cstdio>

#include "PlatformFs.h"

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

std::string ZFileInputStream::pathOf(ZStringPtr name)
{
    std::string relative = name->toUtf8();
    for (char& c : relative) {
        if (c == '/' || c == '\\')
            c = pfs::kSeparator;
    }
    std::string path = pfs::applicationFolder();
    // A name with or without a leading separator gives the same path: "/a/b" and "a/b" both end up
    // as the folder, one separator and the converted name.
    if (relative.empty() || relative[0] != pfs::kSeparator)
        path += pfs::kSeparator;
    return path + relative;
}

int ZFileInputStream::openHandle(ZStringPtr name, bool forWriting)
{
    if (name.isNull())
        throwCode(ZExceptionBase::NullPointerException);
    std::string path = pathOf(name);
    int handle = forWriting ? pfs::openForWriting(path) : pfs::openForReading(path);
    if (handle == pfs::kNoFile)
        throwCode(ZExceptionBase::IOException);
    return handle;
}

ZFileInputStreamPtr ZFileInputStream::open(ZStringPtr name)
{
    return new ZFileInputStream(openHandle(name, false));
}

ZFileInputStream::ZFileInputStream(int handle) : handle(handle)
{
}

ZFileInputStream::~ZFileInputStream()
{
    close();
}

int ZFileInputStream::available()
{
    std::int64_t here = pfs::seek(handle, 0, SEEK_CUR);
    // A failed first seek sets end to -1, so the single test below covers each of the three seeks.
    // The last one puts the position back; without it the next read would start at the end of the
    // file.
    std::int64_t end = here < 0 ? -1 : pfs::seek(handle, 0, SEEK_END);
    if (end < 0 || pfs::seek(handle, here, SEEK_SET) < 0)
        throwCode(ZExceptionBase::IOException);
    std::int64_t left = end - here;
    // At position 10 of 100 bytes the answer is 90; a remainder too large for int is capped.
    return left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left < 0 ? 0 : left);
}

int ZFileInputStream::readInto(unsigned char* bytes, int n)
{
    int done = 0;
    while (done < n) {
        long got = pfs::readBytes(handle, bytes + done, n - done);
        if (got < 0)
            throwCode(ZExceptionBase::IOException);
        if (got == 0)
            break;
        done += static_cast<int>(got);
    }
    // Reaching the end after some bytes gives a short count, and only the next call answers -1.
    // For n 0 this would wrongly look like the end of the data, hence the checks in the callers.
    return done == 0 ? -1 : done;
}

int ZFileInputStream::read(void* memory, int n)
{
    checkMemory(memory, n);
    if (n == 0)
        return 0;
    return readInto(static_cast<unsigned char*>(memory), n);
}

int ZFileInputStream::read(ZbyteArrayPtr array, int offset, int n)
{
    // Stricter than the base class: an empty request throws too, and every bad argument gives
    // IOException.
    if (array.isNull() || n == 0 || !array->isRange(offset, n))
        throwCode(ZExceptionBase::IOException);
    return readInto(array->bytes() + offset, n);
}

int ZFileInputStream::read()
{
    unsigned char b = 0;
    long got = pfs::readBytes(handle, &b, 1);
    if (got < 0)
        throwCode(ZExceptionBase::IOException);
    // The end is an exception here, not the -1 of the base class, so a loop that waits for a
    // negative value leaves by EOFException.
    if (got == 0)
        throwCode(ZExceptionBase::EOFException);
    return b;
}

void ZFileInputStream::close()
{
    if (handle != pfs::kNoFile) {
        pfs::closeFile(handle);
        // Marking the handle as gone makes repeated closing harmless, as when the destructor runs
        // after finalize.
        handle = pfs::kNoFile;
    }
}

void ZFileInputStream::reset()
{
    if (pfs::seek(handle, 0, SEEK_SET) < 0)
        throwCode(ZExceptionBase::IOException);
}

jlong ZFileInputStream::skip(jlong n)
{
    std::int64_t here = pfs::seek(handle, 0, SEEK_CUR);
    if (here < 0)
        throwCode(ZExceptionBase::IOException);
    if (n <= 0)
        return 0;
    std::int64_t end = pfs::seek(handle, 0, SEEK_END);
    // Comparing n with the remaining distance avoids overflow in here + n. At position 10 of 100,
    // skipping 200 stops at 100 and answers 90.
    std::int64_t target = end < here ? here : (n < end - here ? here + n : end);
    if (end < 0 || pfs::seek(handle, target, SEEK_SET) < 0)
        throwCode(ZExceptionBase::IOException);
    return target - here;
}

ZObject* ZFileInputStream::finalize()
{
    close();
    return this;
}

} // namespace io
} // namespace zdr
