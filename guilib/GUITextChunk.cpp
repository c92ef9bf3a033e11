/*
 * Builds the tree of chunks: a new node starts at place and size zero, and its child list is
 * created when the first child arrives.
 */
#include "GUITextChunk.h"

namespace gamelib {

GUITextChunk::GUITextChunk(int chunkType, int chunkAlign)
    : type(chunkType),
      align(chunkAlign),
      x(0),
      y(0),
      w(0),
      h(0),
      marginLeft(0),
      marginTop(0),
      marginRight(0),
      marginBottom(0)
{
}

void GUITextChunk::addChild(GUITextChunkPtr child)
{
    if (children.isNull()) children = new zdr::util::ZVector();
    children->addElement(child);
}

// Null without children; otherwise index must be below getChildCount().
GUITextChunk* GUITextChunk::getChild(int index) const
{
    if (children.isNull()) return nullptr;
    return static_cast<GUITextChunk*>(children->elementAt(index));
}

}  // namespace gamelib
