/*
 * Copies a graphics clip to and from a GUIRect, so that callers can save it, narrow it and restore
 * it.
 */
#include "GUIClip.h"

namespace gamelib {

using zdr::microedition::lcdui::ZGraphicsPtr;

GUIRect getClipRect(ZGraphicsPtr g) {
    return GUIRect(g->getClipX(), g->getClipY(), g->getClipWidth(), g->getClipHeight());
}

void setClipRect(ZGraphicsPtr g, const GUIRect& r) { g->setClip(r.x, r.y, r.w, r.h); }

void clipToRect(ZGraphicsPtr g, const GUIRect& r) { g->clipRect(r.x, r.y, r.w, r.h); }

}  // namespace gamelib
