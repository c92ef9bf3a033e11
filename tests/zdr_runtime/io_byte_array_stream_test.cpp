/*
 * Tests the in-memory byte streams and the data and print streams layered on an output stream. A
 * helper supplies arrays of known bytes, so a position can be read off the value found there. The
 * tests cover end-of-data answers, refused ranges, growth of the output store, and strings written
 * with a length in front and read back. For the print stream, a recording sink shows exactly which
 * bytes and calls get through.
 */
#include "ZByteArrayInputStream.h"
#include "ZByteArrayOutputStream.h"
#include "ZDataOutputStream.h"
#include "ZPrintStream.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace zdr::lang;
using namespace zdr::io;

namespace {

// Element i holds i + 1, so byte 5 found somewhere came from index 4.
ZbyteArrayPtr counting(int n)
{
    ZbyteArrayPtr a = new ZbyteArray(n);
    for (int i = 0; i < n; ++i)
        a->at(i) = static_cast<jbyte>(i + 1);
    return a;
}

TEST(ByteArrayInputStream, ReadsSkipsAndEnds)
{
    ZByteArrayInputStreamPtr in = new ZByteArrayInputStream(counting(10));
    EXPECT_EQ(10, in->available());
    EXPECT_EQ(1, in->read());
    EXPECT_EQ(3, in->skip(3));
    // A negative skip moves nothing, so the position does not go back.
    EXPECT_EQ(0, in->skip(-4));
    ZbyteArrayPtr into = new ZbyteArray(16);
    EXPECT_EQ(0, in->read(into, 0, 0));
    // One byte read and three skipped leave 6 of 10, so asking for 14 gives 6: the bytes 5 to 10,
    // at indexes 2 to 7.
    EXPECT_EQ(6, in->read(into, 2, 14));
    EXPECT_EQ(5, into->at(2));
    EXPECT_EQ(10, into->at(7));
    EXPECT_EQ(-1, in->read(into, 0, 1));
    // A request for zero bytes answers 0 even at the end, where any larger one answers -1.
    EXPECT_EQ(0, in->read(into, 0, 0));
    EXPECT_EQ(-1, in->read());
    EXPECT_EQ(0, in->skip(5));
    in->reset();
    EXPECT_EQ(1, in->read());
    in->close();
    // After close the stream behaves as if at its end and does not throw.
    EXPECT_EQ(-1, in->read());
    EXPECT_EQ(0, in->available());
    EXPECT_ZTHROW(new ZByteArrayInputStream(nullptr), ZExceptionBase::NullPointerException);
}

TEST(ByteArrayStreams, BulkRangesOutsideTheArrayAreRefused)
{
    // Ranges against an array of five. Offset 6 is refused even for zero bytes. The pairs with
    // 0x7FFFFFFF would overflow a plain int sum of offset and n, so a check such as offset + n >
    // length could let them through.
    struct Case {
        int offset;
        int n;
    } bad[] = {{-1, 1}, {0, -1}, {5, 1}, {6, 0}, {2, 4}, {0x7FFFFFFF, 0x7FFFFFFF}, {1, 0x7FFFFFFF}};
    for (const Case& c : bad) {
        ZbyteArrayPtr five = new ZbyteArray(5);
        ZByteArrayInputStreamPtr in = new ZByteArrayInputStream(counting(10));
        SCOPED_TRACE(std::to_string(c.offset) + " " + std::to_string(c.n));
        EXPECT_ZTHROW(in->read(five, c.offset, c.n), ZExceptionBase::IndexOutOfBoundsException);
        // A refused call must have no partial effect: nothing consumed here, nothing written
        // below.
        EXPECT_EQ(10, in->available());
        ZByteArrayOutputStreamPtr out = new ZByteArrayOutputStream();
        EXPECT_ZTHROW(out->write(five, c.offset, c.n), ZExceptionBase::IndexOutOfBoundsException);
        EXPECT_EQ(0, out->size());
        ZDataOutputStreamPtr data = new ZDataOutputStream(out);
        EXPECT_ZTHROW(data->write(five, c.offset, c.n), ZExceptionBase::IndexOutOfBoundsException);
    }
    ZByteArrayInputStreamPtr in = new ZByteArrayInputStream(counting(3));
    EXPECT_ZTHROW(in->read(nullptr, 0, 1), ZExceptionBase::NullPointerException);
    // The cast selects the overload that reads into raw memory.
    EXPECT_ZTHROW(in->read(static_cast<void*>(nullptr), 1), ZExceptionBase::NullPointerException);
    unsigned char raw[2];
    EXPECT_ZTHROW(in->read(static_cast<void*>(raw), -1), ZExceptionBase::IndexOutOfBoundsException);
}

TEST(ByteArrayOutputStream, GrowsAtLeastTwofoldAndKeepsWhatWasWritten)
{
    ZByteArrayOutputStreamPtr out = new ZByteArrayOutputStream();
    EXPECT_EQ(64, out->buf->length);
    for (int i = 0; i < 64; ++i)
        out->write(i);
    EXPECT_EQ(64, out->buf->length);
    // The low eight bits are kept: 0x1FF is stored as 0xFF, which reads back as -1 in a signed
    // byte.
    out->write(0x1FF);
    // A single byte just doubles the store. The margin of 64 used for bulk writes would have given
    // 65 + 64 = 129.
    EXPECT_EQ(128, out->buf->length);
    ZbyteArrayPtr copy = out->toByteArray();
    ASSERT_EQ(65, copy->length);
    EXPECT_EQ(63, copy->at(63));
    EXPECT_EQ(-1, copy->at(64));
    // byte by byte, each growth doubles the store
    for (int i = 65; i < 129; ++i)
        out->write(i);
    EXPECT_EQ(256, out->buf->length);
    for (int i = 129; i < 4097; ++i)
        out->write(i);
    EXPECT_EQ(8192, out->buf->length);
    EXPECT_EQ(4097, out->size());
    EXPECT_EQ(static_cast<jbyte>(4096), out->toByteArray()->at(4096));

    ZByteArrayOutputStreamPtr bulk = new ZByteArrayOutputStream();
    bulk->write(counting(100), 0, 100);
    // A bulk write that does not fit takes the larger of twice the store and the new size plus 64,
    // here 128 against 100 + 64 = 164.
    EXPECT_EQ(164, bulk->buf->length);
    EXPECT_EQ(100, bulk->size());
    bulk->write(counting(100));
    EXPECT_EQ(200, bulk->size());
    EXPECT_EQ(100, bulk->toByteArray()->at(199));

    EXPECT_EQ(328, bulk->buf->length);  // twice 164, more than 200 + 64
    // reset forgets the contents but keeps the grown store for reuse.
    bulk->reset();
    EXPECT_EQ(0, bulk->toByteArray()->length);
    EXPECT_EQ(328, bulk->buf->length);
    bulk->close();
    // Unlike the input stream, a closed output stream throws.
    EXPECT_ZTHROW(bulk->write(1), ZExceptionBase::IOException);
    EXPECT_ZTHROW(bulk->write(counting(2), 0, 2), ZExceptionBase::IOException);
}

TEST(ByteArrayOutputStream, ToStringReadsTheStringWrittenIntoIt)
{
    ZByteArrayOutputStreamPtr out = new ZByteArrayOutputStream();
    ZDataOutputStreamPtr data = new ZDataOutputStream(out);
    // writeUTF puts a two-byte length ahead of the text, and toString expects to find it there, so
    // it does not suit arbitrary bytes.
    data->writeUTF(new ZString(L"h\u00e9llo"));
    EXPECT_TRUE(out->toString()->equals(L"h\u00e9llo"));
    // an announced length past what was written reads the zeros of the store
    ZByteArrayOutputStreamPtr shortOne = new ZByteArrayOutputStream();
    shortOne->write(0);
    shortOne->write(3);
    shortOne->write('a');
    ZStringPtr text = shortOne->toString();
    // The length bytes 0 and 3 announce three bytes, but only the letter a follows, so the other
    // two characters are zero.
    ASSERT_EQ(3, text->length());
    EXPECT_EQ(0, text->charAt(2));
}

// Records what reaches it.
class Recorder : public ZOutputStream {
public:
    using ZOutputStream::write;
    // This is the one write that records, so bulk writes show up in bytes because the base class
    // passes them on here.
    void write(int b) override { bytes += static_cast<char>(b); }
    void flush() override { ++flushes; }
    void close() override { ++closes; }
    std::string bytes;
    int flushes = 0;
    int closes = 0;
};

TEST(PrintStream, ForwardsOrDiscards)
{
    // With a null sink, output is discarded and no call throws, closing and finalizing included.
    ZPrintStreamPtr none = new ZPrintStream(nullptr);
    EXPECT_NO_ZTHROW({
        none->write(1);
        none->write(counting(3));
        none->write(counting(3), 1, 2);
        none->flush();
        none->println(new ZString(L"x"));
        none->close();
        none->finalize();
    });
    ZPtr<Recorder> sink = new Recorder();
    ZPrintStreamPtr print = new ZPrintStream(sink);
    print->write('a');
    print->write(counting(3), 1, 2);
    print->print(new ZString(L"\u00e9"));
    print->println(nullptr);
    print->flush();
    print->finalize();
    // The two middle bytes are indexes 1 and 2 of the array. Text goes out as UTF-8 without a
    // length in front, and a null string prints as "null".
    EXPECT_EQ(std::string("a\x02\x03\xC3\xA9null\n"), sink->bytes);
    EXPECT_EQ(1, sink->flushes);
    // close was never called on the print stream, so the single close comes from finalize, which
    // adds no flush.
    EXPECT_EQ(1, sink->closes);
}

} // namespace
