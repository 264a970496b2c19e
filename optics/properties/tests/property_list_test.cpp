/*
 * Checks the property list without a window: how floats are shortened, which editor a key opens,
 * the order of rows, and the strict conversions. The last test swaps in a scripted user interface
 * to catch the message box.
 */
#include <gtest/gtest.h>

#include "optics/properties/property_list.h"
#include "platform/sys/interaction.h"

namespace optics {
namespace {

// The cut falls wherever the sixth character is: 123456.7 loses its point and fraction, while
// shorter texts stay whole.
TEST(FloatText6, ShowsTheFirstSixCharactersOfTheWidenedFloat) {
  struct Case {
    float v;
    const char* shown;
  } cases[] = {
      {1.03f, "1.0299"},     // 1.02999997138977
      {1.0f, "1"},           {0.0f, "0"},          {-1.5f, "-1.5"},       {100.0f, "100"},
      {123456.7f, "123456"}, {45.0f, "45"},        {1.3f, "1.2999"},      {0.5f, "0.5"},
      {1e-5f, "9.9999"},     // the exponent is cut off: "9.99999974737875E-6"
  };
  for (const Case& c : cases) EXPECT_EQ(FloatText6(c.v), c.shown) << c.v;
  EXPECT_EQ(FloatText(1.03f), "1.02999997138977");
}

// Keys such as "路径颜色" and "字体名称" match two rules, so they fail if the order of the tests in
// EditorForKey changes.
TEST(EllipsisRules, TheFirstMatchingPartOfTheKeyChoosesTheEditor) {
  struct Case {
    const char* key;
    RowEditor editor;
  } cases[] = {
      {"颜色", RowEditor::Colour},        {"填充颜色", RowEditor::Colour},    {"路径颜色", RowEditor::Colour},
      {"图片路径", RowEditor::Path},      {"设置字体", RowEditor::Font},      {"编辑字符串", RowEditor::Text},
      {"物体名称", RowEditor::Text},      {"字体名称", RowEditor::Font},      {"X1", RowEditor::None},
      {"折射率", RowEditor::None},
  };
  for (const Case& c : cases) EXPECT_EQ(EditorForKey(c.key), c.editor) << c.key;
}

TEST(PropertyList, RowsGoInAtTheTopAndFillKeepsTheDisplayOrder) {
  PropertyList list;
  list.InsertRow(PropertyList::Typed("a", "1"));
  list.InsertRow(PropertyList::Typed("b", "2"));
  ASSERT_EQ(list.rows.size(), 2u);
  EXPECT_EQ(list.rows[0].key, "b");
  // Fill must drop the two earlier rows, leaving three and not five. The colour 0x0080FF is 128 *
  // 256 + 255 = 33023.
  list.Fill({PropertyList::Typed("X1", "1"), PropertyList::Colour("颜色", 0x0080FF),
             PropertyList::YesNo("是否填充", true, true)});
  ASSERT_EQ(list.rows.size(), 3u);
  EXPECT_EQ(list.rows[0].key, "X1");
  EXPECT_EQ(list.rows[1].value, "33023");
  EXPECT_TRUE(list.rows[1].read_only);
  EXPECT_TRUE(list.rows[1].ellipsis);
  EXPECT_EQ(list.rows[2].value, "是");
  EXPECT_EQ(list.rows[2].picks, (std::vector<std::string>{"是", "否"}));
  EXPECT_EQ(list.Value("missing"), "");
  EXPECT_EQ(list.IndexOf("颜色"), 1);
}

// Blanks around a number are accepted, but "2.5" is no integer.
TEST(PropertyList, ConversionsAreStrict) {
  PropertyList list;
  list.Fill({PropertyList::Typed("n", " 12 "), PropertyList::Typed("f", "2.5"), PropertyList::Typed("bad", "abc"),
             PropertyList::Typed("yes", " 是 ")});
  int i = -1;
  EXPECT_TRUE(list.TryInt("n", i));
  EXPECT_EQ(i, 12);
  EXPECT_FALSE(list.TryInt("f", i));
  // Still 12 from the earlier success: a failed conversion must not touch the output.
  EXPECT_EQ(i, 12);
  double d = 0;
  EXPECT_TRUE(list.TryFloat("f", d));
  EXPECT_EQ(d, 2.5);
  EXPECT_FALSE(list.TryFloat("bad", d));
  EXPECT_EQ(list.ToInt("n"), 12);
  EXPECT_THROW(list.ToInt("bad"), ConversionError);
  // ToColour converts through ToInt, so a fraction raises the same error.
  EXPECT_THROW(list.ToColour("f"), ConversionError);
  EXPECT_TRUE(list.ToBool("yes"));
  EXPECT_FALSE(list.ToBool("bad"));
}

TEST(PropertyList, RefusalsAreMessageBoxes) {
  // Declared before the scope object so that it outlives it; locals are destroyed in reverse
  // order.
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  ShowPropertyMessage("x1,不是有用的整数,请输入一个整数.");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "x1,不是有用的整数,请输入一个整数.");
  EXPECT_EQ(ui.messages[0].buttons, sys::Buttons::Ok);
}

}  // namespace
}  // namespace optics
