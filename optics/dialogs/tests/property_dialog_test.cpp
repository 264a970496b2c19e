#include <gtest/gtest.h>

#include "optics/dialogs/property_dialog.h"
#include "optics/scene/factory.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/optics_scene.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/scene/reference_frame.h"
#include "optics/scene/tests/sheet_fixture.h"
#include "platform/sys/interaction.h"

namespace optics {
namespace {

class PageAndDialog : public SheetFixture {
 protected:
  PageAndDialog() : SheetFixture(200) {}
  void TearDown() override {
    ui::ColorDialog::SetScript(nullptr);
    ui::FontDialog::SetScript(nullptr);
    ToolLineWidth = 2;
    HighQualitySwitch = false;
  }
  PropertyDialog dialog_{scene_};
};

TEST_F(PageAndDialog, PageSheetRowsTopToBottom) {
  dialog_.Fill();  // nothing selected: the page
  std::vector<std::string> keys, values;
  for (const PropertyRow& r : dialog_.list.rows) {
    keys.push_back(r.key);
    values.push_back(r.value);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"是否显示坐标轴", "是否使用高质图画(不推荐)", "发出光线的宽度",
                                            "所有工具线的宽度", "是否画反向延长线", "是否画法线", "周围环境颜色",
                                            "反射延长线的颜色", "法线的颜色"}));
  EXPECT_EQ(values, (std::vector<std::string>{"否", "否", "2", "2", "是", "是", "0", "255", "13290186"}));
}

TEST_F(PageAndDialog, BackgroundsTooLightBecomeGrey) {
  struct Case {
    gfx::Color in, stored;
  } cases[] = {{0xFFFFFF, 0xC8C8C8}, {0xC8FFFF, 0xC8FFFF}, {0xFFC8FF, 0xFFC8FF}, {0xFFFFC8, 0xFFFFC8},
               {0xC9C9C9, 0xC8C8C8}, {0x000000, 0x000000}, {0x808080, 0x808080}};
  for (const Case& c : cases) {
    FillPageProperties(*scene_.Page, dialog_.list);
    dialog_.list.SetValue("周围环境颜色", std::to_string(c.in));
    ASSERT_TRUE(ApplyPageProperties(scene_, dialog_.list));
    EXPECT_EQ(scene_.Page->BackgroundColor, c.stored) << std::hex << c.in;
  }
}

TEST_F(PageAndDialog, PageSheetSetsWidthsSwitchesAndTheAxesVisibility) {
  auto& axes = Make<ReferenceFrame>("ReferenceFrame");
  auto& mirror = Make<FlatMirror>("FlatMirror");
  FillPageProperties(*scene_.Page, dialog_.list);
  dialog_.list.SetValue("所有工具线的宽度", "5");
  dialog_.list.SetValue("发出光线的宽度", "3");
  dialog_.list.SetValue("是否显示坐标轴", "是");
  dialog_.list.SetValue("是否使用高质图画(不推荐)", "是");
  dialog_.list.SetValue("是否画法线", "否");
  dialog_.list.SetValue("反射延长线的颜色", "65280");
  ASSERT_TRUE(ApplyPageProperties(scene_, dialog_.list));
  EXPECT_EQ(ToolLineWidth, 5);
  EXPECT_EQ(mirror.LineWidth, 5);
  EXPECT_EQ(axes.LineWidth, 5);
  EXPECT_EQ(scene_.Page->RayWidth, 3);
  EXPECT_TRUE(axes.Visible);
  EXPECT_EQ(scene_.Page->ShowAxes, 1);
  EXPECT_TRUE(HighQualitySwitch);
  EXPECT_EQ(scene_.Page->HighQuality, 1);
  EXPECT_EQ(scene_.Page->DrawNormals, 0);
  EXPECT_EQ(scene_.Page->DrawExtensionLines, 1);
  EXPECT_EQ(scene_.Page->ExtensionColor, 0x00FF00u);
  // A new object takes the tool line width.
  EXPECT_EQ(CreateObjectByClassName(scene_, "FlatMirror")->LineWidth, 5);
}

TEST_F(PageAndDialog, ANonNumberIsShownAndKeepsTheDialogOpenWithTheEarlierRowsApplied) {
  dialog_.Fill();
  dialog_.list.SetValue("法线的颜色", "255");
  dialog_.list.SetValue("所有工具线的宽度", "wide");
  dialog_.list.SetValue("发出光线的宽度", "9");
  EXPECT_FALSE(dialog_.BitBtn1Click());
  EXPECT_EQ(Messages(), std::vector<std::string>{"'wide' 不是有效的整数值"});
  EXPECT_EQ(scene_.Page->NormalColor, 255u);
  EXPECT_EQ(scene_.Page->RayWidth, 2);
}

// A width a picture could never need is refused with the row named; the
// widths stay as they were and the dialog open.
TEST_F(PageAndDialog, WidthsBeyondWhatAPictureNeedsAreRefused) {
  const struct {
    const char* key;
    const char* value;
    bool taken;
  } cases[] = {
      {"发出光线的宽度", "0", true},          {"发出光线的宽度", "64", true},
      {"发出光线的宽度", "65", false},        {"发出光线的宽度", "1000000", false},
      {"发出光线的宽度", "-1", false},        {"所有工具线的宽度", "64", true},
      {"所有工具线的宽度", "65", false},      {"所有工具线的宽度", "-3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    scene_.Page->RayWidth = 2;
    ToolLineWidth = 2;
    ui_.messages.clear();
    dialog_.Fill();
    dialog_.list.SetValue(c.key, c.value);
    EXPECT_EQ(dialog_.BitBtn1Click(), c.taken);
    if (c.taken) {
      EXPECT_TRUE(Messages().empty());
      continue;
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(c.key) + "应为 0 到 64 之间的整数。"});
    EXPECT_EQ(scene_.Page->RayWidth, 2);
    EXPECT_EQ(ToolLineWidth, 2);
  }
}

TEST_F(PageAndDialog, OkAppliesToTheFirstSelectedObjectAndRepaints) {
  auto& mirror = Make<FlatMirror>("FlatMirror");
  scene_.SelectionList = {&mirror};
  dialog_.Fill();
  EXPECT_EQ(dialog_.list.rows[0].key, "X1");
  dialog_.list.SetValue("X1", "x");
  EXPECT_FALSE(dialog_.BitBtn1Click());
  EXPECT_EQ(Messages(), std::vector<std::string>{"x1,不是有用的整数,请输入一个整数."});
  scene_.Page->BackgroundColor = 0x0000FF;
  dialog_.list.SetValue("X1", "80");
  EXPECT_TRUE(dialog_.BitBtn1Click());
  EXPECT_EQ(mirror.Points[0].x, 100);
  EXPECT_EQ(scene_.drawing.Pixel(190, 190), 0x0000FFu);  // repainted
}

TEST_F(PageAndDialog, EllipsisButtonsOpenTheEditorTheKeyNames) {
  auto& source = Make<PointLampHouse>("PointLampHouse");
  scene_.SelectionList = {&source};
  dialog_.Fill();
  // "颜色": the colour dialog starts at the row's colour.
  gfx::Color seen = 0;
  ui::ColorDialog::SetScript([&](gfx::Color& c) {
    seen = c;
    c = 0x123456;
    return true;
  });
  dialog_.EditButtonClick(dialog_.list.IndexOf("颜色"));
  EXPECT_EQ(seen, source.Color);
  EXPECT_EQ(dialog_.list.Value("颜色"), std::to_string(0x123456));
  ui::ColorDialog::SetScript([](gfx::Color& c) {
    c = 1;
    return false;
  });
  dialog_.EditButtonClick(dialog_.list.IndexOf("发光颜色"));
  EXPECT_EQ(dialog_.list.Value("发光颜色"), std::to_string(source.RayTemplate.color));  // cancelled
  // "名称": the text editor; its text comes back trimmed, a cancel keeps the row.
  std::string given;
  bool confirm = true;
  dialog_.run_text_editor = [&](StringEditModel& m) {
    given = m.memo;
    m.memo = "  P\r\n";
    return confirm;
  };
  dialog_.EditButtonClick(dialog_.list.IndexOf("物体名称"));
  EXPECT_EQ(given, "S");
  EXPECT_EQ(dialog_.list.Value("物体名称"), "P");
  confirm = false;
  dialog_.EditButtonClick(dialog_.list.IndexOf("物体名称"));
  EXPECT_EQ(dialog_.list.Value("物体名称"), "P");
  // A row with no editor does nothing.
  dialog_.EditButtonClick(dialog_.list.IndexOf("折射率倍"));
  EXPECT_EQ(dialog_.list.Value("折射率倍"), "1");
}

TEST_F(PageAndDialog, PathAndFontRows) {
  dialog_.list.Fill({PropertyList::Ellipsis("图片路径", "无图片"), PropertyList::Ellipsis("设置字体", "大小:8"),
                     PropertyList::Ellipsis("路径颜色", "0")});
  ui_.file_answers = {"/tmp/a.bmp", ""};
  dialog_.EditButtonClick(0);
  EXPECT_EQ(dialog_.list.Value("图片路径"), "/tmp/a.bmp");
  EXPECT_EQ(ui_.file_requests.at(0).filter, kPictureFilter);
  dialog_.EditButtonClick(0);  // cancelled
  EXPECT_EQ(dialog_.list.Value("图片路径"), "/tmp/a.bmp");
  ui::FontDialog::SetScript([](gfx::Font& f) {
    f.name = "黑体";
    return true;
  });
  dialog_.EditButtonClick(1);
  EXPECT_EQ(dialog_.list.font_dialog_font.name, "黑体");
  EXPECT_EQ(dialog_.list.Value("设置字体"), "大小:8");  // the row itself stays
  // A key with both "颜色" and "路径" gets the colour dialog.
  ui::ColorDialog::SetScript([](gfx::Color& c) {
    c = 7;
    return true;
  });
  dialog_.EditButtonClick(2);
  EXPECT_EQ(dialog_.list.Value("路径颜色"), "7");
  EXPECT_EQ(ui_.file_requests.size(), 2u);
}

TEST(StringEditModel, GetTextTrimsAndCancelPutsTheGivenTextBack) {
  StringEditModel m;
  m.SetText("abc");
  EXPECT_EQ(m.memo, "abc");
  m.memo = "\r\n x y \t";
  EXPECT_EQ(m.GetText(), "x y");
  m.Button2Click();
  EXPECT_EQ(m.memo, "abc");
}

}  // namespace
}  // namespace optics
