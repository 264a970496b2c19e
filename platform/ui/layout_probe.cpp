/*
 * Lists the controls visible inside a root control and measures which of them are clipped, have
 * too little room for their caption or overlap. ShownControls lays out the window, then Walk
 * descends the widget tree, passing through containers and recording the controls a user sees as
 * one thing. Positions are relative to the root, so Overlaps can compare controls from different
 * containers.
 */
#include "platform/ui/layout_probe.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>

#include "platform/ui/control.h"
#include "platform/ui/qt_bridge.h"

namespace ui {
namespace {

// A control the user sees as one thing: what it holds inside is its own.
bool IsWhole(const QWidget* w) {
  // These types may have child widgets of their own, such as a scroll area's viewport, which must
  // not be listed as separate controls.
  if (qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w) ||
      qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
      qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
      qobject_cast<const QTabBar*>(w))
    return true;
  // Any other widget is whole when it has no child widgets; child windows do not count.
  for (const QObject* o : w->children()) {
    const auto* c = qobject_cast<const QWidget*>(o);
    if (c && !c->isWindow()) return false;
  }
  return true;
}

// Whether the caption of a label or button needs more room than it has.
bool CaptionCut(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    // A wrapped label is not judged, since its text may take several lines.
    if (label->wordWrap() || label->text().isEmpty()) return false;
    const QFontMetrics fm(label->font());
    // The label's margin lies on both sides: 100 pixels with a margin of 3 leave 94 for the text.
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    return fm.horizontalAdvance(label->text()) > room.width() || fm.height() > room.height();
  }
  if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
    const auto* button = static_cast<const QAbstractButton*>(w);
    if (button->text().isEmpty()) return false;
    // The indicator, the space after it and the text.
    return button->sizeHint().width() > button->width() ||
           QFontMetrics(button->font()).height() > button->height();
  }
  if (const auto* button = qobject_cast<const QPushButton*>(w)) {
    if (button->text().isEmpty()) return false;
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    // A text of 60 pixels with a style margin of 4 needs 68, so a button 64 wide cuts it.
    return QFontMetrics(button->font()).horizontalAdvance(button->text()) + 2 * margin > button->width();
  }
  // Other kinds of control, tool buttons among them, are not measured and count as not cut.
  return false;
}

std::string CaptionOf(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) return detail::S(label->text());
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return detail::S(button->text());
  return {};
}

// Whether the parents of w, up to root, show all of w.
bool CutOff(const QWidget* w, const QWidget* root) {
  const QRect box(w->mapTo(root, QPoint(0, 0)), w->size());
  // Each ancestor clips its children, so one that does not contain the whole box is enough. The
  // climb stops at root, since what lies outside it is not judged.
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    const QRect shown = p == root ? p->rect() : QRect(p->mapTo(root, QPoint(0, 0)), p->size());
    if (!shown.contains(box)) return true;
    if (p == root) break;
  }
  return false;
}

void Walk(const QWidget* parent, const QWidget* root, std::vector<ShownControl>& out) {
  for (const QObject* o : parent->children()) {
    const auto* w = qobject_cast<const QWidget*>(o);
    // isVisibleTo asks whether the widget would show if root were shown, so a form not yet on
    // screen can be examined too.
    if (!w || w->isWindow() || !w->isVisibleTo(root)) continue;
    // A container is not listed itself; its children take its place in the list.
    if (!IsWhole(w)) {
      Walk(w, root, out);
      continue;
    }
    ShownControl c;
    c.type = w->metaObject()->className();
    c.caption = CaptionOf(w);
    const QPoint at = w->mapTo(root, QPoint(0, 0));
    c.left = at.x();
    c.top = at.y();
    c.width = w->width();
    c.height = w->height();
    c.cut_off = CutOff(w, root);
    c.caption_cut = CaptionCut(w);
    out.push_back(c);
  }
}

}  // namespace

std::vector<ShownControl> ShownControls(const Control& root) {
  // A window not shown yet has not laid out its client area.
  if (QLayout* layout = root.Widget()->window()->layout()) layout->activate();
  std::vector<ShownControl> out;
  Walk(root.Widget(), root.Widget(), out);
  return out;
}

std::vector<std::pair<int, int>> Overlaps(const std::vector<ShownControl>& shown) {
  std::vector<std::pair<int, int>> pairs;
  for (size_t i = 0; i < shown.size(); ++i) {
    const QRect a(shown[i].left, shown[i].top, shown[i].width, shown[i].height);
    // Starting at i + 1 gives each pair once, lower index first, and compares no control with
    // itself.
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const QRect b(shown[j].left, shown[j].top, shown[j].width, shown[j].height);
      // Edges that merely touch do not overlap: a control at 0 that is 10 wide ends at pixel 9,
      // and its neighbour may start at 10.
      if (a.intersects(b)) pairs.emplace_back(static_cast<int>(i), static_cast<int>(j));
    }
  }
  return pairs;
}

}  // namespace ui
