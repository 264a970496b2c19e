// The property dialog and the text editor as windows over the Lumora window.
// With TORVANE_LOOK_MS set (and a real display) each dialog stays up that
// long before the scripted user acts, so it can be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "optics/app/lumora_form.h"
#include "optics/dialogs/lumora_dialogs.h"
#include "optics/scene/annotation.h"
#include "optics/scene/factory.h"
#include "optics/scene/flat_mirror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/timer.h"

namespace optics {
namespace {

int LookMs() {
  const char* ms = std::getenv("TORVANE_LOOK_MS");
  return ms ? std::atoi(ms) : 0;
}

// Once the form is up (modal), a timer of its nested loop does what the
// user does.
void WhenUp(ui::Timer& actor, ui::Form& form, std::function<void()> user) {
  actor.SetInterval(20 + LookMs());
  actor.on_timer = [&actor, &form, user] {
    if (!form.Modal()) return;
    actor.SetEnabled(false);
    user();
  };
  actor.SetEnabled(true);
}

class SheetWindow : public testing::Test {
 protected:
  SheetWindow() {
    // The player finds no document appended to the test program: the new
    // scene stays, after the message.
    form_.Show();
    ui_.messages.clear();
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> m;
    for (const auto& x : ui_.messages) m.push_back(x.text);
    return m;
  }
  template <class T>
  T& Make(const char* name) {
    return static_cast<T&>(form_.scene->Append(CreateObjectByClassName(*form_.scene, name)));
  }
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_{&ui_};
  TLumoraNetworkFrm form_;
  LumoraPropertyDialogs dialogs_{form_, *form_.scene};
  ui::Timer actor_, inner_;
};

TEST_F(SheetWindow, MirrorSheetShowsItsRowsWithASwatchAndAppliesOnOk) {
  auto& mirror = Make<FlatMirror>("FlatMirror");
  mirror.Points[0] = {120, 200};
  mirror.Points[1] = {320, 200};
  mirror.SkipNextDraw = 0;
  form_.scene->SelectionList = {&mirror};
  bool shown = false;
  int applied = 0;
  dialogs_.on_applied = [&] { ++applied; };
  TShowPropertiesFrm& sheet = dialogs_.ShowPropertiesFrm;
  WhenUp(actor_, sheet, [&] {
    shown = true;
    ui::ValueListEditor& list = sheet.ShowProperTiesList;
    ASSERT_EQ(list.RowCount(), 6);
    EXPECT_EQ(list.Key(0), "X1");
    EXPECT_EQ(list.Value(0), "100");
    EXPECT_EQ(list.Key(4), "颜色");
    EXPECT_EQ(list.Swatch(4), mirror.Color);
    EXPECT_FALSE(list.Swatch(0).has_value());
    // A bad row keeps the dialog up with its message.
    list.TypeValue(0, "abc");
    sheet.BitBtn1.Click();
    EXPECT_TRUE(sheet.Modal());
    EXPECT_EQ(Messages(), std::vector<std::string>{"x1,不是有用的整数,请输入一个整数."});
    list.TypeValue(0, "0");
    sheet.BitBtn1.Click();
  });
  EXPECT_EQ(dialogs_.ShowProperties(), ui::kMrOk);
  EXPECT_TRUE(shown);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(mirror.Points[0].x, 20);
  EXPECT_EQ(sheet.Caption(), "详细属性");
}

TEST_F(SheetWindow, CancelLeavesTheObjectAlone) {
  auto& mirror = Make<FlatMirror>("FlatMirror");
  form_.scene->SelectionList = {&mirror};
  TShowPropertiesFrm& sheet = dialogs_.ShowPropertiesFrm;
  WhenUp(actor_, sheet, [&] {
    sheet.ShowProperTiesList.TypeValue(0, "300");
    sheet.CancelBtn.Click();
  });
  EXPECT_EQ(dialogs_.ShowProperties(), ui::kMrCancel);
  EXPECT_EQ(mirror.Points[0].x, 0);
}

TEST_F(SheetWindow, TextBoxIsEditedInTheTextEditorAndCancelKeepsTheText) {
  auto& box = Make<DrawString>("DrawString");
  box.Corners = {BaseDataStruct{100, 100}, {400, 100}, {400, 200}, {100, 200}};
  box.SkipNextDraw = 0;
  box.Filled = 1;
  box.FillColor = 0x402000;
  box.OwnFont = {"宋体", 16, 0x00FFFF, 0};
  // A picture beside it: a red and white checker.
  auto& image = Make<DrawImage>("DrawImage");
  image.Corners = {BaseDataStruct{450, 100}, {650, 100}, {650, 250}, {450, 250}};
  image.SkipNextDraw = 0;
  auto picture = std::make_shared<BoxPicture>();
  image.Picture = picture;
  picture->bitmap = gfx::Bitmap(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) picture->bitmap.SetPixel(x, y, (x + y) % 2 ? 0xFFFFFF : 0x0000FF);
  image.HasPicture = 1;
  auto& empty = Make<DrawImage>("DrawImage");
  empty.Corners = {BaseDataStruct{700, 100}, {850, 100}, {850, 200}, {700, 200}};
  empty.SkipNextDraw = 0;
  form_.scene->SelectionList = {&box};
  form_.scene->RedrawScene();
  form_.ShowDrawing();
  EXPECT_EQ(form_.DrawUintWorkAroundImage.Picture().Pixel(460, 110), 0x0000FFu);
  TShowPropertiesFrm& sheet = dialogs_.ShowPropertiesFrm;
  TStringEditFrm& editor = dialogs_.StringEditFrm;
  std::string memo_seen;
  WhenUp(actor_, sheet, [&] {
    WhenUp(inner_, editor, [&] {
      memo_seen = editor.StringEdit.Text();
      editor.StringEdit.SetText("  光的反射\n入射角等于反射角 ");
      editor.Button1.Click();
    });
    sheet.ShowProperTiesList.EditButtonClick(0);
    EXPECT_EQ(sheet.ShowProperTiesList.Value(0), "光的反射\n入射角等于反射角");
    // Cancelled, the editor leaves the row as it was.
    WhenUp(inner_, editor, [&] {
      editor.StringEdit.SetText("thrown away");
      editor.Button2.Click();
    });
    sheet.ShowProperTiesList.EditButtonClick(0);
    EXPECT_EQ(sheet.ShowProperTiesList.Value(0), "光的反射\n入射角等于反射角");
    sheet.BitBtn1.Click();
  });
  EXPECT_EQ(dialogs_.ShowProperties(), ui::kMrOk);
  EXPECT_EQ(memo_seen, "在此输入文字");
  EXPECT_EQ(editor.Caption(), "文字编辑器");
  EXPECT_EQ(box.Lines, (std::vector<std::string>{"光的反射", "入射角等于反射角"}));
}

TEST_F(SheetWindow, PageSheetWithNothingSelected) {
  TShowPropertiesFrm& sheet = dialogs_.ShowPropertiesFrm;
  WhenUp(actor_, sheet, [&] {
    EXPECT_EQ(sheet.ShowProperTiesList.RowCount(), 9);
    EXPECT_EQ(sheet.ShowProperTiesList.Key(6), "周围环境颜色");
    sheet.ShowProperTiesList.TypeValue(0, "是");
    sheet.BitBtn1.Click();
  });
  EXPECT_EQ(dialogs_.ShowProperties(), ui::kMrOk);
  EXPECT_EQ(form_.scene->Page->ShowAxes, 1);
  EXPECT_TRUE(form_.scene->Objects.at(0)->Visible);  // the new scene's axes
}

}  // namespace
}  // namespace optics
