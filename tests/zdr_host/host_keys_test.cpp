// Key codes: desktop keys to Windows codes, and Windows codes to the
// framework's codes on each kind of device.
#include "CGameEngine.h"
#include "PlatformWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

const int DROPPED = CGameEngine::KEY_DROPPED;

struct MapCase {
    int vk;
    int pocketPc;
    int smartPhone;
    int kovskyPocketPc;
};

const MapCase kMapCases[] = {
    {0x70, 10000, 10000, 10000},     // F1
    {0x71, 10001, 10001, 10001},     // F2
    {0x1B, 10001, 10001, 10001},     // Esc
    {0x0D, 10002, 10002, 10002},     // Return
    {0xC1, 10000, 0xC1, 10000},      // application button 1
    {0xC2, 10004, 0xC2, 10000},      // application button 2 (F1 on the named device)
    {0xC3, 10003, 0xC3, 10001},      // application button 3 (F2 on the named device)
    {0xC4, 10001, 0xC4, 10001},      // application button 4
    {0x72, 0x72, DROPPED, 0x72},     // F3, talk
    {0x73, 0x73, DROPPED, 0x73},     // F4, end
    {0x77, 0x77, 10004, 0x77},       // F8, the * key
    {0x78, 0x78, 10003, 0x78},       // F9, the # key
    {0x7C, DROPPED, 0x7C, DROPPED},  // F13
    {0x87, DROPPED, 0x87, DROPPED},  // F24
    {0x88, 0x88, 0x88, 0x88},
    {0x5B, DROPPED, 0x5B, DROPPED},  // left Windows key
    {0x5C, 0x5C, 0x5C, DROPPED},     // right Windows key
    {'5', '5', '5', '5'},
    {0x25, 0x25, 0x25, 0x25},        // cursor keys pass unchanged
    {0x28, 0x28, 0x28, 0x28},
};

TEST(HostKeys, FrameworkCodesByDevice)
{
    for (const MapCase& c : kMapCases) {
        SCOPED_TRACE(c.vk);
        EXPECT_EQ(CGameEngine::mapKey(c.vk, false, false), c.pocketPc);
        EXPECT_EQ(CGameEngine::mapKey(c.vk, true, false), c.smartPhone);
        EXPECT_EQ(CGameEngine::mapKey(c.vk, false, true), c.kovskyPocketPc);
    }
    // the named device as a SmartPhone: 0xC2 becomes F1, then the soft key
    EXPECT_EQ(CGameEngine::mapKey(0xC2, true, true), 10000);
    EXPECT_EQ(CGameEngine::mapKey(0xC3, true, true), 10001);
    EXPECT_EQ(CGameEngine::mapKey(0x5B, true, true), DROPPED);
}

struct DesktopCase {
    SDL_Keycode sdl;
    int vk;
};

const DesktopCase kDesktopCases[] = {
    {SDLK_a, 'A'},         {SDLK_z, 'Z'},         {SDLK_0, '0'},        {SDLK_9, '9'},
    {SDLK_KP_0, '0'},      {SDLK_KP_5, '5'},      {SDLK_KP_9, '9'},     {SDLK_RETURN, 0x0D},
    {SDLK_KP_ENTER, 0x0D}, {SDLK_ESCAPE, 0x1B},   {SDLK_LEFT, 0x25},    {SDLK_UP, 0x26},
    {SDLK_RIGHT, 0x27},    {SDLK_DOWN, 0x28},     {SDLK_F1, 0x70},      {SDLK_F2, 0x71},
    {SDLK_F12, 0x7B},      {SDLK_F13, 0x7C},      {SDLK_F24, 0x87},     {SDLK_BACKSPACE, 0x08},
    {SDLK_SPACE, 0x20},    {SDLK_DELETE, 0x2E},   {SDLK_LGUI, 0x5B},    {SDLK_RGUI, 0x5C},
    {SDLK_COMMA, 0xBC},    {SDLK_CAPSLOCK, 0},    {SDLK_UNKNOWN, 0},
    // the canvas takes a code as the character it types: the minus keys type
    // '-'; Insert, whose Windows code is that of '-', sends nothing
    {SDLK_MINUS, '-'},     {SDLK_KP_MINUS, '-'},  {SDLK_INSERT, 0},     {SDLK_RETURN2, 0x0D},
    // the browser's Back key is the handheld's Back (Esc)
    {SDLK_AC_BACK, 0x1B},
    // modifiers alone send nothing
    {SDLK_LSHIFT, 0},      {SDLK_RSHIFT, 0},      {SDLK_LCTRL, 0},      {SDLK_RCTRL, 0},
    {SDLK_LALT, 0},        {SDLK_RALT, 0},
    // the keypad's operators would type the letters J, K, N and O
    {SDLK_KP_MULTIPLY, 0}, {SDLK_KP_PLUS, 0},     {SDLK_KP_PERIOD, 0},  {SDLK_KP_DIVIDE, 0},
};

TEST(HostKeys, DesktopKeysBecomeWindowsCodes)
{
    for (const DesktopCase& c : kDesktopCases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sdl));
        EXPECT_EQ(platform::window::virtualKeyOf(c.sdl), c.vk);
    }
}

TEST(HostKeys, DesktopKeysReachTheCanvasAsTheHandheldsKeys)
{
    struct Case {
        SDL_Keycode sdl;
        int pocketPc;
        int smartPhone;
    } cases[] = {
        {SDLK_KP_ENTER, 10002, 10002},  // select, as Return
        {SDLK_AC_BACK, 10001, 10001},   // the right soft key, as Esc
        {SDLK_MINUS, '-', '-'},
        {SDLK_KP_MINUS, '-', '-'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sdl));
        int vk = platform::window::virtualKeyOf(c.sdl);
        EXPECT_EQ(CGameEngine::mapKey(vk, false, false), c.pocketPc);
        EXPECT_EQ(CGameEngine::mapKey(vk, true, false), c.smartPhone);
    }
}

}  // namespace
