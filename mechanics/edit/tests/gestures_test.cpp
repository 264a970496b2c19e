// The release that commits a drag and seats balls on tracks, the
// double-click with its in-place editor, the note program on release, and
// copy, paste and delete end to end through a saved file.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "mechanics/edit/tests/editor_fixture.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/model/run_control.h"
#include "platform/io/tests/temp_folder.h"

namespace mech::edit::test {
namespace {

// Adds scripted answers to the recording host: track questions take theirs from a queue, and the
// in-place editor is a string that a test overwrites to stand for typing.
struct ScriptedHost : RecordingHost {
  std::vector<TrackSeat> seats;
  int asked = 0;
  struct Opened {
    int left = 0, top = 0, width = 0;
    std::string value;
  };
  std::vector<Opened> editors;
  std::string editor_text;
  bool editor_shown = false;
  int popups = 0;
  TrackSeat AskTrackSeat(int, int) override {
    // Counted before the queue is looked at, so a question without a scripted answer still shows
    // in the total. Answers are used up from the front, one a question; an empty queue gives
    // Custom, which leaves the ball where it was dropped.
    ++asked;
    if (seats.empty()) return TrackSeat::Custom;
    const TrackSeat s = seats.front();
    seats.erase(seats.begin());
    return s;
  }
  void OpenInPlaceEditor(int left, int top, int width, const std::string& value, const gfx::Font&) override {
    editors.push_back({left, top, width, value});
    // The editor starts with the value it was opened on; a test then replaces editor_text before
    // the press that commits it.
    editor_text = value;
    editor_shown = true;
  }
  bool InPlaceEditorText(std::string& text) override {
    // Once hidden, the editor reports no text and leaves the caller's string untouched, although
    // editor_text still holds the last entry.
    if (!editor_shown) return false;
    text = editor_text;
    return true;
  }
  void HideInPlaceEditor() override { editor_shown = false; }
  void OpenPopupMenu() override { ++popups; }
  EngineHost* engine = nullptr;
  EngineHost* Engine() override { return engine; }
};

// Note programs that fail, and the program editor's answer.
struct FailingEngine : EngineHost {
  int runs = 0;
  bool stop = false;
  std::string suffix;
  int exec_cx(int program, ProgramError& error) override {
    if (program == 0) return 1;  // the update cycle's program 0 succeeds
    ++runs;
    error.program = program;
    error.line = 2;
    return 0;
  }
  bool ShowProgramEditor(int, int, const std::string& caption_suffix) override {
    suffix = caption_suffix;
    // True asks for the run to be stopped, false lets it go on.
    return stop;
  }
};

struct Gestures : EditorFixtureWith<ScriptedHost> {
  int Ball(int x, int y) { return Object(kBall, x, y); }
  // Drops ball i with its centre at world (x, y) and releases it there.
  void Drop(int i, double x, double y) {
    // The centre is written straight into the model in world units; the pixel is only rounded from
    // it. For the arc case at 0.95 and angle 1, x = 0.5133 gives pixel 451, yet the test expects
    // the distance 0.95 back to within 1e-9, so the release must not recompute the place from the
    // pixel.
    S_OBJ& o = m().objects[i];
    o.x0 = x, o.y0 = y;
    m().edit.selected_kind = kMovingObject;
    m().edit.current_element = i;
    m().edit.current_tool = 0;
    // With no grab offset the release point stands for the ball's centre itself.
    m().edit.grab_dx = m().edit.grab_dy = 0;
    const int X = 400 + static_cast<int>(std::lround(x / 0.01)), Y = 300 - static_cast<int>(std::lround(y / 0.01));
    editor.MouseUp(Button::Left, X, Y);
  }
};

TEST_F(Gestures, SeatingOnPlatesSlopesAndTracks) {
  const int ball = Ball(100, 100);
  const double r = m().objects[ball].r;  // 0.1
  editor.ChooseTool(kMovingObject, kPlate);
  Click(400, 400);  // top at y = -0.9, from x = -2 to 2
  // With r = 0.1 the three drops are at y = -0.76, -0.74 and -0.95, and should end at -0.8, -0.74
  // and -1.0. The first two lie on either side of the seating distance; the last starts inside the
  // plate, below its top.
  struct Case {
    double x, y, expect_y;
    const char* what;
  } plate_cases[] = {
      {0.5, -0.9 + 1.4 * r, -0.9 + r, "1.4 r above the top seats it r above"},
      {0.5, -0.9 + 1.6 * r, -0.9 + 1.6 * r, "1.6 r above stays"},
      {0.5, -0.9 - 0.5 * r, -0.9 - r, "a ball under the plate goes r under the top"},
  };
  for (const Case& c : plate_cases) {
    Drop(ball, c.x, c.y);
    EXPECT_NEAR(m().objects[ball].y0, c.expect_y, 1e-9) << c.what;
    EXPECT_DOUBLE_EQ(m().objects[ball].x0, c.x) << c.what;
  }
  EXPECT_EQ(host.asked, 0) << "plates ask nothing";

  // A straight track asks; the preset choice leaves the ball, the others
  // seat it against the track or on its line. No arc is asked after it.
  editor.ChooseTool(kStraightTrack);
  Click(600, 100);
  Click(750, 100);  // y = 2, x from 2 to 3.5
  editor.ChooseTool(kArcTrack);
  Click(675, 100);
  Click(685, 100);  // an arc around the track's middle: never asked
  // One answer for each drop below, in order: y stays 2.12, becomes 2.1, then 2. Every Drop writes
  // the place afresh, so no case starts from the result of the one before. A question from the arc
  // would raise the count above 3.
  host.seats = {TrackSeat::Custom, TrackSeat::Against, TrackSeat::Threaded};
  Drop(ball, 2.75, 2.12);
  EXPECT_NEAR(m().objects[ball].y0, 2.12, 1e-9);
  Drop(ball, 2.75, 2.12);
  EXPECT_NEAR(m().objects[ball].y0, 2 + r, 1e-9);
  Drop(ball, 2.75, 2.12);
  EXPECT_NEAR(m().objects[ball].y0, 2, 1e-9);
  EXPECT_EQ(host.asked, 3);
}

TEST_F(Gestures, ArcsInsideOutsideThreadedAndTwoArcsAskTwice) {
  const int ball = Ball(100, 100);
  const double r = m().objects[ball].r;
  // An arc around (0, 0) with radius 1, the whole upper half.
  ArcTrack& a = m().arc_tracks.rec[0];
  m().arc_tracks.names[0] = "圆弧轨道1";
  // The angles are in radians in spite of the field names: 0 to pi is the upper half.
  a.r = 1, a.s_deg = 0, a.e_deg = M_PI;
  // d is the distance from the centre at the drop. Against keeps the ball on the side it came
  // from: 0.95 goes in to just under 0.9, 1.05 goes out to 1.1. Threaded puts its centre on the
  // arc.
  struct Case {
    double d;
    TrackSeat seat;
    double expect;
  } cases[] = {
      {0.95, TrackSeat::Against, (1 - r) * 0.999999999},
      {1.05, TrackSeat::Against, 1 + r},
      {1.05, TrackSeat::Threaded, 1},
      {0.95, TrackSeat::Custom, 0.95},
  };
  for (const Case& c : cases) {
    host.seats = {c.seat};
    // Angle 1 lies well within 0 to pi. The atan2 check below makes sure the ball is moved along
    // the radius only.
    Drop(ball, c.d * std::cos(1.0), c.d * std::sin(1.0));
    EXPECT_NEAR(std::hypot(m().objects[ball].x0, m().objects[ball].y0), c.expect, 1e-9);
    EXPECT_NEAR(std::atan2(m().objects[ball].y0, m().objects[ball].x0), 1.0, 1e-9);
  }
  // Below the arc's range: not asked.
  const int before = host.asked;
  // The distance of 1.05 is one that was asked about above; only the angle, -pi/2, rules the arc
  // out.
  Drop(ball, 0, -1.05);
  EXPECT_EQ(host.asked, before);
  // A second arc at the same place: asked twice, the last answer wins.
  m().arc_tracks.rec[1] = a;
  m().arc_tracks.names[1] = "圆弧轨道2";
  // Against alone would leave the ball at 1.1, so ending at 1 shows that the second answer
  // decided.
  host.seats = {TrackSeat::Against, TrackSeat::Threaded};
  Drop(ball, 0, 1.05);
  EXPECT_EQ(host.asked, before + 2);
  EXPECT_NEAR(m().objects[ball].y0, 1, 1e-9);
}

TEST_F(Gestures, ReleaseCommitsEachSelectedKind) {
  editor.ChooseTool(kPointCharge);
  Click(450, 250);
  editor.ChooseTool(kNail);
  Click(350, 250);
  editor.ChooseTool(kAuxPoint);
  Click(450, 350);
  ZHU_SHI& note = m().notes[0];
  // Filled in directly, without clicks. A note's place is in scene pixels, not world units, so its
  // case below expects pixels.
  note.frame = 1, note.x = 100, note.y = 500, note.width = 50, note.font_height = -12, note.text = "n";
  m().programs.count = 2;
  struct Case {
    int from_x, from_y, to_x, to_y;
    // Read through a callable so that the place is fetched after the release, not when the table
    // is built.
    std::function<std::pair<double, double>()> place;
    double x, y;
  } cases[] = {
      {450, 250, 470, 230, [&] { return std::pair{m().point_charges.rec[0].x, m().point_charges.rec[0].y}; }, 0.7,
       0.7},
      {351, 251, 301, 201, [&] { return std::pair{m().nails[0].x, m().nails[0].y}; }, -1.0, 1.0},
      {452, 352, 552, 352, [&] { return std::pair{m().points[0].x, m().points[0].y}; }, 1.5, -0.5},
      {103, 505, 123, 485, [&] { return std::pair{double(note.x), double(note.y)}; }, 120, 480},
  };
  for (const Case& c : cases) {
    editor.MouseDown(Button::Left, c.from_x, c.from_y);
    editor.MouseMove(c.to_x, c.to_y);
    editor.MouseUp(Button::Left, c.to_x, c.to_y);
    EXPECT_NEAR(c.place().first, c.x, 1e-9);
    EXPECT_NEAR(c.place().second, c.y, 1e-9);
  }
}

TEST_F(Gestures, ReleaseOnANoteDuringARunRunsItsProgram) {
  FailingEngine engine;
  host.engine = &engine;
  ZHU_SHI& note = m().notes[0];
  note.frame = 1, note.x = 100, note.y = 500, note.width = 50, note.font_height = -12, note.text = "go";
  m().programs.count = 2;
  // Puts the model into the state of a run by hand; no integrator step is taken here.
  m().engine.engine_running = 1;
  m().engine.snapshot_held = 1;
  m().settings.t = 0.5;
  editor.MouseDown(Button::Left, 103, 505);
  EXPECT_EQ(engine.runs, 0) << "presses during a run do nothing";
  editor.MouseUp(Button::Left, 103, 505);
  EXPECT_EQ(engine.runs, 1);
  EXPECT_EQ(engine.suffix, "(程序中第3行有误)");
  EXPECT_EQ(m().engine.engine_running, 1) << "leaving the editor otherwise goes on with the run";
  EXPECT_EQ(m().edit.selected_kind, 0);
  // The right button does the same; the editor's stop request stops the run.
  engine.stop = true;
  editor.MouseUp(Button::Right, 103, 505);
  EXPECT_EQ(engine.runs, 2);
  EXPECT_EQ(m().engine.engine_running, 0);
  EXPECT_EQ(m().engine.snapshot_held, 0);
  // Over empty space during a pause the right button opens the popup menu.
  m().settings.t = 0.5;
  // The stop above cleared the snapshot, so the pause is set up again: time past zero, snapshot
  // held, engine not running.
  m().engine.snapshot_held = 1;
  editor.MouseUp(Button::Right, 600, 100);
  // The count is never reset, so 1 also shows that the right release on the note opened no menu.
  EXPECT_EQ(host.popups, 1);
}

TEST_F(Gestures, RightReleaseCancelsTheToolAndSelectsForThePopup) {
  editor.ChooseTool(kPointCharge);
  Click(450, 250);
  // The first click of a field leaves its creation half done, which is what the right button has
  // to abandon.
  editor.ChooseTool(kElectricField);
  Click(100, 100);
  ASSERT_EQ(m().edit.creation_step, 1);
  editor.MouseDown(Button::Right, 450, 250);
  editor.MouseUp(Button::Right, 450, 250);
  EXPECT_EQ(m().edit.current_tool, 0);
  EXPECT_EQ(m().edit.creation_step, 0);
  EXPECT_EQ(m().edit.selected_kind, kPointCharge);
  EXPECT_EQ(host.popups, 1);
  EXPECT_EQ(m().edit.mouse_x, 450) << "paste goes where the popup opened";
}

TEST_F(Gestures, DoubleClickOpensTheEditorOverTheValueAndCommitsOnTheNextPress) {
  bl v;
  v.name = "h";
  v.value = v.initial = "2.5";
  m().variables.Append(v);
  ZHU_SHI& note = m().notes[0];
  note.frame = 1, note.x = 100, note.y = 200, note.text = "高度={h}米";
  note.font_height = -13;
  note.font_name = "MS Sans Serif";
  m().programs.count = 2;
  renderer.prepar_obj();  // gives the note its drawn width
  ASSERT_GT(note.width, 0);
  // DblClick takes no coordinates; this click leaves the pointer position in the model for it to
  // use.
  editor.MouseDown(Button::Left, 105, 205);
  editor.MouseUp(Button::Left, 105, 205);
  editor.DblClick();
  EXPECT_EQ(m().edit.skip_mouse_events, 2);
  ASSERT_EQ(host.editors.size(), 1u);
  EXPECT_EQ(host.editors[0].value, "2.5");
  EXPECT_EQ(host.editors[0].top, 198);
  gfx::Canvas& c = surfaces.back_buffer.Canvas();
  // Widths depend on the font, so the note's own must be set before measuring. The editor's left
  // edge follows the text before the braces, and its width is that of the drawn value plus 10.
  c.font = RecordFont(note, note.font_name);
  EXPECT_EQ(host.editors[0].left, 100 + c.TextWidth("高度="));
  EXPECT_EQ(host.editors[0].width, c.TextWidth("2.5") + 10);
  EXPECT_EQ(m().edit.edit_bl_name, "h");
  // The second click's press and release are swallowed.
  editor.MouseDown(Button::Left, 105, 205);
  editor.MouseUp(Button::Left, 105, 205);
  EXPECT_EQ(m().edit.skip_mouse_events, 0);
  EXPECT_TRUE(host.editor_shown);
  // Not a number: refused, the editor stays.
  host.editor_text = "x";
  editor.MouseDown(Button::Left, 600, 500);
  EXPECT_EQ(ui.messages.back().text, "请输入一个实数。");
  EXPECT_TRUE(host.editor_shown);
  host.editor_text = "7.25";
  editor.MouseDown(Button::Left, 600, 500);
  EXPECT_FALSE(host.editor_shown);
  const int h = m().variables.find_bl("h");
  // Both the current and the initial value take the new text.
  EXPECT_EQ(m().variables[h].value, "7.25");
  EXPECT_EQ(m().variables[h].initial, "7.25");
  // A framed note opens no editor.
  note.frame = 2;
  // The last press was at (600, 500), so the pointer is put back over the note; otherwise the
  // double-click would miss it and prove nothing about the frame.
  m().edit.mouse_x = 105, m().edit.mouse_y = 205;
  editor.DblClick();
  EXPECT_EQ(host.editors.size(), 1u);
}

TEST_F(Gestures, EndToEndCopyPasteDeleteSaveAndReopen) {
  editor.ChooseTool(kPointCharge);
  Click(200, 200);
  editor.ChooseTool(kPointCharge);
  Click(600, 200);
  const int ball = Ball(400, 400);
  Click(400, 400);  // select the ball
  ASSERT_EQ(m().edit.selected_kind, kMovingObject);
  editor.Copy();
  // Comes after Copy because a right click changes the selection; here it only marks where the
  // paste goes.
  editor.MouseDown(Button::Right, 300, 450);
  editor.MouseUp(Button::Right, 300, 450);
  ASSERT_TRUE(editor.Paste());
  EXPECT_EQ(m().objects[1].name, "运动对象2");
  EXPECT_EQ(m().edit.current_element, 1);
  (void)ball;
  Click(200, 200);
  ASSERT_EQ(m().edit.selected_kind, kPointCharge);
  ASSERT_TRUE(editor.Delete());
  // The second charge moves down into slot 0 and keeps its name; names are not renumbered to match
  // slots.
  EXPECT_EQ(m().point_charges.Name(0), "点电荷2");

  const std::string dir = io::testing::PrivateTempDir();
  const std::string a = dir + "edit_end_to_end_a.exp", b = dir + "edit_end_to_end_b.exp";
  ExperimentMedia media;
  ASSERT_TRUE(SaveExperiment(m(), media, a));
  std::unique_ptr<Model> reopened;
  ExperimentMedia media2;
  const OpenResult result = LoadExperiment(a, nullptr, reopened, media2);
  ASSERT_TRUE(result.Ok());
  // Saving what was loaded must give the same file again, so anything lost or changed in reading
  // that is written back shows as a byte difference.
  ASSERT_TRUE(SaveExperiment(*reopened, media2, b));
  auto bytes = [](const std::string& path) {
    // Binary mode keeps line endings as stored. A file that can't be opened reads as empty, so the
    // asserts on both saves are needed to keep two failures from comparing equal.
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  EXPECT_EQ(bytes(a), bytes(b));
  EXPECT_EQ(reopened->point_charges.Name(0), "点电荷2");
  EXPECT_EQ(reopened->objects[1].name, "运动对象2");
  EXPECT_DOUBLE_EQ(reopened->objects[1].x0, m().objects[1].x0);
  EXPECT_EQ(reopened->variables.count, m().variables.count);
  for (int i = 0; i < m().variables.count; ++i) EXPECT_EQ(reopened->variables[i].name, m().variables[i].name);
  std::filesystem::remove(a);
  std::filesystem::remove(b);
}

}  // namespace
}  // namespace mech::edit::test
