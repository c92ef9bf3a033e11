// One skin entry of a widget: the state bits it wants, the bits it looks
// at, and the animation drawn for them.
#pragma once

#include "ZObject.h"
#include "GUIAnimation.h"

namespace gamelib {

class GUIWidgetAnimation : public zdr::lang::ZObject {
public:
    // mask bit 31: a transition entry
    GUIWidgetAnimation(int value, int mask, GUIAnimationPtr animation);

    const char* getClassName() override { return "GUIWidgetAnimation"; }

    void setAnimation(GUIAnimationPtr newAnimation);
    GUIAnimationPtr getAnimation() const { return animation; }

    // ---- fields, in declared order
    int value;
    int mask;
    GUIAnimationPtr animation;
};

using GUIWidgetAnimationPtr = zdr::lang::ZPtr<GUIWidgetAnimation>;

}  // namespace gamelib
