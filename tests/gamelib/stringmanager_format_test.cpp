/*
 * Checks how StringManager reads key=value tables from resources, as 8-bit lines or as
 * length-prefixed UTF records, and how it looks keys up. A test writes tables into a
 * ResourceFolder, opens the archive, loads one table and compares values. A key that is not stored
 * comes back as itself, and the tests use that to show that a line was skipped. Includes, reset,
 * malformed input and the static split and readAll helpers are covered as well. The archive must
 * be opened after the members are added and before the load.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameLib.h"
#include "ResourceFixture.h"
#include "StringManager.h"
#include "ZByteArrayInputStream.h"
#include "ZStringArray.h"
#include "ZTestSupport.h"

using gamelib::GameLib;
using gamelib::StringManager;
using gamelib::StringManagerPtr;
using quiztest::Bytes;
using quiztest::ResourceFolder;
using quiztest::utf8;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZStringArray;
using zdr::lang::ZStringPtr;

namespace {

class StringTables : public ::testing::Test {
protected:
    StringTables() : folder("strings")
    {
        GameLib::resourceDirs = new ZStringArray(1);
        GameLib::resourceDirs->at(0) = ZStringPtr(L"");
    }
    ~StringTables() override { GameLib::resourceDirs = nullptr; }

    // Loads with reset on, which also creates the table. A new manager loaded without reset
    // throws, as TableThatWasNeverMade shows.
    StringManagerPtr load(const char* path, bool utf)
    {
        StringManagerPtr table = new StringManager();
        table->load(ZStringPtr(path), utf, true);
        return table;
    }

    static std::string get(StringManagerPtr table, const std::u16string& key)
    {
        return utf8(table->get(ZStringPtr(key.c_str())));
    }

    ResourceFolder folder;
};

// 8-bit lines: CR LF ends a line; every byte is one character.
TEST_F(StringTables, EightBitLineRules)
{
    // The first = splits the line, so A gets "1=2". Spaces around key and value are kept, a line
    // without = is dropped, and a repeated key keeps its last value.
    folder.member("t.dat", "A=1=2\r\n B = x \r\n//C=3\r\nno pair here\r\nD=\r\nA2=first\r\nA2=second\r\n");
    folder.openArchive();
    StringManagerPtr t = load("/t.dat", false);
    EXPECT_EQ(get(t, u"A"), "1=2");
    EXPECT_EQ(get(t, u" B "), " x ");
    EXPECT_EQ(get(t, u"//C"), "//C");  // comment: not stored
    EXPECT_EQ(get(t, u"C"), "C");
    EXPECT_EQ(get(t, u"D"), "");
    EXPECT_EQ(get(t, u"A2"), "second");
    EXPECT_EQ(get(t, u"missing key"), "missing key");
}

// A line is stored only once its CR and one further byte have been read. a.dat ends without a CR
// and b.dat ends right after it, so both lose B.
TEST_F(StringTables, EightBitLastLineNeedsCrAndOneMoreByte)
{
    folder.member("a.dat", "A=1\r\nB=2");
    folder.member("b.dat", "A=1\r\nB=2\r");
    // Here the x takes the place of the LF and is swallowed, so the next key is B and not xB.
    folder.member("c.dat", "A=1\rxB=2\r\n");  // any byte after CR is skipped
    folder.openArchive();
    for (const char* name : {"a.dat", "b.dat"}) {
        StringManagerPtr t = load(name, false);
        EXPECT_EQ(get(t, u"A"), "1") << name;
        EXPECT_EQ(get(t, u"B"), "B") << name;
    }
    StringManagerPtr c = load("c.dat", false);
    EXPECT_EQ(get(c, u"A"), "1");
    EXPECT_EQ(get(c, u"B"), "2");
}

TEST_F(StringTables, EightBitHighBytesAreSignExtended)
{
    // Bytes from 0x80 up are negative as signed bytes and widen to 0xFF80 and above, while 0x41
    // stays as it is.
    folder.member("hi.dat", std::string("K=\x41\x80\xFF\xE9\r\n"));
    folder.openArchive();
    ZStringPtr v = load("hi.dat", false)->get(ZStringPtr(L"K"));
    ASSERT_EQ(v->length(), 4);
    EXPECT_EQ(v->charAt(0), 0x41);
    EXPECT_EQ(v->charAt(1), 0xFF80);
    EXPECT_EQ(v->charAt(2), 0xFFFF);
    EXPECT_EQ(v->charAt(3), 0xFFE9);
}

TEST_F(StringTables, FilesBesideTheProgramAreReadToo)
{
    // The table is only a loose file here, so the load goes through the same fallback to files as
    // openResource.
    folder.file("side.dat", "S=beside\r\n");
    folder.openArchive();
    EXPECT_EQ(get(load("/side.dat", false), u"S"), "beside");
}

TEST_F(StringTables, UtfRecords)
{
    Bytes b;
    // The length 6 is given because the text contains a zero character, which would otherwise end
    // the string before x.
    b.utf(u"A=1=2").utf(u"//B=2").utf(std::u16string(u"W=\u00e4\u20ac\u0000x", 6)).utf(u"no pair").utf(u" K = v ");
    folder.member("u.dat", b.text);
    folder.openArchive();
    StringManagerPtr t = load("u.dat", true);
    EXPECT_EQ(get(t, u"A"), "1=2");
    EXPECT_EQ(get(t, u"B"), "B");
    EXPECT_EQ(get(t, u" K "), " v ");
    ZStringPtr w = t->get(ZStringPtr(L"W"));
    ASSERT_EQ(w->length(), 4);
    EXPECT_EQ(w->charAt(0), 0xE4);
    EXPECT_EQ(w->charAt(1), 0x20AC);
    EXPECT_EQ(w->charAt(2), 0);
    EXPECT_EQ(w->charAt(3), u'x');
}

TEST_F(StringTables, MalformedUtfThrowsAndKeepsThePairsReadBefore)
{
    Bytes b;
    // The record claims two bytes, but 0xC3 opens a two-byte character and 0x28 cannot continue
    // it. The size 4 is needed because the data starts with a zero byte.
    b.utf(u"A=1").raw(std::string("\x00\x02\xC3\x28", 4)).utf(u"B=2");
    folder.member("bad.dat", b.text);
    folder.openArchive();
    StringManagerPtr t = new StringManager();
    EXPECT_ZTHROW(t->load(ZStringPtr(L"bad.dat"), true, true), ZExceptionBase::UTFDataFormatException);
    EXPECT_EQ(get(t, u"A"), "1");
    EXPECT_EQ(get(t, u"B"), "B");
}

TEST_F(StringTables, UtfRecordCutShortEndsTheTable)
{
    Bytes b;
    // The record claims 9 bytes and only 3 follow. The literal is split because B is a hex digit
    // and would otherwise become part of the \x09 escape.
    b.utf(u"A=1").raw(std::string("\x00\x09" "B=2", 5));
    folder.member("short.dat", b.text);
    folder.openArchive();
    StringManagerPtr t = load("short.dat", true);
    EXPECT_EQ(get(t, u"A"), "1");
    EXPECT_EQ(get(t, u"B"), "B");
}

// Includes are read relative to the folder of the outermost load, in both
// encodings.
TEST_F(StringTables, IncludesFollowTheFirstLoadsFolder)
{
    for (bool utf : {false, true}) {
        SCOPED_TRACE(utf ? "utf" : "8-bit");
        ResourceFolder f(utf ? "inc-utf" : "inc-8bit");
        // Builds the same table in either encoding: one length-prefixed record for each line, or
        // plain bytes ended by CR LF.
        auto lines = [utf](std::initializer_list<const char16_t*> ls) {
            Bytes b;
            for (const char16_t* l : ls) {
                if (utf) {
                    b.utf(std::u16string(l));
                } else {
                    std::u16string s(l);
                    b.raw(std::string(s.begin(), s.end()) + "\r\n");
                }
            }
            return b.text;
        };
        // An include is worked through at the place where it stands. x.dat sets A after the outer
        // file did, so its value wins, and C is read once the include is done. X.DAT finds x.dat,
        // so the name is lowered, and the spaces around y.dat are dropped.
        f.member("lang/res_1.dat", lines({u"A=outer", u"#include X.DAT", u"C=after"}));
        f.member("lang/x.dat", lines({u"B=inner", u"#INCLUDE   y.dat  ", u"A=overwritten"}));
        f.member("lang/y.dat", lines({u"Y=deepest"}));
        f.member("lang/help.txt", lines({u"line one", u"line two"}));
        // An include used as a value stores the text of the file, each line ended by a newline. A
        // file that is not found gives an empty value.
        f.member("lang/v.dat", lines({u"HELP=#Include HELP.TXT", u"NONE=#include nothing.txt"}));
        f.openArchive();
        StringManagerPtr t = load("/lang/res_1.dat", utf);
        EXPECT_EQ(get(t, u"A"), "overwritten");
        EXPECT_EQ(get(t, u"B"), "inner");
        EXPECT_EQ(get(t, u"Y"), "deepest");
        EXPECT_EQ(get(t, u"C"), "after");
        StringManagerPtr v = load("lang/v.dat", utf);
        EXPECT_EQ(get(v, u"HELP"), "line one\nline two\n");
        EXPECT_EQ(get(v, u"NONE"), "");
    }
}

// A bare include line names no file: it is skipped and the table goes on.
TEST_F(StringTables, IncludeWithoutANameIsIgnored)
{
    folder.member("bare.dat", "A=1\r\n#include\r\n#INCLUDE \r\n#include    \r\nB=2\r\nV=#include\r\n");
    folder.openArchive();
    StringManagerPtr t = load("bare.dat", false);
    EXPECT_EQ(get(t, u"A"), "1");
    EXPECT_EQ(get(t, u"B"), "2");
    EXPECT_EQ(get(t, u"V"), "");
}

TEST_F(StringTables, IncludeCyclesEnd)
{
    // The nested include of a file already being read is skipped, and reading goes on after it, so
    // B is still stored.
    folder.member("self.dat", "A=1\r\n#include self.dat\r\nB=2\r\n");
    folder.member("p.dat", "P=1\r\n#include q.dat\r\n");
    folder.member("q.dat", "Q=1\r\n#include p.dat\r\n");
    folder.openArchive();
    StringManagerPtr self = load("self.dat", false);
    EXPECT_EQ(get(self, u"A"), "1");
    EXPECT_EQ(get(self, u"B"), "2");
    StringManagerPtr pq = load("p.dat", false);
    EXPECT_EQ(get(pq, u"P"), "1");
    EXPECT_EQ(get(pq, u"Q"), "1");
}

// A load reads each file once: a file that includes itself many times, or
// includes the same file twice, does not read it again (it used to be read
// again at every level up to the depth cap, lines^8 work).
TEST_F(StringTables, EachFileIsReadOncePerLoad)
{
    // The 60 include lines lead to only two files, and twin.dat points back to both of them.
    std::string many = "A=1\r\n";
    for (int i = 0; i < 30; i++) {
        many += "#include many.dat\r\n#include twin.dat\r\n";
    }
    folder.member("many.dat", many);
    folder.member("twin.dat", "T=1\r\n#include many.dat\r\n#include twin.dat\r\n");
    // The first include sets X to 2 and the next line sets it to 1. Reading b.dat a second time
    // would put 2 back, so a final 1 proves that the second include was skipped.
    folder.member("twice.dat", "#include b.dat\r\nX=1\r\n#include b.dat\r\n");
    folder.member("b.dat", "X=2\r\nB=2\r\n");
    folder.openArchive();
    StringManagerPtr t = load("many.dat", false);
    EXPECT_EQ(get(t, u"A"), "1");
    EXPECT_EQ(get(t, u"T"), "1");
    StringManagerPtr twice = load("twice.dat", false);
    EXPECT_EQ(get(twice, u"X"), "1");
    EXPECT_EQ(get(twice, u"B"), "2");
    // a new load reads the files again
    twice->load(ZStringPtr(L"b.dat"), false, false);
    // The list of files already read belongs to one load, so this load reads b.dat again and its
    // X=2 replaces the 1.
    EXPECT_EQ(get(twice, u"X"), "2");
}

// Without reset the new pairs are merged over the old ones: A stays, B is replaced and C is added.
// With reset the old pairs go, so A comes back as its own key.
TEST_F(StringTables, ResetReplacesAndPlainLoadAdds)
{
    folder.member("one.dat", "A=1\r\nB=1\r\n");
    folder.member("two.dat", "B=2\r\nC=2\r\n");
    folder.openArchive();
    StringManagerPtr t = load("one.dat", false);
    t->load(ZStringPtr(L"two.dat"), false, false);
    EXPECT_EQ(get(t, u"A"), "1");
    EXPECT_EQ(get(t, u"B"), "2");
    EXPECT_EQ(get(t, u"C"), "2");
    t->load(ZStringPtr(L"two.dat"), false, true);
    EXPECT_EQ(get(t, u"A"), "A");
    EXPECT_EQ(utf8(t->basePath), "two.dat");
    // a missing resource changes nothing, not even with reset
    t->load(ZStringPtr(L"absent.dat"), false, true);
    // The resource has to be found before the old table is cleared or the base path is changed.
    EXPECT_EQ(get(t, u"C"), "2");
    EXPECT_EQ(utf8(t->basePath), "two.dat");
}

// Only a load with reset creates the table, so both get and a plain load throw on a new manager.
TEST_F(StringTables, TableThatWasNeverMade)
{
    folder.member("one.dat", "A=1\r\n");
    folder.openArchive();
    StringManagerPtr t = new StringManager();
    EXPECT_ZTHROW(t->get(ZStringPtr(L"A")), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(t->load(ZStringPtr(L"one.dat"), false, false), ZExceptionBase::NullPointerException);
}

// Splitting at n separators gives n + 1 pieces. Empty pieces are kept, so ";" gives two and an
// empty text gives one.
TEST(StringManagerSplit, PiecesBetweenSeparators)
{
    struct Case {
        const wchar_t* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {L"", {""}},
        {L";", {"", ""}},
        {L"a;;b", {"a", "", "b"}},
        {L"hi;common/", {"hi", "common/"}},
        {L"plain", {"plain"}},
    };
    for (const Case& c : cases) {
        zdr::lang::ZStringArrayPtr parts = StringManager::split(ZStringPtr(c.text), L';');
        ASSERT_EQ(parts->length, int(c.pieces.size()));
        for (int i = 0; i < parts->length; i++) {
            EXPECT_EQ(utf8(parts->get(i)), c.pieces[size_t(i)]);
        }
    }
}

// Bytes widen with their sign, as in the 8-bit tables, so 0xC3 becomes 0xFFC3. A stream with
// nothing available gives null and not an empty string.
TEST(StringManagerReadAll, EveryAvailableByteIsOneCharacter)
{
    zdr::lang::ZbyteArrayPtr bytes = new zdr::lang::ZbyteArray(3);
    bytes->data[0] = 'o';
    bytes->data[1] = 'k';
    bytes->data[2] = jbyte(0xC3);
    ZStringPtr text = StringManager::readAll(new zdr::io::ZByteArrayInputStream(bytes));
    ASSERT_FALSE(text.isNull());
    ASSERT_EQ(text->length(), 3);
    EXPECT_EQ(text->charAt(2), 0xFFC3);
    EXPECT_TRUE(StringManager::readAll(new zdr::io::ZByteArrayInputStream(new zdr::lang::ZbyteArray(0))).isNull());
}

}  // namespace
