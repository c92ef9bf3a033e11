/*
 * Passes bytes and UTF-8 text on to a wrapped stream, testing for a null destination before each
 * use so that output can be discarded silently. Closing or finalizing it closes the wrapped stream
 * too, which affects others that share it.
 */
#include "ZPrintStream.h"

#include <string>

using namespace zdr::lang;

namespace zdr {
namespace io {

ZPrintStream::ZPrintStream(ZOutputStreamPtr out) : out(out)
{
}

void ZPrintStream::write(ZbyteArrayPtr array, int offset, int n)
{
    if (out)
        out->write(array, offset, n);
}

void ZPrintStream::write(ZbyteArrayPtr array)
{
    if (out)
        out->write(array);
}

void ZPrintStream::write(int b)
{
    if (out)
        out->write(b);
}

void ZPrintStream::flush()
{
    if (out)
        out->flush();
}

void ZPrintStream::close()
{
    if (out)
        out->close();
}

ZObject* ZPrintStream::finalize()
{
    close();
    return this;
}

void ZPrintStream::print(ZStringPtr text)
{
    if (!out)
        return;
    std::string bytes = text ? text->toUtf8() : std::string("null");
    // ZFileOutputStream throws on a write of 0 bytes, so empty text must stop here; println still
    // adds its line end.
    if (bytes.empty())
        return;
    ZbyteArrayPtr array = new ZbyteArray(static_cast<int>(bytes.size()), bytes.data());
    out->write(array, 0, array->length);
}

void ZPrintStream::println(ZStringPtr text)
{
    print(text);
    write('\n');
}

} // namespace io
} // namespace zdr
