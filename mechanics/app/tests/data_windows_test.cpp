// The data windows as the main window opens them: the binding of the
// variable and program editors, the strobe-time data text, and the curve
// window plotting during a real run.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "mechanics/app/data_windows.h"
#include "mechanics/dialogs/tests/show_modal_and_do.h"
#include "mechanics/render/png_file.h"

namespace {

// Each test here replaces show_dialog with a lambda that casts the form to its concrete type and
// hands ShowModalAndDo a script of clicks and checks. The menu click then runs the whole dialog,
// so the script, or a timer it starts, has to close the window before the checks on the model can
// follow.
TEST(DataWindows, VariableEditorBindsItsEditsAndGrid) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  w.show_dialog = [&](ui::Form& dialog) {
    auto& d = dynamic_cast<mech::TBlForm&>(dialog);
    return mech::ShowModalAndDo(d, [&] {
      EXPECT_EQ(d.Caption(), "变量编辑器");
      EXPECT_EQ(d.StringGrid1.Cell(1, 0), "名称");
      EXPECT_EQ(d.StringGrid1.Cell(1, 1), "t");
      EXPECT_FALSE(d.SpeedButton4.Enabled());  // the row of t
      // A name starting with a digit is refused: one message appears, focus goes back to Edit1 and
      // no row is added. Edit2 keeps its "2", so the second attempt corrects only the name.
      d.Edit1.SetText("1x");
      d.Edit2.SetText("2");
      d.SpeedButton1.Click();
      EXPECT_EQ(d.focused, mech::VariableEdit::Edit1);
      d.Edit1.SetText("h");
      d.SpeedButton1.Click();
      // Three rows are the header, t and h, so the refused "1x" left nothing behind. Cell takes
      // the column first, then the row.
      ASSERT_EQ(d.StringGrid1.RowCount(), 3);
      EXPECT_EQ(d.StringGrid1.Cell(3, 2), "2");
      d.StringGrid1.SelectRow(2);
      EXPECT_TRUE(d.SpeedButton4.Enabled());
      EXPECT_EQ(d.Edit3.Text(), "h");
      d.Edit3.SetText("height");
      d.SpeedButton4.Click();
      EXPECT_EQ(d.StringGrid1.Cell(1, 2), "height");
      d.SpeedButton3.Click();
    });
  };
  w.N77.Click();
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "变量名称不合法，请重新输入。");
  EXPECT_EQ(w.model->variables.count, 2);
  EXPECT_EQ(w.model->variables[1].name, "height");
}

TEST(DataWindows, ProgramEditorInsertsAtTheCaretAndStoresOnOk) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  w.model->programs[0].MutableLine(0) = "a=1";
  w.model->programs[0].line_count = 1;
  w.show_dialog = [&](ui::Form& dialog) {
    auto& d = dynamic_cast<mech::TGcForm&>(dialog);
    return mech::ShowModalAndDo(d, [&] {
      EXPECT_EQ(d.Caption(), "程序编辑器-系统时钟事件");
      EXPECT_EQ(d.Memo1.Text(), "a=1");
      // With the caret at 0, the if block goes in ahead of the existing a=1.
      d.Memo1.SetSelection(0, 0);
      d.SpeedButton1.Click();
      // The caret waits inside the brackets for the condition.
      EXPECT_EQ(d.Memo1.SelStart(), 3u);
      EXPECT_EQ(d.Memo1.SelLength(), 0u);
      d.StringGrid1.SelectRow(1);
      d.StringGrid1.DblClick();  // the name of "t"
      EXPECT_EQ(d.Memo1.Text(), "if(t    )\n                      \nendif\na=1");
      // Three is the length of "a=1", which puts the caret at the start of the last line, so
      // sqrt() lands on a line of its own between endif and a=1.
      d.Memo1.SetSelection(d.Memo1.Text().size() - 3, 0);
      d.ComboBox1.Select(10);  // sqrt()
      EXPECT_EQ(d.Memo1.Text(), "if(t    )\n                      \nendif\nsqrt()\na=1");
      d.SpeedButton4.Click();
    });
  };
  w.N78.Click();
  const mech::cx& p = w.model->programs[0];
  ASSERT_EQ(p.line_count, 5);
  EXPECT_EQ(p.Line(0), "if(t    )");
  EXPECT_EQ(p.Line(3), "sqrt()");
  EXPECT_EQ(p.Line(4), "a=1");
}

TEST(DataWindows, StrobeTextShowsTheLinesAndSavesThemInCodePage936) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  w.StrobeImages().data_lines = {" ", "小球", "T = 0.5"};
  const std::string path = (f.folder.path / "strobe.txt").string();
  // This queued path answers the file dialog that the save button opens.
  f.scripted.file_answers = {path};
  w.show_dialog = [&](ui::Form& dialog) {
    auto& d = dynamic_cast<mech::TDatatxt&>(dialog);
    return mech::ShowModalAndDo(d, [&] {
      EXPECT_EQ(d.Memo1.Lines(), (std::vector<std::string>{" ", "小球", "T = 0.5"}));
      d.BitBtn1.Click();
      d.BitBtn2.Click();
    });
  };
  w.N23.Click();
  // Binary mode keeps the CR LF pairs as written, so the comparison covers the line ends,
  // including the one after the last line, as well as the two-byte Chinese characters.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes, " \r\n\xD0\xA1\xC7\xF2\r\nT = 0.5\r\n");
}

TEST(DataWindows, CurveWindowPlotsDuringARunAndStopsOnClose) {
  MainWindowFixture f;
  const std::string example = f.folder.Write("projectile.exp", ReadSourceFile("examples/projectile.exp"));
  mech::TForm1& w = f.Start(example);
  ASSERT_EQ(w.file_name, example);
  int dots = 0;
  w.show_dialog = [&](ui::Form& dialog) {
    // The same hook serves both dialogs, because the curve window opens the object picker from
    // inside its own script. The pointer cast gives null for the curve window, which then falls
    // through to the reference cast below.
    if (auto* objects = dynamic_cast<mech::TForm30*>(&dialog)) {
      return mech::ShowModalAndDo(*objects, [&] {
        ASSERT_FALSE(objects->boxes.empty());
        objects->boxes[0]->Click();
        objects->BitBtn1.Click();
      });
    }
    auto& d = dynamic_cast<mech::TForm29&>(dialog);
    // The timer lives in the hook's frame, outside the script, because it must go on firing after
    // the script has returned and while the curve window is still modal.
    ui::Timer watch;
    watch.SetInterval(20);
    watch.on_timer = [&] {
      // Ticks do nothing until model time has reached the threshold; the first one past it
      // disables the timer, so the counting and closing happen once.
      if (w.model->settings.t < LookSeconds(1.0)) return;
      watch.SetEnabled(false);
      // Plotted dots are expected at half the object's brightness per channel, with red in the low
      // byte: a red of 200 would give 100.
      const gfx::Color dot = static_cast<gfx::Color>((w.model->objects[0].red / 2) |
                                                     ((w.model->objects[0].green / 2) << 8) |
                                                     ((w.model->objects[0].blue / 2) << 16));
      for (int y = 0; y < d.picture.Height(); ++y)
        for (int x = 0; x < d.picture.Width(); ++x) dots += d.picture.Pixel(x, y) == dot;
      mech::SavePng(d.picture, (f.folder.path / "curve.png").string());
      if (const char* keep = std::getenv("TORVANE_KEEP_CURVE")) mech::SavePng(d.picture, keep);
      d.BitBtn5.Click();
    };
    return mech::ShowModalAndDo(d, [&] {
      EXPECT_EQ(w.Host().curve_window_open, 1);
      EXPECT_EQ(d.Edit1.Text(), "未命名曲线");
      d.Edit7.SetText("5");  // y: 5 m a cell
      d.ComboBox2.Select(2);  // 位移 Y
      d.BitBtn1.Click();     // 对象设置
      d.SpeedButton1.Click();
      EXPECT_FALSE(d.Edit1.Enabled());
      // Started last, once the run is under way, since its callback ends by closing the window.
      watch.SetEnabled(true);
    });
  };
  w.N39Click();
  EXPECT_GT(dots, 10);
  EXPECT_EQ(w.Host().curve_window_open, 0);
  EXPECT_EQ(w.model->engine.engine_running, 0);  // 关闭 stops the run
  // The 2 is the index chosen in ComboBox2, and on_curve below comes from the box ticked in the
  // nested picker.
  EXPECT_EQ(w.model->graph_set.y_quantity, 2);
  EXPECT_EQ(w.model->objects[0].on_curve, 1);
}

}  // namespace
