/*
 * Holds one Qt widget per control and forwards geometry, visibility, enabling, focus and hint to
 * it. The constructor puts the widget into the parent's child area; later changes to bounds,
 * visibility or alignment lay out the siblings again through Realign(). Qt may destroy the widget
 * before the control, so the methods test for null, and the getters then answer 0 or false.
 */
#include "platform/ui/control.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "platform/ui/align_layout.h"
#include "platform/ui/qt_bridge.h"

namespace ui {

struct Control::Impl {
  // The parent's destruction may have taken the widget with it already.
  QPointer<QWidget> widget;
};

Control::Control(QWidget* widget, Control* parent) : impl_(std::make_unique<Impl>()) {
  impl_->widget = widget;
  if (parent) {
    QWidget* area = parent->ChildArea();
    // Qt hides a widget when it gets a new parent, so show() has to come after this.
    widget->setParent(area);
    detail::WatchAlignedChildren(area);
    widget->show();  // a child is visible unless its form hides it
  }
}

// The QPointer is null once Qt has deleted the widget, so it is not deleted twice; deleting null
// does nothing.
Control::~Control() { delete impl_->widget.data(); }

QWidget* Control::Widget() const { return impl_->widget.data(); }

namespace {
void Realign(QWidget* w) {
  if (w && w->parentWidget() && !w->isWindow()) detail::AlignChildren(w->parentWidget());
}
}  // namespace

int Control::Left() const { return Widget() ? Widget()->x() : 0; }
int Control::Top() const { return Widget() ? Widget()->y() : 0; }
int Control::Width() const { return Widget() ? Widget()->width() : 0; }
int Control::Height() const { return Widget() ? Widget()->height() : 0; }
int Control::ClientWidth() const { return ChildArea() ? ChildArea()->width() : 0; }
int Control::ClientHeight() const { return ChildArea() ? ChildArea()->height() : 0; }

void Control::SetBounds(int left, int top, int width, int height) {
  QWidget* w = Widget();
  if (!w) return;
  if (w->isWindow()) {
    // move() places a window by its outer frame, whereas setGeometry() would place the area inside
    // the frame.
    w->move(left, top);
    w->resize(width, height);
  } else {
    w->setGeometry(left, top, std::max(0, width), std::max(0, height));
  }
  Realign(w);
}
// Each single setter passes on the other three values as they are now and triggers its own layout;
// SetBounds() changes all four with one.
void Control::SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
void Control::SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
void Control::SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
void Control::SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

// isHidden() concerns this widget's own state, so a control in a window not yet shown still counts
// as visible.
bool Control::Visible() const { return Widget() && !Widget()->isHidden(); }

void Control::SetVisible(bool visible) {
  QWidget* w = Widget();
  if (!w || visible == !w->isHidden()) return;
  w->setVisible(visible);
  Realign(w);
}

// Qt sets this attribute on an explicit disable only, so a control inside a disabled parent still
// answers true.
bool Control::Enabled() const { return Widget() && !Widget()->testAttribute(Qt::WA_ForceDisabled); }

void Control::SetEnabled(bool enabled) {
  if (Widget()) Widget()->setEnabled(enabled);
}

void Control::SetAlign(Align align) {
  align_ = align;
  if (!Widget()) return;
  // The alignment also goes onto the widget, before the layout runs, as align_ is private to the
  // control.
  Widget()->setProperty("torvane_align", static_cast<int>(align));
  Realign(Widget());
}

void Control::SetFocus() {
  if (Widget()) Widget()->setFocus();
}

// The window's focus control: the one that has the keyboard whenever the
// window is active (whether another window is active just now or not).
bool Control::Focused() const { return Widget() && Widget()->window()->focusWidget() == Widget(); }

void Control::SetHint(const std::string& hint) {
  hint_ = hint;
  if (Widget()) Widget()->setToolTip(detail::Q(hint));
}

}  // namespace ui
