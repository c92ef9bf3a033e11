// Mark-up parsing: inputs and the chunk trees or errors they give, named
// resources, font tags, tokens and text keys.
#include <gtest/gtest.h>

#include "text_support.h"
#include "ZExceptionBase.h"
#include "ZFont.h"
#include "ZHashtable.h"
#include "ZTestSupport.h"

using namespace texttest;
using zdr::lang::ZExceptionBase;
using zdr::lang::zcast;
using zdr::microedition::lcdui::ZFont;

namespace {

// Registers one named resource of each sort a tag can refer to: a picture, an animation, a bitmap
// font and strings that hold mark-up themselves. Names are set here in capitals, while some tests
// ask for them in lower case.
class MarkupParse : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        logo = filledImage(20, 10, 0xFF0000);
        redFont = makeTestFont(14, 8, 3, 0xFF0000);
        engine->setResource(ZStringPtr(L"%LOGO%"), logo);
        engine->setResource(ZStringPtr(L"%FLAG%"), new GUIAnimation(filledImage(6, 4, 0x00FF00)));
        engine->setResource(ZStringPtr(L"%FONT_MENU_RED%"), redFont);
        // The stray closing tag shows how far a token's text reaches: it may end that text but not
        // the paragraph around the token.
        engine->setResource(ZStringPtr(L"%VERSION%"), ZStringPtr(L"x </p> y"));
        engine->setResource(ZStringPtr(L"%VENDOR_URL%"),
                            ZStringPtr(L"<FONT FACE=%FONT_MENU_RED%> site.example <FONT FACE=DEFAULT>"));
        // Resources that name themselves, directly or through each other, to prove that expanding
        // tokens comes to an end.
        engine->setResource(ZStringPtr(L"%SELF%"), ZStringPtr(L"<token token=%SELF%>"));
        engine->setResource(ZStringPtr(L"%PING%"), ZStringPtr(L"a <token token=%PONG%>"));
        engine->setResource(ZStringPtr(L"%PONG%"), ZStringPtr(L"b <token token=%PING%>"));
    }

    ZImagePtr logo;
    ImageFontPtr redFont;
};

struct TreeCase {
    const wchar_t* markup;
    // When true, a newline in the source becomes a break; otherwise it separates words as a blank
    // does.
    bool breakOnNewline;
    const char* tree;
};

TEST_F(MarkupParse, InputsGiveTheirChunkTrees)
{
    const TreeCase cases[] = {
        {L"one  two", false, "P(T'one' T'two')"},
        {L"  ", false, "P()"},
        {L"a&lt;b c&LT;", false, "P(T'a<b' T'c<')"},
        {L"one\ntwo", false, "P(T'one' T'two')"},
        {L"one\ntwo", true, "P(T'one' BR T'two')"},
        {L"tab\tand\rcr", false, "P(T'tab\tand\rcr')"},
        {L"<P>one</P> two", false, "P(P(T'one') T'two')"},
        {L"<p align=center>one two", false, "P(P(T'one' T'two'))"},
        {L"one </font> two", false, "P(T'one')"},
        {L"one<br>two", false, "P(T'one' BR T'two')"},
        {L"one<br/>two", false, "P(T'one' T'two')"},
        {L"<unknown a=b>x", false, "P(T'x')"},
        {L"<align align=right>x<ALIGN ALIGN=Center>", false, "P(A1 T'x' A2)"},
        {L"<align align=justify><align align=left><align align=bogus>", false, "P(A3 A0 A0)"},
        {L"<valign align=vcenter><valign align=bottom><valign align=top>", false, "P(V8 V4 V0)"},
        {L"<img src=%LOGO%>", false, "P(I)"},
        {L"<img src=%logo% align=right>", false, "P(FI1)"},
        {L"<img align=left src=%LOGO%>", false, "P(FI0)"},
        {L"<anim src=%FLAG%> <anim src=%FLAG% align=center>", false, "P(N FN2)"},
        {L"<img src=%NOPE%>", false, "P(T'%NOPE%')"},
        {L"<img src=%NOPE% align=right>", false, "P(T'%NOPE%')"},
        {L"<img src=%FONT_MENU_RED%>", false, "P(T'%FONT_MENU_RED%')"},
        {L"<anim src=%LOGO%>", false, "P(T'%LOGO%')"},
        {L"<img src=%FLAG%>", false, "P(T'%FLAG%')"},
        {L"<token token=%MISSING%>", false, "P(T'%MISSING%')"},
        {L"<token>x", false, "P(T'x')"},
        {L"<p>a <token token=%VERSION%> b</p> c", false, "P(P(T'a' T'x' T'b') T'c')"},
        {L"<token token=%LOGO%>", false, "P(T'%LOGO%')"},
        {L"<token token=%VENDOR_URL%>", false, "P(Fb T'site.example' F-)"},
        {L"<font face=system>", false, "P(Fs)"},
        {L"<font face=%nothing%>", false, "P(F-)"},
        {L"<font face=%LOGO%>", false, "P(F-)"},
        {L"<font color=ff0000 size=large>", false, "P(F-)"},
        {L"<font face=monospace face=default>", false, "P(F-)"},
        // a token turns any tag into its word, a font tag as well
        {L"<font token=abc face=system> xx", false, "P(T'abc' T'xx')"},
        {L"<align token=abc align=right>", false, "P(T'abc')"},
    };
    // Some results are easy to misread. A closing tag with nothing open ends the whole text, so
    // "two" is lost after a stray one. "<br/>" is not taken as a break and merely separates the
    // words. In the %VERSION% case the closing tag drops only the token's "y", and "b" still lands
    // in the inner paragraph.
    for (const TreeCase& c : cases) {
        GUITextPtr text = parsed(c.markup, c.breakOnNewline);
        EXPECT_EQ(describe(text->root.get()), c.tree) << ZStringPtr(c.markup)->toUtf8();
    }
}

struct ErrorCase {
    const wchar_t* markup;
    int code;
    // The tree as it stands after the exception: chunks finished before the faulty tag remain, the
    // tag itself leaves none.
    const char* kept;
};

TEST_F(MarkupParse, MalformedMarkupThrowsAndKeepsTheChunksBefore)
{
    // The code tells the failures apart: an unclosed tag, an empty one or an attribute without "="
    // runs off the string, a bad number fails to convert, and a picture or animation tag without a
    // source meets a null name.
    const ErrorCase cases[] = {
        {L"one a<b", ZExceptionBase::StringIndexOutOfBoundsException, "P(T'one' T'a')"},
        {L"one < two three", ZExceptionBase::StringIndexOutOfBoundsException, "P(T'one')"},
        {L"one <img src=x", ZExceptionBase::StringIndexOutOfBoundsException, "P(T'one')"},
        {L"<>", ZExceptionBase::StringIndexOutOfBoundsException, "P()"},
        {L"< >", ZExceptionBase::StringIndexOutOfBoundsException, "P()"},
        {L"<img align>", ZExceptionBase::StringIndexOutOfBoundsException, "P()"},
        {L"<align right>", ZExceptionBase::StringIndexOutOfBoundsException, "P()"},
        {L"<img src=%LOGO% margin-left=ten>", ZExceptionBase::NumberFormatException, "P()"},
        {L"<font face=system size=big>", ZExceptionBase::NumberFormatException, "P()"},
        {L"<font face=system color=zz>", ZExceptionBase::NumberFormatException, "P()"},
        {L"one two <img>", ZExceptionBase::NullPointerException, "P(T'one' T'two')"},
        {L"<anim margin-top=1>", ZExceptionBase::NullPointerException, "P()"},
    };
    for (const ErrorCase& c : cases) {
        GUITextPtr text = new GUIText();
        text->setText(ZStringPtr(c.markup));
        // Parsing is lazy, so setText accepts malformed mark-up and the exception only comes with
        // validate.
        EXPECT_ZTHROW(text->validate(), c.code) << ZStringPtr(c.markup)->toUtf8();
        EXPECT_EQ(describe(text->root.get()), c.kept) << ZStringPtr(c.markup)->toUtf8();
    }
}

TEST_F(MarkupParse, TokensNamingThemselvesStopAtTheirName)
{
    GUITextPtr self = parsed(L"<token token=%SELF%> end");
    // The inner reference is replaced by its name as a plain word, and parsing goes on with what
    // follows the token.
    EXPECT_EQ(describe(self->root.get()), "P(T'%SELF%' T'end')");

    GUITextPtr pair = parsed(L"<token token=%PING%>");
    std::string tree = describe(pair->root.get());
    // a b a b ... up to the depth, then the name that would loop
    EXPECT_EQ(tree.substr(0, 16), "P(T'a' T'b' T'a'");
    // Only the common start of the two names is searched for, since which of them is reached last
    // depends on whether the depth limit is odd or even.
    EXPECT_NE(tree.find("T'%P"), std::string::npos) << tree;
    // Each level of expansion adds one word, and the name left unexpanded at the limit adds one
    // more.
    EXPECT_EQ(pair->root->getChildCount(), GUIText::MAX_TOKEN_DEPTH + 1);
}

TEST_F(MarkupParse, FontTagTurnedIntoAWordIsMeasuredAndDrawn)
{
    GUITextPtr text = parsed(L"<font token=abc> xx");
    // The token's word has three glyphs: 30, then a blank of 4 and a word of 20.
    EXPECT_EQ(text->getWidth(100), 30 + 4 + 20);
    EXPECT_EQ(text->getHeight(100), 12);
}

TEST_F(MarkupParse, MarginsAndMeasuredImages)
{
    // Margins may be written in hexadecimal: 0x10 is read as 16.
    GUITextPtr text = parsed(L"<img src=%LOGO% margin-left=0x10 margin-top=2 margin-right=3 margin-bottom=4>");
    GUITextChunk* image = text->root->getChild(0);
    EXPECT_EQ(image->marginLeft, 16);
    EXPECT_EQ(image->marginTop, 2);
    EXPECT_EQ(image->marginRight, 3);
    EXPECT_EQ(image->marginBottom, 4);
    // measured when parsed: the picture plus its margins
    EXPECT_EQ(image->w, 20 + 16 + 3);
    EXPECT_EQ(image->h, 10 + 2 + 4);
    // The chunk refers to the registered picture itself, not to a copy.
    EXPECT_EQ(image->content.get(), logo.get());
}

TEST_F(MarkupParse, AlignDefaultIsTheTextsDefaultAlignment)
{
    GUITextPtr text = new GUIText();
    text->defaultAlign = GUIText::ALIGN_CENTER | GUIText::ALIGN_BOTTOM;
    text->setText(ZStringPtr(L"<align align=default>"));
    text->validate();
    // 6 is centre (2) plus bottom (4): the switch carries the whole default value, its vertical
    // part included.
    EXPECT_EQ(describe(text->root.get()), "P(A6)");
}

GUIFontPtr fontOf(GUITextPtr text, int index)
{
    // The index counts the root's chunks, switches included. Callers check the result for null
    // before they read the font.
    return zcast<GUIFont>(text->root->getChild(index)->content);
}

TEST_F(MarkupParse, SystemFontTags)
{
    GUIFontPtr large = fontOf(parsed(L"<font face=system size=large bold italic>"), 0);
    ASSERT_FALSE(large.isNull());
    EXPECT_EQ(large->kind, GUIFont::KIND_SYSTEM);
    // -1 stands for no colour of its own, so such a font draws in the colour of the graphics.
    EXPECT_EQ(large->colour, -1);
    // Pointer comparison works because getFont gives the same object for the same arguments. The
    // expected style here is italic alone, although bold stands before it in the tag.
    EXPECT_EQ(large->font.get(), ZFont::getFont(0, ZFont::STYLE_ITALIC, ZFont::SIZE_LARGE, 1).get());

    const wchar_t* boldForms[] = {L"<font bold face=system> a=b", L"<FONT FACE=SYSTEM BOLD> a=b"};
    for (const wchar_t* markup : boldForms) {
        GUIFontPtr bold = fontOf(parsed(markup), 0);
        ASSERT_FALSE(bold.isNull());
        // The bare word counts before or after the face, and the size is medium when none is
        // given. The "a=b" behind the tag is ordinary text and must not be read as an attribute.
        EXPECT_EQ(bold->font.get(), ZFont::getFont(0, ZFont::STYLE_BOLD, ZFont::SIZE_MEDIUM, 1).get());
    }

    GUIFontPtr red = fontOf(parsed(L"<font face=proportional color=FF0000 size=12 underlined>"), 0);
    ASSERT_FALSE(red.isNull());
    EXPECT_EQ(red->colour, 0xFF0000);
    // A numeric size goes to getFont with 0 as the last argument, where the named sizes go with 1.
    EXPECT_EQ(red->font.get(), ZFont::getFont(ZFont::FACE_PROPORTIONAL, ZFont::STYLE_UNDERLINED, 12, 0).get());

    GUIFontPtr small = fontOf(parsed(L"<font face=monospace size=small>"), 0);
    ASSERT_FALSE(small.isNull());
    EXPECT_EQ(small->font.get(), ZFont::getFont(ZFont::FACE_MONOSPACE, 0, ZFont::SIZE_SMALL, 1).get());
}

TEST_F(MarkupParse, NamedBitmapFaceIgnoresColourAndAnyCase)
{
    // The colour is accepted but has no effect, since the result is the registered bitmap font
    // itself; its name is found although the tag writes it in lower case.
    GUIFontPtr named = fontOf(parsed(L"<FONT FACE=%font_menu_red% COLOR=00ff00>"), 0);
    ASSERT_FALSE(named.isNull());
    EXPECT_EQ(named->kind, GUIFont::KIND_BITMAP);
    EXPECT_EQ(named->imageFont.get(), redFont.get());
}

TEST_F(MarkupParse, TextLocalResourcesComeFirstAndDropTheTree)
{
    GUITextPtr text = parsed(L"<img src=%LOGO%> <token token=%URL%>");
    EXPECT_EQ(describe(text->root.get()), "P(I T'%URL%')");

    // The tree was built with the old meaning of the name, so registering one drops both tree and
    // layout; the next validate parses again.
    text->setResource(ZStringPtr(L"%Url%"), ZStringPtr(L"here"));
    EXPECT_TRUE(text->root.isNull());
    EXPECT_EQ(text->layoutWidth, -1);
    // The text's own entry hides the engine's picture, and as a string is no picture, the tag
    // falls back to showing its name.
    text->setResource(ZStringPtr(L"%LOGO%"), ZStringPtr(L"no picture"));
    text->validate();
    EXPECT_EQ(describe(text->root.get()), "P(T'%LOGO%' T'here')");

    EXPECT_EQ(text->getResource(ZStringPtr(L"%url%"))->toString()->toUtf8(), "here");
    // A name the text does not define is looked up in the engine.
    EXPECT_EQ(text->getResource(ZStringPtr(L"%FONT_MENU_RED%")).get(), redFont.get());

    // Registering null takes the text's entry away, which brings the engine's picture back into
    // view.
    text->setResource(ZStringPtr(L"%LOGO%"), nullptr);
    text->validate();
    EXPECT_EQ(describe(text->root.get()), "P(I T'here')");
}

TEST_F(MarkupParse, NullRegistrationWithoutTableChangesNothing)
{
    GUITextPtr text = parsed(L"word");
    text->getHeight(100);
    text->setResource(ZStringPtr(L"%X%"), nullptr);
    // With nothing to take away, no table is created, and the tree and the layout at 100 stay
    // valid.
    EXPECT_TRUE(text->resources.isNull());
    EXPECT_FALSE(text->root.isNull());
    EXPECT_EQ(text->layoutWidth, 100);
}

TEST_F(MarkupParse, NullSourceIsAnEmptyText)
{
    GUITextPtr text = new GUIText();
    text->setText(nullptr);
    text->validate();
    // A null source gives no tree at all, unlike blanks, which give an empty paragraph; measuring
    // must cope with the missing root.
    EXPECT_TRUE(text->root.isNull());
    EXPECT_EQ(text->getHeight(100), 0);
    EXPECT_EQ(text->getWidth(100), 0);
}

class MarkupKeys : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        table = new gamelib::StringManager();
        table->table = new zdr::util::ZHashtable(11, 75);
        put(L"HELLO", L"hello there");
        // The engine's table is the fallback for texts without a string manager of their own.
        engine->setStringManager(table);
    }

    void put(const wchar_t* key, const wchar_t* value)
    {
        table->table->put(ZStringPtr(key), ZStringPtr(value));
    }

    gamelib::StringManagerPtr table;
};

TEST_F(MarkupKeys, KeyTextsFollowTheLanguage)
{
    GUITextPtr keyed = new GUIText();
    keyed->setKey(ZStringPtr(L"HELLO"));
    GUITextPtr literal = parsed(L"hello there");
    // describe only reads the tree and does not cause a parse, so it can show that setKey alone
    // built nothing.
    EXPECT_EQ(describe(keyed->root.get()), "null");  // parsed at first use
    EXPECT_EQ(keyed->getWidth(200), literal->getWidth(200));
    EXPECT_EQ(keyed->languageStamp, 0);

    put(L"HELLO", L"bonjour");
    // A changed table entry goes unnoticed on its own: the old tree stays until the language index
    // moves away from the text's stamp.
    EXPECT_EQ(describe(keyed->root.get()), "P(T'hello' T'there')");
    engine->languageIndex = 1;
    // The measuring call sees the new index, fetches the key again and parses it: seven glyphs of
    // 10.
    EXPECT_EQ(keyed->getWidth(200), 70);
    EXPECT_EQ(describe(keyed->root.get()), "P(T'bonjour')");
    EXPECT_EQ(keyed->languageStamp, 1);
    EXPECT_EQ(describe(literal->root.get()), "P(T'hello' T'there')");
    literal->getWidth(200);
    // Text given literally has no key to look up, so a change of language leaves its words as they
    // were.
    EXPECT_EQ(describe(literal->root.get()), "P(T'hello' T'there')");
}

TEST_F(MarkupKeys, MissingKeyShowsTheKeyAndOwnTableComesFirst)
{
    GUITextPtr missing = new GUIText();
    missing->setKey(ZStringPtr(L"NO_SUCH_KEY"));
    missing->validate();
    // With a table present, an unknown key is shown as a word, so the gap is visible on screen.
    EXPECT_EQ(describe(missing->root.get()), "P(T'NO_SUCH_KEY')");

    gamelib::StringManagerPtr own = new gamelib::StringManager();
    own->table = new zdr::util::ZHashtable(11, 75);
    own->table->put(ZStringPtr(L"HELLO"), ZStringPtr(L"own"));
    GUITextPtr text = new GUIText();
    // Set before the key is used, so that the lookup finds "own" and not the engine's "hello
    // there".
    text->stringManager = own;
    text->setKey(ZStringPtr(L"HELLO"));
    text->validate();
    EXPECT_EQ(describe(text->root.get()), "P(T'own')");
}

TEST_F(MarkupKeys, KeySetBeforeAnyTableResolvesOnceThereIsOne)
{
    engine->setStringManager(nullptr);
    GUITextPtr text = new GUIText();
    text->setKey(ZStringPtr(L"HELLO"));
    text->validate();
    // Without any table the root stays null instead of showing the key, so the later validate
    // still resolves it properly.
    EXPECT_TRUE(text->root.isNull());
    engine->setStringManager(table);
    text->validate();
    EXPECT_EQ(describe(text->root.get()), "P(T'hello' T'there')");
}

}  // namespace
