#include "mechanics/model/tick.h"

#include <cmath>

#include "mechanics/model/integrator.h"
#include "mechanics/model/run_control.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech {

std::string ProgramErrorNotice(const ProgramError& error) {
  const std::string reason = error.reason.empty() ? "" : "：" + error.reason;
  return "(程序中第" + std::to_string(error.line + 1) + "行有误" + reason + ")";
}
namespace {

constexpr double kPi = 3.141592653589793;

// The run this tick advanced is still the current one: nothing inside the
// tick stopped it (the design state) or started it again (an event program).
bool SameRun(const Model& model, int serial) {
  return model.engine.snapshot_held == 1 && model.engine.run_serial == serial;
}

// Ends the run from the tick: the status text, then the stop command, then
// (for a state that is no physics any more) a message the user must see.
void StopFromTick(Model& model, EngineHost& host, const std::string& status, const std::string& message) {
  model.engine.engine_running = 0;
  host.SetStatusText(status);
  SpeedButton2Click(model, host);
  if (!message.empty()) sys::Ui().MessageBox(message, "提示", sys::Buttons::Ok);
}

}  // namespace

bool DisplayAngleDegrees(double x, double y, double& degrees) {
  if (x == 0) {
    if (y == 0) return false;
    degrees = y > 0 ? 90 : -90;
    return true;
  }
  degrees = std::atan(y / x) * 180 / kPi;
  if (x < 0) degrees += 180;
  return true;
}

std::array<std::string, 11> RealTimeTexts(const RealTimeSample& v, int digits) {
  // The format takes the magnitude itself, the most negative stored count too.
  auto fmt = [digits](double value) { return text::FormatGeneral(value, digits); };
  // A vertical vector's direction is the whole number 90 or -90 whatever the
  // digits, and its length is |y| itself (the squares could underflow).
  auto angle = [&fmt](double x, double y) {
    double deg = 0;
    if (!DisplayAngleDegrees(x, y, deg)) return std::string();
    return x == 0 ? std::to_string(static_cast<int>(deg)) : fmt(deg);
  };
  auto length = [&fmt](double x, double y) { return fmt(x == 0 ? std::fabs(y) : std::sqrt(x * x + y * y)); };
  return {fmt(v.x),          fmt(v.y),           fmt(v.vx),         fmt(v.vy),
          fmt(v.ax),         fmt(v.ay),          fmt(v.t),          length(v.vx, v.vy),
          angle(v.vx, v.vy), length(v.ax, v.ay), angle(v.ax, v.ay)};
}

void Timing(Model& model, EngineHost& host) {
  EngineGlobals& eng = model.engine;
  if (eng.engine_running == 0) return;
  const int serial = eng.run_serial;
  const int result = movin(model, host);
  host.jisuan_du_liang();

  ProgramError error;
  if (host.exec_cx(0, error) == 0) {
    if (error.code == 100) {
      eng.tick_enabled = 0;
      sys::Ui().MessageBox(sys::Tr(15, "请先保存,当前的实验。"), "提示", sys::Buttons::Ok);
      SpeedButton2Click(model, host);
    } else {
      eng.engine_running = 0;
      const bool stop = host.ShowProgramEditor(error.program, error.line, ProgramErrorNotice(error));
      if (stop) {
        eng.tick_enabled = 0;
        SpeedButton2Click(model, host);
      } else if (eng.snapshot_held == 1) {
        // Only a run that still exists goes on: something inside the editor
        // may have stopped it meanwhile.
        eng.engine_running = 1;
      }
    }
  }
  host.write_bl_back();

  // What the sub-steps reported belongs to the run they advanced.
  if (SameRun(model, serial)) {
    switch (result) {
      case kMovinOutOfRange:
        StopFromTick(model, host, sys::Tr(16, "有运动对象已经超越了显示的范围，当前实验已被停止。"), "");
        break;
      case kMovinNotFinite: {
        const std::string text = sys::Tr(9501, "运动对象的位置或速度已不是有限的数值，当前实验已被停止。");
        StopFromTick(model, host, text, text);
        break;
      }
      case kMovinLightSpeed: {
        const std::string text = sys::Tr(9502, "运动对象的速度已达到或超过光速，当前实验已被停止。");
        StopFromTick(model, host, text, text);
        break;
      }
      default:
        break;
    }
  }

  if (eng.engine_running == 1) {
    host.draw_flash();
    host.ComposeRunFrame();
  }
  host.SetTimeLabel("  t = " + text::FormatGeneral(model.settings.t, model.settings.digits));
  // A tick that ended the run leaves it ended: the pause toggle would
  // otherwise set a stopped run going again.
  if (result == kMovinPause && SameRun(model, serial) && eng.engine_running == 1)
    SpeedButton3Click(model, host);
  if (host.export_frames == 1) {
    host.SaveAnimationFrame(host.frame_number);
    ++host.frame_number;
  }
}

bool TicksWanted(const Model& model, const EngineHost& host) {
  return host.timer_mode == 1 && model.engine.tick_enabled != 0 && model.engine.engine_running != 0;
}

void Timer1Timer(Model& model, EngineHost& host) {
  if (host.timer_mode == 1 && model.engine.tick_enabled != 0) Timing(model, host);
}

void on_idle(Model& model, EngineHost& host, bool& done) {
  if (host.DrawingBoardBusy()) return;
  if (host.timer_mode == 0 && model.engine.tick_enabled != 0) Timing(model, host);
  if (model.engine.engine_running == 0 && model.edit.redraw_pending == 1) {
    host.prepar_obj();
    model.edit.redraw_pending = 0;
  }
  done = true;
}

}  // namespace mech
