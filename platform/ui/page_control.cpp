/*
 * Keeps tabbed pages on a QTabWidget and tells the user's page changes from those made by code.
 * Both arrive through currentChanged; setting_ is up while code switches or adds a page, and
 * on_change then stays silent. SelectPage leaves the flag down and so acts as the user.
 */
#include "platform/ui/page_control.h"

#include <QSignalBlocker>
#include <QTabWidget>
#include <QWidget>

#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"

namespace ui {

namespace {
QTabWidget* Tabs(const Control* c) { return static_cast<QTabWidget*>(c->Widget()); }
}  // namespace

PageControl::PageControl(Control& parent) : Control(new QTabWidget, &parent) {
  QObject::connect(Tabs(this), &QTabWidget::currentChanged, [this] {
    if (setting_ || !on_change) return;
    Application::Guarded([this] { on_change(); });
  });
}

int PageControl::PageCount() const { return Tabs(this)->count(); }
int PageControl::ActivePageIndex() const { return Tabs(this)->currentIndex(); }

void PageControl::SetActivePageIndex(int index) {
  setting_ = true;
  Tabs(this)->setCurrentIndex(index);
  setting_ = false;
}

void PageControl::SelectPage(int index) {
  if (!Enabled() || index < 0 || index >= PageCount()) return;
  if (index == ActivePageIndex()) return;
  Tabs(this)->setCurrentIndex(index);  // runs on_change through the signal
}

TabSheet::TabSheet(PageControl& pages, const std::string& caption)
    : Control(new QWidget, nullptr), caption_(caption) {
  // The first tab added becomes the current one, which would otherwise run on_change.
  pages.setting_ = true;
  Tabs(&pages)->addTab(Widget(), detail::Q(caption));
  pages.setting_ = false;
}

TabSheet::~TabSheet() {
  QWidget* page = Widget();
  // The page's direct parent is a stack inside the tab widget, so the search climbs until it meets
  // the QTabWidget.
  for (QWidget* p = page ? page->parentWidget() : nullptr; p; p = p->parentWidget()) {
    if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
      const QSignalBlocker quiet(tabs);
      tabs->removeTab(tabs->indexOf(page));
      break;
    }
  }
}

}  // namespace ui
