/*
 * Builds the menu bar, popup menus and their items on QAction and QMenu. The menus keep plain
 * pointers to the items added, so the caller owns those and must keep them alive while a menu
 * lists them. A click from the toolkit goes through Triggered to Click, which runs on_click if the
 * item is enabled.
 */
#include "platform/ui/menu.h"

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"

namespace ui {

using detail::Q;

MenuItem::MenuItem(const std::string& caption) : action_(std::make_unique<QAction>()) {
  QObject::connect(action_.get(), &QAction::triggered, [this] { Triggered(); });
  SetCaption(caption);
}

MenuItem::~MenuItem() = default;

void MenuItem::SetCaption(const std::string& caption) {
  caption_ = caption;
  const bool separator = caption == "-";
  action_->setSeparator(separator);
  // A separator with a text is drawn as a titled section by some styles.
  action_->setText(separator ? QString() : Q(caption));
  if (submenu_) submenu_->setTitle(Q(caption));
}

void MenuItem::Add(MenuItem& item) {
  if (!submenu_) {
    // Made on the first Add, so an item without sub-items stays a plain action that triggers.
    submenu_ = std::make_unique<QMenu>();
    submenu_->setTitle(Q(caption_));
    action_->setMenu(submenu_.get());
    // Opening the sub-menu is the item's click.
    QObject::connect(submenu_.get(), &QMenu::aboutToShow, [this] { Click(); });
  }
  items_.push_back(&item);
  submenu_->addAction(item.Action());
}

void MenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  action_->setEnabled(enabled);
}

void MenuItem::SetChecked(bool checked) {
  checked_ = checked;
  // The action becomes checkable with its first mark and stays so after the mark is removed. This
  // comes before setChecked because only a checkable action shows a mark.
  action_->setCheckable(checked || action_->isCheckable());
  action_->setChecked(checked);
}

void MenuItem::SetVisible(bool visible) {
  visible_ = visible;
  action_->setVisible(visible);
}

void MenuItem::SetShortCut(const std::string& text) {
  shortcut_ = text;
  action_->setShortcut(QKeySequence::fromString(Q(text), QKeySequence::PortableText));
}

void MenuItem::SetHint(const std::string& hint) { action_->setStatusTip(Q(hint)); }

void MenuItem::Triggered() {
  // The toolkit toggles a checkable action itself; the mark is the
  // handler's business.
  if (action_->isCheckable()) action_->setChecked(checked_);
  Click();
}

void MenuItem::Click() {
  // A disabled item ignores a Click() from code too.
  if (!enabled_ || !on_click) return;
  Application::Guarded([this] { on_click(); });
}

struct MainMenu::Impl {
  // The form's layout adopts the bar; whoever goes first takes it along.
  QPointer<QMenuBar> bar;
};

MainMenu::MainMenu() : impl_(std::make_unique<Impl>()) { impl_->bar = new QMenuBar; }

// If the form went first, the pointer has turned null and the delete does nothing.
MainMenu::~MainMenu() { delete impl_->bar.data(); }

QMenuBar* MainMenu::Bar() const { return impl_->bar.data(); }

void MainMenu::Add(MenuItem& item) {
  items_.push_back(&item);
  if (impl_->bar) impl_->bar->addAction(item.Action());
}

PopupMenu::PopupMenu() : menu_(std::make_unique<QMenu>()) {
  QObject::connect(menu_.get(), &QMenu::aboutToShow, [this] {
    if (on_popup) Application::Guarded([this] { on_popup(); });
  });
}

PopupMenu::~PopupMenu() = default;

void PopupMenu::Add(MenuItem& item) {
  items_.push_back(&item);
  menu_->addAction(item.Action());
}

// popup() returns without waiting for a choice; the chosen item's click comes later, from the
// event loop.
void PopupMenu::Popup(int screen_x, int screen_y) { menu_->popup(QPoint(screen_x, screen_y)); }

void PopupMenu::PopupAtCursor() { menu_->popup(QCursor::pos()); }

}  // namespace ui
