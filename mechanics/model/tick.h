#pragma once
// The tick of a run and what it asks of the window that owns the model. The
// engine links no graphics and no windows: everything a tick shows, draws or
// runs beyond the physics is a call into EngineHost, which the main window
// implements (every hook has a do-nothing default so that a headless tool or
// a test implements only what it looks at).
#include <array>
#include <cstdint>
#include <string>

#include "mechanics/model/model.h"

namespace mech {

// What the integrator hands to the real-time data window at an output instant.
struct RealTimeSample {
  double t = 0, x = 0, y = 0, vx = 0, vy = 0, ax = 0, ay = 0;
};

// The eleven texts of the real-time data window, in the order of its edits
// Edit1 .. Edit11: x, y, vx, vy, ax, ay, t, |v|, velocity angle, |a|,
// acceleration angle; each number in the general format with |digits|
// significant digits. An angle is in degrees, between -90 and 270, and empty
// for a zero vector.
std::array<std::string, 11> RealTimeTexts(const RealTimeSample& sample, int digits);
// Direction of (x, y) in degrees as the data window shows it; false (no angle)
// for the zero vector.
bool DisplayAngleDegrees(double x, double y, double& degrees);

// Error state of the clock program after a failed run.
struct ProgramError {
  int code = 0;        // 100: the experiment must be saved first
  int program = 0;     // failing program
  int line = 0;        // failing line, counted from 0
  std::string reason;  // what is wrong with the line, where its text alone does not show it
};

// The notice the program editor's caption carries after a failed run:
// "(程序中第N行有误)", the reason inside the brackets when there is one.
std::string ProgramErrorNotice(const ProgramError& error);

class EngineHost {
 public:
  virtual ~EngineHost() = default;

  // ---- members of the main window the tick reads -----------------------
  int timer_mode = 1;         // 1 timer ticks, 0 idle ticks, other: neither
  int export_frames = 0;      // animation export in progress
  int frame_number = 0;       // number of the next exported frame
  int curve_window_open = 0;  // the experiment-data curve window is open
  uint32_t run_start_clock = 0;

  // ---- drawing the integrator does during a run --------------------------
  // A trail segment on the run background, pen in copy mode.
  virtual void DrawTrailSegment(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, int /*color*/,
                                int /*width*/) {}
  // The real-time data window's values for the output object.
  virtual void ShowRealTimeData(const RealTimeSample& /*sample*/,
                                const std::array<std::string, 11>& /*texts*/) {}
  // The two quantities chosen in the curve window's lists (horizontal,
  // vertical); the engine passes the curve settings' choice in.
  virtual void CurveQuantities(int& /*horizontal*/, int& /*vertical*/) {}
  // One dot of the curve window's plot, pen width 2.
  virtual void PlotCurveDot(int /*px*/, int /*py*/, int /*color*/) {}

  // ---- the tick's calls into other subsystems ----------------------------
  virtual void jisuan_du_liang() {}
  // Runs event program `program` once; 1 when it ran through, 0 with `error`
  // filled when it stopped at an error.
  virtual int exec_cx(int /*program*/, ProgramError& /*error*/) { return 1; }
  virtual void write_bl_back() {}
  virtual void draw_flash() {}
  virtual void ComposeRunFrame() {}
  virtual void SetTimeLabel(const std::string& /*text*/) {}
  virtual void SetStatusText(const std::string& /*text*/) {}
  virtual void SaveAnimationFrame(int /*number*/) {}
  // Shows the program editor modally on the failing program with the caption
  // suffix; true when the user left it with its stop button.
  virtual bool ShowProgramEditor(int /*program*/, int /*line*/, const std::string& /*caption_suffix*/) {
    return false;
  }
  // The design frame (rebuilds the static layer, resets the moving objects).
  virtual void prepar_obj() {}
  // Fresh frames of the curve objects and each curve's starting point from
  // its variables (a run starts); DrawFunGraphFrames only the frames.
  virtual void ResetFunGraphs() {}
  virtual void DrawFunGraphFrames() {}
  // The drawing board is armed or in the middle of a stroke.
  virtual bool DrawingBoardBusy() { return false; }

  // ---- what run, stop and pause change in the window -------------------
  // Run appearance (true) or design appearance (false) of commands and time label.
  virtual void ShowRunAppearance(bool /*running*/) {}
  virtual void SetPauseButtonDown(bool /*down*/) {}
  virtual void EnablePauseButton(bool /*enabled*/) {}
  virtual void CloseDrawingBoard() {}
  virtual void ShowToolbox() {}
  // Per moving object at Run: its animated picture starts again.
  virtual void ResetObjectAnimation(int /*slot*/) {}
  virtual void ClearStrobeData() {}
  // The pending in-place value editor on the scene: its text when it is
  // shown, false when it is not; HideInPlaceEditor hides it.
  virtual bool InPlaceEditorText(std::string& /*text*/) { return false; }
  virtual void HideInPlaceEditor() {}
  // Shows the real-time data window modally for the whole run, with the
  // run, stop and pause buttons disabled while it is shown; closing it stops.
  virtual void ShowRealTimeWindow() {}
  // Starts the external animation builder after an export.
  virtual void StartAnimationBuilder() {}

  // The run started, stopped, paused or went on: a window keeps its tick
  // timer going only while TicksWanted says a tick has work.
  virtual void RunStateChanged() {}
};

// Whether a timer tick would advance anything: timer mode, ticks enabled and
// the engine running. Stopped or paused, nothing on the scene changes from a
// tick, so a window that asks this need not wake up for one.
bool TicksWanted(const Model& model, const EngineHost& host);

// One tick (TForm1::Timing): sub-steps, measurements, clock program,
// write-back, the run frame, the time label, and the run-state changes that
// follow (stop on a program error, on an object out of range or on a state
// that is no number; pause at the pause time).
void Timing(Model& model, EngineHost& host);
// The 1 ms timer event: ticks in timer mode while ticks are enabled.
void Timer1Timer(Model& model, EngineHost& host);
// The application's idle event; sets done so that the loop waits for the
// next message before raising it again.
void on_idle(Model& model, EngineHost& host, bool& done);

}  // namespace mech
