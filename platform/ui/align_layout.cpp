/*
 * Docks a container's children against its edges, by the Align number each carries as a property.
 * Each docked child takes its strip off the rectangle that remains, and Client children get what
 * is left. WatchAlignedChildren installs a filter that repeats this on every resize or layout
 * request of the container.
 */
#include "platform/ui/align_layout.h"

#include <QEvent>
#include <QFrame>
#include <QWidget>

#include "platform/ui/control.h"

namespace ui::detail {

namespace {
constexpr char kAlignProperty[] = "torvane_align";

class AlignWatcher : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
      AlignChildren(static_cast<QWidget*>(watched));
    return false;
  }
};
}  // namespace

void WatchAlignedChildren(QWidget* container) {
  // The mark keeps a second call from adding another filter, which would repeat the layout for
  // each event.
  if (container->property("torvane_align_watched").toBool()) return;
  container->setProperty("torvane_align_watched", true);
  // The container is the watcher's parent and deletes it.
  container->installEventFilter(new AlignWatcher(container));
}

void AlignChildren(QWidget* container) {
  QRect rest = container->contentsRect();
  if (auto* frame = qobject_cast<QFrame*>(container)) rest = frame->contentsRect();
  // Top, Bottom, Left, Right, then Client, each kind in creation order: the
  // order the windows' designed layouts assume.
  for (Align kind : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
    for (QObject* object : container->children()) {
      if (!object->isWidgetType()) continue;
      auto* child = static_cast<QWidget*>(object);
      // A hidden child takes no space. isHidden, unlike !isVisible, still lets children be placed
      // before their container is shown.
      if (child->isWindow() || child->isHidden()) continue;
      QVariant value = child->property(kAlignProperty);
      if (!value.isValid() || static_cast<Align>(value.toInt()) != kind) continue;
      QRect g;
      switch (kind) {
        case Align::Top:
          g = QRect(rest.left(), rest.top(), rest.width(), child->height());
          rest.setTop(rest.top() + child->height());
          break;
        case Align::Bottom:
          // QRect's bottom() is top + height - 1, hence the + 1: in a rest of rows 0 to 99, a
          // child 20 high starts at 80 and leaves 0 to 79.
          g = QRect(rest.left(), rest.bottom() + 1 - child->height(), rest.width(), child->height());
          rest.setBottom(rest.bottom() - child->height());
          break;
        case Align::Left:
          g = QRect(rest.left(), rest.top(), child->width(), rest.height());
          rest.setLeft(rest.left() + child->width());
          break;
        case Align::Right:
          g = QRect(rest.right() + 1 - child->width(), rest.top(), child->width(), rest.height());
          rest.setRight(rest.right() - child->width());
          break;
        case Align::Client:
          g = rest;
          break;
        case Align::None:
          break;
      }
      // Strips can use up more than there is: two Top children of 20 in a height of 30 leave -10,
      // which becomes 0 for a Client child.
      if (g.width() < 0) g.setWidth(0);
      if (g.height() < 0) g.setHeight(0);
      if (child->geometry() != g) child->setGeometry(g);
    }
  }
}

}  // namespace ui::detail
