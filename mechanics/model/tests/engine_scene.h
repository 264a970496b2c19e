/*
 * Gives each test a fresh model and a host bound to it, with short calls that fill the model and
 * drive the engine through its own commands. Control goes from Scene into the engine, which calls
 * back into RecordingHost; the host keeps what it receives in public members and takes its answers
 * from others that a test sets beforehand. Whatever the snapshot is to cover has to be added
 * before Run.
 */
#pragma once
// Small scenes for the engine tests: a blank model, balls and elements added
// the way the editor adds them, and a window stand-in that records what the
// tick shows and prepares the design frame's object state.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mechanics/model/integrator.h"
#include "mechanics/model/model.h"
#include "mechanics/model/run_control.h"
#include "mechanics/model/tick.h"

namespace mech::testing {

inline constexpr double kPi = 3.141592653589793;

// Keeps a reference to the model, which must therefore outlive it.
class RecordingHost : public EngineHost {
 public:
  explicit RecordingHost(Model& model) : model_(model) {}
  // Object state of the design frame, as the frame preparation sets it.
  void prepar_obj() override {
    ++design_frames;
    SetKindPresentSwitches(model_);
    if (design_frame_resets_objects) PutObjectsAtInitialState(model_);
  }
  bool DrawingBoardBusy() override { return board_busy; }
  void DrawTrailSegment(int x1, int y1, int x2, int y2, int color, int width) override {
    trail.push_back({x1, y1, x2, y2, color, width});
  }
  void ShowRealTimeData(const RealTimeSample& sample, const std::array<std::string, 11>& texts) override {
    samples.push_back(sample);
    last_texts = texts;
  }
  // The position lands in x1 and y1 and the colour in x2, so a test reads the colour of a dot as
  // dots[k].x2.
  void PlotCurveDot(int px, int py, int color) override { dots.push_back({px, py, color, 0, 0, 0}); }
  void SetStatusText(const std::string& text) override {
    status = text;
    // Noted at the moment of the call, because a stop sets the model's time back to 0 before a
    // test can look.
    status_t = model_.settings.t;
  }
  // Returns 1 for success and 0 for an error. Both hooks act on program 0 alone, and
  // during_program comes first, so it may change the run before an error is reported. The failure
  // flag clears itself and causes just one error.
  int exec_cx(int program, ProgramError& error) override {
    ++programs_run;
    if (program == 0 && during_program) during_program();
    if (program == 0 && fail_next_program) {
      fail_next_program = false;
      error = program_error;
      return 0;
    }
    return 1;
  }
  bool ShowProgramEditor(int program, int line, const std::string& suffix) override {
    editor_calls.push_back({program, line, suffix});
    // Read while the editor would be open; by the time the call into the engine returns, the state
    // may have changed again.
    editor_running_state = model_.engine.engine_running;
    return editor_stops;
  }
  void SetPauseButtonDown(bool down) override { pause_down = down; }
  void ComposeRunFrame() override { ++frames; }
  void SetTimeLabel(const std::string& text) override { time_label = text; }
  void SaveAnimationFrame(int number) override { saved_frames.push_back(number); }
  void StartAnimationBuilder() override { ++builder_starts; }
  bool InPlaceEditorText(std::string& text) override {
    if (!editor_shown) return false;
    text = editor_text;
    return true;
  }
  void HideInPlaceEditor() override { editor_shown = false; }

  std::string status;
  // Negative, which no run time is, so that a status never shown can be told from one shown at t =
  // 0.
  double status_t = -1;
  int programs_run = 0;
  bool fail_next_program = false;
  std::function<void()> during_program;  // what the clock program does
  ProgramError program_error;
  struct EditorCall {
    int program, line;
    std::string suffix;
  };
  std::vector<EditorCall> editor_calls;
  int editor_running_state = -1;
  bool editor_stops = false;
  bool pause_down = false;
  int frames = 0;
  int design_frames = 0;
  bool design_frame_resets_objects = true;
  bool board_busy = false;
  std::string time_label;
  std::vector<int> saved_frames;
  int builder_starts = 0;
  bool editor_shown = false;
  std::string editor_text;
  struct Segment {
    int x1, y1, x2, y2, color, width;
  };
  std::vector<Segment> trail, dots;
  std::vector<RealTimeSample> samples;
  std::array<std::string, 11> last_texts;

 private:
  Model& model_;
};

struct Scene {
  // Must stay declared before host: members are initialised in this order, and host takes its
  // reference from *model.
  std::unique_ptr<Model> model = NewModel();
  RecordingHost host{*model};

  Model& m() { return *model; }
  ExperimentSettings& settings() { return model->settings; }

  // A ball at (x, y) with velocity (vx, vy); returns its slot.
  int AddBall(double x, double y, double vx, double vy, double mass = 1.0, double q = 0.0, double r = 0.05) {
    int i = model->MovingObjectCount();
    S_OBJ& o = model->objects[i];
    o.kind = kBall;
    o.enable = 1;
    o.visible = 1;
    // Start and current values are set together, since preparing the design frame puts objects
    // back at their start values. A test that changes just one of the two has to allow for that.
    o.x0 = o.x = x;
    o.y0 = o.y = y;
    o.vx0 = o.vx = vx;
    o.vy0 = o.vy = vy;
    o.m0 = o.m = mass;
    o.q = q;
    o.r = r;
    o.name = "ball" + std::to_string(i);
    Register(kMovingObject, o.name);
    return i;
  }

  // An element in the next free slot of its table, registered enabled.
  template <class R>
  int Add(ElementTable<R>& table, const R& record, bool enabled = true) {
    int slot = table.Count();
    table.rec[slot] = record;
    // Kind and slot together make the name distinct across tables. The registry gets the same
    // name, which ties the record to its element.
    table.names[slot] = "e" + std::to_string(ElementFields<R>::kKind) + "_" + std::to_string(slot);
    int index = Register(ElementFields<R>::kKind, table.names[slot]);
    if (!enabled) model->registry.Edit(index).enable = 0;
    return slot;
  }

  // Returns the index in the registry, which is not the slot that AddBall and Add return.
  int Register(int kind, const std::string& name) {
    SUB_STRUCT r;
    r.kind = kind;
    r.enable = 1;
    r.visible = 1;
    r.name = name;
    return model->registry.Add(r);
  }

  // Run, as the run command does it.
  void Run() { SpeedButton1Click(*model, host); }
  // Calls Timing directly, past the timer and idle handlers, so the choice of tick source plays no
  // part. It goes on for n calls even if the run ends before that.
  void Tick(int n = 1) {
    for (int k = 0; k < n; ++k) Timing(*model, host);
  }
  // The held snapshot is what tells a paused run from the design state, as engine_running is 0 in
  // both. Running without a snapshot matches none of the three.
  bool Running() const { return model->engine.engine_running == 1 && model->engine.snapshot_held == 1; }
  bool Paused() const { return model->engine.engine_running == 0 && model->engine.snapshot_held == 1; }
  bool Design() const { return model->engine.engine_running == 0 && model->engine.snapshot_held == 0; }
};

}  // namespace mech::testing
