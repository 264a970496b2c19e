/*
 * Checks that a combo box with a prompt keeps index -1 while nothing is chosen, and can return to
 * it after an item was picked.
 */
#include "platform/ui/combo_prompt.h"

#include <gtest/gtest.h>

#include "platform/ui/form.h"

TEST(UiComboPrompt, ThePromptStaysWhileNoItemIsChosen) {
  ui::Form form;
  ui::ComboBox box(form);
  box.SetItems({"铯", "钠"});
  ui::SetComboPrompt(box, "材质");
  box.SetItemIndex(-1);
  EXPECT_EQ(ui::ComboPrompt(box), "材质");
  EXPECT_EQ(box.ItemIndex(), -1);
  box.SetItemIndex(1);
  EXPECT_EQ(box.Item(box.ItemIndex()), "钠");
  // Choosing nothing again brings the prompt back.
  box.SetItemIndex(-1);
  EXPECT_EQ(box.ItemIndex(), -1);
}
