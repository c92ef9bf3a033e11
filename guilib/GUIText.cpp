/*
 * Turns mark-up into a tree of chunks, lays the tree out for a given width and draws it.
 * validate() comes first when measuring or drawing: it fetches the text of a key again after a
 * language change and parses when there is no tree. layout() then gives the chunks places relative
 * to their paragraph and keeps the result while the width stays the same. drawChunks() adds up the
 * paragraph offsets on its way down. Changes to the text or its resources drop the tree, so the
 * next use builds it again.
 */
#include "GUIText.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "ZExceptionBase.h"
#include "ZFont.h"
#include "ZImage.h"
#include "ZInteger.h"
#include "GUIAnimation.h"
#include "GUIChecks.h"
#include "GUIClip.h"
#include "GUIResourceTable.h"
#include "GUIEngine.h"

using zdr::lang::ZExceptionBase;
using zdr::lang::zcast;
using zdr::lang::ZInteger;
using zdr::lang::ZObject;
using zdr::lang::ZObjectPtr;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZFont;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImage;
using zdr::microedition::lcdui::ZImagePtr;

namespace gamelib {

namespace {

[[noreturn]] void badIndex() { throw new ZExceptionBase(ZExceptionBase::StringIndexOutOfBoundsException); }

bool isBlank(jchar c) { return c == ' '; }

// The first index after from holding a blank or ">", or -1.
int findTagBreak(ZString* text, int from)
{
    const jchar* units = text->units();
    for (int i = from; i < text->length(); i++) {
        if (units[i] == ' ' || units[i] == '>') return i;
    }
    return -1;
}

// The first index in [from, to) holding c, or -1: an attribute looks for
// its "=" in itself only, not in the rest of the text.
int findWithin(const jchar* units, int from, int to, jchar c)
{
    for (int i = from; i < to; i++) {
        if (units[i] == c) return i;
    }
    return -1;
}

// Plain division rounds towards zero; this rounds down, so that centring shifts the same way on
// both sides of zero. For -3 it gives -((1 + 3) / 2) = -2, where -3 / 2 is -1.
std::int64_t floorHalf(std::int64_t value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

// A size or place of the layout, saturated to the layout's range.
int extent(std::int64_t value)
{
    // The clamp must come before the cast, while the value still has its 64 bits.
    return int(std::clamp<std::int64_t>(value, -GUIText::MAX_EXTENT, GUIText::MAX_EXTENT));
}

// A margin takes room; it never gives any back.
int parseMargin(ZStringPtr value) { return std::max(0, ZInteger::parseInt(value)); }

// A decimal pixel size, read as ZInteger::parseInt reads it (blanks, a
// sign, the digits up to the first other character) but taken to the
// nearest of 1 .. MAX_FONT_PIXELS instead of wrapping: a font too big to
// draw, or of no size, is never asked for.
int parsePixelSize(ZStringPtr value)
{
    // The result is dropped; the call is made for its exception, since the loop below would
    // quietly read a word as 0.
    ZInteger::parseInt(value, 10);  // not a number: NumberFormatException
    const jchar* units = value->units();
    int length = value->length();
    int i = 0;
    while (i < length && (units[i] == ' ' || (units[i] >= '\t' && units[i] <= '\r'))) i++;
    bool negative = i < length && units[i] == '-';
    if (i < length && (units[i] == '-' || units[i] == '+')) i++;
    int size = 0;
    // Capping after each digit keeps a long row of digits from overflowing: the next product
    // starts from at most MAX_FONT_PIXELS.
    for (; i < length && units[i] >= '0' && units[i] <= '9'; i++)
        size = std::min(size * 10 + (units[i] - '0'), GUIText::MAX_FONT_PIXELS);
    // Negative sizes and 0 both end as 1.
    return negative ? 1 : std::max(size, 1);
}

bool isWordType(int type)
{
    return type == GUITextChunk::CHUNK_TEXT || type == GUITextChunk::CHUNK_ANIM ||
           type == GUITextChunk::CHUNK_IMAGE;
}

bool isFloatType(int type)
{
    return type == GUITextChunk::CHUNK_FLOAT_ANIM || type == GUITextChunk::CHUNK_FLOAT_IMAGE;
}

bool isAnimType(int type)
{
    return type == GUITextChunk::CHUNK_ANIM || type == GUITextChunk::CHUNK_FLOAT_ANIM;
}

bool isImageType(int type)
{
    return type == GUITextChunk::CHUNK_IMAGE || type == GUITextChunk::CHUNK_FLOAT_IMAGE;
}

GUIEngine* engine() { return GUIEngine::getInstance().get(); }

}  // namespace

GUIText::GUIText()
    : languageStamp(-1),
      layoutWidth(-1),
      height(0),
      widest(0),
      spacing(0),
      defaultAlign(0),
      breakOnNewline(false),
      maxHeight(-1)
{
}

// ---------------------------------------------------------------- sources

void GUIText::setText(ZStringPtr markup)
{
    // Parsing waits until validate() finds no tree, so several changes in a row cost one parse.
    source = markup;
    dropLayout();
}

void GUIText::setKey(ZStringPtr newKey)
{
    key = newKey;
    // Clearing the source marks the key as unresolved, which validate() looks for if no table is
    // there yet.
    source = nullptr;
    resolveKey();
}

void GUIText::resolveKey()
{
    // A string table of the text's own goes before the engine's.
    StringManagerPtr table = stringManager.isNull() ? engine()->getStringManager() : stringManager;
    // Leaving before the stamp is set keeps the key open for another try by validate().
    if (key.isNull() || table.isNull()) return;
    // Records the language the text was fetched in; a different index later makes validate() fetch
    // it again.
    languageStamp = engine()->languageIndex;
    setText(table->get(key));
}

void GUIText::validate()
{
    // a key never resolved (no table yet) is tried again as well
    if (languageStamp != engine()->languageIndex || (!key.isNull() && source.isNull())) resolveKey();
    if (root.isNull()) parse();
}

void GUIText::setFont(GUIFontPtr newFont)
{
    font = newFont;
    // Words keep the font and size they got in an earlier layout, so a new base font needs new
    // chunks, not just a new layout.
    parse();
}

GUIFontPtr GUIText::getBaseFont() { return font.isNull() ? engine()->getDefaultFont() : font; }

void GUIText::setResource(ZStringPtr name, ZObjectPtr value)
{
    // Names are looked up while parsing, so a changed resource takes effect only through a new
    // tree.
    if (putNamedResource(resources, name, value)) dropLayout();
}

ZObjectPtr GUIText::getResource(ZStringPtr name)
{
    // Checked here as well because findNamedResource() skips its own check when there is no table.
    requireNonNull(name.get());
    ZObject* local = findNamedResource(resources, name);
    // A text's own resource hides one of the engine's with the same name.
    if (local != nullptr) return ZObjectPtr(local);
    return engine()->getResource(name);
}

// ---------------------------------------------------------------- parsing

void GUIText::parse()
{
    dropLayout();
    if (source.isNull()) return;
    root = new GUITextChunk(GUITextChunk::CHUNK_PARAGRAPH, 0);
    // Holds a reference of its own while the parser walks the string through raw pointers.
    ZStringPtr text = source;
    parseContent(root.get(), text.get(), 0, 0, 0);
}

int GUIText::parseContent(GUITextChunk* paragraph, ZString* text, int start, int depth, int level)
{
    const jchar* units = text->units();
    int length = text->length();
    // -1 means that no word is open; otherwise this is the index of its first character.
    int wordStart = -1;
    int i = start;
    while (i < length) {
        jchar c = units[i];
        // A tag ends a word just as a blank does, so "ab<br>cd" gives the word "ab", a break and
        // the word "cd". Runs of blanks leave no empty words.
        if (isBlank(c) || c == '\n' || c == '<') {
            if (wordStart >= 0) addWord(paragraph, units + wordStart, i - wordStart);
            wordStart = -1;
        }
        // Without breakOnNewline a newline merely separates words.
        if (c == '\n' && breakOnNewline) paragraph->addChild(new GUITextChunk(GUITextChunk::CHUNK_BREAK, 0));
        if (isBlank(c) || c == '\n') {
            i++;
            continue;
        }
        if (c == '<') {
            int next = parseTag(paragraph, text, i, depth, level);
            // The sign tells a closing tag from an index to go on at. It is turned positive here,
            // so the caller that opened the level goes on right behind the closing tag.
            if (next < 0) return -next;  // a closing tag ended this level
            i = next;
            continue;
        }
        if (wordStart < 0) wordStart = i;
        i++;
    }
    // The last word has no blank or tag after it to end it.
    if (wordStart >= 0) addWord(paragraph, units + wordStart, length - wordStart);
    return length;
}

void GUIText::addWord(GUITextChunk* paragraph, const jchar* units, int length)
{
    ZStringPtr word = new ZString(units, length);
    // Replaced after the text was cut into words and tags, so the resulting "<" is shown and
    // cannot open a tag.
    word = word->replace(ZStringPtr(L"&lt;"), ZStringPtr(L"<"));
    word = word->replace(ZStringPtr(L"&LT;"), ZStringPtr(L"<"));
    GUITextChunkPtr chunk = new GUITextChunk(GUITextChunk::CHUNK_TEXT, 0);
    chunk->content = word;
    paragraph->addChild(chunk);
}

// Answers where parsing goes on, or minus that index when a closing tag
// ends the level being parsed.
int GUIText::parseTag(GUITextChunk* paragraph, ZString* text, int open, int depth, int level)
{
    // The name runs to the first blank or ">". For "<br>" at index 5, nameEnd and close are both
    // 8, end is 9 and the name is the text from 6 to 8.
    int nameEnd = findTagBreak(text, open + 1);
    if (nameEnd < 0) badIndex();
    int close = text->indexOf(jchar('>'), open + 1);
    // a tag that never closes cannot be skipped
    if (close < 0) badIndex();
    int end = close + 1;
    // Rejects "<>" and "< ", which would leave no first character to test below.
    if (nameEnd == open + 1) badIndex();
    ZStringPtr name = text->substring(open + 1, nameEnd)->toLowerCase();
    TagAttributes found;

    // The minus sign survives, because end is past at least "<" and ">" and so cannot be 0.
    if (name->charAt(0) == '/') return -end;
    if (name->equals(L"p")) {
        // deeper than any real text: malformed, before the stack runs out
        if (level >= MAX_NESTING) badIndex();
        // The attributes go to a scratch chunk that is not added to the tree: malformed ones still
        // throw, but they do not alter the paragraph.
        GUITextChunkPtr scratch = new GUITextChunk(GUITextChunk::CHUNK_PARAGRAPH, 0);
        parseAttributes(scratch.get(), text, nameEnd, false, found);
        GUITextChunkPtr inner = new GUITextChunk(GUITextChunk::CHUNK_PARAGRAPH, 0);
        paragraph->addChild(inner);
        // Recursion returns the index behind the inner paragraph's closing tag, or the length of
        // the text if it is not closed.
        return parseContent(inner.get(), text, end, depth, level + 1);
    }
    if (name->equals(L"br")) {
        paragraph->addChild(new GUITextChunk(GUITextChunk::CHUNK_BREAK, 0));
        return end;
    }
    int type = -1;
    if (name->equals(L"align")) type = GUITextChunk::CHUNK_ALIGN;
    else if (name->equals(L"valign")) type = GUITextChunk::CHUNK_VALIGN;
    else if (name->equals(L"anim")) type = GUITextChunk::CHUNK_ANIM;
    else if (name->equals(L"img")) type = GUITextChunk::CHUNK_IMAGE;
    else if (name->equals(L"font")) type = GUITextChunk::CHUNK_FONT;
    else if (name->equals(L"token")) type = GUITextChunk::CHUNK_TEXT;
    if (type < 0) return end;  // unknown tags are dropped

    GUITextChunkPtr chunk = new GUITextChunk(type, 0);
    // Taken from the tag's name, because attributes may change chunk->type while they are read.
    bool fontTag = type == GUITextChunk::CHUNK_FONT;
    parseAttributes(chunk.get(), text, nameEnd, fontTag, found);
    if (name->equals(L"token")) {
        // The chunk made for a token tag is dropped; what the name stands for is parsed straight
        // into the paragraph. Without a token attribute the tag adds nothing.
        if (!found.token.isNull()) insertToken(paragraph, found.token, depth, level);
        return end;
    }
    // a token attribute made the tag a word
    if (fontTag && chunk->type == GUITextChunk::CHUNK_FONT) makeFont(chunk.get(), found);
    // Pictures have their size now, as it does not depend on a font. One that became text is
    // passed over by measureChunk() until the layout gives it a font.
    if (type == GUITextChunk::CHUNK_ANIM || type == GUITextChunk::CHUNK_IMAGE) measureChunk(chunk.get());
    paragraph->addChild(chunk);
    return end;
}

// The named mark-up takes the tag's place; a name without mark-up is shown
// as written, and so is a token nested too deep to be anything but a loop.
void GUIText::insertToken(GUITextChunk* paragraph, ZStringPtr name, int depth, int level)
{
    ZStringPtr content = name;
    // Each token inside a token adds 1 to depth, so mark-up that names itself stops at the limit.
    if (depth < MAX_TOKEN_DEPTH) {
        ZObjectPtr resource = getResource(name);
        if (!zcast<ZString>(resource).isNull()) content = zcast<ZString>(resource);
        // The level is passed on unchanged, since the words join the same paragraph, but
        // paragraphs opened inside a token still count towards MAX_NESTING.
        parseContent(paragraph, content.get(), 0, depth + 1, level);
        return;
    }
    addWord(paragraph, name->units(), name->length());
}

void GUIText::parseAttributes(GUITextChunk* chunk, ZString* text, int from, bool fontTag, TagAttributes& found)
{
    const jchar* units = text->units();
    int length = text->length();
    int i = from;
    // Each round reads one attribute up to the next blank or ">", so a value cannot hold either of
    // them. In " size=12>" the first round finds size and 12, and the second meets ">" and
    // returns.
    while (true) {
        while (i < length && isBlank(units[i])) i++;
        if (i >= length) badIndex();
        if (units[i] == '>') return;
        int start = i;
        int end = findTagBreak(text, start + 1);
        if (end < 0) badIndex();
        int equals = findWithin(units, start, end, '=');
        ZStringPtr name;
        ZStringPtr value;
        if (equals >= 0) {
            name = text->substring(start, equals);
            value = text->substring(equals + 1, end);
        } else if (fontTag) {
            // A font tag may hold bare words such as bold; in other tags a word without "=" is
            // malformed.
            name = text->substring(start, end);
            value = new ZString();
        } else {
            badIndex();
        }
        // The name is lower-cased for the comparisons, but the value keeps its case because it may
        // be shown as text.
        applyAttribute(chunk, name->toLowerCase(), value, fontTag, found);
        i = end;
    }
}

void GUIText::applyAttribute(GUITextChunk* chunk, ZStringPtr name, ZStringPtr value, bool fontTag,
                             TagAttributes& found)
{
    if (name->equals(L"margin-left")) {
        chunk->marginLeft = parseMargin(value);
    } else if (name->equals(L"margin-top")) {
        chunk->marginTop = parseMargin(value);
    } else if (name->equals(L"margin-right")) {
        chunk->marginRight = parseMargin(value);
    } else if (name->equals(L"margin-bottom")) {
        chunk->marginBottom = parseMargin(value);
    } else if (name->equals(L"align")) {
        ZStringPtr v = value->toLowerCase();
        // Left and top are both 0. Which half of the flags counts is decided by the tag: the
        // layout masks an align chunk to the horizontal bits and a valign chunk to the vertical
        // ones. An unknown word leaves the alignment as it was.
        if (v->equals(L"left") || v->equals(L"top")) chunk->align = 0;
        else if (v->equals(L"right")) chunk->align = ALIGN_RIGHT;
        else if (v->equals(L"center")) chunk->align = ALIGN_CENTER;
        else if (v->equals(L"justify")) chunk->align = ALIGN_JUSTIFY;
        else if (v->equals(L"bottom")) chunk->align = ALIGN_BOTTOM;
        else if (v->equals(L"vcenter")) chunk->align = ALIGN_VCENTER;
        else if (v->equals(L"default")) chunk->align = defaultAlign;
        // Any align attribute takes a picture out of the run of words and makes it a float for
        // placeFloats().
        if (chunk->type == GUITextChunk::CHUNK_IMAGE) chunk->type = GUITextChunk::CHUNK_FLOAT_IMAGE;
        else if (chunk->type == GUITextChunk::CHUNK_ANIM) chunk->type = GUITextChunk::CHUNK_FLOAT_ANIM;
    } else if (name->equals(L"token")) {
        found.token = value;
        // The tag becomes a single word: a string found under the name is taken as it is, not
        // parsed as mark-up as insertToken() does.
        chunk->type = GUITextChunk::CHUNK_TEXT;
        ZObjectPtr resource = getResource(value);
        ZStringPtr named = zcast<ZString>(resource);
        chunk->content = named.isNull() ? value : named;
    } else if (name->equals(L"src")) {
        // Also passes over a picture that an earlier attribute has already turned into text.
        if (!isAnimType(chunk->type) && !isImageType(chunk->type)) return;
        ZObjectPtr resource = getResource(value);
        // Checks the kind before storing, because measureChunk() casts the content and requires a
        // non-null result.
        bool fits = isAnimType(chunk->type) ? !zcast<GUIAnimation>(resource).isNull()
                                            : !zcast<ZImage>(resource).isNull();
        if (fits) {
            chunk->content = resource;
        } else {
            // a missing resource, or one of another kind, shows its name
            chunk->type = GUITextChunk::CHUNK_TEXT;
            chunk->content = value;
        }
    } else if (fontTag) {
        ZStringPtr v = value->toLowerCase();
        if (name->equals(L"face")) {
            // Starts afresh, so a later face attribute wholly replaces an earlier one. With
            // "default" neither field is set and the base font is used.
            found.faceName = nullptr;
            found.systemFace = false;
            if (v->equals(L"default")) {
            } else if (v->equals(L"system")) {
                found.systemFace = true;
                found.face = ZFont::FACE_SYSTEM;
            } else if (v->equals(L"monospace")) {
                found.systemFace = true;
                found.face = ZFont::FACE_MONOSPACE;
            } else if (v->equals(L"proportional")) {
                found.systemFace = true;
                found.face = ZFont::FACE_PROPORTIONAL;
            } else {
                found.faceName = value;
            }
        } else if (name->equals(L"color")) {
            // Read as hexadecimal: ff0000 becomes 16711680.
            found.colour = ZInteger::parseInt(value, 16);
        } else if (name->equals(L"size")) {
            // Size and mode must change together, since a named size and a pixel count are both
            // plain ints: "large" goes with MODE_MIDP, "24" with MODE_PIXELS.
            found.sizeMode = ZFont::MODE_MIDP;
            if (v->equals(L"small")) {
                found.size = ZFont::SIZE_SMALL;
            } else if (v->equals(L"medium")) {
                found.size = ZFont::SIZE_MEDIUM;
            } else if (v->equals(L"large")) {
                found.size = ZFont::SIZE_LARGE;
            } else {
                found.size = parsePixelSize(value);
                found.sizeMode = ZFont::MODE_PIXELS;
            }
        } else if (name->equals(L"bold")) {
            found.style = ZFont::STYLE_BOLD;
        } else if (name->equals(L"italic")) {
            found.style = ZFont::STYLE_ITALIC;
        } else if (name->equals(L"underlined")) {
            found.style = ZFont::STYLE_UNDERLINED;
        }
    }
}

// A named face that is not a registered bitmap font is the base font.
void GUIText::makeFont(GUITextChunk* chunk, const TagAttributes& found)
{
    // Null content is how layoutParagraph() recognises a return to the base font.
    chunk->content = nullptr;
    if (found.systemFace) {
        chunk->content =
            new GUIFont(ZFont::getFont(found.face, found.style, found.size, found.sizeMode), found.colour);
        return;
    }
    if (found.faceName.isNull()) return;
    ImageFontPtr named = zcast<ImageFont>(getResource(found.faceName));
    // A bitmap font takes nothing else from the tag; size, style and colour serve system faces
    // only.
    if (!named.isNull()) chunk->content = new GUIFont(named);
}

// ---------------------------------------------------------------- layout

void GUIText::measureChunk(GUITextChunk* chunk)
{
    int type = chunk->type;
    if (type == GUITextChunk::CHUNK_TEXT) {
        // A word has no size before the layout knows which font is in force; it sets the font and
        // calls again.
        if (chunk->font.isNull()) return;
        ZStringPtr word = zcast<ZString>(chunk->content);
        chunk->x = 0;
        chunk->y = 0;
        chunk->w = chunk->font->stringWidth(word);
        // Spacing is part of a word's height, and so it widens the lines the word stands on.
        chunk->h = extent(std::int64_t(chunk->font->getHeight()) + spacing);
        return;
    }
    GUIPoint size;
    if (isAnimType(type)) {
        GUIAnimation* animation = zcast<GUIAnimation>(chunk->content).get();
        requireNonNull(animation);
        size = animation->getBox();
    } else if (isImageType(type)) {
        ZImage* image = zcast<ZImage>(chunk->content).get();
        requireNonNull(image);
        size = GUIPoint(image->getWidth(), image->getHeight());
    } else {
        return;
    }
    chunk->x = 0;
    chunk->y = 0;
    // Margins count as part of the chunk: a picture 20 wide with margins 3 and 5 takes 28. Drawing
    // moves it in by the left and top margins.
    chunk->w = extent(std::int64_t(size.x) + chunk->marginLeft + chunk->marginRight);
    chunk->h = extent(std::int64_t(size.y) + chunk->marginTop + chunk->marginBottom);
}

int GUIText::layout(int width)
{
    if (width == layoutWidth) return height;
    if (root.isNull()) return 0;
    // an earlier layout stays invalid until this one succeeds
    layoutWidth = -1;
    // Cleared here because layoutParagraph() only raises it, nested paragraphs included.
    widest = 0;
    int laidOut = layoutParagraph(root.get(), width);
    height = laidOut;
    layoutWidth = width;
    return height;
}

int GUIText::getHeight(int width)
{
    validate();
    if (root.isNull()) return 0;
    return layout(width);
}

int GUIText::getWidth(int width)
{
    validate();
    if (root.isNull()) return 0;
    // widest is a by-product of the layout, so this must run before it is read.
    layout(width);
    return widest;
}

int GUIText::getTopOffset(int y, int boxHeight)
{
    // A text as tall as its box or taller starts at the top, so its beginning stays in view. For
    // height 40 in a box of 100 at y = 10, bottom gives 70 and centred gives 40.
    if (height >= boxHeight) return y;
    int vertical = defaultAlign & ALIGN_VERTICAL_MASK;
    if (vertical == ALIGN_BOTTOM) return extent(std::int64_t(y) + boxHeight - height);
    if (vertical == ALIGN_VCENTER) return extent(y + floorHalf(std::int64_t(boxHeight) - height));
    return y;
}

void GUIText::draw(ZGraphicsPtr g, int x, int y, int w, int h)
{
    validate();
    if (root.isNull()) return;
    // Must come before getTopOffset(), which reads the height stored by it.
    layout(w);
    if (height != 0) drawChunks(g, root.get(), x, getTopOffset(y, h));
}

void GUIText::placeFloats(GUITextChunk* paragraph, int width, GUIRect& leftFloat, GUIRect& rightFloat)
{
    // Floats are placed before any word, so one written late in the paragraph still stands at its
    // top. Of several on one side, the last sets the edge for the words.
    for (int i = 0; i < paragraph->getChildCount(); i++) {
        GUITextChunk* chunk = paragraph->getChild(i);
        if (!isFloatType(chunk->type)) continue;
        int side = chunk->align & ALIGN_HORIZONTAL_MASK;
        if (side == ALIGN_LEFT) {
            chunk->x = 0;
            chunk->y = 0;
            // Just the width and height matter to the line edges, so the place in the rectangle
            // stays 0.
            leftFloat = GUIRect(0, 0, chunk->w, chunk->h);
        } else if (side == ALIGN_RIGHT) {
            chunk->x = extent(std::int64_t(width) - chunk->w);
            chunk->y = 0;
            rightFloat = GUIRect(0, 0, chunk->w, chunk->h);
        }
    }
}

// Places, line heights and edges are worked out in 64 bits and stored
// saturated (extent), so that no margin or picture size can wrap them.
int GUIText::layoutParagraph(GUITextChunk* paragraph, int width)
{
    GUIFontPtr base = getBaseFont();
    requireNonNull(base.get());
    GUIFontPtr cur = base;
    std::int64_t lh = cur->getHeight();
    int blank = base->stringWidth(ZStringPtr(L" "));
    // The vertical part of the default is left out: getTopOffset() applies it to the whole text.
    // Within a line, chunks stand at the top until a valign tag says otherwise.
    int align = defaultAlign & ALIGN_HORIZONTAL_MASK;
    int count = paragraph->getChildCount();
    if (count == 0) return 0;

    GUIRect leftFloat;
    GUIRect rightFloat;
    placeFloats(paragraph, width, leftFloat, rightFloat);
    std::int64_t left = leftFloat.w;
    std::int64_t right = std::int64_t(width) - rightFloat.w;
    std::int64_t y = 0;
    int next = 0;
    // a word already stands on the current line (in an earlier segment)
    bool lineHasWords = false;

    // Each round gathers a segment, the run of words that fits between left and right, places it,
    // and then acts on the chunk that stopped it. Several segments can share a line, each taking
    // its room from the edges.
    while (next < count) {
        std::int64_t used = 0;
        int n = 0;
        int placed = 0;
        bool overflow = false;
        bool wide = false;
        std::int64_t free = right - left;
        for (int i = next; i < count; i++) {
            GUITextChunk* chunk = paragraph->getChild(i);
            if (chunk->type == GUITextChunk::CHUNK_FONT) {
                // Font switches count in n, so that the run passes over them, but not in placed,
                // which counts words and pictures.
                GUIFontPtr switched = zcast<GUIFont>(chunk->content);
                cur = switched.isNull() ? base : switched;
                n++;
                continue;
            }
            if (wide || !isWordType(chunk->type)) break;
            if (chunk->type == GUITextChunk::CHUNK_TEXT && chunk->font.isNull()) {
                // Done once for each word; later layouts at other widths reuse the font and size.
                chunk->font = cur;
                measureChunk(chunk);
            }
            if (free < chunk->w) {
                overflow = true;
                // The word is not consumed, so it opens the next line. With nothing on the line
                // yet it has to be taken even though it is too wide, or the loop would not move
                // on.
                if (placed > 0 || lineHasWords) break;
                // alone on its line, with its own width and height
                wide = true;
                lh = std::max<std::int64_t>(lh, chunk->h);
                used = chunk->w;
                free = 0;
                n++;
                placed++;
                continue;
            }
            lh = std::max<std::int64_t>(lh, chunk->h);
            // Each word is charged with a blank behind it, and the last one gets it back below.
            // With 100 free, blank 5 and words of 40 and 30, used goes to 80 and then 75, free to
            // 20 and then 25.
            used += chunk->w + blank;
            free -= chunk->w + blank;
            n++;
            placed++;
        }
        if (placed > 0) lineHasWords = true;
        if (used > 0 && !wide) {
            used -= blank;
            free += blank;
        }
        widest = std::max(widest, extent(used));

        int segmentAlign = wide ? ALIGN_LEFT : align & ALIGN_HORIZONTAL_MASK;
        std::int64_t x0 = left;
        std::int64_t gap = blank;
        switch (segmentAlign) {
        case ALIGN_RIGHT:
            // Takes the room from the right edge, so a further right-aligned segment on this line
            // ends where this one begins.
            right -= used;
            x0 = right;
            break;
        case ALIGN_CENTER:
            // Centres between the edges still free: with left 0, right 100 and used 40, x0 is 30
            // and left moves to 70.
            x0 = floorHalf(right - used + left);
            left = x0 + used;
            break;
        case ALIGN_JUSTIFY:
            // Stretches a segment only if a word did not fit, so the last line of a paragraph
            // keeps plain blanks. Three words with 20 free and blank 5 get gaps of 5 + 20 / 2 =
            // 15. The test for n >= 2 also avoids a division by zero.
            if (n >= 2 && overflow) gap = blank + free / (n - 1);
            break;
        default:
            left += used;
            break;
        }

        int vertical = align & ALIGN_VERTICAL_MASK;
        std::int64_t x = x0;
        for (int i = next; i < next + n; i++) {
            GUITextChunk* chunk = paragraph->getChild(i);
            if (!isWordType(chunk->type)) continue;
            chunk->x = extent(x);
            if (vertical == ALIGN_BOTTOM) chunk->y = extent(y + lh - chunk->h);
            else if (vertical == ALIGN_VCENTER) chunk->y = extent(y + floorHalf(lh - chunk->h));
            else chunk->y = extent(y);
            // what follows a justified segment on its line starts after it
            if (segmentAlign == ALIGN_JUSTIFY) left = x + chunk->w;
            x += chunk->w + gap;
        }
        next += n;
        // Leaves y at the top of the last line, whose height is added at the end.
        if (next >= count) break;

        GUITextChunk* stop = paragraph->getChild(next);
        bool newLine = false;
        bool nested = false;
        if (stop->type == GUITextChunk::CHUNK_PARAGRAPH) {
            newLine = true;
            nested = true;
        } else if (wide) {
            newLine = true;
            // The wide word ends its line anyway; using up the break here prevents an empty line
            // after it.
            if (stop->type == GUITextChunk::CHUNK_BREAK) next++;
        } else if (stop->type == GUITextChunk::CHUNK_ALIGN) {
            // Replaces the horizontal bits and keeps the vertical ones. The line goes on, so words
            // on the left can be followed by words on the right at the same height.
            align = (align & ~ALIGN_HORIZONTAL_MASK) | (stop->align & ALIGN_HORIZONTAL_MASK);
            next++;
        } else if (stop->type == GUITextChunk::CHUNK_VALIGN) {
            align = (align & ~ALIGN_VERTICAL_MASK) | (stop->align & ALIGN_VERTICAL_MASK);
            next++;
        } else if (isWordType(stop->type)) {
            // The word that did not fit; it is not skipped but starts the next round.
            newLine = true;
        } else if (stop->type == GUITextChunk::CHUNK_BREAK) {
            newLine = true;
            next++;
        } else {
            // Floats already have their places, so they are passed over without ending the line.
            next++;
        }

        if (newLine) {
            y += lh;
            // The new line starts from the height of the font now in force, which is also the
            // height of a line left empty by a break.
            lh = cur->getHeight();
            lineHasWords = false;
        }
        // the edges are set only where a line starts: a switch after words
        // keeps what they took
        if (!lineHasWords) setLineEdges(y, width, leftFloat, rightFloat, left, right);
        if (nested) {
            stop->x = 0;
            stop->y = extent(y);
            // The nested paragraph starts again with the base font and default alignment and gets
            // the full width, not the room beside the outer floats. Its chunks are placed from its
            // own top, stop->y.
            y += layoutParagraph(stop, width);
            next++;
            setLineEdges(y, width, leftFloat, rightFloat, left, right);
        }
    }
    // A closing break has already moved y below its line; adding lh would leave an empty line at
    // the end.
    if (paragraph->getChild(count - 1)->type == GUITextChunk::CHUNK_BREAK) return extent(y);
    return extent(y + lh);
}

// The edges of a line whose top is at y, beside the floats it reaches.
void GUIText::setLineEdges(std::int64_t y, int width, const GUIRect& leftFloat, const GUIRect& rightFloat,
                           std::int64_t& left, std::int64_t& right)
{
    // A line starting exactly at the bottom of a float still keeps clear of it: beside one of
    // height 30, lines at 0, 15 and 30 are shortened and one at 45 is not. Without a float the
    // width is 0 and the edge is the paragraph's own.
    left = y <= leftFloat.h ? leftFloat.w : 0;
    right = y <= rightFloat.h ? std::int64_t(width) - rightFloat.w : width;
}

// ---------------------------------------------------------------- drawing

void GUIText::drawChunks(ZGraphicsPtr g, GUITextChunk* paragraph, int x, int y)
{
    int count = paragraph->getChildCount();
    if (count == 0) return;
    requireNonNull(g.get());
    // Read once and used to skip words outside it; pictures are drawn without this test.
    GUIRect clip = getClipRect(g);
    for (int i = 0; i < count; i++) {
        GUITextChunk* chunk = paragraph->getChild(i);
        int type = chunk->type;
        int left = extent(std::int64_t(x) + chunk->x);
        int top = extent(std::int64_t(y) + chunk->y);
        if (type == GUITextChunk::CHUNK_PARAGRAPH) {
            // The nested paragraph's own place becomes the origin for its chunks.
            drawChunks(g, chunk, left, top);
        } else if (type == GUITextChunk::CHUNK_TEXT) {
            // Without a font the word was not reached by a layout and has no size or place.
            if (chunk->font.isNull()) continue;
            GUIRect box(left, top, chunk->w, chunk->h);
            if (GUIRect::intersects(box, clip))
                chunk->font->drawString(g, zcast<ZString>(chunk->content), box.x, box.y, 0);
        } else if (isAnimType(type)) {
            GUIAnimation* animation = zcast<GUIAnimation>(chunk->content).get();
            requireNonNull(animation);
            animation->drawAndAdvance(g, extent(std::int64_t(left) + chunk->marginLeft),
                                      extent(std::int64_t(top) + chunk->marginTop), false, 0, false);
        } else if (isImageType(type)) {
            ZImagePtr image = zcast<ZImage>(chunk->content);
            requireNonNull(image.get());
            g->drawImage(image, extent(std::int64_t(left) + chunk->marginLeft),
                         extent(std::int64_t(top) + chunk->marginTop), 0);
        }
    }
}

void GUIText::dropLayout()
{
    root = nullptr;
    // Without this, a new tree asked for at the same width would be taken as laid out and the old
    // height returned.
    layoutWidth = -1;
}

}  // namespace gamelib
