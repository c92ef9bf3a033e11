/*
 * Runs the data streams over byte arrays held in memory, so that encodings can be checked byte by
 * byte. Test data travels as a vector of ints: arrayOf turns it into a managed array, reader wraps
 * that in an input stream, and bytesOf brings what an output stream collected back into the same
 * form. Expected bytes are therefore written as 0 to 255, whatever sign the managed element has.
 * Two tests wrap something else, a source that answers zero and a null stream, to pin down what
 * the wrapper does by itself.
 */
#include "ZByteArrayInputStream.h"
#include "ZByteArrayOutputStream.h"
#include "ZDataInputStream.h"
#include "ZDataOutputStream.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zdr::lang;
using namespace zdr::io;

namespace {

using Bytes = std::vector<int>;

ZbyteArrayPtr arrayOf(const Bytes& bytes)
{
    ZbyteArrayPtr a = new ZbyteArray(static_cast<int>(bytes.size()));
    // Values from 0x80 up turn negative in the cast with their bit pattern kept: 0xFF is stored as
    // -1.
    for (size_t i = 0; i < bytes.size(); ++i)
        a->at(static_cast<int>(i)) = static_cast<jbyte>(bytes[i]);
    return a;
}

Bytes bytesOf(ZByteArrayOutputStreamPtr out)
{
    ZbyteArrayPtr a = out->toByteArray();
    Bytes b;
    // The elements are taken through bytes() because they must come out unsigned to match expected
    // values such as 0xC0; as a signed jbyte the same byte would be -64.
    for (int i = 0; i < a->length; ++i)
        b.push_back(a->bytes()[i]);
    return b;
}

ZDataInputStreamPtr reader(const Bytes& bytes)
{
    return new ZDataInputStream(new ZByteArrayInputStream(arrayOf(bytes)));
}

ZStringPtr unitsText(const std::u16string& units)
{
    // The length is passed along, so a text that holds the zero unit is not cut there. The cast
    // relies on jchar being 16 bits wide like char16_t.
    return new ZString(reinterpret_cast<const jchar*>(units.data()), static_cast<int>(units.size()));
}

Bytes writeUTF(const std::u16string& units)
{
    // The array stream keeps a pointer of its own, because the bytes are fetched from it after the
    // data stream has written through it.
    ZByteArrayOutputStreamPtr bytes = new ZByteArrayOutputStream();
    ZDataOutputStreamPtr out = new ZDataOutputStream(bytes);
    out->writeUTF(unitsText(units));
    return bytesOf(bytes);
}

TEST(DataStreams, WriteUTFEncodesEachUnitAsJavaDoes)
{
    // Each row begins with a two-byte big-endian length that counts encoded bytes, not units. The
    // rows sit on the edges of the forms: 0x7F takes one byte, 0x80 and 0x7FF take two, 0x800 and
    // 0xFFFF three, and the zero unit two. For 0x80 the bytes are 0xC0 | (0x80 >> 6) = 0xC2 and
    // 0x80 | (0x80 & 0x3F) = 0x80.
    struct Case {
        std::u16string text;
        Bytes bytes;
    } cases[] = {
        {u"", {0x00, 0x00}},
        {std::u16string(1, u'\0'), {0x00, 0x02, 0xC0, 0x80}},
        {u"A\x7F", {0x00, 0x02, 0x41, 0x7F}},
        {u"\x80\x7FF", {0x00, 0x04, 0xC2, 0x80, 0xDF, 0xBF}},
        {u"\x800", {0x00, 0x03, 0xE0, 0xA0, 0x80}},
        {u"\xFFFF", {0x00, 0x03, 0xEF, 0xBF, 0xBF}},
        // a surrogate pair is two units of three bytes each
        {u"\U0001F600", {0x00, 0x06, 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bytes, writeUTF(c.text));
        ZStringPtr back = reader(c.bytes)->readUTF();
        // The copy goes by length(), since a copy that stops at a terminator would make the zero
        // unit look like an empty text.
        EXPECT_EQ(c.text, std::u16string(reinterpret_cast<const char16_t*>(back->units()),
                                         static_cast<size_t>(back->length())));
    }
}

TEST(DataStreams, EveryUnitSurvivesTheRoundTrip)
{
    std::u16string all;
    // The step of 7 keeps the text under the 65535-byte limit: 9363 units of at most three bytes
    // are at most 28089 bytes. Unpaired surrogates are among them and must survive as plain units.
    for (int u = 0; u < 0x10000; u += 7)
        all += static_cast<char16_t>(u);
    ZByteArrayOutputStreamPtr bytes = new ZByteArrayOutputStream();
    ZDataOutputStreamPtr out = new ZDataOutputStream(bytes);
    out->writeUTF(unitsText(all));
    // The int behind the text shows that readUTF takes exactly the announced length; one byte more
    // or less would shift this value.
    out->writeInt(-2);
    ZDataInputStreamPtr in = new ZDataInputStream(new ZByteArrayInputStream(bytes->toByteArray()));
    ZStringPtr back = in->readUTF();
    // This has to stop the test on a mismatch, because the copy below takes all.size() units and
    // would run past a shorter text.
    ASSERT_EQ(static_cast<int>(all.size()), back->length());
    // compared unit by unit: the text starts with the zero unit
    EXPECT_EQ(all, std::u16string(reinterpret_cast<const char16_t*>(back->units()), all.size()));
    EXPECT_EQ(-2, in->readInt());
}

TEST(DataStreams, WriteUTFLimitIs65535BytesAndNothingIsWrittenPastIt)
{
    std::u16string fits(21845, u'\x800');  // 65535 bytes
    // 21845 units of three bytes make 65535, the largest number the two-byte length can hold; the
    // length itself adds the other two bytes.
    EXPECT_EQ(65537u, writeUTF(fits).size());
    ZByteArrayOutputStreamPtr bytes = new ZByteArrayOutputStream();
    ZDataOutputStreamPtr out = new ZDataOutputStream(bytes);
    EXPECT_ZTHROW(out->writeUTF(unitsText(fits + u'\x800')), ZExceptionBase::UTFDataFormatException);
    // A size of zero means that the length is checked before even the prefix goes out.
    EXPECT_EQ(0, bytes->size());
    EXPECT_ZTHROW(out->writeUTF(nullptr), ZExceptionBase::NullPointerException);
}

TEST(DataStreams, MalformedOrShortUTFIsRefused)
{
    // Content that breaks the encoding within L is a format error, while data that ends before L
    // is reached, or inside L itself, is an end of file. 0xE0 needs two more bytes of the form
    // 10xxxxxx, 0x80 cannot start a unit, and 0xF0 would start a four-byte form, which this
    // encoding does not have.
    struct Case {
        Bytes bytes;
        int code;
    } cases[] = {
        {{0x00, 0x02, 0xC3, 0x28}, ZExceptionBase::UTFDataFormatException},  // not 10xxxxxx
        {{0x00, 0x01, 0xC3}, ZExceptionBase::UTFDataFormatException},        // does not fit in L
        {{0x00, 0x02, 0xE0, 0x80}, ZExceptionBase::UTFDataFormatException},
        {{0x00, 0x03, 0xE0, 0x80, 0x41}, ZExceptionBase::UTFDataFormatException},
        {{0x00, 0x01, 0x80}, ZExceptionBase::UTFDataFormatException},
        {{0x00, 0x01, 0xF0}, ZExceptionBase::UTFDataFormatException},
        {{0x00, 0x05, 0x41, 0x42}, ZExceptionBase::EOFException},  // data ends inside L
        {{0x00}, ZExceptionBase::EOFException},
    };
    for (const Case& c : cases)
        EXPECT_ZTHROW(reader(c.bytes)->readUTF(), c.code);
    // over-long forms are accepted
    EXPECT_EQ(0, reader({0x00, 0x02, 0xC0, 0x80})->readUTF()->charAt(0));
    // 0xC1 0x81 decodes to (0x01 << 6) | 0x01 = 0x41, although the writer uses the single byte
    // 0x41 for it.
    EXPECT_EQ(0x41, reader({0x00, 0x02, 0xC1, 0x81})->readUTF()->charAt(0));
}

TEST(DataStreams, NumbersAreBigEndianAndSigned)
{
    // The reads share one sequence of 4 + 2 + 2 + 1 + 1 + 8 = 18 bytes, so a read of the wrong
    // width upsets those after it. The pair 0x80 0x00 comes twice, to tell the signed short from
    // the unsigned char.
    ZDataInputStreamPtr in = reader({0xFF, 0xFF, 0xFF, 0xFE, 0x80, 0x00, 0x80, 0x00, 0x80, 0x7F,
                                     0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08});
    EXPECT_EQ(-2, in->readInt());
    EXPECT_EQ(-32768, in->readShort());
    EXPECT_EQ(32768, in->readChar());
    EXPECT_EQ(-128, in->readByte());
    EXPECT_EQ(127, in->readUnsignedByte());
    EXPECT_EQ(0x0102030405060708LL, in->readLong());
    EXPECT_ZTHROW(in->readByte(), ZExceptionBase::EOFException);

    ZByteArrayOutputStreamPtr bytes = new ZByteArrayOutputStream();
    ZDataOutputStreamPtr out = new ZDataOutputStream(bytes);
    out->writeInt(-2);
    out->writeShort(-32768);
    out->writeChar(0xABCD);
    out->writeByte(-1);
    out->writeBoolean(true);
    out->writeLong(-0x0102030405060708LL);
    // The last eight bytes are the two's complement of 0x0102030405060708: 0x01 inverts to 0xFE,
    // and at the low end 0x08 inverts to 0xF7 and becomes 0xF8 when one is added.
    EXPECT_EQ((Bytes{0xFF, 0xFF, 0xFF, 0xFE, 0x80, 0x00, 0xAB, 0xCD, 0xFF, 0x01, 0xFE, 0xFD, 0xFC,
                     0xFB, 0xFA, 0xF9, 0xF8, 0xF8}),
              bytesOf(bytes));
}

TEST(DataStreams, TypedReadsThrowEOFWhenTheValueIsCut)
{
    EXPECT_ZTHROW(reader({1, 2, 3})->readInt(), ZExceptionBase::EOFException);
    EXPECT_ZTHROW(reader({1})->readShort(), ZExceptionBase::EOFException);
    EXPECT_ZTHROW(reader({})->readChar(), ZExceptionBase::EOFException);
    EXPECT_ZTHROW(reader({1, 2})->readFully(new ZbyteArray(3)), ZExceptionBase::EOFException);
    // A request for no bytes is met even by an empty source.
    EXPECT_NO_ZTHROW(reader({})->readFully(new ZbyteArray(0)));
}

// A source that never ends but never delivers a byte.
class ZeroStream : public ZInputStream {
public:
    using ZInputStream::read;
    // Here zero is a byte value, while in the bulk form below it is a count of bytes; the counter
    // follows the bulk form alone.
    int read() override { return 0; }
    int read(ZbyteArrayPtr, int, int) override
    {
        ++calls;
        return 0;
    }
    int calls = 0;
};

TEST(DataStreams, ReadFullyTreatsAZeroAnswerAsTheEnd)
{
    ZPtr<ZeroStream> zero = new ZeroStream();
    ZDataInputStreamPtr in = new ZDataInputStream(zero);
    EXPECT_ZTHROW(in->readFully(new ZbyteArray(4)), ZExceptionBase::EOFException);
    // One call means that readFully gives up at the first zero; a loop that kept asking would
    // never come back from this source.
    EXPECT_EQ(1, zero->calls);
}

TEST(DataStreams, NullWrappedStreamThrowsAtFirstUse)
{
    ZDataInputStreamPtr in = new ZDataInputStream(nullptr);
    EXPECT_ZTHROW(in->read(), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(in->readInt(), ZExceptionBase::NullPointerException);
    ZDataOutputStreamPtr out = new ZDataOutputStream(nullptr);
    EXPECT_ZTHROW(out->writeInt(1), ZExceptionBase::NullPointerException);
}

TEST(DataStreams, ForwardedOperationsReachTheWrappedStream)
{
    ZByteArrayInputStreamPtr source = new ZByteArrayInputStream(arrayOf({1, 2, 3, 4, 5}));
    ZDataInputStreamPtr in = new ZDataInputStream(source);
    EXPECT_EQ(5, in->available());
    EXPECT_EQ(2, in->skip(2));
    ZbyteArrayPtr two = new ZbyteArray(2);
    EXPECT_EQ(2, in->read(two));
    EXPECT_EQ(4, two->at(1));
    in->close();  // does not close the source
    in->reset();  // nor rewind it
    EXPECT_EQ(5, in->read());
    EXPECT_EQ(-1, in->read());
    unsigned char raw[4];
    // Rewinding the source is enough for the wrapper to start over, as both go by the source's
    // position.
    source->reset();
    EXPECT_EQ(4, in->read(static_cast<void*>(raw), 4));
    EXPECT_EQ(4, raw[3]);
}

} // namespace
