// A typed object array of widgets.
#pragma once

#include "ZObjectArray.h"
#include "GUIWidget.h"

namespace gamelib {

class GUIWidgetArray : public zdr::lang::ZObjectArrayOf<GUIWidget> {
public:
    explicit GUIWidgetArray(int length) : zdr::lang::ZObjectArrayOf<GUIWidget>(length) {}
};

using GUIWidgetArrayPtr = zdr::lang::ZPtr<GUIWidgetArray>;

}  // namespace gamelib
