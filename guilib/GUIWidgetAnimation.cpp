/*
 * Builds a skin entry from its value, mask and animation, and lets the animation be swapped
 * afterwards.
 */
#include "GUIWidgetAnimation.h"

namespace gamelib {

GUIWidgetAnimation::GUIWidgetAnimation(int entryValue, int entryMask, GUIAnimationPtr entryAnimation)
    : value(entryValue), mask(entryMask), animation(entryAnimation)
{
}

void GUIWidgetAnimation::setAnimation(GUIAnimationPtr newAnimation) { animation = newAnimation; }

}  // namespace gamelib
