#include "GUITextChunk.h"

#include <utility>
#include <vector>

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

// A child held by nothing but a list that is itself held by nothing else
// gives its own list over before the list goes, so each chunk is destroyed
// with no children left in it.
GUITextChunk::~GUITextChunk()
{
    std::vector<zdr::util::ZVectorPtr> pending;
    if (!children.isNull()) pending.push_back(std::move(children));
    while (!pending.empty()) {
        zdr::util::ZVectorPtr list = std::move(pending.back());
        pending.pop_back();
        if (list->refcount != 1) continue;
        for (int i = 0; i < list->size(); i++) {
            GUITextChunk* child = dynamic_cast<GUITextChunk*>(list->elementAt(i));
            if (child != nullptr && child->refcount == 1 && !child->children.isNull())
                pending.push_back(std::move(child->children));
        }
    }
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
