// The mark-up text of a widget: literal mark-up or a string-table key,
// parsed into a tree of chunks, laid out for a width (cached per width)
// and drawn into a box.
#pragma once

#include <cstdint>
#include <vector>

#include "ZObject.h"
#include "ZString.h"
#include "ZHashtable.h"
#include "ZGraphics.h"
#include "StringManager.h"
#include "GUIFont.h"
#include "GUITextChunk.h"
#include "GUIRect.h"

namespace gamelib {

class GUIText;
using GUITextPtr = zdr::lang::ZPtr<GUIText>;

class GUIText : public zdr::lang::ZObject {
public:
    // alignment bits, as the widgets'
    static constexpr int ALIGN_LEFT = 0;
    static constexpr int ALIGN_RIGHT = 1;
    static constexpr int ALIGN_CENTER = 2;
    static constexpr int ALIGN_JUSTIFY = 3;
    static constexpr int ALIGN_TOP = 0;
    static constexpr int ALIGN_BOTTOM = 4;
    static constexpr int ALIGN_VCENTER = 8;
    static constexpr int ALIGN_HORIZONTAL_MASK = 3;
    static constexpr int ALIGN_VERTICAL_MASK = 12;

    // nesting of tokens past which a token is shown as its name
    static constexpr int MAX_TOKEN_DEPTH = 8;
    // paragraphs open at once, the root not counted; one more is malformed.
    // Parsing, layout, drawing and the chunks' destructor walk the tree with
    // stacks of their own, so this bounds the work, not the call stack.
    static constexpr int MAX_NESTING = 1 << 16;
    // pixel sizes of system fonts are kept within -MAX_FONT_PIXELS ..
    // MAX_FONT_PIXELS (0 and below ask for a character height, as the
    // system font does)
    static constexpr int MAX_FONT_PIXELS = 512;
    // sizes and places of the layout saturate at this many pixels, so that
    // a place plus a size still fits an int
    static constexpr int MAX_EXTENT = 1 << 29;

    GUIText();

    const char* getClassName() override { return "GUIText"; }

    // ---- sources
    // null: an empty text; parsing waits for the next use
    void setText(zdr::lang::ZStringPtr markup);
    void setKey(zdr::lang::ZStringPtr newKey);
    void resolveKey();
    // re-resolves after a language change, parses when there is no tree
    void validate();
    // null: the engine's default font; parses at once
    void setFont(GUIFontPtr newFont);
    // the text's own font, else the engine's default
    GUIFontPtr getBaseFont();
    void setResource(zdr::lang::ZStringPtr name, zdr::lang::ZObjectPtr value);
    // the text-local value, else the engine's; null when absent
    zdr::lang::ZObjectPtr getResource(zdr::lang::ZStringPtr name);
    void parse();

    // ---- layout and drawing
    int layout(int width);
    int getHeight(int width);
    int getWidth(int width);
    int getTopOffset(int y, int boxHeight);
    void draw(zdr::microedition::lcdui::ZGraphicsPtr g, int x, int y, int w, int h);
    void measureChunk(GUITextChunk* chunk);
    int layoutParagraph(GUITextChunk* paragraph, int width);
    void drawChunks(zdr::microedition::lcdui::ZGraphicsPtr g, GUITextChunk* paragraph, int x, int y);

    // ---- fields, in declared order
    int languageStamp;
    zdr::lang::ZStringPtr key;
    zdr::lang::ZStringPtr source;
    int layoutWidth;
    int height;
    int widest;
    int spacing;
    GUITextChunkPtr root;
    StringManagerPtr stringManager;
    GUIFontPtr font;
    int defaultAlign;
    bool breakOnNewline;
    int maxHeight;
    GUITextPtr ellipsis;
    zdr::util::ZHashtablePtr resources;

private:
    // what the attributes of one tag asked for besides the chunk's own fields
    struct TagAttributes {
        zdr::lang::ZStringPtr token;
        zdr::lang::ZStringPtr faceName;
        bool systemFace = false;
        int face = 0;
        int style = 0;
        int size = 0;
        int sizeMode = 1;
        int colour = -1;
    };

    // One text being parsed into one paragraph: the source, the rest of it
    // inside a paragraph tag, or the mark-up a token stands for.
    struct ParseLevel {
        GUITextChunk* paragraph;
        zdr::lang::ZStringPtr text;
        // where parsing of this level goes on
        int at;
        // tokens being inserted
        int depth;
        // paragraphs open around this one, the root not counted
        int level;
        // a token's mark-up: its end leaves the outer text where it was
        bool token;
    };
    // A paragraph being laid out, kept while the paragraphs nested in it are.
    struct ParagraphLayout {
        GUITextChunk* paragraph;
        int count;
        GUIFontPtr base;
        GUIFontPtr cur;
        std::int64_t lh;
        int blank;
        int align;
        GUIRect leftFloat;
        GUIRect rightFloat;
        std::int64_t left;
        std::int64_t right;
        std::int64_t y;
        int next;
        // a word already stands on the current line (in an earlier segment)
        bool lineHasWords;
    };
    // A paragraph being drawn at (x, y), from its child next on.
    struct DrawLevel {
        GUITextChunk* paragraph;
        int x;
        int y;
        int next;
        GUIRect clip;
    };

    // Parses the innermost open level until it ends or opens another.
    void parseContent(std::vector<ParseLevel>& open);
    // closes the innermost level, which stopped at index stoppedAt
    static void endLevel(std::vector<ParseLevel>& open, int stoppedAt);
    void addWord(GUITextChunk* paragraph, const zdr::lang::jchar* units, int length);
    // answers the index where parsing goes on, or minus that index when a
    // closing tag ends the innermost level; a paragraph tag or a token opens
    // a new innermost level
    int parseTag(std::vector<ParseLevel>& open, int tagStart);
    void insertToken(std::vector<ParseLevel>& open, zdr::lang::ZStringPtr name);
    void parseAttributes(GUITextChunk* chunk, zdr::lang::ZString* text, int from, bool fontTag,
                         TagAttributes& found);
    void applyAttribute(GUITextChunk* chunk, zdr::lang::ZStringPtr name, zdr::lang::ZStringPtr value,
                        bool fontTag, TagAttributes& found);
    void makeFont(GUITextChunk* chunk, const TagAttributes& found);
    void placeFloats(GUITextChunk* paragraph, int width, GUIRect& leftFloat, GUIRect& rightFloat);
    ParagraphLayout startParagraph(GUITextChunk* paragraph, int width);
    // Lays out lines until a nested paragraph stands next, placed at the
    // left edge below them, and answers it; null when the paragraph is done.
    GUITextChunk* layoutUntilNested(ParagraphLayout& p, int width);
    static void resumeAfterNested(ParagraphLayout& p, int nestedHeight, int width);
    static int finishParagraph(const ParagraphLayout& p);
    // draws the innermost level's chunks until a nested paragraph, which it
    // answers, or the end (null)
    GUITextChunk* drawUntilNested(zdr::microedition::lcdui::ZGraphicsPtr g, DrawLevel& level);
    static void setLineEdges(std::int64_t y, int width, const GUIRect& leftFloat, const GUIRect& rightFloat,
                             std::int64_t& left, std::int64_t& right);
    void dropLayout();
};

}  // namespace gamelib
