/*
 * Turns mark-up into a tree of chunks, lays the tree out for a width and draws it. getHeight,
 * getWidth and draw first call validate, which looks the key up again after a language change and
 * parses when there is no tree; layout then does its work only when the width differs from the
 * last one. setText, setFont and setResource lead to dropLayout, which throws tree and layout
 * away. Parsing, layout and drawing keep their nested paragraphs in a vector instead of recursing,
 * and chunk places are relative to the paragraph that holds them.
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

// Malformed mark-up (a tag that does not end, an empty tag name, an attribute without its "=") is
// reported with this exception, and so are paragraphs nested too deep.
[[noreturn]] void badIndex() { throw new ZExceptionBase(ZExceptionBase::StringIndexOutOfBoundsException); }

// Tabs are not blanks here: in running text they stay part of a word. A line feed is tested apart
// by parseContent and separates nothing inside a tag.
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

// Rounds down for negative numbers too, where plain division rounds towards zero: -3 gives -((1 +
// 3) / 2) = -2, not -1. Text larger than its room is thus centred in the same even steps as
// smaller text.
std::int64_t floorHalf(std::int64_t value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

// A size or place of the layout, saturated to the layout's range.
int extent(std::int64_t value)
{
    return int(std::clamp<std::int64_t>(value, -GUIText::MAX_EXTENT, GUIText::MAX_EXTENT));
}

// A decimal pixel size, read as ZInteger::parseInt reads it (blanks, a
// sign, the digits up to the first other character) but taken to the
// nearest of -MAX_FONT_PIXELS .. MAX_FONT_PIXELS instead of wrapping, so
// that a font too big to draw is never asked for. 0 and negative sizes
// keep their meaning: the default and a character height.
int parsePixelSize(ZStringPtr value)
{
    // Called for its exception alone; the number is read again below.
    ZInteger::parseInt(value, 10);  // not a number: NumberFormatException
    const jchar* units = value->units();
    int length = value->length();
    int i = 0;
    while (i < length && (units[i] == ' ' || (units[i] >= '\t' && units[i] <= '\r'))) i++;
    bool negative = i < length && units[i] == '-';
    if (i < length && (units[i] == '-' || units[i] == '+')) i++;
    int size = 0;
    for (; i < length && units[i] >= '0' && units[i] <= '9'; i++)
        size = std::min(size * 10 + (units[i] - '0'), GUIText::MAX_FONT_PIXELS);
    return negative ? -size : size;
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
    // key stays as it is, because resolveKey comes through here as well; a text with a key
    // therefore goes back to the table's string at the next language change.
    source = markup;
    dropLayout();
}

void GUIText::setKey(ZStringPtr newKey)
{
    key = newKey;
    source = nullptr;
    resolveKey();
}

void GUIText::resolveKey()
{
    // The text's own table goes before the engine's. Without a key or a table the source stays
    // untouched, so plain mark-up is not lost when the language changes.
    StringManagerPtr table = stringManager.isNull() ? engine()->getStringManager() : stringManager;
    if (key.isNull() || table.isNull()) return;
    languageStamp = engine()->languageIndex;
    setText(table->get(key));
}

// Must run before root is used. languageStamp starts at -1, and for a text without a key
// resolveKey returns before setting it, so that call may be repeated without changing the text.
void GUIText::validate()
{
    // a key never resolved (no table yet) is tried again as well
    if (languageStamp != engine()->languageIndex || (!key.isNull() && source.isNull())) resolveKey();
    if (root.isNull()) parse();
}

void GUIText::setFont(GUIFontPtr newFont)
{
    font = newFont;
    // Text chunks keep the font they were first measured with, so a new font needs new chunks, not
    // just another layout.
    parse();
}

GUIFontPtr GUIText::getBaseFont() { return font.isNull() ? engine()->getDefaultFont() : font; }

void GUIText::setResource(ZStringPtr name, ZObjectPtr value)
{
    // Tokens, pictures and faces are looked up while parsing, so a changed resource shows only
    // after the tree is built again.
    if (putNamedResource(resources, name, value)) dropLayout();
}

ZObjectPtr GUIText::getResource(ZStringPtr name)
{
    requireNonNull(name.get());
    ZObject* local = findNamedResource(resources, name);
    if (local != nullptr) return ZObjectPtr(local);
    return engine()->getResource(name);
}

// ---------------------------------------------------------------- parsing

void GUIText::parse()
{
    dropLayout();
    if (source.isNull()) return;
    root = new GUITextChunk(GUITextChunk::CHUNK_PARAGRAPH, 0);
    std::vector<ParseLevel> open;
    // The three numbers are the place in the text, the depth of nested tokens and the level of
    // nested paragraphs.
    open.push_back({root.get(), source, 0, 0, 0, false});
    while (!open.empty()) parseContent(open);
}

void GUIText::parseContent(std::vector<ParseLevel>& open)
{
    // The level is addressed by index, as parseTag may add to the vector and move its elements.
    const std::size_t innermost = open.size() - 1;
    GUITextChunk* paragraph = open[innermost].paragraph;
    ZString* text = open[innermost].text.get();
    const jchar* units = text->units();
    int length = text->length();
    int wordStart = -1;
    int i = open[innermost].at;
    while (i < length) {
        jchar c = units[i];
        if (isBlank(c) || c == '\n' || c == '<') {
            if (wordStart >= 0) addWord(paragraph, units + wordStart, i - wordStart);
            wordStart = -1;
        }
        if (c == '\n' && breakOnNewline) paragraph->addChild(new GUITextChunk(GUITextChunk::CHUNK_BREAK, 0));
        if (isBlank(c) || c == '\n') {
            i++;
            continue;
        }
        if (c == '<') {
            int next = parseTag(open, i);
            if (next < 0) {
                // a closing tag ended this level
                endLevel(open, -next);
                return;
            }
            // Saved before a deeper level takes over: a token's parent goes on from here, while a
            // paragraph's parent has the place overwritten by endLevel.
            open[innermost].at = next;
            // a paragraph or a token is parsed before this level goes on
            if (open.size() > innermost + 1) return;
            i = next;
            continue;
        }
        if (wordStart < 0) wordStart = i;
        i++;
    }
    if (wordStart >= 0) addWord(paragraph, units + wordStart, length - wordStart);
    // A paragraph left open reaches the end of the text, and its parent then resumes at that end
    // and closes as well.
    endLevel(open, length);
}

// A paragraph goes on in the text around it, so that text resumes where
// the paragraph stopped; after a token's mark-up it resumes after the tag.
void GUIText::endLevel(std::vector<ParseLevel>& open, int stoppedAt)
{
    bool token = open.back().token;
    open.pop_back();
    if (!open.empty() && !token) open.back().at = stoppedAt;
}

void GUIText::addWord(GUITextChunk* paragraph, const jchar* units, int length)
{
    // The escapes are replaced only now, after the tags have been split off, so the resulting "<"
    // is shown and cannot open a tag.
    ZStringPtr word = new ZString(units, length);
    word = word->replace(ZStringPtr(L"&lt;"), ZStringPtr(L"<"));
    word = word->replace(ZStringPtr(L"&LT;"), ZStringPtr(L"<"));
    GUITextChunkPtr chunk = new GUITextChunk(GUITextChunk::CHUNK_TEXT, 0);
    chunk->content = word;
    paragraph->addChild(chunk);
}

// Handles the tag at tagStart in the innermost level and answers the index after its ">", negated
// for a closing tag; that index is at least 1, so the sign is unambiguous. The first ">" ends the
// tag, so an attribute value can hold neither ">" nor a blank.
int GUIText::parseTag(std::vector<ParseLevel>& open, int tagStart)
{
    ParseLevel current = open.back();
    GUITextChunk* paragraph = current.paragraph;
    ZString* text = current.text.get();
    int nameEnd = findTagBreak(text, tagStart + 1);
    if (nameEnd < 0) badIndex();
    int close = text->indexOf(jchar('>'), tagStart + 1);
    // a tag that never closes cannot be skipped
    if (close < 0) badIndex();
    int end = close + 1;
    if (nameEnd == tagStart + 1) badIndex();
    ZStringPtr name = text->substring(tagStart + 1, nameEnd)->toLowerCase();
    TagAttributes found;

    // Names are not compared: a closing tag of whatever name ends the innermost level, and at the
    // root it ends the text.
    if (name->charAt(0) == '/') return -end;
    if (name->equals(L"p")) {
        if (current.level >= MAX_NESTING) badIndex();
        // The attributes of a paragraph tag are read into a scratch chunk that is then dropped, so
        // a malformed one still throws but none takes effect on inner.
        GUITextChunkPtr scratch = new GUITextChunk(GUITextChunk::CHUNK_PARAGRAPH, 0);
        parseAttributes(scratch.get(), text, nameEnd, false, found);
        GUITextChunkPtr inner = new GUITextChunk(GUITextChunk::CHUNK_PARAGRAPH, 0);
        paragraph->addChild(inner);
        open.push_back({inner.get(), current.text, end, current.depth, current.level + 1, false});
        return end;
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
    bool fontTag = type == GUITextChunk::CHUNK_FONT;
    parseAttributes(chunk.get(), text, nameEnd, fontTag, found);
    // For this tag the chunk only collects the attributes and is not added; without a token
    // attribute the tag leaves nothing.
    if (name->equals(L"token")) {
        if (!found.token.isNull()) insertToken(open, found.token);
        return end;
    }
    // a token attribute made the tag a word
    if (fontTag && chunk->type == GUITextChunk::CHUNK_FONT) makeFont(chunk.get(), found);
    // Pictures are measured at once, since their size does not depend on a font; words wait for
    // layout. A tag that a failed src turned into a word passes through unchanged, as it has no
    // font yet.
    if (type == GUITextChunk::CHUNK_ANIM || type == GUITextChunk::CHUNK_IMAGE) measureChunk(chunk.get());
    paragraph->addChild(chunk);
    return end;
}

// The named mark-up takes the tag's place; a name without mark-up is shown
// as written, and so is a token nested too deep to be anything but a loop.
void GUIText::insertToken(std::vector<ParseLevel>& open, ZStringPtr name)
{
    ParseLevel current = open.back();
    if (current.depth >= MAX_TOKEN_DEPTH) {
        addWord(current.paragraph, name->units(), name->length());
        return;
    }
    ZStringPtr content = name;
    ZObjectPtr resource = getResource(name);
    if (!zcast<ZString>(resource).isNull()) content = zcast<ZString>(resource);
    // The words go into the current paragraph, so a token flows in its line, and a font or align
    // tag inside it stays in force after it.
    open.push_back({current.paragraph, content, 0, current.depth + 1, current.level, true});
}

void GUIText::parseAttributes(GUITextChunk* chunk, ZString* text, int from, bool fontTag, TagAttributes& found)
{
    const jchar* units = text->units();
    int length = text->length();
    int i = from;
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
            // A font tag may hold bare words such as bold; they get an empty value.
            name = text->substring(start, end);
            value = new ZString();
        } else {
            badIndex();
        }
        applyAttribute(chunk, name->toLowerCase(), value, fontTag, found);
        i = end;
    }
}

// Attributes take effect in the order written. After a token attribute, or a src that did not fit,
// the chunk is a word, so a later src is ignored and a later align does not make it float.
void GUIText::applyAttribute(GUITextChunk* chunk, ZStringPtr name, ZStringPtr value, bool fontTag,
                             TagAttributes& found)
{
    if (name->equals(L"margin-left")) {
        chunk->marginLeft = ZInteger::parseInt(value);
    } else if (name->equals(L"margin-top")) {
        chunk->marginTop = ZInteger::parseInt(value);
    } else if (name->equals(L"margin-right")) {
        chunk->marginRight = ZInteger::parseInt(value);
    } else if (name->equals(L"margin-bottom")) {
        chunk->marginBottom = ZInteger::parseInt(value);
    } else if (name->equals(L"align")) {
        ZStringPtr v = value->toLowerCase();
        if (v->equals(L"left") || v->equals(L"top")) chunk->align = 0;
        else if (v->equals(L"right")) chunk->align = ALIGN_RIGHT;
        else if (v->equals(L"center")) chunk->align = ALIGN_CENTER;
        else if (v->equals(L"justify")) chunk->align = ALIGN_JUSTIFY;
        else if (v->equals(L"bottom")) chunk->align = ALIGN_BOTTOM;
        else if (v->equals(L"vcenter")) chunk->align = ALIGN_VCENTER;
        else if (v->equals(L"default")) chunk->align = defaultAlign;
        // An align attribute takes a picture out of the line and makes it a float, even when the
        // value is not one of those above.
        if (chunk->type == GUITextChunk::CHUNK_IMAGE) chunk->type = GUITextChunk::CHUNK_FLOAT_IMAGE;
        else if (chunk->type == GUITextChunk::CHUNK_ANIM) chunk->type = GUITextChunk::CHUNK_FLOAT_ANIM;
    } else if (name->equals(L"token")) {
        found.token = value;
        chunk->type = GUITextChunk::CHUNK_TEXT;
        ZObjectPtr resource = getResource(value);
        ZStringPtr named = zcast<ZString>(resource);
        // The string is shown as one word, without parsing; a token tag, by contrast, has its
        // mark-up parsed through insertToken.
        chunk->content = named.isNull() ? value : named;
    } else if (name->equals(L"src")) {
        if (!isAnimType(chunk->type) && !isImageType(chunk->type)) return;
        ZObjectPtr resource = getResource(value);
        // The resource must match the tag's kind, because measuring and drawing cast content by
        // the chunk's type and throw on null.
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
            // A face starts afresh, so the last one in a tag wins; default leaves both unset, and
            // makeFont then keeps the base font.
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
            found.colour = ZInteger::parseInt(value, 16);
        } else if (name->equals(L"size")) {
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
    // Null content stands for the base font. Colour, size and style count only with a system face:
    // a bitmap font is used as it is, and without a face the tag just returns to the base font.
    chunk->content = nullptr;
    if (found.systemFace) {
        chunk->content =
            new GUIFont(ZFont::getFont(found.face, found.style, found.size, found.sizeMode), found.colour);
        return;
    }
    if (found.faceName.isNull()) return;
    ImageFontPtr named = zcast<ImageFont>(getResource(found.faceName));
    if (!named.isNull()) chunk->content = new GUIFont(named);
}

// ---------------------------------------------------------------- layout

void GUIText::measureChunk(GUITextChunk* chunk)
{
    int type = chunk->type;
    if (type == GUITextChunk::CHUNK_TEXT) {
        if (chunk->font.isNull()) return;
        ZStringPtr word = zcast<ZString>(chunk->content);
        chunk->x = 0;
        chunk->y = 0;
        chunk->w = chunk->font->stringWidth(word);
        chunk->h = extent(std::int64_t(chunk->font->getHeight()) + spacing);
        return;
    }
    GUIPoint size;
    if (isAnimType(type)) {
        GUIAnimation* animation = zcast<GUIAnimation>(chunk->content).get();
        requireNonNull(animation);
        // The box of all frames keeps the layout still while the animation runs.
        size = animation->getBox();
    } else if (isImageType(type)) {
        ZImage* image = zcast<ZImage>(chunk->content).get();
        requireNonNull(image);
        size = GUIPoint(image->getWidth(), image->getHeight());
    } else {
        return;
    }
    // negative margins draw into the neighbours' room, down to an empty box
    chunk->x = 0;
    chunk->y = 0;
    // A picture 16 wide with margins of -10 on both sides gives -4, which is taken as 0.
    chunk->w = extent(std::max<std::int64_t>(0, std::int64_t(size.x) + chunk->marginLeft + chunk->marginRight));
    chunk->h = extent(std::max<std::int64_t>(0, std::int64_t(size.y) + chunk->marginTop + chunk->marginBottom));
}

int GUIText::layout(int width)
{
    if (width == layoutWidth) return height;
    if (root.isNull()) return 0;
    // an earlier layout stays invalid until this one succeeds
    layoutWidth = -1;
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

// The answer may exceed the given width: a word too wide for its line is placed with its full
// width.
int GUIText::getWidth(int width)
{
    validate();
    if (root.isNull()) return 0;
    layout(width);
    return widest;
}

// Reads the height of the last layout, so layout must come first, as in draw. A text 30 high in a
// box of 50 moves down 20 for bottom and 10 for centre; one as high as the box or higher stays at
// y.
int GUIText::getTopOffset(int y, int boxHeight)
{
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
    layout(w);
    if (height != 0) drawChunks(g, root.get(), x, getTopOffset(y, h));
}

// Floats sit at the top of their paragraph wherever their tag stands. Each side remembers one
// rectangle, so lines make room for the last float on that side; a float aligned neither left nor
// right takes no room.
void GUIText::placeFloats(GUITextChunk* paragraph, int width, GUIRect& leftFloat, GUIRect& rightFloat)
{
    for (int i = 0; i < paragraph->getChildCount(); i++) {
        GUITextChunk* chunk = paragraph->getChild(i);
        if (!isFloatType(chunk->type)) continue;
        int side = chunk->align & ALIGN_HORIZONTAL_MASK;
        if (side == ALIGN_LEFT) {
            chunk->x = 0;
            chunk->y = 0;
            leftFloat = GUIRect(0, 0, chunk->w, chunk->h);
        } else if (side == ALIGN_RIGHT) {
            chunk->x = extent(std::int64_t(width) - chunk->w);
            chunk->y = 0;
            rightFloat = GUIRect(0, 0, chunk->w, chunk->h);
        }
    }
}

// Nested paragraphs are laid out in a stack of their own: each waits, at
// the line below its words, for the heights of those inside it.
int GUIText::layoutParagraph(GUITextChunk* paragraph, int width)
{
    std::vector<ParagraphLayout> open;
    open.push_back(startParagraph(paragraph, width));
    while (true) {
        GUITextChunk* nested = layoutUntilNested(open.back(), width);
        if (nested != nullptr) {
            open.push_back(startParagraph(nested, width));
            continue;
        }
        int laidOut = finishParagraph(open.back());
        open.pop_back();
        if (open.empty()) return laidOut;
        resumeAfterNested(open.back(), laidOut, width);
    }
}

// A nested paragraph starts from the base font and the default alignment, not from those in force
// around it. The vertical part of defaultAlign places the whole text in getTopOffset, so lines
// start with top alignment.
GUIText::ParagraphLayout GUIText::startParagraph(GUITextChunk* paragraph, int width)
{
    ParagraphLayout p;
    p.paragraph = paragraph;
    p.base = getBaseFont();
    requireNonNull(p.base.get());
    p.cur = p.base;
    p.lh = p.cur->getHeight();
    p.blank = p.base->stringWidth(ZStringPtr(L" "));
    p.align = defaultAlign & ALIGN_HORIZONTAL_MASK;
    p.count = paragraph->getChildCount();
    p.y = 0;
    p.next = 0;
    p.lineHasWords = false;
    p.left = 0;
    p.right = width;
    if (p.count == 0) return p;
    placeFloats(paragraph, width, p.leftFloat, p.rightFloat);
    p.left = p.leftFloat.w;
    p.right = std::int64_t(width) - p.rightFloat.w;
    return p;
}

// Places, line heights and edges are worked out in 64 bits and stored
// saturated (extent), so that no margin or picture size can wrap them.
GUITextChunk* GUIText::layoutUntilNested(ParagraphLayout& p, int width)
{
    // One turn of the loop collects the run of chunks that fits from p.next, places it by the
    // current alignment, then acts on the chunk that stopped it. A line may take several runs, for
    // example left words, an align tag, then right words; p.left and p.right hold what is still
    // free.
    GUITextChunk* paragraph = p.paragraph;
    int count = p.count;
    while (p.next < count) {
        std::int64_t used = 0;
        int n = 0;
        int placed = 0;
        bool overflow = false;
        bool wide = false;
        std::int64_t free = p.right - p.left;
        for (int i = p.next; i < count; i++) {
            GUITextChunk* chunk = paragraph->getChild(i);
            if (chunk->type == GUITextChunk::CHUNK_FONT) {
                GUIFontPtr switched = zcast<GUIFont>(chunk->content);
                p.cur = switched.isNull() ? p.base : switched;
                n++;
                continue;
            }
            if (wide || !isWordType(chunk->type)) break;
            // The font is given at the first layout and kept, so a later layout for another width
            // only moves the words.
            if (chunk->type == GUITextChunk::CHUNK_TEXT && chunk->font.isNull()) {
                chunk->font = p.cur;
                measureChunk(chunk);
            }
            if (free < chunk->w) {
                overflow = true;
                // A word that does not fit moves to the next line, except at the start of a line,
                // where it is placed anyway; moving it on would repeat forever for a word wider
                // than the whole width.
                if (placed > 0 || p.lineHasWords) break;
                // alone on its line, with its own width and height
                wide = true;
                p.lh = std::max<std::int64_t>(p.lh, chunk->h);
                used = chunk->w;
                free = 0;
                n++;
                placed++;
                continue;
            }
            p.lh = std::max<std::int64_t>(p.lh, chunk->h);
            used += chunk->w + p.blank;
            free -= chunk->w + p.blank;
            n++;
            placed++;
        }
        if (placed > 0) p.lineHasWords = true;
        // Each word was charged a blank after it and the last one is given back, so 30 + 5 and 30
        // + 5 become 65.
        if (used > 0 && !wide) {
            used -= p.blank;
            free += p.blank;
        }
        widest = std::max(widest, extent(used));

        int segmentAlign = wide ? ALIGN_LEFT : p.align & ALIGN_HORIZONTAL_MASK;
        std::int64_t x0 = p.left;
        std::int64_t gap = p.blank;
        switch (segmentAlign) {
        case ALIGN_RIGHT:
            p.right -= used;
            x0 = p.right;
            break;
        case ALIGN_CENTER:
            // With edges 0 and 100 and 40 used, the run starts at 30 and a following run gets the
            // room from 70 on.
            x0 = floorHalf(p.right - used + p.left);
            p.left = x0 + used;
            break;
        case ALIGN_JUSTIFY:
            // Words are spread only when the run ended for lack of room, so the last line stays
            // unspread. Two words of 30 with a blank of 5 in a width of 100 leave 35 free; the gap
            // becomes 40 and the second word goes from 70 to 100.
            if (n >= 2 && overflow) gap = p.blank + free / (n - 1);
            break;
        default:
            p.left += used;
            break;
        }

        // A second pass, because vertical alignment needs the line height, which is known only
        // after the run is collected. In a line of 20 a chunk 11 high is centred 4 below the top.
        int vertical = p.align & ALIGN_VERTICAL_MASK;
        std::int64_t x = x0;
        for (int i = p.next; i < p.next + n; i++) {
            GUITextChunk* chunk = paragraph->getChild(i);
            if (!isWordType(chunk->type)) continue;
            chunk->x = extent(x);
            if (vertical == ALIGN_BOTTOM) chunk->y = extent(p.y + p.lh - chunk->h);
            else if (vertical == ALIGN_VCENTER) chunk->y = extent(p.y + floorHalf(p.lh - chunk->h));
            else chunk->y = extent(p.y);
            // what follows a justified segment on its line starts after it
            if (segmentAlign == ALIGN_JUSTIFY) p.left = x + chunk->w;
            x += chunk->w + gap;
        }
        p.next += n;
        if (p.next >= count) break;

        GUITextChunk* stop = paragraph->getChild(p.next);
        bool newLine = false;
        bool nested = false;
        // p.next stays on the paragraph until resumeAfterNested steps over it.
        if (stop->type == GUITextChunk::CHUNK_PARAGRAPH) {
            newLine = true;
            nested = true;
        } else if (wide) {
            newLine = true;
            // The word had the line to itself, so a break right after it must not add an empty
            // one.
            if (stop->type == GUITextChunk::CHUNK_BREAK) p.next++;
        } else if (stop->type == GUITextChunk::CHUNK_ALIGN) {
            // The tag changes its own axis and leaves the other; the line goes on, so its next run
            // is aligned anew.
            p.align = (p.align & ~ALIGN_HORIZONTAL_MASK) | (stop->align & ALIGN_HORIZONTAL_MASK);
            p.next++;
        } else if (stop->type == GUITextChunk::CHUNK_VALIGN) {
            p.align = (p.align & ~ALIGN_VERTICAL_MASK) | (stop->align & ALIGN_VERTICAL_MASK);
            p.next++;
        } else if (isWordType(stop->type)) {
            newLine = true;
        } else if (stop->type == GUITextChunk::CHUNK_BREAK) {
            newLine = true;
            p.next++;
        } else {
            // What remains are the floats, placed already when the paragraph started.
            p.next++;
        }

        if (newLine) {
            p.y += p.lh;
            // An empty line has the height of the font in force, so two breaks in a row leave a
            // gap of that height.
            p.lh = p.cur->getHeight();
            p.lineHasWords = false;
        }
        // the edges are set only where a line starts: a switch after words
        // keeps what they took
        if (!p.lineHasWords) setLineEdges(p.y, width, p.leftFloat, p.rightFloat, p.left, p.right);
        if (nested) {
            // The nested paragraph gets the full width, without regard to the floats of its
            // parent.
            stop->x = 0;
            stop->y = extent(p.y);
            return stop;
        }
    }
    return nullptr;
}

void GUIText::resumeAfterNested(ParagraphLayout& p, int nestedHeight, int width)
{
    // One line of 12 followed by a nested paragraph of 30 lets the parent go on at 42.
    p.y += nestedHeight;
    p.next++;
    setLineEdges(p.y, width, p.leftFloat, p.rightFloat, p.left, p.right);
}

// A paragraph without children has no height; one ending in a break ends
// with the line above it.
int GUIText::finishParagraph(const ParagraphLayout& p)
{
    if (p.count == 0) return 0;
    if (p.paragraph->getChild(p.count - 1)->type == GUITextChunk::CHUNK_BREAK) return extent(p.y);
    return extent(p.y + p.lh);
}

// The edges of a line whose top is at y, beside the floats it reaches.
void GUIText::setLineEdges(std::int64_t y, int width, const GUIRect& leftFloat, const GUIRect& rightFloat,
                           std::int64_t& left, std::int64_t& right)
{
    // A line whose top is exactly at the float's bottom still counts as beside it: with a float 40
    // high, lines at 24, 36 and even 40 make room for it, one at 48 does not.
    left = y <= leftFloat.h ? leftFloat.w : 0;
    right = y <= rightFloat.h ? std::int64_t(width) - rightFloat.w : width;
}

// ---------------------------------------------------------------- drawing

// Nested paragraphs are drawn from a stack of their own, each in its place
// among its parent's chunks.
void GUIText::drawChunks(ZGraphicsPtr g, GUITextChunk* paragraph, int x, int y)
{
    std::vector<DrawLevel> open;
    open.push_back({paragraph, x, y, 0, GUIRect()});
    while (!open.empty()) {
        DrawLevel& level = open.back();
        // next is 0 only on the first visit, since drawUntilNested steps it before it returns; the
        // clip is thus read once per paragraph.
        if (level.next == 0) {
            if (level.paragraph->getChildCount() == 0) {
                open.pop_back();
                continue;
            }
            requireNonNull(g.get());
            level.clip = getClipRect(g);
        }
        GUITextChunk* nested = drawUntilNested(g, level);
        if (nested == nullptr) {
            open.pop_back();
            continue;
        }
        // Worked out before push_back, which may move the vector and leave level dangling.
        int left = extent(std::int64_t(level.x) + nested->x);
        int top = extent(std::int64_t(level.y) + nested->y);
        open.push_back({nested, left, top, 0, GUIRect()});
    }
}

GUITextChunk* GUIText::drawUntilNested(ZGraphicsPtr g, DrawLevel& level)
{
    GUITextChunk* paragraph = level.paragraph;
    int count = paragraph->getChildCount();
    while (level.next < count) {
        GUITextChunk* chunk = paragraph->getChild(level.next);
        level.next++;
        int type = chunk->type;
        int left = extent(std::int64_t(level.x) + chunk->x);
        int top = extent(std::int64_t(level.y) + chunk->y);
        if (type == GUITextChunk::CHUNK_PARAGRAPH) {
            return chunk;
        } else if (type == GUITextChunk::CHUNK_TEXT) {
            if (chunk->font.isNull()) continue;
            GUIRect box(left, top, chunk->w, chunk->h);
            // Words outside the clip are skipped, which saves drawing the hidden part of a long
            // text.
            if (GUIRect::intersects(box, level.clip))
                chunk->font->drawString(g, zcast<ZString>(chunk->content), box.x, box.y, 0);
        } else if (isAnimType(type)) {
            // Not tested against the clip: drawAndAdvance also steps the animation and asks for
            // the next paint, so skipping it would stop the animation.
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
    return nullptr;
}

void GUIText::dropLayout()
{
    root = nullptr;
    // Resetting the width keeps layout from answering the old height for a new tree.
    layoutWidth = -1;
}

}  // namespace gamelib
