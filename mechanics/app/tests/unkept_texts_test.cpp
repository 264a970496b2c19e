// A lesson is stored in code page 936, which has no ², ₀ or ∆: every text
// field of a lesson's dialogs, confirmed holding such a character, says which
// characters its file cannot keep and stays open, storing nothing, rather
// than leaving a "?" to the next save. The courseware dialog's texts go on a
// page, which keeps them all as references; only what a page cannot carry
// at all is refused there.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "mechanics/app/compile_dialogs.h"
#include "mechanics/app/data_windows.h"
#include "mechanics/app/scene_data_dialogs.h"
#include "mechanics/model/model.h"
#include "mechanics/model/tick.h"
#include "platform/sys/interaction.h"
#include "platform/ui/font_dialog.h"

namespace {

const std::string kSquaredAndSub = "“²”（U+00B2）、“₀”（U+2080）";

struct TextsFixture {
  std::unique_ptr<mech::Model> model = mech::NewModel();
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scope{&scripted};
  TextsFixture() { model->ResetExperiment(); }
  ~TextsFixture() { ui::FontDialog::SetScript(nullptr); }
  // The messages said since the last call.
  std::vector<std::string> Said() {
    std::vector<std::string> texts;
    for (const auto& m : scripted.messages) texts.push_back(m.text);
    scripted.messages.clear();
    return texts;
  }
};

// The font dialog answers with a font whose name has no code page 936 form,
// as a Korean face's name has none.
void ChooseHangulFont() {
  ui::FontDialog::SetScript([](gfx::Font& font) {
    font.name = "나눔고딕";
    font.SetHeight(-20);
    return true;
  });
}
const std::string kHangulFontRefused =
    "字体名“나눔고딕”中有实验文件保存不了的字符：“나”（U+B098）、“눔”（U+B214）、“고”（U+ACE0）、“딕”（U+B515）。"
    "请选择别的字体。";

TEST(UnkeptTexts, NotesSayWhatTheirFileCannotKeepAndStayOpen) {
  TextsFixture f;
  mech::ZHU_SHI& note = f.model->notes[0];
  note.name = note.text = "注释1";
  note.frame = 1;
  mech::TForm27 one(nullptr, *f.model, 0);
  ChooseHangulFont();
  const int one_result = ShowAndDo(one, [&] {
    one.Edit1.UserEdit("a=9.8m/s² v₀");
    one.BitBtn5.Click();
    EXPECT_EQ(one.ModalResult(), ui::kMrNone);
    EXPECT_EQ(f.Said(),
              (std::vector<std::string>{"注释中有实验文件保存不了的字符：" + kSquaredAndSub + "。请改用别的写法。"}));
    EXPECT_EQ(note.text, "注释1");
    one.Edit1.UserEdit("a=9.8m/s^2 v0");
    one.BitBtn2.Click();  // the font
    one.BitBtn5.Click();
    EXPECT_EQ(one.ModalResult(), ui::kMrNone);
    EXPECT_EQ(f.Said(), (std::vector<std::string>{kHangulFontRefused}));
    one.BitBtn1.Click();
  });
  EXPECT_EQ(one_result, ui::kMrCancel);
  EXPECT_EQ(note.text, "注释1");
  EXPECT_NE(note.font_name, "나눔고딕");

  ui::FontDialog::SetScript(nullptr);
  mech::ZHU_SHI_S& many = f.model->multi_notes[0];
  many.used = 1;
  many.lines = {"第一行"};
  mech::TF_zhu_shi_s multi(nullptr, *f.model, 0);
  const int multi_result = ShowAndDo(multi, [&] {
    multi.Memo1.SetLines({"Δt 的平方", "∆t²", "\xF0\x9F\x98\x80"});
    multi.BitBtn2.Click();
    EXPECT_EQ(multi.ModalResult(), ui::kMrNone);
    EXPECT_EQ(f.Said(), (std::vector<std::string>{
                            "多行注释第2行中有实验文件保存不了的字符：“∆”（U+2206）、“²”（U+00B2）。请改用别的写法。"}));
    multi.Memo1.SetLines({"Δt 的平方", "Δt^2"});
    multi.BitBtn2.Click();
  });
  EXPECT_EQ(multi_result, ui::kMrOk);
  EXPECT_EQ(many.lines, (std::vector<std::string>{"Δt 的平方", "Δt^2"}));
  EXPECT_TRUE(f.Said().empty());
}

TEST(UnkeptTexts, PointsAndMeasurementsRefuseEachTextWithTheFocusOnIt) {
  TextsFixture f;
  mech::GU_DING_DIAN& p = f.model->points[0];
  p.used = 1;
  p.name = "P";
  const std::string font_before = p.font_name;
  mech::TF_gdd point(nullptr, *f.model, 0);
  ChooseHangulFont();
  const struct {
    mech::AuxPointEdit edit;
    std::string typed;
    std::string said;
  } typed[] = {
      {mech::AuxPointEdit::Edit1, "P₁", "辅助点的名称中有实验文件保存不了的字符：“₁”（U+2081）。请改用别的写法。"},
      {mech::AuxPointEdit::Edit5, "h=10m²", "动态显示中有实验文件保存不了的字符：“²”（U+00B2）。请改用别的写法。"},
      {mech::AuxPointEdit::Edit6, "x₀", "变量名称中有实验文件保存不了的字符：“₀”（U+2080）。请改用别的写法。"},
      {mech::AuxPointEdit::Edit7, "y\xE2\x82\x80", "变量名称中有实验文件保存不了的字符：“₀”（U+2080）。请改用别的写法。"},
  };
  ShowAndDo(point, [&] {
    point.Button1.Click();
    EXPECT_EQ(f.Said(), (std::vector<std::string>{kHangulFontRefused}));
    EXPECT_EQ(p.font_name, font_before);
    for (const auto& t : typed) {
      SCOPED_TRACE(t.typed);
      point.Edit1.SetText("P");
      point.Edit5.SetText("");
      point.Edit6.SetText("");
      point.Edit7.SetText("");
      point.EditOf(t.edit)->SetText(t.typed);
      point.BitBtn1.Click();
      EXPECT_EQ(point.ModalResult(), ui::kMrNone);
      EXPECT_EQ(f.Said(), (std::vector<std::string>{t.said}));
      EXPECT_TRUE(point.EditOf(t.edit)->Focused());
    }
    point.BitBtn2.Click();
  });
  EXPECT_EQ(p.name, "P");
  EXPECT_EQ(p.display_text, "");
  EXPECT_EQ(f.model->variables.count, 1);  // t alone

  mech::S_OBJ& o = f.model->objects[0];
  o.kind = mech::kBall;
  o.m0 = o.m = 1;
  o.name = "b0";
  int measured = 0;
  mech::TF_duliangqj measure(nullptr, *f.model, 0, measured);
  const int measured_result = ShowAndDo(measure, [&] {
    measure.Edit2.UserEdit("v₀");
    measure.BitBtn1.Click();
    EXPECT_TRUE(measure.Edit2.Focused());
    measure.Edit2.UserEdit("v0");
    measure.Edit1.UserEdit("初速度 m/s²");
    measure.BitBtn1.Click();
    EXPECT_TRUE(measure.Edit1.Focused());
    EXPECT_EQ(measure.ModalResult(), ui::kMrNone);
    measure.BitBtn2.Click();
  });
  EXPECT_EQ(measured_result, ui::kMrCancel);
  EXPECT_EQ(f.Said(), (std::vector<std::string>{
                          "变量名称中有实验文件保存不了的字符：“₀”（U+2080）。请改用别的写法。",
                          "标记说明中有实验文件保存不了的字符：“²”（U+00B2）。请改用别的写法。"}));
  EXPECT_EQ(f.model->measurements[0].kind, 0);
  EXPECT_EQ(f.model->variables.count, 1);
}

TEST(UnkeptTexts, VariablesProgramsAndTheCurveNameAreNotTakenWithWhatTheFileCannotKeep) {
  TextsFixture f;
  mech::TBlForm variables(nullptr, *f.model);
  ShowAndDo(variables, [&] {
    variables.Edit1.SetText("v₀");  // a legal name: a character beyond ASCII
    variables.Edit2.SetText("6");
    variables.SpeedButton1.Click();
    EXPECT_EQ(variables.focused, mech::VariableEdit::Edit1);
    variables.Edit1.SetText("v0");
    variables.SpeedButton1.Click();
    variables.StringGrid1.SelectRow(2);
    variables.Edit5.SetText("初速度 m/s²");
    variables.SpeedButton4.Click();
    EXPECT_EQ(variables.focused, mech::VariableEdit::Edit5);
    variables.SpeedButton3.Click();
  });
  EXPECT_EQ(f.Said(), (std::vector<std::string>{
                          "变量名称中有实验文件保存不了的字符：“₀”（U+2080）。请改用别的写法。",
                          "变量说明中有实验文件保存不了的字符：“²”（U+00B2）。请改用别的写法。"}));
  ASSERT_EQ(f.model->variables.count, 2);
  EXPECT_EQ(f.model->variables[1].name, "v0");
  EXPECT_EQ(f.model->variables[1].description, "");

  f.model->programs[0].MutableLine(0) = "a=1";
  f.model->programs[0].line_count = 1;
  mech::TGcForm program(nullptr, *f.model);
  const int program_result = ShowAndDo(program, [&] {
    program.Memo1.SetText("a=1\nv0=v₀+1\nb=2");
    program.SpeedButton4.Click();
    EXPECT_EQ(program.ModalResult(), ui::kMrNone);
    // The line at fault is selected, as a line too long is.
    EXPECT_EQ(program.Memo1.SelStart(), 4u);
    EXPECT_EQ(program.Memo1.SelLength(), std::string("v0=v₀+1").size());
    program.SpeedButton5.Click();
  });
  EXPECT_EQ(program_result, ui::kMrCancel);
  EXPECT_EQ(f.Said(), (std::vector<std::string>{
                          "程序第2行中有实验文件保存不了的字符：“₀”（U+2080）。请改用别的写法。"}));
  EXPECT_EQ(f.model->programs[0].line_count, 1);
  EXPECT_EQ(f.model->programs[0].Line(0), "a=1");

  // The curve's name is taken as it is typed: a character its file cannot
  // keep is not, and the box goes back to the name kept.
  mech::EngineHost host;
  mech::TForm29 curve(nullptr, *f.model, host, {}, {});
  ShowAndDo(curve, [&] {
    curve.Edit1.UserEdit("s-t 图");
    curve.Edit1.UserEdit("s-t 图 (m/s²)");
    EXPECT_EQ(curve.Edit1.Text(), "s-t 图");
    EXPECT_EQ(curve.focused, 1);
    curve.BitBtn5.Click();
  });
  EXPECT_EQ(f.Said(), (std::vector<std::string>{
                          "曲线名称中有实验文件保存不了的字符：“²”（U+00B2）。请改用别的写法。"}));
  EXPECT_EQ(f.model->graph_set.name, "s-t 图");
}

// The page keeps every character as its reference: the courseware dialog
// takes ² and ₀, and refuses only what no page can carry, keeping the
// settings it had.
TEST(UnkeptTexts, TheCoursewareDialogTakesWhatThePageKeepsAndRefusesWhatItCannotCarry) {
  TextsFixture f;
  mech::CoursewareSettings settings;
  int exports = 0;
  const struct {
    std::string title, intro, author;
    int focused;
    std::string said;
  } cases[] = {
      {std::string("斜抛\0", 7), "", "", 2, "网页标题中有网页保存不了的字符：U+0000。请改用别的写法。"},
      {"斜抛", "a\xC2\x85", "", 3, "课件简介中有网页保存不了的字符：U+0085。请改用别的写法。"},
      {"斜抛", "", std::string("x\0", 2), 4, "课件作者中有网页保存不了的字符：U+0000。请改用别的写法。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    mech::Tnetbuilder_set dialog(nullptr, settings);
    dialog.confirmed = [&] { ++exports; };
    ShowAndDo(dialog, [&] {
      dialog.Edit1.SetText(c.title);
      dialog.Memo1.SetText(c.intro);
      dialog.Edit2.SetText(c.author);
      dialog.BitBtn1.Click();
      EXPECT_TRUE(dialog.Modal());
      EXPECT_EQ(dialog.focused, c.focused);
      dialog.BitBtn2.Click();
    });
    EXPECT_EQ(f.Said(), (std::vector<std::string>{c.said}));
    EXPECT_EQ(settings.title, "Torvane 网络课件");
  }
  mech::Tnetbuilder_set dialog(nullptr, settings);
  dialog.confirmed = [&] { ++exports; };
  const int result = ShowAndDo(dialog, [&] {
    dialog.Edit1.SetText("斜抛 v₀=6 m/s² 😀");
    dialog.BitBtn1.Click();
  });
  EXPECT_EQ(result, ui::kMrOk);
  EXPECT_TRUE(f.Said().empty());
  EXPECT_EQ(exports, 1);
  EXPECT_EQ(settings.title, "斜抛 v₀=6 m/s² 😀");
}

}  // namespace
