/*
 * Shows key/value rows in a two-column table and keeps a copy of them beside the widgets. Edits by
 * the user flow from the cell widgets into that copy through signals, and the setters write both,
 * so the getters read only the copy. SetRows builds the cell widgets; the other methods find them
 * by row index in parallel vectors.
 */
#include "platform/ui/value_list_editor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"

namespace ui {

// The three widget vectors have one entry per row, the same length as rows, so an index checked
// against RowCount is valid in all of them. The pointers are borrowed: the widgets belong to their
// cells in the table.
struct ValueListEditor::Impl {
  std::vector<ValueListRow> rows;
  std::vector<QLineEdit*> edits;   // per row, null for pick lists and swatches
  std::vector<QComboBox*> combos;  // per row, null unless a pick list
  std::vector<QLabel*> swatches;   // per row, null unless an ellipsis row
  int row_height = 18;
};

namespace {

// The cast holds because the constructor gives Control a QTableWidget.
QTableWidget* Table(const Control* c) { return static_cast<QTableWidget*>(c->Widget()); }

// Red is in the lowest byte, then green, then blue: 0x0080FF gives rgb(255, 128, 0).
QString SwatchStyle(gfx::Color c) {
  return QString("background-color: rgb(%1, %2, %3); border: 1px solid black;")
      .arg(c & 0xFF)
      .arg((c >> 8) & 0xFF)
      .arg((c >> 16) & 0xFF);
}

}  // namespace

ValueListEditor::ValueListEditor(Control& parent) : Control(new QTableWidget, &parent), impl_(new Impl) {
  QTableWidget* t = Table(this);
  t->setColumnCount(2);
  t->horizontalHeader()->hide();
  t->verticalHeader()->hide();
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->verticalHeader()->setDefaultSectionSize(impl_->row_height);
  t->horizontalHeader()->setStretchLastSection(true);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

ValueListEditor::~ValueListEditor() { delete impl_; }

// Starts over from the given rows: the stored copy and the widget vectors are reset first, since
// the signal handlers and SetSwatch index into them. Each handler captures its row index by value,
// which stays right because rows are only ever replaced as a whole.
void ValueListEditor::SetRows(const std::vector<ValueListRow>& rows) {
  QTableWidget* t = Table(this);
  t->clearContents();
  t->setRowCount(static_cast<int>(rows.size()));
  impl_->rows = rows;
  impl_->edits.assign(rows.size(), nullptr);
  impl_->combos.assign(rows.size(), nullptr);
  impl_->swatches.assign(rows.size(), nullptr);
  for (size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i);
    const ValueListRow& row = rows[i];
    auto* key = new QTableWidgetItem(detail::Q(row.key));
    key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    t->setItem(r, 0, key);
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (!row.picks.empty()) {
      auto* combo = new QComboBox;
      for (const std::string& p : row.picks) combo->addItem(detail::Q(p));
      // A read-only pick list can still be changed, but only to one of its picks; otherwise other
      // text can be typed too.
      combo->setEditable(!row.read_only);
      combo->setCurrentText(detail::Q(row.value));
      // Connected after the initial text is set, so filling the cell does not write back into the
      // stored row.
      QObject::connect(combo, &QComboBox::currentTextChanged,
                       [this, i](const QString& s) { impl_->rows[i].value = detail::S(s); });
      layout->addWidget(combo);
      impl_->combos[i] = combo;
    } else {
      // Every row without picks gets both a hidden swatch and an edit, so SetSwatch can later turn
      // it into a colour row and back without rebuilding the cell.
      auto* swatch = new QLabel;
      swatch->setFixedWidth(16);
      swatch->setVisible(false);
      layout->addWidget(swatch);
      impl_->swatches[i] = swatch;
      auto* edit = new QLineEdit(detail::Q(row.value));
      edit->setFrame(false);
      edit->setReadOnly(row.read_only);
      edit->setCursorPosition(0);
      // Fires for typing only, not for setText, which is why SetValue stores the value itself.
      QObject::connect(edit, &QLineEdit::textEdited,
                       [this, i](const QString& s) { impl_->rows[i].value = detail::S(s); });
      layout->addWidget(edit);
      impl_->edits[i] = edit;
      // The hidden edit takes no room in a colour row; the stretch fills it, keeping the swatch at
      // the left and the button at the right.
      if (row.swatch) layout->addStretch();
      if (row.ellipsis) {
        auto* button = new QToolButton;
        button->setText("...");
        button->setFixedWidth(16);
        QObject::connect(button, &QToolButton::clicked, [this, r] { EditButtonClick(r); });
        layout->addWidget(button);
      }
    }
    t->setCellWidget(r, 1, cell);
    t->setRowHeight(r, impl_->row_height);
    // Comes last because it needs the row's swatch and edit to be in the vectors already.
    SetSwatch(r, row.swatch);
  }
}

int ValueListEditor::RowCount() const { return static_cast<int>(impl_->rows.size()); }

std::string ValueListEditor::Key(int row) const {
  return row >= 0 && row < RowCount() ? impl_->rows[static_cast<size_t>(row)].key : std::string();
}

std::string ValueListEditor::Value(int row) const {
  return row >= 0 && row < RowCount() ? impl_->rows[static_cast<size_t>(row)].value : std::string();
}

// Ignores a row outside the list. A row has either an edit or a combo, so just one of the two
// branches below applies.
void ValueListEditor::SetValue(int row, const std::string& value) {
  if (row < 0 || row >= RowCount()) return;
  const size_t i = static_cast<size_t>(row);
  impl_->rows[i].value = value;
  if (impl_->edits[i]) {
    impl_->edits[i]->setText(detail::Q(value));
    // Back to the start, so a value longer than the cell shows its beginning.
    impl_->edits[i]->setCursorPosition(0);
  }
  if (impl_->combos[i]) impl_->combos[i]->setCurrentText(detail::Q(value));
}

void ValueListEditor::TypeValue(int row, const std::string& value) {
  if (row < 0 || row >= RowCount()) return;
  Table(this)->setCurrentCell(row, 1);
  SetValue(row, value);
}

// Passing no colour brings the text back. The row's value is left alone either way, so Value still
// returns the text behind a swatch. A pick-list row has no label: its colour is stored for Swatch
// but not shown.
void ValueListEditor::SetSwatch(int row, std::optional<gfx::Color> colour) {
  if (row < 0 || row >= RowCount()) return;
  const size_t i = static_cast<size_t>(row);
  impl_->rows[i].swatch = colour;
  QLabel* swatch = impl_->swatches[i];
  if (!swatch) return;
  // A colour row shows its swatch in place of the number.
  swatch->setVisible(colour.has_value());
  if (colour) swatch->setStyleSheet(SwatchStyle(*colour));
  if (impl_->edits[i]) impl_->edits[i]->setVisible(!colour.has_value());
}

std::optional<gfx::Color> ValueListEditor::Swatch(int row) const {
  if (row < 0 || row >= RowCount()) return std::nullopt;
  return impl_->rows[static_cast<size_t>(row)].swatch;
}

void ValueListEditor::SetColWidths(int key_width, int value_width) {
  Table(this)->setColumnWidth(0, key_width);
  Table(this)->setColumnWidth(1, value_width);
}

// The height is also remembered for rows that a later SetRows creates.
void ValueListEditor::SetRowHeight(int height) {
  impl_->row_height = height;
  Table(this)->verticalHeader()->setDefaultSectionSize(height);
  for (int r = 0; r < RowCount(); ++r) Table(this)->setRowHeight(r, height);
}

// Reached from the real button and by direct call, so it checks that the row has an ellipsis. The
// row becomes current before the handler runs.
void ValueListEditor::EditButtonClick(int row) {
  if (row < 0 || row >= RowCount() || !impl_->rows[static_cast<size_t>(row)].ellipsis) return;
  Table(this)->setCurrentCell(row, 1);
  if (on_edit_button) Application::Guarded([&] { on_edit_button(row); });
}

}  // namespace ui
