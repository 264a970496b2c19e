// A run and its stop change nothing a save keeps: after 停止 a lesson is the
// one that was opened or saved, whatever the run drew, wound, moved or
// wrote on the way, so 新建 asks nothing and 保存 writes the same bytes.
// Driven through the main window's own buttons, with mouse events.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app_fixture.h"
#include "mechanics/app/tests/mouse_events.h"
#include "mechanics/files/element_variables.h"
#include "mechanics/files/tests/example_experiments.h"
#include "platform/io/testing/shell_word.h"

namespace {

using mech::examples::Builder;

std::vector<uint8_t> LessonBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Where two saves of a lesson part, for the message of a failed comparison.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t first = 0;
  while (first < a.size() && first < b.size() && a[first] == b[first]) ++first;
  return first;
}

void LessonNail(mech::Model& m, const std::string& name, double x, double y) {
  int k = 0;
  while (m.nails[k].used) ++k;
  m.nails[k] = mech::DING_ZI{1, x, y, name};
  m.nail_name_counter = k + 1;
  m.registry.Add(mech::DefaultAttributes(mech::kNail, name));
  mech::RegisterElementVariables(m, mech::kNail, name);
}

void LessonVariable(mech::Model& m, const std::string& name, const std::string& value) {
  mech::bl v;
  v.name = name;
  v.value = v.initial = value;
  m.variables.Append(v);
}

void LessonClockProgram(mech::Model& m, const std::vector<std::string>& lines) {
  mech::cx& p = m.programs[0];
  p.line_count = static_cast<int>(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) p.MutableLine(static_cast<int>(i)) = lines[i];
}

// A curve object plotting the ball's height against the time, its origin
// near the plot's bottom-left corner as a graph against time has it.
void LessonCurveObject(mech::Model& m, mech::ExperimentMedia& media) {
  mech::FUN_GRAPH& f = m.fun_graphs[0];
  f.used = 1;
  f.center_x = 450;
  f.center_y = 150;
  f.x_scale = 0.2;
  f.y_scale = 1;
  f.origin_px = 20;
  f.origin_py = 20;
  f.back_color = static_cast<int32_t>(mech::kWhite);
  f.series_colors.fill(0xFF);
  for (int k = 0; k < mech::kFunGraphCurves; ++k) f.x_vars[k] = f.y_vars[k] = "NULL";
  f.x_vars[0] = "t";
  f.y_vars[0] = "ball.y";
  // A curve with one variable: the other coordinate is 0.
  f.x_vars[1] = "ball.x";
  f.y_vars[1] = "数值0";
  // The points a save during an earlier run left, which no variable holds
  // at the start.
  f.prev_x[0] = 0.5, f.prev_y[0] = 2.5, f.cur_x[0] = 0.55, f.cur_y[0] = 2.4;
  f.prev_x[1] = 0.25, f.cur_x[1] = 0.3;
  media.fun_graph_sizes[0] = {200, 150};
}

// The scene's origin and scale, with gravity.
void LessonGravityView(Builder& b, mech::Model& m, int origin_x, int origin_y, double metres_per_pixel) {
  b.View(origin_x, origin_y, metres_per_pixel);
  m.settings.use_gravity = 1;
}

// A ball falling from 3 m and moving to the right.
int LessonFallingBall(Builder& b, mech::Model& m) {
  LessonGravityView(b, m, 100, 400, 0.01);
  return b.Ball("ball", 0, 3, 1, 0, 1, 0.1, 255, 0, 0);
}

struct BuiltLesson {
  const char* name;
  std::function<void(mech::Model&, mech::ExperimentMedia&)> build;
};

const std::vector<BuiltLesson>& BuiltLessons() {
  static const std::vector<BuiltLesson> lessons = {
      {"curve object",
       [](mech::Model& m, mech::ExperimentMedia& media) {
         Builder b(m);
         LessonFallingBall(b, m);
         LessonCurveObject(m, media);
       }},
      {"curve object and the real-time data window",
       [](mech::Model& m, mech::ExperimentMedia& media) {
         Builder b(m);
         const int ball = LessonFallingBall(b, m);
         m.objects[ball].strobe = 1;
         m.objects[ball].strobe_period = 0.1;
         m.settings.output_object = ball;
         LessonCurveObject(m, media);
       }},
      {"a curve object whose points are no numbers and whose variables are gone",
       [](mech::Model& m, mech::ExperimentMedia& media) {
         Builder b(m);
         LessonFallingBall(b, m);
         LessonCurveObject(m, media);
         mech::FUN_GRAPH& f = m.fun_graphs[0];
         f.x_vars[2] = "gone";
         f.y_vars[2] = "ball.y";
         f.prev_x[2] = std::nan("");
         f.cur_y[2] = -HUGE_VAL;
         f.prev_y[4] = 1e308;
       }},
      {"strobes and trails",
       [](mech::Model& m, mech::ExperimentMedia&) {
         Builder b(m);
         const int ball = LessonFallingBall(b, m);
         mech::S_OBJ& o = m.objects[ball];
         o.strobe = 1;
         o.strobe_period = 0.1;
         // What a save during an earlier run left.
         o.strobe_next = 0.7;
         o.strobe_show[mech::kStrobeTime] = 1;
         o.strobe_show[mech::kStrobeX] = 1;
         o.trail = 1;
       }},
      {"measurements and their variables",
       [](mech::Model& m, mech::ExperimentMedia&) {
         Builder b(m);
         b.View(200, 350, 0.02);
         b.Ball("A", 0, 0, 0, 0, 1, 0.15, 255, 80, 80);
         b.Ball("B", 3, 4, 1, 0, 1, 0.15, 80, 160, 255);
         b.Ball("C", -2, 1, 0, 1, 1, 0.15, 80, 160, 255);
         mech::DU_LIANG& value = m.measurements[0];
         value.kind = 1, value.ref_type = 1, value.quantity = 100, value.object1 = "B", value.var_name = "bx";
         value.label_x = 10, value.label_y = 10, value.color = 0xFFFF;
         mech::DU_LIANG& distance = m.measurements[1];
         distance.kind = 2, distance.ref_type = distance.ref_type2 = 1, distance.show_line = 1;
         distance.object1 = "A", distance.object2 = "B", distance.var_name = "dAB";
         distance.label_x = 10, distance.label_y = 40;
         mech::DU_LIANG& angle = m.measurements[2];
         angle.kind = 3, angle.ref_type = angle.ref_type2 = angle.ref_type3 = 1;
         angle.object1 = "B", angle.object2 = "A", angle.object3 = "C", angle.var_name = "ang";
         angle.label_x = 10, angle.label_y = 70;
         for (const char* name : {"bx", "dAB", "ang"}) LessonVariable(m, name, "0");
       }},
      {"a program that moves a nail and a pulley during the run",
       [](mech::Model& m, mech::ExperimentMedia&) {
         Builder b(m);
         LessonGravityView(b, m, 200, 350, 0.02);
         b.Ball("ball", 0, 3, 0, 0, 1, 0.1, 255, 80, 80);
         LessonNail(m, "nail", 2, 2);
         b.Pulley("pulley", -2, 2);
         b.Element(m.point_charges, mech::PointCharge{3, 3, 1e-6}, "charge");
         LessonVariable(m, "count", "0");
         LessonClockProgram(m, {"count = count + 1", "if (t > 0.2)", "nail.x = 3", "pulley.y = 3",
                                "charge.q = 2e-6", "ball.m = 2", "ball.visible = 0", "charge.visible = 0",
                                "endif"});
       }},
      {"a string winding round a nail",
       [](mech::Model& m, mech::ExperimentMedia&) {
         Builder b(m);
         LessonGravityView(b, m, 300, 300, 0.01);
         const int ball = b.Ball("ball", 1.5, 2, 0, 0, 1, 0.1, 255, 0, 0);
         LessonNail(m, "nail", 0, 1.5);
         b.Element(m.hanging_strings, mech::HangingString{0, 2, 1.5, 1, 0, double(ball)}, "string");
         b.LinkLengthsFromGeometry();
       }},
      {"a slider fastened to a plate",
       [](mech::Model& m, mech::ExperimentMedia&) {
         Builder b(m);
         LessonGravityView(b, m, 300, 300, 0.01);
         const int plate = b.Ball("plate", 0, 0, 1, 0, 2, 0.1, 200, 200, 0);
         m.objects[plate].kind = mech::kPlate;
         m.objects[plate].width = 2;
         m.objects[plate].height = 0.2;
         const int slider = b.Ball("slider", 0.2, 0.2, 0, 0, 1, 0.1, 0, 200, 0);
         mech::S_OBJ& s = m.objects[slider];
         s.kind = mech::kSlider;
         s.width = 0.3;
         s.height = 0.2;
         s.support = plate;
         s.fixed = 1;
         // Not the offset a run rides at (0.2, 0.2).
         s.fixed_dx = 0.7;
         s.fixed_dy = 0.1;
         b.Track("floor", -5, -0.1, 5, -0.1);
       }},
      {"every kind of element",
       [](mech::Model& m, mech::ExperimentMedia& media) {
         Builder b(m);
         LessonGravityView(b, m, 300, 300, 0.01);
         const int b0 = b.Ball("b0", -1, 1, 0.5, 0, 1, 0.1, 255, 0, 0);
         const int b1 = b.Ball("b1", 1, 1, 0, 0, 1, 0.1, 0, 255, 0);
         const int b2 = b.Ball("b2", 0, -1, 0, 0.3, 1, 0.1, 0, 0, 255);
         const int b3 = b.Ball("b3", 1.5, -1, 0, 0, 1, 0.1, 0, 0, 255);
         const int b4 = b.Ball("b4", -1.5, -1, 0, 0, 1, 0.1, 0, 0, 255);
         m.objects[b2].q = 1e-5;
         b.Element(m.damping_media, mech::DampingMedium{-3, -3, 3, -0.5, 1, 0.5, 0}, "medium");
         b.Element(m.gravitation_centres, mech::GravitationCentre{2, 2, 1e9}, "centre");
         b.Element(m.point_charges, mech::PointCharge{0, -2, 1e-6}, "charge");
         b.Element(m.electric_fields, mech::ElectricField{-2, -2, 2, 0, 0.5, 100}, "efield");
         b.Element(m.magnetic_fields, mech::MagneticField{-2, -2, 2, 0, -1, 0.5}, "bfield");
         b.Element(m.hanging_springs, mech::HangingSpring{-1, 2, 0.8, 20, 0, double(b0)}, "hspring");
         b.Element(m.connecting_springs, mech::ConnectingSpring{double(b0), double(b1), 2, 10, 0}, "cspring");
         b.Track("track", -3, -2, 3, -2);
         b.Element(m.arc_tracks, mech::ArcTrack{0, 0, 180, 360, 2.5, 0, 0}, "arc");
         LessonNail(m, "nail", 1, 1.6);
         b.Element(m.hanging_strings, mech::HangingString{1.2, 2.2, 1.2, 1, 0, double(b1)}, "hstring");
         const int pulley = b.Pulley("pulley", 0, 0);
         const int rope =
             b.Element(m.connecting_ropes, mech::ConnectingRope{double(b3), double(b4), 3, 1, 1}, "rope");
         m.rope_pulleys[rope].count = 1;
         m.rope_pulleys[rope].pulleys[0] = pulley;
         b.Element(m.hanging_rods, mech::HangingRod{0, 0.5, 1.5, 1, 1, double(b2)}, "hrod");
         b.Element(m.connecting_rods, mech::ConnectingRod{double(b3), double(b2), 1.5, 1, 1}, "crod");
         b.LinkLengthsFromGeometry();
         mech::GU_DING_DIAN& p = m.points[0];
         p.used = 1, p.x = 0.5, p.y = 0.5, p.name = "pt", p.vector_scale = 1, p.trail = 1;
         p.x_var = "b0.vx", p.y_var = "0", p.display_text = "v={b0.vx}";
         b.Note("t = {t}", 10, 10);
         mech::ZHU_SHI_S& text = m.multi_notes[0];
         text.used = 1, text.x = 10, text.y = 40, text.width = 100, text.height = 40;
         text.lines = {"x={b0.x}", "y"};
         m.objects[b0].strobe = 1;
         m.objects[b0].strobe_period = 0.1;
         m.objects[b0].trail = 1;
         m.objects[b0].on_curve = 1;
         mech::FUN_GRAPH& f = m.fun_graphs[0];
         LessonCurveObject(m, media);
         f.y_vars[0] = "b1.vy";
         f.x_vars[1] = "b2.x";
         f.y_vars[1] = "b2.y";
       }},
  };
  return lessons;
}

struct Lesson {
  std::string name;
  std::string example;  // a file of examples/, or empty for BuiltLessons()[built]
  size_t built = 0;
};

void PrintTo(const Lesson& l, std::ostream* os) { *os << l.name; }

std::vector<Lesson> AllLessons() {
  std::vector<Lesson> all;
  std::vector<std::string> examples;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SourceFolder()) / "examples"))
    if (entry.path().extension() == ".exp") examples.push_back(entry.path().filename().string());
  std::sort(examples.begin(), examples.end());
  for (const std::string& e : examples) all.push_back({e, e, 0});
  for (size_t i = 0; i < BuiltLessons().size(); ++i) all.push_back({BuiltLessons()[i].name, "", i});
  return all;
}

class RunAndStopKeepTheLesson : public testing::TestWithParam<Lesson> {};

// Opened and saved, an example stores what it stored (its notes' fonts and
// all); run and stopped, a lesson is given up by 新建 without a question;
// opened again from that save, run and stopped, it saves the bytes it was
// saved as.
TEST_P(RunAndStopKeepTheLesson, SaveWritesWhatItWroteBeforeAndNewAsksNothing) {
  const Lesson& lesson = GetParam();
  // Idle ticks: a run gets where it matters in a fraction of a second.
  MainWindowFixture f("0\r\n");
  std::string path;
  if (!lesson.example.empty()) {
    path = f.folder.Write(lesson.example, ReadSourceFile("examples/" + lesson.example));
  } else {
    auto m = mech::NewModel();
    mech::ExperimentMedia media;
    BuiltLessons()[lesson.built].build(*m, media);
    path = (f.folder.path / "lesson.exp").string();
    ASSERT_TRUE(mech::SaveExperiment(*m, media, path));
  }
  mech::TForm1& w = f.Start();
  // The real-time data window stays up through the run; closing it stops.
  ui::Timer closer;
  w.show_dialog = [&](ui::Form& window) {
    closer.SetInterval(10);
    closer.on_timer = [&] {
      if (w.model->settings.t < 0.4) return;
      closer.SetEnabled(false);
      window.Close();
    };
    closer.SetEnabled(true);
    return window.ShowModal();
  };
  const auto open = [&] {
    f.scripted.file_answers = {path};
    Click(w.SpeedButton4);  // 打开
    ASSERT_EQ(w.file_name, path);
  };
  const auto run_and_stop = [&] {
    Click(w.SpeedButton1);  // 运行
    ASSERT_TRUE(WaitModallyUntil(
        [&] { return w.model->settings.t >= 0.4 || w.model->engine.snapshot_held == 0; }));
    Click(w.SpeedButton2);  // 停止
    ExpectDesignWindow(w);
  };

  const std::string original = (f.folder.path / "original.exp").string();
  std::filesystem::copy_file(path, original);
  open();
  Click(w.SpeedButton6);  // 保存
  const std::vector<uint8_t> before = LessonBytes(path);
  ASSERT_FALSE(before.empty());
  if (!lesson.example.empty()) {
    // The lessons built here store states an open puts right (a slider's
    // offset, a measurement's value): only the examples are whole.
    const std::vector<uint8_t> stored = StoredBytesButTheWorkedOutState(original, f.folder);
    const std::vector<uint8_t> saved = StoredBytesButTheWorkedOutState(path, f.folder);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(saved.size(), stored.size());
    EXPECT_TRUE(saved == stored) << "opened and saved, the example differs from byte "
                                 << FirstDifference(saved, stored);
  }
  run_and_stop();
  f.scripted.messages.clear();
  // Were it asked, the question is cancelled and the lesson stays.
  f.scripted.answers = {sys::kCancel};
  Click(w.SpeedButton7);  // 新建
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  EXPECT_TRUE(w.file_name.empty());

  open();
  run_and_stop();
  Click(w.SpeedButton6);
  const std::vector<uint8_t> after = LessonBytes(path);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(after == before) << "the save after the run differs from byte " << FirstDifference(after, before);
}

INSTANTIATE_TEST_SUITE_P(AppRunKeepsLesson, RunAndStopKeepTheLesson, testing::ValuesIn(AllLessons()),
                         [](const testing::TestParamInfo<Lesson>& info) { return "Lesson" + std::to_string(info.index); });

// The examples are found where the build says the source lies: the program
// lists (and runs) these tests from any folder, not only from its tests/
// folder with TORVANE_SOURCE set, as CTest starts it.
TEST(AppRunKeepsLessonListing, EveryExampleIsListedFromAnyFolder) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const CommandOutcome out = RunCommand("cd / && env -u TORVANE_SOURCE " + io::testing::ShellWord(self) +
                                        " --gtest_list_tests --gtest_filter='AppRunKeepsLesson/*' 2>&1");
  ASSERT_TRUE(WIFEXITED(out.status) && WEXITSTATUS(out.status) == 0) << out.output;
  for (const Lesson& lesson : AllLessons())
    EXPECT_NE(out.output.find("GetParam() = " + lesson.name + "\n"), std::string::npos) << lesson.name;
}

}  // namespace
