#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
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

    // 8-bit lines, each finished by CR LF.
    static std::string lines(std::initializer_list<std::string> ls)
    {
        std::string text;
        for (const std::string& l : ls) {
            text += l + "\r\n";
        }
        return text;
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

// Every include line stores its file's pairs again, so a pair set between
// two includes of one file is overwritten by the second, and a file reached
// through two branches is stored by both.
TEST_F(StringTables, EveryIncludeLineStoresItsFileAgain)
{
    folder.member("twice.dat", lines({"#include a.dat", "K=main", "#include a.dat"}));
    folder.member("a.dat", lines({"K=a"}));
    folder.member("diamond.dat", lines({"#include left.dat", "#include right.dat"}));
    folder.member("left.dat", lines({"#include d.dat", "K=left"}));
    folder.member("right.dat", lines({"K=right", "#include d.dat"}));
    folder.member("d.dat", lines({"K=d"}));
    // every level includes the next one twice with a pair between, so the
    // deepest file is included 2^8 times, the last time after every pair
    for (int i = 0; i < StringManager::MAX_INCLUDE_DEPTH; i++) {
        std::string next = "#include l" + std::to_string(i + 1) + ".dat";
        folder.member("l" + std::to_string(i) + ".dat", lines({next, "K=" + std::to_string(i), next}));
    }
    folder.member("l8.dat", lines({"K=8"}));
    folder.openArchive();
    struct Case {
        const char* table;
        const char* k;
    };
    for (const Case& c : {Case{"twice.dat", "a"}, Case{"diamond.dat", "d"}, Case{"l0.dat", "8"}}) {
        EXPECT_EQ(get(load(c.table, false), u"K"), c.k) << c.table;
    }
}

// A file is read anew by every load: one changed between two loads gives
// its new pairs.
TEST_F(StringTables, EveryLoadReadsItsFilesAnew)
{
    folder.openArchive();
    folder.file("top.dat", lines({"#include side.dat", "V=#include side.dat"}));
    folder.file("side.dat", lines({"S=1"}));
    StringManagerPtr t = load("top.dat", false);
    folder.file("side.dat", lines({"S=2"}));
    t->load(ZStringPtr(L"top.dat"), false, false);
    EXPECT_EQ(get(t, u"S"), "2");
    EXPECT_EQ(get(t, u"V"), "S=2\n");
}

// A file whose reading fails part way stores the pairs before the failure
// at each include, and a value include of it fails at each use; the
// including file's load ends there, the outer one goes on.
TEST_F(StringTables, AnIncludeThatFailsFailsEachTime)
{
    Bytes bad;
    bad.utf(u"K=bad").raw(std::string("\x00\x02\xC3\x28", 4)).utf(u"L=1");
    folder.member("bad.dat", bad.text);
    Bytes inc;
    inc.utf(u"A=1").utf(u"V=#include bad.dat").utf(u"W=inc");
    folder.member("inc.dat", inc.text);
    Bytes main;
    main.utf(u"#include bad.dat").utf(u"K=main").utf(u"#include bad.dat");
    main.utf(u"#include inc.dat").utf(u"W=main").utf(u"#include inc.dat").utf(u"AFTER=1");
    folder.member("main.dat", main.text);
    folder.openArchive();
    StringManagerPtr t = load("main.dat", true);
    EXPECT_EQ(get(t, u"K"), "bad");
    EXPECT_EQ(get(t, u"L"), "L");
    EXPECT_EQ(get(t, u"A"), "1");
    EXPECT_EQ(get(t, u"V"), "V");
    EXPECT_EQ(get(t, u"W"), "main");
    EXPECT_EQ(get(t, u"AFTER"), "1");
}

// Includes that would not end, or whose work multiplies, are cut: a file
// on the include chain is not read again, nesting stops at the depth cap,
// and a load replays a bounded amount of included text; the table's own
// lines after them are still read.
TEST_F(StringTables, IncludesThatMultiplyStayBounded)
{
    std::string many = "A=1\r\n";
    for (int i = 0; i < 30; i++) {
        many += "#include many.dat\r\n#include twin.dat\r\n";
    }
    folder.member("many.dat", many + "Z=1\r\n");
    folder.member("twin.dat", lines({"T=1", "#include many.dat", "#include twin.dat"}));
    // a chain of distinct files deeper than the cap
    for (int i = 0; i <= StringManager::MAX_INCLUDE_DEPTH + 2; i++) {
        folder.member("c" + std::to_string(i) + ".dat",
                      lines({"D=" + std::to_string(i), "#include c" + std::to_string(i + 1) + ".dat"}));
    }
    // a lattice 30 wide and as deep as the cap, below the table that
    // includes it: 30^7 include lines to follow
    for (int i = 0; i < StringManager::MAX_INCLUDE_DEPTH; i++) {
        std::string level = "K" + std::to_string(i) + "=1\r\n";
        for (int j = 0; j < 30; j++) {
            level += "#include w" + std::to_string(i + 1) + ".dat\r\n";
        }
        folder.member("w" + std::to_string(i) + ".dat", level);
    }
    folder.member("wide.dat", lines({"#include w0.dat", "AFTER=1"}));
    folder.openArchive();
    StringManagerPtr t = load("many.dat", false);
    EXPECT_EQ(get(t, u"A"), "1");
    EXPECT_EQ(get(t, u"T"), "1");
    EXPECT_EQ(get(t, u"Z"), "1");
    EXPECT_EQ(get(load("c0.dat", false), u"D"), std::to_string(StringManager::MAX_INCLUDE_DEPTH));
    StringManagerPtr wide = load("wide.dat", false);
    EXPECT_EQ(get(wide, u"K7"), "1");
    EXPECT_EQ(get(wide, u"AFTER"), "1");
}

// Legal tables up to the bound on included text load exactly; the include
// that would pass it is skipped.
TEST_F(StringTables, IncludedTextUpToTheBoundLoadsExactly)
{
    // one include replays 4096 units: "K=a" and the line of padding, each
    // with one more unit for its line
    const int perInclude = 4096;
    const int includes = int(StringManager::MAX_INCLUDED_TEXT / perInclude);
    ASSERT_EQ(std::int64_t(includes) * perInclude, StringManager::MAX_INCLUDED_TEXT);
    folder.member("a.dat", lines({"K=a", "P=" + std::string(perInclude - 4 - 3, 'p')}));
    std::string repeat = "K=main\r\n#include a.dat\r\n";
    std::string all;
    for (int i = 0; i < includes; i++) {
        all += repeat;
    }
    folder.member("at.dat", all);
    folder.member("past.dat", all + repeat);
    folder.openArchive();
    EXPECT_EQ(get(load("at.dat", false), u"K"), "a");
    EXPECT_EQ(get(load("past.dat", false), u"K"), "main");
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
