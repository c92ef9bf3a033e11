// Stubs until the widget is built.
#include "GUIWidget.h"

namespace gamelib {

using namespace zdr::lang;
using namespace zdr::util;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImagePtr;

namespace {
[[noreturn]] void notBuilt() { throw new ZExceptionBase(ZExceptionBase::IllegalStateException); }
}

GUIWidget::GUIWidget(int widgetId) : id(widgetId) {}
GUIWidget::~GUIWidget() {}

void GUIWidget::hitTest(const GUIRect& rect) { notBuilt(); }
void GUIWidget::paintIcon(ZGraphicsPtr g, const GUIRect& rect) { notBuilt(); }
void GUIWidget::paintBackground(ZGraphicsPtr g, const GUIRect& rect) { notBuilt(); }
void GUIWidget::paintFrame(ZGraphicsPtr g, const GUIRect& rect) { notBuilt(); }
void GUIWidget::paintText(ZGraphicsPtr g, const GUIRect& rect) { notBuilt(); }
void GUIWidget::autoSize() { notBuilt(); }
void GUIWidget::updateChildren(int layer, const GUIRect& clip, const GUIRect& parentRect) { notBuilt(); }
void GUIWidget::layout() { notBuilt(); }
bool GUIWidget::handleEvent(int event, bool broadcast, const void* data, int size) { notBuilt(); }
void GUIWidget::update(const GUIRect& clip, const GUIRect& parentRect) { notBuilt(); }
void GUIWidget::paint(ZGraphicsPtr g, const GUIRect& parentRect) { notBuilt(); }
void GUIWidget::paintOverlay(ZGraphicsPtr g, const GUIRect& parentRect) { notBuilt(); }
bool GUIWidget::processKeys() { notBuilt(); }
void GUIWidget::dispose() { notBuilt(); }
GUIWidgetPtr GUIWidget::addChild(GUIWidgetPtr child) { notBuilt(); }
void GUIWidget::removeChild(GUIWidgetPtr child) { notBuilt(); }
ZVectorPtr GUIWidget::getChildren(int layer) const { notBuilt(); }
void GUIWidget::setLayer(int newLayer) { notBuilt(); }
void GUIWidget::bringToFront() { notBuilt(); }
void GUIWidget::moveChildToLayer(GUIWidgetPtr child, int newLayer) { notBuilt(); }
void GUIWidget::moveChildToFront(GUIWidgetPtr child) { notBuilt(); }
GUIWidgetPtr GUIWidget::findById(int childId, bool recursive) { notBuilt(); }
bool GUIWidget::isSelfOrAncestor(const GUIWidget* w) const { notBuilt(); }
GUIRect GUIWidget::getBounds() { notBuilt(); }
void GUIWidget::setBounds(const GUIRect& r) { notBuilt(); }
void GUIWidget::setFullScreen() { notBuilt(); }
void GUIWidget::setPosition(int x, int y) { notBuilt(); }
void GUIWidget::setSize(int w, int h) { notBuilt(); }
void GUIWidget::setClientArea(int x, int y, int w, int h, bool grow) { notBuilt(); }
GUIPoint GUIWidget::getPosition(const GUIPoint& p, bool withScroll) const { notBuilt(); }
GUIPoint GUIWidget::toScreen(const GUIPoint& p) const { notBuilt(); }
GUIRect GUIWidget::rectToParent(const GUIRect& r, bool withScroll) const { notBuilt(); }
GUIRect GUIWidget::rectToScreen(const GUIRect& r) const { notBuilt(); }
GUIRect GUIWidget::clientRectToParent(const GUIRect& r, bool withScroll) const { notBuilt(); }
void GUIWidget::setTextKey(ZStringPtr key) { notBuilt(); }
void GUIWidget::setText(ZStringPtr markup) { notBuilt(); }
void GUIWidget::setTextObject(GUITextPtr textObject) { notBuilt(); }
bool GUIWidget::hasState(int bits) const { notBuilt(); }
bool GUIWidget::stateChanged(int bits) const { notBuilt(); }
bool GUIWidget::stateChangedTo(int bits, bool set) const { notBuilt(); }
bool GUIWidget::isFocusable() const { notBuilt(); }
void GUIWidget::setState(int bits, bool set) { notBuilt(); }
void GUIWidget::setStateImmediate(int bits, bool set) { notBuilt(); }
void GUIWidget::setFocused(bool set) { notBuilt(); }
void GUIWidget::commitState() { notBuilt(); }
int GUIWidget::selectPartAnimations(bool transition) { notBuilt(); }
void GUIWidget::finishTransition() { notBuilt(); }
void GUIWidget::setPartAnimation(int part, GUIAnimationPtr animation, int value, int mask) { notBuilt(); }
GUIAnimationPtr GUIWidget::addAnimationPart(int part, ImageManagerPtr images, int animationIndex, bool loop, int value, int mask) { notBuilt(); }
GUIAnimationPtr GUIWidget::addPicturePart(int part, ZImagePtr image, int value, int mask) { notBuilt(); }
GUIAnimationPtr GUIWidget::addRectPart(int part, int fillColour, int borderColour, int value, int mask) { notBuilt(); }
void GUIWidget::clearParts() { notBuilt(); }
GUIAnimationPtr GUIWidget::getPart(int part) const { notBuilt(); }
GUIActionPtr GUIWidget::getAction(int event) const { notBuilt(); }
void GUIWidget::setAction(int event, GUIActionPtr action) { notBuilt(); }
void GUIWidget::addAction(int event, GUIActionPtr action) { notBuilt(); }
GUIActionPtr GUIWidget::bindAction(int event, int type, int param, ZObjectPtr target, GUIActionCallback callback) { notBuilt(); }
GUIActionPtr GUIWidget::bindActionWithSource(GUIWidgetPtr source, int event, int type, int param, ZObjectPtr target, GUIActionCallback callback) { notBuilt(); }
GUIActionPtr GUIWidget::chainAction(int event, int type, int param, ZObjectPtr target, GUIActionCallback callback) { notBuilt(); }
GUIActionPtr GUIWidget::chainActionWithSource(GUIWidgetPtr source, int event, int type, int param, ZObjectPtr target, GUIActionCallback callback) { notBuilt(); }
void GUIWidget::updateContentBounds() { notBuilt(); }
GUIRect GUIWidget::getContentBounds() { notBuilt(); }
int GUIWidget::clampScrollX(int x) { notBuilt(); }
int GUIWidget::clampScrollY(int y) { notBuilt(); }
void GUIWidget::stepScroll() { notBuilt(); }
void GUIWidget::scrollUp(int n) { notBuilt(); }
void GUIWidget::scrollDown(int n) { notBuilt(); }
void GUIWidget::scrollLeft(int n) { notBuilt(); }
void GUIWidget::scrollRight(int n) { notBuilt(); }
void GUIWidget::scrollBy(int dx, int dy) { notBuilt(); }
void GUIWidget::setScrollTarget(int x, int y) { notBuilt(); }
void GUIWidget::scrollToLeft() { notBuilt(); }
void GUIWidget::scrollToRight() { notBuilt(); }
void GUIWidget::scrollToTop() { notBuilt(); }
void GUIWidget::scrollToBottom() { notBuilt(); }
void GUIWidget::scrollToChild(GUIWidgetPtr child) { notBuilt(); }
void GUIWidget::setFocusedChild(GUIWidgetPtr child) { notBuilt(); }
void GUIWidget::focusFirst() { notBuilt(); }
void GUIWidget::focusLast() { notBuilt(); }
void GUIWidget::focusNext() { notBuilt(); }
void GUIWidget::focusPrevious() { notBuilt(); }
void GUIWidget::focusVertical() { notBuilt(); }
void GUIWidget::paintChildren(ZGraphicsPtr g, int layer, const GUIRect& parentRect) { notBuilt(); }
bool GUIWidget::processChildKeys() { notBuilt(); }

}  // namespace gamelib
