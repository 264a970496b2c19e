/*
 * Shows text rows in a QListWidget with single selection and speaks of rows by index. The texts
 * are held twice, in items_ and in the widget; Clear and Add change both, so that an index means
 * the same row in each. The widget's click signals pass through Click and DblClick, which select
 * the row before the handler runs, so a call from code takes the same path as the mouse.
 */
#include "platform/ui/list_box.h"

#include <QListWidget>
#include <QStyle>

#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"

namespace ui {

namespace {
QListWidget* L(const Control& c) { return static_cast<QListWidget*>(c.Widget()); }
}  // namespace

ListBox::ListBox(Control& parent) : Control(new QListWidget, &parent) {
  QListWidget* list = L(*this);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(list, &QListWidget::itemClicked, [this](QListWidgetItem* item) {
    Application::Guarded([this, item] { Click(L(*this)->row(item)); });
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, [this](QListWidgetItem* item) {
    Application::Guarded([this, item] { DblClick(L(*this)->row(item)); });
  });
}

// The lambdas hold this, so they are cut off before the members they use go away.
ListBox::~ListBox() { QObject::disconnect(L(*this), nullptr, nullptr, nullptr); }

void ListBox::Clear() {
  items_.clear();
  L(*this)->clear();
}

void ListBox::Add(const std::string& text) {
  items_.push_back(text);
  L(*this)->addItem(detail::Q(text));
}

int ListBox::WidthForRows() const {
  QListWidget* list = L(*this);
  const int scroll = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  return list->sizeHintForColumn(0) + 2 * list->frameWidth() + scroll;
}

int ListBox::ItemIndex() const {
  QListWidgetItem* item = L(*this)->currentItem();
  // Qt can keep a current row that is not selected; that counts as none.
  return item && item->isSelected() ? L(*this)->row(item) : -1;
}

void ListBox::SetItemIndex(int index) {
  QListWidget* list = L(*this);
  if (index < 0 || index >= Count()) {
    list->clearSelection();
    list->setCurrentRow(-1);
    return;
  }
  list->setCurrentRow(index);
  list->item(index)->setSelected(true);
}

void ListBox::Click(int index) {
  SetItemIndex(index);
  if (on_click) on_click();
}

void ListBox::DblClick(int index) {
  SetItemIndex(index);
  if (on_dbl_click) on_dbl_click();
}

}  // namespace ui
