// The moving-object dialog on the main window's editing paths, in real
// windows: a ball placed with the mouse gets its velocity in the dialog and
// runs along the closed-form path, in the window and in torvane-tool on the
// saved file; the four kinds open with their creation defaults; 取消 removes
// a new object and its number comes again; properties reopens the dialog.
#include <cmath>
#include <cstdlib>

#include "mechanics/app/component_box.h"
#include "mechanics/app/tests/app_fixture.h"
#include "mechanics/dialogs/moving_object_dialog.h"
#include "mechanics/dialogs/tests/show_modal_and_do.h"
#include "mechanics/files/experiment_file.h"
#include "platform/gfx/picture.h"
#include "platform/io/files.h"

namespace {

using namespace mech;

// The first number after `key` at or after `from` in a JSON line.
double JsonNumber(const std::string& line, const std::string& key, size_t from = 0) {
  const size_t at = line.find("\"" + key + "\":", from);
  EXPECT_NE(at, std::string::npos) << key << " in " << line;
  if (at == std::string::npos) return NAN;
  return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

// The last line torvane-tool prints for `torvane-tool run FILE --ticks N --every N`.
std::string ToolRunLine(const std::string& file, int ticks) {
  const char* bin = std::getenv("TORVANE_BIN");
  const std::string tool = bin ? io::JoinPath(bin, "torvane-tool") : "torvane-tool";
  const std::string command = "'" + tool + "' run '" + file + "' --ticks " + std::to_string(ticks) + " --every " +
                              std::to_string(ticks);
  const CommandOutcome run = RunCommand(command);
  EXPECT_EQ(run.status, 0) << command;
  std::string out = run.output;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out.substr(out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
}

struct MovingObjectWindow : MainWindowFixture, testing::Test {
  TForm1& w = Start();
  // What the dialog does when it comes up; it is shown modally.
  std::function<void(TForm4&)> user;
  int shown = 0;

  MovingObjectWindow() {
    w.show_dialog = [this](ui::Form& dialog) {
      ++shown;
      auto& d = dynamic_cast<TForm4&>(dialog);
      return ShowModalAndDo(d, [&] {
        user(d);
        // A dialog the script left open would hold the test up.
        if (d.ModalResult() == ui::kMrNone) {
          ADD_FAILURE() << "the dialog stayed open: "
                        << (scripted.messages.empty() ? "" : scripted.messages.back().text);
          d.Close();
        }
      });
    };
  }
  // A press and release of the left button with the tool of component-box
  // button `button` at (dx, dy) pixels from the origin.
  void Place(int button, int dx, int dy) {
    w.Form31->SpeedButton(button).Click();
    const int X = w.model->settings.origin_x + dx, Y = w.model->settings.origin_y + dy;
    w.Image1.on_mouse_down(ui::MouseButton::Left, 0, X, Y);
    w.Image1.on_mouse_up(ui::MouseButton::Left, 0, X, Y);
  }
};

TEST_F(MovingObjectWindow, BallPlacedByMouseRunsWithTheVelocityEnteredInItsDialog) {
  ExperimentSettings& s = w.model->settings;
  s.use_gravity = 1;
  const double scale = s.scale, g = s.g;
  ASSERT_GT(g, 0);
  user = [&](TForm4& d) {
    EXPECT_EQ(d.Caption(), "运动对象设置");
    d.Edit6.UserEdit("3");
    d.Edit7.UserEdit("4");
    d.BitBtn2.Click();
  };
  Place(1, 50, -30);
  ASSERT_EQ(shown, 1);
  const S_OBJ& o = w.model->objects[0];
  ASSERT_EQ(o.kind, kBall);
  EXPECT_EQ(o.name, "运动对象1");
  EXPECT_EQ(o.vx0, 3);
  EXPECT_EQ(o.vy0, 4);
  const double x0 = 50 * scale, y0 = 30 * scale;
  EXPECT_NEAR(o.x0, x0, 1e-12);
  EXPECT_NEAR(o.y0, y0, 1e-12);
  EXPECT_NE(w.model->variables.find_bl("运动对象1.vx"), -1) << "its variables are registered";

  // Run for half a second and pause: the ball is where the closed form puts it.
  w.SpeedButton1Click();
  ASSERT_TRUE(WaitModallyUntil([&] { return s.t >= 0.5; }, 20000));
  w.SpeedButton3Click();
  const double t = s.t;
  EXPECT_NEAR(o.x, x0 + 3 * t, 1e-6);
  EXPECT_NEAR(o.y, y0 + 4 * t - g / 2 * t * t, 0.01);
  w.SpeedButton2Click();

  // Saved, the file runs the same in torvane-tool.
  const std::string file = (folder.path / "thrown.exp").string();
  ASSERT_TRUE(w.Save_Write(file));
  const std::string line = ToolRunLine(file, 20);
  const double tt = JsonNumber(line, "t");
  ASSERT_GT(tt, 0);
  const size_t ball = line.find("\"运动对象1\"");
  ASSERT_NE(ball, std::string::npos) << line;
  EXPECT_NEAR(JsonNumber(line, "x", ball), x0 + 3 * tt, 1e-6);
  EXPECT_NEAR(JsonNumber(line, "y", ball), y0 + 4 * tt - g / 2 * tt * tt, 0.01);
  EXPECT_NEAR(JsonNumber(line, "vy", ball), 4 - g * tt, 0.01);
}

// A picture chosen in the dialog is what the experiment file stores: saved
// and opened again, the ball shows it, and so does a copy pasted beside it.
TEST_F(MovingObjectWindow, APictureChosenInTheDialogIsSavedAndPastedWithItsObject) {
  gfx::Bitmap picture(20, 12);
  picture.Fill(gfx::clRed);
  picture.SetPixel(3, 4, gfx::clBlue);
  const std::string bmp = (folder.path / "face.bmp").string();
  ASSERT_TRUE(picture.SaveToFile(bmp));
  user = [&](TForm4& d) {
    d.PageControl2.SelectPage(1);
    d.PageControl1.SelectPage(1);
    scripted.file_answers.push_back(bmp);
    d.Button1.Click();
    d.BitBtn2.Click();
  };
  Place(1, 50, -30);
  ASSERT_EQ(w.model->objects[0].has_picture, 1);
  // Copied and pasted elsewhere.
  w.model->edit.selected_kind = kMovingObject;
  w.model->edit.current_element = 0;
  w.N65Click();
  w.model->edit.mouse_x = w.model->settings.origin_x - 60;
  w.model->edit.mouse_y = w.model->settings.origin_y + 40;
  w.N51Click();
  ASSERT_EQ(w.model->objects[1].kind, kBall);
  const std::string file = (folder.path / "faces.exp").string();
  ASSERT_TRUE(w.Save_Write(file));
  auto back = NewModel();
  ExperimentMedia media;
  ReadExperiment5(*io::ReadFile(file), *back, media);
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back->objects[i].has_picture, 1);
    const std::optional<gfx::Bitmap> stored = gfx::LoadPicture(media.objects[i].bitmap);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Width(), 20);
    EXPECT_EQ(stored->Height(), 12);
    EXPECT_EQ(stored->Pixel(3, 4), gfx::clBlue);
    EXPECT_EQ(stored->Pixel(10, 6), gfx::clRed);
  }
}

TEST_F(MovingObjectWindow, EachKindOpensWithItsCreationDefaults) {
  const double s = w.model->settings.scale;
  auto num = [](const ui::Edit& e) { return std::strtod(e.Text().c_str(), nullptr); };
  struct Case {
    int button, dx, dy;
    std::function<void(TForm4&)> check;
  } cases[] = {
      {1, 40, -20,
       [&](TForm4& d) {
         EXPECT_EQ(d.Edit10.Text(), "运动对象1");
         EXPECT_NEAR(num(d.Edit2), 10 * s, 1e-12);  // radius 10 pixels
       }},
      {18, -100, 100,
       [&](TForm4& d) {
         EXPECT_EQ(d.Caption(), "平板对象设置");
         EXPECT_NEAR(num(d.Edit19), 400 * s, 1e-12);
         EXPECT_NEAR(num(d.Edit20), 20 * s, 1e-12);
       }},
      {4, -100, 100,  // on the plate
       [&](TForm4& d) {
         EXPECT_EQ(d.Caption(), "木块对象设置");
         EXPECT_NEAR(num(d.Edit16), 40 * s, 1e-12);
         EXPECT_NEAR(num(d.Edit17), 40 * s, 1e-12);
         EXPECT_TRUE(d.CheckBox3.Visible()) << "a slider on a plate can be fixed on it";
       }},
      {19, 150, 60,
       [&](TForm4& d) {
         EXPECT_EQ(d.Caption(), "斜面对象设置");
         EXPECT_NEAR(num(d.Edit23), 150 * s, 1e-12);
         EXPECT_EQ(d.Edit24.Text(), "30");
         EXPECT_TRUE(d.RadioButton5.Checked());
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    user = [&](TForm4& d) {
      c.check(d);
      EXPECT_EQ(d.Edit1.Text(), "1");
      EXPECT_NEAR(num(d.Edit4), c.dx * s, 1e-12);
      EXPECT_NEAR(num(d.Edit5), -c.dy * s, 1e-12);
      EXPECT_TRUE(d.CheckBox46.Checked() && d.CheckBox47.Checked());
      d.BitBtn2.Click();
    };
    Place(c.button, c.dx, c.dy);
    EXPECT_EQ(shown, ++n);
    EXPECT_EQ(w.model->MovingObjectCount(), n) << (scripted.messages.empty() ? "" : scripted.messages.back().text);
  }
  EXPECT_EQ(w.model->objects[2].support, 1) << "the slider stands on the plate";
}

TEST_F(MovingObjectWindow, CancelRemovesTheNewObjectAndItsNumberComesAgain) {
  user = [](TForm4& d) { d.BitBtn3.Click(); };
  Place(1, 20, -20);
  EXPECT_EQ(w.model->MovingObjectCount(), 0);
  EXPECT_EQ(w.model->variables.find_bl("运动对象1.m"), -1) << "nothing registered for it";
  user = [](TForm4& d) { d.HandleCloseBox(); };
  Place(1, 20, -20);
  EXPECT_EQ(w.model->MovingObjectCount(), 0);
  std::string name;
  user = [&](TForm4& d) {
    name = d.Edit10.Text();
    d.BitBtn2.Click();
  };
  Place(1, 20, -20);
  EXPECT_EQ(name, "运动对象1");
  EXPECT_EQ(w.model->MovingObjectCount(), 1);

  // Properties reopens it as an existing object: 取消 keeps it.
  w.model->edit.selected_kind = kMovingObject;
  w.model->edit.current_element = 0;
  user = [&](TForm4& d) {
    EXPECT_EQ(d.Edit10.Text(), "运动对象1");
    d.Edit10.UserEdit("球");
    d.Edit6.UserEdit("2");
    d.BitBtn2.Click();
  };
  w.N69Click();
  EXPECT_EQ(w.model->objects[0].name, "球");
  EXPECT_EQ(w.model->objects[0].vx0, 2);
  EXPECT_NE(w.model->variables.find_bl("球.vx"), -1) << "its variables follow the new name";
  user = [](TForm4& d) { d.BitBtn3.Click(); };
  w.N69Click();
  EXPECT_EQ(w.model->MovingObjectCount(), 1);
}

}  // namespace
