/*
 * Runs the file streams against real files, covering name lookup, end of file, argument checks,
 * skipping and closing. Stream names are resolved against the application folder, a shared setting
 * that the fixture points at a fresh folder and sets back afterwards. The helpers put and get
 * reach the same files through the standard library, so that one side of a transfer is checked
 * without relying on the other.
 */
#include "PlatformFs.h"
#include "SevenZipTool.h"
#include "ZDataInputStream.h"
#include "ZDataOutputStream.h"
#include "ZFileInputStream.h"
#include "ZFileOutputStream.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

using namespace zdr::lang;
using namespace zdr::io;

namespace {

// Each test gets an application folder of its own.
class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and the process id keep runs apart that go on at the same time in one
        // build folder.
        folder_ = std::string(QUORVIA_BINARY_DIR) + "/tests/zdr_runtime/files_" + info->name() + "_" +
                  std::to_string(::getpid());
        // Process ids come round again, so what a run that never reached TearDown left behind is
        // removed first.
        sevenzip::removeTree(folder_);
        sevenzip::makeDirs(folder_ + "/sub");
        platform::fs::setApplicationFolder(folder_);
    }
    void TearDown() override
    {
        // The empty name brings back the default folder; without it, later tests would resolve
        // names in a folder that is gone.
        platform::fs::setApplicationFolder("");
        sevenzip::removeTree(folder_);
    }
    void put(const std::string& name, const std::string& bytes)
    {
        // The temporary stream ends with the statement, which closes the file, so the bytes are
        // there when the test opens it.
        std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name)
    {
        // A file that cannot be opened gives an empty string, just as an empty file does.
        std::ifstream in(folder_ + "/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::string folder_;
};

TEST_F(FileStreamTest, NamesWithAndWithoutLeadingSlashReachTheSameFile)
{
    put("langid", "abc");
    put("sub/x.txt", "x");
    for (const wchar_t* name : {L"/langid", L"langid", L"\\langid", L"/sub/x.txt", L"sub\\x.txt"}) {
        ZFileInputStreamPtr in;
        EXPECT_NO_ZTHROW(in = ZFileInputStream::open(new ZString(name)));
        // After a failed open the pointer is still null, and the check lets the loop go on to the
        // remaining names.
        if (in) {
            EXPECT_GT(in->read(), 0);
        }
    }
    EXPECT_EQ(folder_ + "/langid", ZFileInputStream::pathOf(new ZString(L"langid")));
    EXPECT_EQ(folder_ + "/langid", ZFileInputStream::pathOf(new ZString(L"/langid")));
    // the output stream puts one separator between folder and name too
    for (const wchar_t* name : {L"out1", L"/out2", L"sub/out3"}) {
        ZFileOutputStreamPtr out = ZFileOutputStream::open(new ZString(name));
        out->write('z');
        out->close();
    }
    EXPECT_EQ("z", get("out1"));
    EXPECT_EQ("z", get("out2"));
    EXPECT_EQ("z", get("sub/out3"));
}

TEST_F(FileStreamTest, MissingFilesFoldersAndNullNames)
{
    // Folders are refused just like absent files. The lone slash and the empty name lead to the
    // application folder itself.
    for (const wchar_t* name : {L"/absent", L"/sub", L"sub/", L"/", L""})
        EXPECT_ZTHROW(ZFileInputStream::open(new ZString(name)), ZExceptionBase::IOException) << name;
    EXPECT_ZTHROW(ZFileInputStream::open(nullptr), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(ZFileOutputStream::open(nullptr), ZExceptionBase::NullPointerException);
    // Opening for output does not create missing folders.
    EXPECT_ZTHROW(ZFileOutputStream::open(new ZString(L"/nofolder/file")), ZExceptionBase::IOException);
}

TEST_F(FileStreamTest, SingleByteReadThrowsEOFAtTheEnd)
{
    put("three", std::string("\x01\xFF\x80", 3));
    ZFileInputStreamPtr in = ZFileInputStream::open(new ZString(L"/three"));
    EXPECT_EQ(3, in->available());
    EXPECT_EQ(1, in->read());
    EXPECT_EQ(255, in->read());
    EXPECT_EQ(128, in->read());
    // The single-byte read reports the end by an exception, while the bulk forms below answer -1.
    // A loop that waits for -1 from read() works on a byte array stream but not on this one.
    EXPECT_ZTHROW(in->read(), ZExceptionBase::EOFException);
    ZbyteArrayPtr into = new ZbyteArray(4);
    EXPECT_EQ(-1, in->read(into, 0, 4));
    unsigned char raw[2];
    EXPECT_EQ(-1, in->read(static_cast<void*>(raw), 2));
    // For the raw form, a request of zero bytes is answered with 0 even at the end; the array form
    // refuses a zero count.
    EXPECT_EQ(0, in->read(static_cast<void*>(raw), 0));
    in->reset();
    EXPECT_EQ(3, in->read(into));
    // The byte that read() gave as 255 is -1 here, because array elements are signed.
    EXPECT_EQ(-1, into->at(1));
}

TEST_F(FileStreamTest, BadBulkArgumentsThrowIOException)
{
    put("data", "0123456789");
    ZFileInputStreamPtr in = ZFileInputStream::open(new ZString(L"/data"));
    ZFileOutputStreamPtr out = ZFileOutputStream::open(new ZString(L"/written"));
    // The rows cover a zero count, an offset past the array, a negative offset, a negative count,
    // a range that runs over the end, a sum that overflows and an empty array. For {4, 1,
    // 0x7FFFFFFF}, offset plus count does not fit in an int; a check that adds them could wrap to
    // a negative number and accept the range.
    struct Case {
        int length;
        int offset;
        int n;
    } bad[] = {{4, 0, 0}, {4, 5, 1}, {4, -1, 2}, {4, 0, -1}, {4, 2, 3}, {4, 1, 0x7FFFFFFF}, {0, 0, 1}};
    for (const Case& c : bad) {
        SCOPED_TRACE(std::to_string(c.offset) + " " + std::to_string(c.n));
        EXPECT_ZTHROW(in->read(new ZbyteArray(c.length), c.offset, c.n), ZExceptionBase::IOException);
        EXPECT_ZTHROW(out->write(new ZbyteArray(c.length), c.offset, c.n), ZExceptionBase::IOException);
    }
    EXPECT_ZTHROW(in->read(nullptr, 0, 1), ZExceptionBase::IOException);
    EXPECT_ZTHROW(out->write(nullptr, 0, 1), ZExceptionBase::IOException);
    EXPECT_ZTHROW(in->read(new ZbyteArray(0)), ZExceptionBase::IOException);
    // The raw form has no array length to check against and uses other exception types than the
    // array form.
    EXPECT_ZTHROW(in->read(static_cast<void*>(nullptr), 1), ZExceptionBase::NullPointerException);
    unsigned char raw[1];
    EXPECT_ZTHROW(in->read(static_cast<void*>(raw), -1), ZExceptionBase::IndexOutOfBoundsException);
    EXPECT_EQ(10, in->available());  // nothing was read
    out->close();
    EXPECT_EQ("", get("written"));
}

TEST_F(FileStreamTest, SkipStaysInsideTheFile)
{
    put("data", "0123456789");
    ZFileInputStreamPtr in = ZFileInputStream::open(new ZString(L"/data"));
    EXPECT_EQ(3, in->skip(3));
    EXPECT_EQ('3', in->read());
    // A negative count moves nothing, so the position stays at 4 and six bytes remain for the next
    // skip.
    EXPECT_EQ(0, in->skip(-2));
    // The count needs more than 32 bits on purpose: cut down to an int it would be 5, and the
    // answer would be 5 in place of 6.
    EXPECT_EQ(6, in->skip(0x100000005LL));
    EXPECT_EQ(0, in->available());
    EXPECT_ZTHROW(in->read(), ZExceptionBase::EOFException);
}

TEST_F(FileStreamTest, DataWrittenThroughAFileReadsBack)
{
    {
        ZFileOutputStreamPtr file = ZFileOutputStream::open(new ZString(L"/langid"));
        ZDataOutputStreamPtr out = new ZDataOutputStream(file);
        out->writeInt(7);
        out->writeUTF(new ZString(L"fran\u00e7ais"));
        ZbyteArrayPtr tail = new ZbyteArray(3);
        tail->at(2) = 9;
        // Offset 1 and count 2 of {0, 0, 9} write the bytes 0 and 9, which are read back behind
        // the text.
        out->write(tail, 1, 2);
        out->flush();
        out->close();
        // Closing the data stream also closes the file stream under it, unlike ZDataInputStream,
        // whose close leaves its source readable.
        EXPECT_ZTHROW(file->write(1), ZExceptionBase::IOException);  // closed
    }
    ZDataInputStreamPtr in = new ZDataInputStream(ZFileInputStream::open(new ZString(L"langid")));
    EXPECT_EQ(7, in->readInt());
    EXPECT_TRUE(in->readUTF()->equals(L"fran\u00e7ais"));
    EXPECT_EQ(0, in->readByte());
    EXPECT_EQ(9, in->readByte());
    EXPECT_ZTHROW(in->readByte(), ZExceptionBase::EOFException);
    // a new output stream truncates
    ZFileOutputStream::open(new ZString(L"/langid"));
    // Nothing was written this time; opening alone empties the file.
    EXPECT_EQ("", get("langid"));
}

TEST_F(FileStreamTest, ClosedStreamsFailCleanly)
{
    put("data", "01");
    ZFileInputStreamPtr in = ZFileInputStream::open(new ZString(L"/data"));
    in->finalize();
    // finalize gives up the handle as a close would. Reading then fails with IOException, which
    // differs from the EOFException of an open file at its end, and a close after that is
    // accepted.
    EXPECT_EQ(platform::fs::kNoFile, in->handle);
    EXPECT_ZTHROW(in->read(), ZExceptionBase::IOException);
    EXPECT_ZTHROW(in->available(), ZExceptionBase::IOException);
    EXPECT_NO_ZTHROW(in->close());
}

} // namespace
