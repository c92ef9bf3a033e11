// The centre of the GUI toolkit: every live widget, the stack of screens,
// the queue of fired actions, the named resources of the mark-up, the
// defaults of texts, fonts and sounds, and the per-frame pointer and drag
// state.
#pragma once

#include "ZObject.h"
#include "ZString.h"
#include "ZVector.h"
#include "ZHashtable.h"
#include "ZGraphics.h"
#include "GUIRect.h"
#include "GUIClip.h"
#include "GUIWidget.h"
#include "StringManager.h"
#include "SoundManager.h"
#include "ImageFont.h"

namespace gamelib {

class GUIFont;
using GUIFontPtr = zdr::lang::ZPtr<GUIFont>;

class GUIEngine;
using GUIEnginePtr = zdr::lang::ZPtr<GUIEngine>;

class GUIEngine : public zdr::lang::ZObject {
public:
    // drag states
    static constexpr int DRAG_IDLE = 0;
    static constexpr int DRAG_PENDING = 1;
    static constexpr int DRAG_STARTED = 2;
    static constexpr int DRAG_MOVING = 3;
    static constexpr int DRAG_ENDED = 4;

    // the singleton, made on first use
    static GUIEnginePtr getInstance();

    GUIEngine();
    ~GUIEngine() override;

    GUIEngine(const GUIEngine&) = delete;
    GUIEngine& operator=(const GUIEngine&) = delete;

    const char* getClassName() override { return "GUIEngine"; }

    // disposes every widget and drops the singleton
    void shutdown();

    void registerWidget(GUIWidgetPtr widget);
    void unregisterWidget(GUIWidgetPtr widget);

    // a null action throws NullPointerException
    void postAction(GUIActionPtr action);
    // the oldest queued action, or null
    GUIActionPtr pollAction();

    GUIWidgetPtr getTopScreen();
    void pushScreen(GUIWidgetPtr screen);
    void popScreen();
    void popAllScreens();
    void closeScreen(GUIWidgetPtr widget);

    // from the hit test, for a widget under the pointer
    void setPointerTarget(GUIWidgetPtr widget);

    // once per menu-mode frame
    void update();
    void paint(bool topOnly);
    // built-in handling of one queued action, then its finish
    void processAction(GUIActionPtr action);

    // names are compared in lower case; null removes
    void setResource(zdr::lang::ZStringPtr name, zdr::lang::ZObjectPtr value);
    zdr::lang::ZObjectPtr getResource(zdr::lang::ZStringPtr name);

    void setStringManager(StringManagerPtr manager) { stringManager = manager; }
    StringManagerPtr getStringManager() const { return stringManager; }
    void setDefaultFont(GUIFontPtr font);
    GUIFontPtr getDefaultFont() const;
    void setDefaultImageFont(ImageFontPtr font);
    void setSoundManager(SoundManagerPtr manager) { soundManager = manager; }
    SoundManagerPtr getSoundManager() const { return soundManager; }
    GUITextPtr getEllipsis() const { return ellipsis; }

    // asks for one more frame after the next paint
    void requestRepaint() { repaintRequested = 1; }

    // ---- fields, in declared order
    zdr::util::ZVectorPtr widgets;
    zdr::util::ZVectorPtr screens;
    int languageIndex;
    zdr::util::ZVectorPtr actions;
    zdr::util::ZHashtablePtr resources;
    StringManagerPtr stringManager;
    GUIFontPtr defaultFont;
    SoundManagerPtr soundManager;
    GUIWidgetPtr pressedWidget;
    GUIWidgetPtr draggedWidget;
    zdr::lang::jbyte wasPressed;
    zdr::lang::jbyte pressStarted;
    zdr::lang::jbyte pressEnded;
    int dragStartX;
    int dragStartY;
    int dragState;
    int dragThreshold;
    GUITextPtr ellipsis;
    zdr::lang::jbyte repaintRequested;

    // the singleton
    static GUIEnginePtr instance;

private:
    void trackDrag();
    void sendDragEvents();
    void sendPressEvents();
    void endFrame();
    void clearPointerTargets();
    void sendEvent(GUIWidget* widget, int event, const void* data, int size);
    void runBuiltIn(GUIAction* action, GUIWidget* source);
    void sendEventAction(GUIAction* action, GUIWidget* receiver, bool broadcast);
    void syncThumb(GUIWidget* source, GUIWidget* thumb);
    void pageAtPointer(GUIAction* action, GUIWidget* source);
    void dragThumb(GUIAction* action, GUIWidget* source);
    void setVolume(GUIAction* action, bool music);
    void openUrl(GUIAction* action);
    void exitApplication();
    void dragScroll(GUIAction* action, GUIWidget* source);
};

}  // namespace gamelib
