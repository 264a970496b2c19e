#include "platform/ui/string_grid.h"

#include <QHeaderView>
#include <QTableWidget>

#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"

namespace ui {

namespace {
QTableWidget* Table(const Control* c) { return static_cast<QTableWidget*>(c->Widget()); }
}  // namespace

StringGrid::StringGrid(Control& parent) : Control(new QTableWidget, &parent) {
  QTableWidget* t = Table(this);
  t->horizontalHeader()->hide();
  t->verticalHeader()->hide();
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->verticalHeader()->setDefaultSectionSize(20);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(t, &QTableWidget::currentCellChanged, [this](int row, int, int previous, int) {
    if (row != previous && row >= 0 && on_select) Application::Guarded([&] { on_select(row); });
  });
  QObject::connect(t, &QTableWidget::cellDoubleClicked, [this](int, int) { DblClick(); });
}

int StringGrid::Row() const { return Table(this)->currentRow(); }

void StringGrid::SelectRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  Table(this)->setCurrentCell(row, 0);
}

void StringGrid::DblClick() {
  if (on_dbl_click) Application::Guarded([this] { on_dbl_click(); });
}

int StringGrid::ColCount() const { return Table(this)->columnCount(); }
int StringGrid::RowCount() const { return Table(this)->rowCount(); }
void StringGrid::SetColCount(int count) { Table(this)->setColumnCount(count < 0 ? 0 : count); }
void StringGrid::SetRowCount(int count) { Table(this)->setRowCount(count < 0 ? 0 : count); }

std::string StringGrid::Cell(int col, int row) const {
  const QTableWidgetItem* item = Table(this)->item(row, col);
  return item ? detail::S(item->text()) : std::string();
}

void StringGrid::SetCell(int col, int row, const std::string& text) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
  Table(this)->setItem(row, col, new QTableWidgetItem(detail::Q(text)));
}

void StringGrid::SetColWidth(int col, int width) { Table(this)->setColumnWidth(col, width); }

}  // namespace ui
