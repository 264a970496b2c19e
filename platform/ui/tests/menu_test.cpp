/*
 * Checks that menu items carry their state over to their QAction and run on_click when triggered,
 * and that opening a submenu or a popup menu runs a handler first. The handlers count into locals
 * captured by reference.
 */
#include "platform/ui/menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

namespace {

TEST(UiMenuItem, EnabledCheckedAndShortcut) {
  ui::MainMenu menu;
  // A caption of a single dash makes a separator, as checked below.
  ui::MenuItem file("文件"), save("保存"), sep("-"), toolbar("工具栏");
  menu.Add(file);
  file.Add(save);
  file.Add(sep);
  file.Add(toolbar);
  int saves = 0, toggles = 0;
  save.on_click = [&] { ++saves; };
  save.SetShortCut("Ctrl+S");
  toolbar.SetChecked(true);
  toolbar.on_click = [&] { ++toggles; };

  EXPECT_TRUE(sep.Action()->isSeparator());
  EXPECT_EQ(save.Action()->shortcut(), QKeySequence("Ctrl+S"));
  save.Action()->trigger();
  EXPECT_EQ(saves, 1);
  save.SetEnabled(false);
  save.Action()->trigger();
  // The item's own Click is tried beside the Qt action, since both ways in must respect the
  // disabled state.
  save.Click();
  EXPECT_EQ(saves, 1);  // a disabled item does nothing, its shortcut neither
  EXPECT_FALSE(save.Action()->isEnabled());

  // The check mark belongs to the handler: a click does not toggle it.
  toolbar.Action()->trigger();
  EXPECT_EQ(toggles, 1);
  EXPECT_TRUE(toolbar.Checked());
  EXPECT_TRUE(toolbar.Action()->isChecked());
  toolbar.SetChecked(false);
  EXPECT_FALSE(toolbar.Action()->isChecked());
}

TEST(UiMenuItem, OpeningASubMenuRunsTheItemsClick) {
  ui::MainMenu menu;
  ui::MenuItem edit("编辑"), copy("复制");
  menu.Add(edit);
  edit.Add(copy);
  int opened = 0;
  edit.on_click = [&] {
    ++opened;
    copy.SetEnabled(false);  // the enabling rule runs as the menu opens
  };
  // popup returns without waiting for a choice, so the handler's effect can be checked while the
  // menu is still open.
  edit.SubMenu()->popup(QPoint(0, 0));
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(copy.Action()->isEnabled());
  edit.SubMenu()->hide();
  ui::PopupMenu popup;
  ui::MenuItem paste("粘贴");
  popup.Add(paste);
  int popups = 0;
  popup.on_popup = [&] { ++popups; };
  popup.Popup(10, 10);
  EXPECT_EQ(popups, 1);
  popup.Menu()->hide();
}

}  // namespace
