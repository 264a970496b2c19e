// The data dialogs as the scene editor opens them in the main window: a
// click with a measuring, auxiliary-point, note or output-object tool shows
// the element's dialog, and 属性 shows it again for a note.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "mechanics/app/real_time_windows.h"
#include "mechanics/app/scene_data_dialogs.h"

namespace {

struct ToolFixture {
  MainWindowFixture f;
  mech::TForm1* w = nullptr;
  std::vector<std::string> shown;  // the captions of the dialogs, in order
  ToolFixture() { w = &f.Start(SaveMovingBall(f.folder)); }
  // Answers the next dialog of type D with `user`.
  template <typename D>
  void Answer(const std::function<void(D&)>& user) {
    w->show_dialog = [this, user](ui::Form& dialog) {
      shown.push_back(dialog.Caption());
      auto* d = dynamic_cast<D*>(&dialog);
      if (!d) {
        ADD_FAILURE() << "unexpected dialog " << dialog.Caption();
        return ui::kMrCancel;
      }
      return ShowAndDo(*d, [&] { user(*d); });
    };
  }
  void Click(int x, int y) {
    w->Image1MouseDown(ui::MouseButton::Left, x, y);
    w->Image1MouseUp(ui::MouseButton::Left, x, y);
  }
  void ClickBall() { Click(w->model->objects[0].screen_x, w->model->objects[0].screen_y); }
};

TEST(DataDialogTools, MeasuringTheBallCreatesTheMeasurementAndItsVariable) {
  ToolFixture t;
  t.Answer<mech::TF_duliangqj>([](mech::TF_duliangqj& d) {
    EXPECT_EQ(d.ComboBox1.Item(d.ComboBox1.ItemIndex()), "ball");
    d.ComboBox2.Select(4);  // 速度Vx分量
    d.Edit2.UserEdit("vx");
    d.BitBtn1.Click();
  });
  t.w->N71Click();
  t.ClickBall();
  EXPECT_EQ(t.shown, (std::vector<std::string>{"度量运动对象的值"}));
  const mech::DU_LIANG& m = t.w->model->measurements[0];
  EXPECT_EQ(m.kind, 1);
  EXPECT_EQ(m.quantity, 104);
  EXPECT_EQ(m.object1, "ball");
  const int v = t.w->model->variables.find_bl("vx");
  ASSERT_GE(v, 0);
  EXPECT_EQ(t.w->model->variables[v].value, "4");  // the rebuild measured it
}

TEST(DataDialogTools, TheOutputObjectToolPreselectsTheBallUnderThePointer) {
  ToolFixture t;
  t.Answer<mech::TForm26>([](mech::TForm26& d) {
    EXPECT_EQ(d.ComboBox1.ItemIndex(), 1);
    d.BitBtn1.Click();
  });
  t.w->N37Click();
  t.ClickBall();
  EXPECT_EQ(t.w->model->settings.output_object, 0);
  t.Answer<mech::TForm26>([](mech::TForm26& d) {
    EXPECT_EQ(d.ComboBox1.ItemIndex(), 0);  // nothing under the pointer
    d.BitBtn1.Click();
  });
  t.w->N37Click();
  t.Click(500, 400);
  EXPECT_EQ(t.w->model->settings.output_object, -1);
  EXPECT_EQ(t.shown.size(), 2u);
}

TEST(DataDialogTools, AuxiliaryPointAndNotesComeIntoBeingThroughTheirDialogs) {
  ToolFixture t;
  t.Answer<mech::TF_gdd>([](mech::TF_gdd& d) {
    d.Edit6.UserEdit("px");
    d.BitBtn1.Click();
  });
  t.w->Editor().ChooseTool(mech::kAuxPoint);
  t.Click(300, 200);
  EXPECT_EQ(t.w->model->points[0].used, 1);
  EXPECT_GE(t.w->model->variables.find_bl("px"), 0);

  t.Answer<mech::TForm27>([](mech::TForm27& d) {
    d.Edit1.UserEdit("hello");
    d.BitBtn5.Click();
  });
  t.w->Editor().ChooseTool(mech::kNote);
  t.Click(320, 300);
  EXPECT_EQ(t.w->model->notes[0].frame, 1);
  EXPECT_EQ(t.w->model->notes[0].text, "hello");

  t.Answer<mech::TF_zhu_shi_s>([](mech::TF_zhu_shi_s& d) {
    d.Memo1.SetText("a\nb");
    d.BitBtn2.Click();
  });
  t.w->Editor().ChooseTool(mech::kMultiLineNote);
  t.Click(100, 300);
  EXPECT_EQ(t.w->model->multi_notes[0].used, 1);
  EXPECT_EQ(t.w->model->multi_notes[0].lines, (std::vector<std::string>{"a", "b"}));

  // 属性 on the note shows its dialog with what it holds.
  t.Answer<mech::TForm27>([](mech::TForm27& d) {
    EXPECT_EQ(d.Edit1.Text(), "hello");
    d.Edit1.UserEdit("changed");
    d.BitBtn1.Click();  // 取消
  });
  t.w->model->edit.selected_kind = mech::kNote;
  t.w->model->edit.current_element = 0;
  t.w->N69Click();
  EXPECT_EQ(t.w->model->notes[0].text, "hello");
  EXPECT_EQ(t.w->model->notes[0].frame, 1);
  EXPECT_EQ(t.shown, (std::vector<std::string>{"辅助点设置", "注释设置", "多行注释筐", "注释设置"}));
}

}  // namespace
