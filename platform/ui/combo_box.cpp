/*
 * Wraps a QComboBox and keeps no list of its own: items and the chosen index are read back from
 * the widget. on_change is run by the widget's activated signal and by Select(). SetItemIndex()
 * runs no handler, because setCurrentIndex() does not emit activated.
 */
#include "platform/ui/combo_box.h"

#include <QComboBox>

#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"

namespace ui {

namespace {
QComboBox* Box(const Control* c) { return static_cast<QComboBox*>(c->Widget()); }
}  // namespace

ComboBox::ComboBox(Control& parent) : Control(new QComboBox, &parent) {
  Box(this)->setEditable(false);
  // activated is the user's choice only: on_change runs when the user picks
  // an item, not when code sets one.
  QObject::connect(Box(this), &QComboBox::activated, [this] {
    if (on_change) Application::Guarded([this] { on_change(); });
  });
}

void ComboBox::Clear() { Box(this)->clear(); }
void ComboBox::AddItem(const std::string& text) { Box(this)->addItem(detail::Q(text)); }
void ComboBox::SetItems(const std::vector<std::string>& items) {
  Clear();
  for (const std::string& s : items) AddItem(s);
}
int ComboBox::Count() const { return Box(this)->count(); }
std::string ComboBox::Item(int i) const { return detail::S(Box(this)->itemText(i)); }
int ComboBox::ItemIndex() const { return Box(this)->currentIndex(); }
void ComboBox::SetItemIndex(int index) {
  // With three items, 2 is kept, while 3 and -5 both become -1, Qt's index for no current item.
  Box(this)->setCurrentIndex(index >= 0 && index < Count() ? index : -1);
}
void ComboBox::Select(int index) {
  if (!Enabled()) return;
  SetItemIndex(index);
  // Called directly because setting the index emits no activated; it also runs when the index was
  // already chosen.
  if (on_change) Application::Guarded([this] { on_change(); });
}

}  // namespace ui
