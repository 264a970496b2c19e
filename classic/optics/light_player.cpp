#include "classic/optics/light_player.h"

#include <algorithm>
#include <cstdint>

#include "classic/optics/animations.h"
#include "classic/optics/drag.h"
#include "classic/optics/scene_drawing.h"
#include "platform/sys/interaction.h"
#include "platform/sys/refusal_box.h"

namespace light {

namespace {

// The status read-out's 32-bit product, wrapping as the stored integers do.
std::string Readout(const char* axis, int64_t offset, int32_t scale) {
  const uint32_t v = static_cast<uint32_t>(offset) * static_cast<uint32_t>(scale);
  return axis + std::to_string(static_cast<int32_t>(v));
}

void ShowError(const std::string& message) {
  sys::Ui().MessageBox(message, kPlayerTitle, sys::Buttons::Ok, sys::Icon::Error);
}

// What the player cannot play, a line that is no number included, is said
// in the box every lab's player refuses in.
void ShowRefusal(const LoadReport& report) { sys::ShowRefusal(report.message); }

}  // namespace

PictureSize PictureSizeForScreen(int screen_width, int screen_height) {
  return {std::max(800, screen_width), std::max(600, screen_height)};
}

LightPlayer::LightPlayer(int width, int height)
    : picture_(width, height), painter_(picture_.Canvas()), tracer_(tables_, painter_) {}

LightPlayer::~LightPlayer() = default;

void LightPlayer::SetPictureSize(int width, int height) { picture_.SetSize(width, height); }

LoadReport LightPlayer::FormShow(const ExperimentBytes& text) {
  ObjectTables& t = tables_;
  gfx::Canvas& c = picture_.Canvas();
  c.brush.style = gfx::BrushStyle::Solid;
  c.brush.color = gfx::clBlack;
  c.Rectangle(-1, -1, picture_.Width(), picture_.Height());
  ReDraw();
  t.Scale = 1;
  t.SlowRunDelay = 100;
  const LoadReport report = LoadExperimentBytes(t, text, memo_lines);
  if (!report.complete) ShowRefusal(report);
  // A line that is no number leaves the picture as it was until the next
  // repaint; a broken limit still shows what was read before it.
  // Dynamic run is down from the start: the rays belong on the first
  // picture, not only after the pointer has moved over it.
  if (!report.conversion_error) ReDrawTraced();
  return report;
}

bool LightPlayer::ShowOwnExperiment(const ExperimentBytes& appended) {
  if (appended.status == ExperimentBytes::Status::Ok && appended.text.empty()) {
    LoadReport nothing;
    nothing.complete = false;
    nothing.message = kMsgNothingBound;
    ShowRefusal(nothing);
    return false;
  }
  return FormShow(appended).complete;
}

void LightPlayer::FormClose() {
  closing_ = true;
  Wake();
}

void LightPlayer::ReDraw() {
  ++picture_version_;
  light::ReDraw(tables_, painter_);
}

void LightPlayer::ReDrawTraced() {
  if (!dynamic_run_down) {
    ReDraw();
    return;
  }
  // Images of the scene as it was are not this scene's: none is drawn
  // under the rays, and the run's own are drawn over them, as a plain
  // run draws them, and kept for the next repaint.
  tables_.ImagePointTable.count = 0;
  tables_.ImageLinkLineTable.count = 0;
  ReDraw();
  const RunEnd end = SpeedButton8Click();
  if (end == RunEnd::Refused || end == RunEnd::Stopped) return;
  tracer_.DrawImages();
}

RunEnd LightPlayer::SpeedButton8Click() {
  if (running_) return RunEnd::Refused;
  pause_down = false;
  tables_.RunState = 0;
  RunOptions options;
  options.dynamic_run_down = dynamic_run_down;
  if (slow_run_down) options.after_hit = [this] { return SlowRunWait(); };
  ++picture_version_;
  running_ = true;
  struct Done {
    bool& running;
    ~Done() { running = false; }
  } done{running_};
  return tracer_.Run(options);
}

bool LightPlayer::SlowRunWait() {
  ObjectTables& t = tables_;
  for (int i = 0; i < t.SlowRunDelay; ++i) {
    if (message_loop.process_messages && !message_loop.process_messages()) closing_ = true;
    if (closing_ || t.RunState == -1) return false;
    // Paused: wait for the pause to be released (or a stop, or the end)
    // without spinning. A stop seen here ends the run at the next check.
    while (t.RunState == 1) {
      if (!message_loop.wait_for_wake || !message_loop.wait_for_wake()) closing_ = true;
      if (closing_) return false;
    }
    if (message_loop.repaint) message_loop.repaint();
  }
  return true;
}

void LightPlayer::Wake() {
  if (message_loop.wake) message_loop.wake();
}

void LightPlayer::SpeedButton20Click() {
  tables_.RunState = -1;
  pause_down = false;
  Wake();
}

void LightPlayer::SpeedButton29Click() {
  tables_.RunState = pause_down ? 1 : 0;
  Wake();
}

void LightPlayer::SpeedButton16Click() {
  if (slow_run_down) dynamic_run_down = false;
}

void LightPlayer::SpeedButton30Click() {
  if (dynamic_run_down) {
    slow_run_down = false;
    SpeedButton8Click();
    return;
  }
  tables_.ImagePointTable.count = 0;
  tables_.ImageLinkLineTable.count = 0;
  ReDraw();
}

void LightPlayer::SpeedButton9Click() { sys::Ui().ShellOpen(kMakerSite); }

void LightPlayer::SetTimer1(bool on) {
  if (on) ++timer1_starts;
  timer1_enabled = on;
}

void LightPlayer::Image1MouseDown(bool left_button, int x, int y) {
  ObjectTables& t = tables_;
  t.PointerX = x;
  t.PointerY = y;
  // A press while a slow run waits only moves the pointer: the run still
  // reads the records and the pick it started with.
  if (!left_button || running_) return;
  SetTimer1(false);
  t.AnimationTable.count = 0;
  t.ImageTrailTable.count = 0;
  ++picture_version_;  // the marks of a pick, or the repaint of a miss
  const Press press = PressScene(t, painter_, x, y, dynamic_run_down, status[2]);
  if (press.outcome != PressOutcome::Button) return;
  const CommandOutcome command = RunButtonCommand(t, press.text_index);
  if (command.started) SetTimer1(true);
  if (command.failed) {
    ShowError(command.message);
    return;
  }
  StartTrails(t);
}

void LightPlayer::Image1MouseMove(int x, int y) {
  ObjectTables& t = tables_;
  t.PointerX = x;
  t.PointerY = y;
  status[0] = Readout("X:", int64_t{x} - t.OriginX, t.Scale);
  status[1] = Readout("Y:", int64_t{t.OriginY} - y, t.Scale);
  const bool dragging = t.DragMode == 1 || t.DragMode == 2;
  if (dragging) {
    ++picture_version_;
    DrawDragOutline(t, painter_, t.LastX, t.LastY);
    DrawDragOutline(t, painter_, x, y);
    double degrees = 0;
    if (DragAngle(t, x, y, degrees)) status[2] = DegreesText(degrees);
    t.LastX = x;
    t.LastY = y;
  }
  if (!dynamic_run_down || running_) return;
  if (dragging) WriteDrag(t, x, y, DragWrite::Live);
  ReDraw();
  SpeedButton8Click();
}

void LightPlayer::Image1MouseUp(int x, int y) {
  ObjectTables& t = tables_;
  painter_.Canvas().pen.mode = gfx::PenMode::Copy;
  if (t.DragMode == 0) return;
  // A drag cannot start while a slow run waits; should one end there, it
  // ends without writing, so the run's records stay as it built them.
  if (!running_) WriteDrag(t, x, y, DragWrite::Drop);
  t.DragMode = 0;
  if (running_) return;
  // The repaint would wipe the rays the last move traced; in dynamic run
  // the dropped object keeps its rays and images on screen.
  ReDrawTraced();
}

void LightPlayer::Timer1Timer() {
  ObjectTables& t = tables_;
  if (!dynamic_run_down) {
    SetTimer1(false);
    return;
  }
  // A tick that arrives while a slow run waits after a hit leaves the
  // objects to that run.
  if (running_) return;
  // Nothing to step: the ticks would only wake the program up.
  if (t.AnimationTable.count == 0) {
    SetTimer1(false);
    return;
  }
  if (AllAnimationsFinished(t)) {
    SetTimer1(false);
    return;
  }
  for (int i = 0; i < t.AnimationTable.count; ++i) {
    StepAnimation(t, i);
    ReDraw();
    // The next step's repaint covers the whole picture before the window
    // shows it: this step's run finds the images that repaint draws, but
    // its lines would never be seen.
    painter_.lines_covered = i + 1 < t.AnimationTable.count;
    SpeedButton8Click();
    painter_.lines_covered = false;
  }
  ++t.AnimationTick;
  ExtendTrails(t);
}

}  // namespace light
