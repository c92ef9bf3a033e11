// The toolkit's clip helpers: read a graphics clip as a rectangle, set it,
// or narrow it to a rectangle.
#pragma once

#include "ZGraphics.h"
#include "GUIRect.h"

namespace gamelib {

// {getClipX, getClipY, getClipWidth, getClipHeight}
GUIRect getClipRect(zdr::microedition::lcdui::ZGraphicsPtr g);
void setClipRect(zdr::microedition::lcdui::ZGraphicsPtr g, const GUIRect& r);
// intersects the clip with r
void clipToRect(zdr::microedition::lcdui::ZGraphicsPtr g, const GUIRect& r);

}  // namespace gamelib
