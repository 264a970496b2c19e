#pragma once
// Menus: the main window's menu bar, popup menus and their items. An item
// with sub-items opens them; clicking it runs its handler first (a menu
// title's handler runs as the menu opens).
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace ui {

class MenuItem {
 public:
  // The caption "-" makes a separator.
  explicit MenuItem(const std::string& caption = "");
  ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  void Add(MenuItem& item);
  int Count() const { return static_cast<int>(items_.size()); }
  MenuItem& Items(int index) const { return *items_.at(index); }

  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  // The check mark; clicking an item leaves it to the handler.
  void SetChecked(bool checked);
  bool Checked() const { return checked_; }
  void SetVisible(bool visible);
  bool Visible() const { return visible_; }
  // Shortcut text as menu captions write it: "Ctrl+S", "Del", "F1".
  void SetShortCut(const std::string& text);
  const std::string& ShortCut() const { return shortcut_; }
  void SetHint(const std::string& hint);

  // What a click does: runs on_click while the item is enabled.
  void Click();
  std::function<void()> on_click;

  // For the UI layer.
  QAction* Action() const { return action_.get(); }
  QMenu* SubMenu() const { return submenu_.get(); }

 private:
  void Triggered();
  std::unique_ptr<QAction> action_;
  std::unique_ptr<QMenu> submenu_;
  std::vector<MenuItem*> items_;
  std::string caption_, shortcut_;
  bool enabled_ = true, checked_ = false, visible_ = true;
};

class MainMenu {
 public:
  MainMenu();
  ~MainMenu();
  MainMenu(const MainMenu&) = delete;
  MainMenu& operator=(const MainMenu&) = delete;
  void Add(MenuItem& item);
  int Count() const { return static_cast<int>(items_.size()); }
  MenuItem& Items(int index) const { return *items_.at(index); }
  QMenuBar* Bar() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<MenuItem*> items_;
};

class PopupMenu {
 public:
  PopupMenu();
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;
  void Add(MenuItem& item);
  int Count() const { return static_cast<int>(items_.size()); }
  MenuItem& Items(int index) const { return *items_.at(index); }
  // Opens the menu at a screen point; on_popup runs first.
  void Popup(int screen_x, int screen_y);
  // Opens the menu where the mouse pointer is.
  void PopupAtCursor();
  std::function<void()> on_popup;
  QMenu* Menu() const { return menu_.get(); }

 private:
  std::unique_ptr<QMenu> menu_;
  std::vector<MenuItem*> items_;
};

}  // namespace ui
