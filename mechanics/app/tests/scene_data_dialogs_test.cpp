// The windows of the measurement, auxiliary-point and note dialogs bound to
// their models: what each shows, what the user's clicks and typing store,
// and the refusals they keep open.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "mechanics/app/data_windows.h"
#include "mechanics/app/scene_data_dialogs.h"
#include "mechanics/model/model.h"
#include "platform/sys/interaction.h"
#include "platform/ui/application.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/font_dialog.h"
#include "platform/ui/tests/mouse_and_typing.h"

namespace {


// The order of the members matters. scope is given the address of scripted, so scripted must be
// built before it and, as members are destroyed in reverse, goes away after it.
struct DialogFixture {
  std::unique_ptr<mech::Model> model = mech::NewModel();
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scope{&scripted};
  DialogFixture() { model->ResetExperiment(); }
  // The dialog scripts are static and would outlive the test. Clearing them keeps a later test
  // from calling a lambda whose captured locals are gone.
  ~DialogFixture() {
    ui::ColorDialog::SetScript(nullptr);
    ui::FontDialog::SetScript(nullptr);
  }
  // Fills slot i with the little these dialogs need: a kind, a name and a mass, the last as both
  // start and current value.
  void AddObject(int i, const std::string& name) {
    mech::S_OBJ& o = model->objects[i];
    o.kind = mech::kBall;
    o.m0 = o.m = 1;
    o.name = name;
  }
  int AddVariable(const std::string& name) {
    mech::bl v;
    v.name = name;
    return model->variables.Append(v);
  }
  // Texts alone, in the order shown. Comparing the full list also catches a message nobody
  // expected.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& m : scripted.messages) texts.push_back(m.text);
    return texts;
  }
};

TEST(SceneDataDialogs, ObjectMeasurementLocksAnExistingVariableAndStoresTheChosenQuantity) {
  DialogFixture f;
  f.AddObject(0, "b0");
  f.AddObject(1, "b1");
  mech::DU_LIANG& old = f.model->measurements[0];
  // A measurement of b1 that already exists. Its quantity 100 is the first entry of the quantity
  // list, as the stored number is 100 plus the list index.
  old.kind = 1, old.ref_type = 1, old.object1 = "b1", old.quantity = 100, old.var_name = "x1";
  f.AddVariable("x1");
  // Passed by reference: it picks the object preselected in the dialog, and the dialog writes the
  // user's choice back into it.
  int measured = 1;
  // Answers the colour dialog in place of a user; returning true stands for pressing OK.
  ui::ColorDialog::SetScript([](gfx::Color& c) {
    c = gfx::clRed;
    return true;
  });
  // The 1 is the measurement slot to fill, so the existing one in slot 0 has to stay out of it.
  mech::TF_duliangqj d(nullptr, *f.model, 1, measured);
  const int result = ShowAndDo(d, [&] {
    EXPECT_EQ(d.Caption(), "度量运动对象的值");
    EXPECT_EQ(d.ComboBox1.Count(), 2);
    EXPECT_EQ(d.ComboBox1.ItemIndex(), 1);
    EXPECT_EQ(d.ComboBox2.Count(), 16);
    EXPECT_EQ(d.Edit1.Text(), "b1 位移x分量 ");
    EXPECT_EQ(d.Edit2.Text(), "x1");  // locked: b1's x already has its variable
    EXPECT_FALSE(d.Edit2.Enabled());
    EXPECT_FALSE(d.CheckBox1.Visible());
    // The box is locked on x1, a name already taken, so accepting must be refused.
    d.BitBtn1.Click();
    EXPECT_EQ(d.ModalResult(), ui::kMrNone);  // refused, still open
    // b1 has no measurement of this quantity yet, so the name box is unlocked and emptied for a
    // new name.
    d.ComboBox2.Select(5);  // 速度Vy分量
    EXPECT_TRUE(d.Edit2.Enabled());
    EXPECT_EQ(d.Edit2.Text(), "");
    EXPECT_EQ(d.Edit1.Text(), "b1 速度Vy分量 ");
    // Changing the object keeps the chosen quantity; just the object part of the description is
    // rebuilt.
    d.ComboBox1.Select(0);
    EXPECT_EQ(measured, 0);
    EXPECT_EQ(d.Edit1.Text(), "b0 速度Vy分量 ");
    d.Edit2.UserEdit("vy0");
    d.Shape1.MouseUp();
    EXPECT_EQ(d.Shape1.BrushColor(), gfx::clRed);
    d.BitBtn1.Click();
  });
  EXPECT_EQ(result, ui::kMrOk);
  // Exactly one message: the first press was refused and the second went through without
  // complaint.
  EXPECT_EQ(f.Messages(), (std::vector<std::string>{"此变量名已存在，请重新定义变量名。"}));
  const mech::DU_LIANG& m = f.model->measurements[1];
  EXPECT_EQ(m.kind, 1);
  // List entry 5 was selected, so 100 + 5 = 105 is stored.
  EXPECT_EQ(m.quantity, 105);
  EXPECT_EQ(m.object1, "b0");
  EXPECT_EQ(m.var_name, "vy0");
  EXPECT_EQ(m.color, static_cast<int32_t>(gfx::clRed));
  EXPECT_EQ(m.label_x, 10);
  EXPECT_EQ(m.label_y, 30);
  // Accepting the dialog also creates the variable that the name stands for.
  EXPECT_GE(f.model->variables.find_bl("vy0"), 0);
}

TEST(SceneDataDialogs, DistanceAndAngleShowTheirReferencesAndTheLineSwitch) {
  struct Case {
    bool angle;
    const char* caption;
    const char* label;
    int kind;
  };
  // Both dialogs go through the same steps, each with a fresh fixture so that nothing stored by
  // the first reaches the second. The trace names the dialog at fault.
  for (const Case& c : {Case{false, "度量距离设置", "A与B的距离 ", 2}, Case{true, "度量角度设置", "A、B、C的角度 ", 3}}) {
    SCOPED_TRACE(c.caption);
    DialogFixture f;
    // A reference into the model: the objects are named here before the dialog opens, and the
    // stored result is read from the same slot afterwards.
    mech::DU_LIANG& r = f.model->measurements[0];
    r.object1 = "A", r.object2 = "B", r.object3 = "C";
    // The constructors want an int to refer to; its value plays no part in these checks.
    int unused = 0;
    // Holding either dialog by its common base lets one sequence of clicks serve for both.
    std::unique_ptr<mech::MeasurementDialog> d;
    if (c.angle) {
      d = std::make_unique<mech::TF_duliangjd>(nullptr, *f.model, 0, unused);
    } else {
      d = std::make_unique<mech::TF_duliangjl>(nullptr, *f.model, 0, unused);
    }
    const int count = f.model->variables.count;
    ShowAndDo(*d, [&] {
      EXPECT_EQ(d->Caption(), c.caption);
      EXPECT_EQ(d->Label1.Caption(), "A");
      EXPECT_EQ(d->Label2.Caption(), "B");
      EXPECT_EQ(d->Label3.Visible(), c.angle);
      EXPECT_FALSE(d->ComboBox1.Visible());
      EXPECT_TRUE(d->CheckBox1.Visible());
      EXPECT_TRUE(d->CheckBox1.Checked());
      EXPECT_EQ(d->Edit1.Text(), c.label);
      // The switch starts on, so one click turns it off and show_line must end as 0.
      d->CheckBox1.Click();
      d->BitBtn1.Click();
    });
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.show_line, 0);
    // The text is stored as shown, trailing space included.
    EXPECT_EQ(r.description, c.label);
    EXPECT_EQ(f.model->variables.count, count);  // no name, no variable
  }
}

TEST(SceneDataDialogs, CancellingAMeasurementStoresNothing) {
  DialogFixture f;
  mech::TF_duliangfzd* shown = nullptr;
  int measured = 0;
  f.model->points[0].used = 1;
  f.model->points[0].name = "P";
  mech::TF_duliangfzd d(nullptr, *f.model, 0, measured);
  shown = &d;
  const int result = ShowAndDo(d, [&] {
    EXPECT_EQ(shown->ComboBox2.Count(), 2);
    EXPECT_EQ(shown->Edit1.Text(), "P 坐标 x ");
    // Gives Cancel something to throw away: without a typed name, the missing variable at the end
    // would prove nothing.
    shown->Edit2.UserEdit("px");
    shown->BitBtn2.Click();
  });
  EXPECT_EQ(result, ui::kMrCancel);
  // Kind 0 is what an untouched slot holds, so neither the dialog's opening nor its cancelling has
  // written to it.
  EXPECT_EQ(f.model->measurements[0].kind, 0);
  EXPECT_LT(f.model->variables.find_bl("px"), 0);
}

TEST(SceneDataDialogs, AuxiliaryPointBindsItsVectorPageAndCoordinateVariable) {
  DialogFixture f;
  f.AddVariable("speed");
  mech::GU_DING_DIAN& p = f.model->points[0];
  // A name without the used mark: the point becomes part of the scene when the dialog is accepted.
  p.name = "P1";  // just placed: not used yet
  p.x = 1.5;
  p.y = -2;
  p.vector_scale = 1;
  ui::FontDialog::SetScript([](gfx::Font& font) {
    font.name = "黑体";
    font.SetHeight(-20);
    return true;
  });
  mech::TF_gdd d(nullptr, *f.model, 0);
  const int result = ShowAndDo(d, [&] {
    EXPECT_EQ(d.Caption(), "辅助点设置");
    EXPECT_EQ(d.Edit1.Text(), "P1");
    EXPECT_EQ(d.Edit2.Text(), "1.5");
    EXPECT_EQ(d.Edit3.Text(), "-2");
    EXPECT_FALSE(d.Panel2.Visible());
    d.CheckBox1.Click();
    EXPECT_TRUE(d.Panel2.Visible());
    // Selecting entry 2 needs three entries, hence ASSERT. It returns from this lambda alone, so
    // the checks after the dialog still run.
    ASSERT_EQ(d.ComboBox3.Count(), 3);  // NULL, t, speed
    EXPECT_EQ(d.ComboBox3.Item(0), "NULL");
    // The page open when the dialog is accepted decides vector_form, so page 1 is stored as 1.
    d.PageControl1.SelectPage(1);
    d.ComboBox3.Select(2);
    d.Button1.Click();  // the font goes into the point at once
    // Not a number, so the first press of the button is refused and the dialog stays open for the
    // correction.
    d.Edit2.UserEdit("x");
    d.BitBtn1.Click();
    EXPECT_EQ(d.ModalResult(), ui::kMrNone);
    d.Edit2.UserEdit("3");
    // Names a variable for the x coordinate. It is created when the dialog is accepted, with the
    // corrected coordinate as its value.
    d.Edit6.UserEdit("px");
    d.BitBtn1.Click();
  });
  EXPECT_EQ(result, ui::kMrOk);
  EXPECT_EQ(f.Messages(), (std::vector<std::string>{"请输入一个实数。"}));
  EXPECT_EQ(p.used, 1);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.vector_shown, 1);
  EXPECT_EQ(p.vector_form, 1);
  EXPECT_EQ(p.x_var, "speed");
  // No variable was chosen for y, which is stored as the text "0" rather than as an empty name.
  EXPECT_EQ(p.y_var, "0");
  EXPECT_EQ(p.font_name, "黑体");
  EXPECT_EQ(p.font_height, -20);
  const int px = f.model->variables.find_bl("px");
  ASSERT_GE(px, 0);
  EXPECT_EQ(f.model->variables[px].value, "3");
  // Naming the coordinate variable also takes up a measurement slot, marked with kind -1 where a
  // measured object has kind 1.
  EXPECT_EQ(f.model->measurements[0].kind, -1);
  EXPECT_EQ(f.model->measurements[0].var_name, "px");
  // Shown again, the binding's name is in its box.
  mech::TF_gdd again(nullptr, *f.model, 0);
  // A second dialog on the same point shows that what was stored can be read back into the boxes;
  // it is cancelled so as to change nothing.
  ShowAndDo(again, [&] {
    EXPECT_EQ(again.Edit6.Text(), "px");
    EXPECT_TRUE(again.Panel2.Visible());
    EXPECT_EQ(again.PageControl1.ActivePageIndex(), 1);
    // Entry 2 is speed again, after NULL and t.
    EXPECT_EQ(again.ComboBox3.ItemIndex(), 2);
    again.BitBtn2.Click();
  });
}

TEST(SceneDataDialogs, OneLineNoteFrameFontAndItsProgram) {
  DialogFixture f;
  mech::ZHU_SHI& note = f.model->notes[0];
  note.name = "注释1";  // just placed
  ui::FontDialog::SetScript([](gfx::Font& font) {
    font.name = "宋体";
    font.SetHeight(-16);
    return true;
  });
  mech::TForm27 d(nullptr, *f.model, 0);
  int programs_shown = 0;
  d.show_dialog = [&](ui::Form& dialog) {
    auto& editor = dynamic_cast<mech::TGcForm&>(dialog);
    return ShowAndDo(editor, [&] {
      ++programs_shown;
      EXPECT_EQ(editor.state.program_index, 1);
      editor.Memo1.SetText("a=1");
      editor.SpeedButton4.Click();
    });
  };
  const int result = ShowAndDo(d, [&] {
    EXPECT_EQ(d.Caption(), "注释设置");
    EXPECT_FALSE(d.CheckBox1.Checked());
    // A note without text is refused, and the dialog stays open.
    d.BitBtn5.Click();  // empty text
    EXPECT_EQ(d.ModalResult(), ui::kMrNone);
    d.BitBtn2.Click();
    EXPECT_EQ(d.Label2.Font().Height(), -16);  // the preview
    d.Edit1.UserEdit("速度 {v}");
    d.CheckBox1.Click();
    d.BitBtn5.Click();
  });
  EXPECT_EQ(result, ui::kMrOk);
  EXPECT_EQ(f.Messages(), (std::vector<std::string>{"请输入注释。"}));
  // The ticked frame box is stored as 2. The value 0 is left for a note that has not been set, as
  // the cancelled one below shows.
  EXPECT_EQ(note.frame, 2);
  EXPECT_EQ(note.text, "速度 {v}");
  EXPECT_EQ(note.font_height, -16);

  // A second new note: its program edited, then the dialog cancelled.
  mech::TForm27 second(nullptr, *f.model, 1);
  // Stands in for the modal display of the program editor that the note dialog opens, so the test
  // can type into it. The cast to a reference throws if some other form is shown.
  second.show_dialog = [&](ui::Form& dialog) {
    auto& editor = dynamic_cast<mech::TGcForm&>(dialog);
    return ShowAndDo(editor, [&] {
      // Note slot 1 uses program 2: the program index is one more than the note's slot.
      EXPECT_EQ(editor.state.program_index, 2);
      editor.Memo1.SetText("b=2");
      editor.SpeedButton4.Click();
    });
  };
  // Taken before the editor opens, because the edited program enters the model at once and not
  // when the note is accepted.
  const int count = f.model->programs.count;
  ShowAndDo(second, [&] {
    second.BitBtn3.Click();
    // The program is already in the model while the note is still undecided, which is why
    // cancelling has to take it out again.
    EXPECT_EQ(f.model->programs[2].line_count, 1);
    second.BitBtn1.Click();
  });
  EXPECT_EQ(f.model->notes[1].frame, 0);
  EXPECT_EQ(f.model->programs[2].line_count, 0);  // given back
  EXPECT_EQ(f.model->programs.count, count);
}

// Escape in a new note's dialog is its 取消: the program edited through it
// is given back.
TEST(SceneDataDialogs, EscapeCancelsANewNoteAsItsCancelButtonDoes) {
  DialogFixture f;
  mech::TForm27 d(nullptr, *f.model, 0);
  d.show_dialog = [&](ui::Form& dialog) {
    auto& editor = dynamic_cast<mech::TGcForm&>(dialog);
    return ShowAndDo(editor, [&] {
      editor.Memo1.SetText("b=2");
      editor.SpeedButton4.Click();
    });
  };
  const int count = f.model->programs.count;
  const int result = ShowAndDo(d, [&] {
    d.BitBtn3.Click();
    // Confirms that the program was really stored; otherwise finding it empty at the end would say
    // nothing about Escape.
    ASSERT_EQ(f.model->programs[1].line_count, 1);
    d.Edit1.UserEdit("x");
    // The key goes to the text box that is being typed in, not to the cancel button, so it has to
    // reach the dialog from there.
    d.Edit1.UserKey(ui::kKeyEscape);
  });
  EXPECT_EQ(result, ui::kMrCancel);
  EXPECT_EQ(f.model->notes[0].frame, 0);
  EXPECT_EQ(f.model->programs[1].line_count, 0);
  EXPECT_EQ(f.model->programs.count, count);
}

// The font previews stand on the scene's colour, as the notes will: a new
// note's white text on the default black scene can be read.
TEST(SceneDataDialogs, TheFontPreviewsShowTheTextOnTheScenesColour) {
  DialogFixture f;
  // Two opposite colours, so a preview with one fixed colour cannot pass both rounds. The colour
  // is set before the dialogs are built and checked without showing them.
  for (const gfx::Color scene : {gfx::clBlack, gfx::clWhite}) {
    f.model->settings.back_color = static_cast<int32_t>(scene);
    mech::TForm27 one(nullptr, *f.model, 0);
    mech::TF_zhu_shi_s multi(nullptr, *f.model, 0);
    EXPECT_EQ(one.Label2.Color(), scene);
    EXPECT_EQ(multi.Label2.Color(), scene);
  }
}

TEST(SceneDataDialogs, MultiLineNoteSizesItsBox) {
  DialogFixture f;
  mech::ZHU_SHI_S& note = f.model->multi_notes[0];
  note.font_name = "宋体";
  note.font_height = -12;
  mech::TF_zhu_shi_s d(nullptr, *f.model, 0);
  const int result = ShowAndDo(d, [&] {
    EXPECT_EQ(d.Caption(), "多行注释筐");
    // Two empty lines still count as no text.
    d.Memo1.SetText("\n");
    d.BitBtn2.Click();  // only empty lines
    EXPECT_EQ(d.ModalResult(), ui::kMrNone);
    // Lines of one, two and three characters make the last one the widest, so it alone must set
    // the width of the box.
    d.Memo1.SetText("一\n二二\n三三三");
    d.BitBtn2.Click();
  });
  EXPECT_EQ(result, ui::kMrOk);
  EXPECT_EQ(f.Messages(), (std::vector<std::string>{"请填入注释。"}));
  EXPECT_EQ(note.used, 1);
  EXPECT_EQ(note.lines, (std::vector<std::string>{"一", "二二", "三三三"}));
  EXPECT_EQ(note.height, 39);  // 3 × 12 × 1.1, truncated
  gfx::Font font;
  font.name = "宋体";
  font.SetHeight(-12);
  // Measured with the same font as the note, so the expected width follows the font actually
  // available instead of a fixed number.
  EXPECT_EQ(note.width, mech::MultiLineNoteState::BoxWidth({"三三三"}, font));
}

// A note pasted longer than a scene can show is refused in the window, which
// stays open with the text for the user to shorten.
TEST(SceneDataDialogs, MultiLineNoteRefusesMoreThanAHundredLinesOr10000Bytes) {
  DialogFixture f;
  mech::TF_zhu_shi_s d(nullptr, *f.model, 0);
  std::string text = "第1行";
  for (int i = 2; i <= 101; ++i) text += "\n第" + std::to_string(i) + "行";
  const int result = ShowAndDo(d, [&] {
    d.Memo1.SetText(text);
    Click(d.BitBtn2);
    EXPECT_EQ(d.ModalResult(), ui::kMrNone);
    // The refusal neither cuts nor clears what was typed.
    EXPECT_EQ(d.Memo1.Lines().size(), 101u);
    // A single line one byte over the limit, so the line count cannot be what refuses it.
    d.Memo1.SetText(std::string(10001, 'x'));
    Click(d.BitBtn2);
    EXPECT_EQ(d.ModalResult(), ui::kMrNone);
    d.Memo1.SetText(text.substr(0, text.rfind('\n')));
    Click(d.BitBtn2);
  });
  EXPECT_EQ(result, ui::kMrOk);
  EXPECT_EQ(f.Messages(), (std::vector<std::string>{"一个多行注释最多只能有100行。",
                                                    "一个多行注释的文字不能超过10000个字节（5000个汉字）。"}));
  // ASSERT, because calling back() on an empty vector is undefined.
  ASSERT_EQ(f.model->multi_notes[0].lines.size(), 100u);
  EXPECT_EQ(f.model->multi_notes[0].lines.back(), "第100行");
}

// The font preview of both note dialogs is also a button: a press on it
// opens the font dialog, and the font chosen there is what 确定 stores.
TEST(SceneDataDialogs, PressingTheFontPreviewChoosesTheFont) {
  DialogFixture f;
  int asked = 0;
  // Counts its calls, so the test can tell that each press opened the font dialog once.
  ui::FontDialog::SetScript([&](gfx::Font& font) {
    ++asked;
    font.name = "黑体";
    font.SetHeight(-18);
    return true;
  });
  mech::TForm27 one(nullptr, *f.model, 0);
  ShowAndDo(one, [&] {
    // The press alone is enough, with no release, and the preview takes on the chosen font
    // straight away.
    one.Label2.MouseDown();
    EXPECT_EQ(one.Label2.Font().Height(), -18);
    one.Edit1.UserEdit("x");
    one.BitBtn5.Click();
  });
  EXPECT_EQ(f.model->notes[0].font_name, "黑体");
  EXPECT_EQ(f.model->notes[0].font_height, -18);
  mech::TF_zhu_shi_s multi(nullptr, *f.model, 0);
  ShowAndDo(multi, [&] {
    multi.Label2.MouseDown();
    EXPECT_EQ(multi.Label2.Font().name, "黑体");
    multi.Memo1.SetText("y");
    multi.BitBtn2.Click();
  });
  EXPECT_EQ(f.model->multi_notes[0].font_height, -18);
  // One press in each of the two dialogs; accepting a note must not ask for the font again.
  EXPECT_EQ(asked, 2);
}

}  // namespace
