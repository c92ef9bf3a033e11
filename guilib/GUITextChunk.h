// One node of a parsed mark-up text: a word, an image, an animation, a
// switch of alignment or font, a break, or a paragraph holding others.
#pragma once

#include "ZObject.h"
#include "ZVector.h"
#include "GUIFont.h"

namespace gamelib {

class GUITextChunk;
using GUITextChunkPtr = zdr::lang::ZPtr<GUITextChunk>;

class GUITextChunk : public zdr::lang::ZObject {
public:
    static constexpr int CHUNK_PARAGRAPH = 0;
    static constexpr int CHUNK_ALIGN = 1;
    static constexpr int CHUNK_VALIGN = 2;
    static constexpr int CHUNK_TEXT = 3;
    static constexpr int CHUNK_ANIM = 4;
    static constexpr int CHUNK_IMAGE = 5;
    static constexpr int CHUNK_FLOAT_ANIM = 6;
    static constexpr int CHUNK_FLOAT_IMAGE = 7;
    static constexpr int CHUNK_BREAK = 8;
    static constexpr int CHUNK_FONT = 9;

    GUITextChunk(int type, int align);
    // takes nested paragraphs apart level by level, without a destructor
    // call per level of nesting
    ~GUITextChunk() override;

    const char* getClassName() override { return "GUITextChunk"; }

    void addChild(GUITextChunkPtr child);
    int getChildCount() const { return children.isNull() ? 0 : children->size(); }
    // borrowed
    GUITextChunk* getChild(int index) const;

    // ---- fields, in declared order
    int type;
    int align;
    int x;
    int y;
    int w;
    int h;
    zdr::lang::ZObjectPtr content;
    GUIFontPtr font;
    int marginLeft;
    int marginTop;
    int marginRight;
    int marginBottom;
    zdr::util::ZVectorPtr children;
};

}  // namespace gamelib
