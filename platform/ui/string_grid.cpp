/*
 * Keeps no cell data of its own: counts and texts live in the table widget, whose headers are
 * hidden and whose cells cannot be edited by the user. Callers give (column, row), which is
 * swapped here to the toolkit's (row, column).
 */
#include "platform/ui/string_grid.h"

#include <QHeaderView>
#include <QTableWidget>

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
}

int StringGrid::ColCount() const { return Table(this)->columnCount(); }
int StringGrid::RowCount() const { return Table(this)->rowCount(); }
void StringGrid::SetColCount(int count) { Table(this)->setColumnCount(count < 0 ? 0 : count); }
void StringGrid::SetRowCount(int count) { Table(this)->setRowCount(count < 0 ? 0 : count); }

std::string StringGrid::Cell(int col, int row) const {
  const QTableWidgetItem* item = Table(this)->item(row, col);
  // A cell that was never written has no item, and so reads as empty too.
  return item ? detail::S(item->text()) : std::string();
}

void StringGrid::SetCell(int col, int row, const std::string& text) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
  // The table owns the new item and deletes the one it replaces.
  Table(this)->setItem(row, col, new QTableWidgetItem(detail::Q(text)));
}

void StringGrid::SetColWidth(int col, int width) { Table(this)->setColumnWidth(col, width); }

}  // namespace ui
