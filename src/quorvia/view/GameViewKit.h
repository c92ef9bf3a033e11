// Small helpers shared by the GameView screen builders: text keys, fonts,
// skin sizes, sounds on bound actions and the menu item pattern.
#pragma once

#include "ZString.h"

#include "GUIAction.h"
#include "GUIText.h"
#include "GUIWidget.h"
#include "ImageFont.h"
#include "ImageManager.h"

namespace quorvia {
namespace kit {

// sound slots of the menus
constexpr int SOUND_MOVE = 2;
constexpr int SOUND_SELECT = 3;

// animations of "img/Menu"
constexpr int MENU_ARROW_DOWN = 0;
constexpr int MENU_LANG_LEFT = 1;
constexpr int MENU_LANG_RIGHT = 2;
constexpr int MENU_ARROW_UP = 3;
constexpr int MENU_BOTTOM_BAR = 4;
constexpr int MENU_SOFT_LEFT = 5;
constexpr int MENU_SOFT_RIGHT = 6;
constexpr int MENU_CORNER_LEFT = 21;
constexpr int MENU_BUTTON = 22;
constexpr int MENU_BUTTON_DISABLED = 23;
constexpr int MENU_BUTTON_FOCUSED = 24;
constexpr int MENU_CORNER_RIGHT = 25;
constexpr int MENU_TOP_BAR = 31;

// the six bitmap fonts of the screen canvas
constexpr int FONT_MENU = 0;
constexpr int FONT_GAME = 1;
constexpr int FONT_GAME_WHITE = 2;
constexpr int FONT_MENU_WHITE = 5;

// centred both ways
constexpr int CENTRED = gamelib::GUIWidget::ALIGN_CENTER | gamelib::GUIWidget::ALIGN_VCENTER;

gamelib::ImageFontPtr font(int index);
int animationHeight(gamelib::ImageManagerPtr set, int index);
int animationWidth(gamelib::ImageManagerPtr set, int index);

// a new image set loaded from the named resource
gamelib::ImageManagerPtr loadImageSet(const wchar_t* name);

// the action with the given sound slot (no loop, pan 0)
gamelib::GUIActionPtr withSound(gamelib::GUIActionPtr action, int slot);

// a new widget of the layer, skinned with one looping animation
gamelib::GUIWidgetPtr newSkinned(gamelib::ImageManagerPtr set, int index, int layer, bool sizeToIcon);

// tab index, text key with centred text, a tap focuses and activates, fire
// activates, both with the select sound
void applyItemPattern(gamelib::GUIWidgetPtr item, int tabIndex, zdr::lang::ZStringPtr key);

// "<" written as "&lt;", so the text shows as it stands in mark-up
zdr::lang::ZStringPtr escapeMarkup(zdr::lang::ZStringPtr text);

}  // namespace kit
}  // namespace quorvia
