#include "mechanics/model/run_control.h"

#include <algorithm>

#include "mechanics/model/constraints.h"
#include "mechanics/model/integrator.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech {
namespace {

// The numbers of every slot of the thirteen element tables; names, name
// counters and pulley lists are not part of the snapshot.
template <class Source, class Target>
void CopyElementNumbers(Source& from, Target& to) {
  const auto source = ElementTablesOf(from);
  const auto target = ElementTablesOf(to);
  for (size_t t = 0; t < source.size(); ++t) {
    for (int slot = 0; slot < kMaxElements; ++slot) {
      for (int v = 0; v < source[t]->DoubleCount(); ++v)
        target[t]->Value(slot, v) = source[t]->Value(slot, v);
    }
  }
}

// Every variable back to its initial value, and the time to "0".
void ResetVariables(Model& model) {
  allbl& vars = model.variables;
  const int count = std::min<int>(vars.count, static_cast<int>(vars.records.size()));
  for (int i = 0; i < count; ++i) vars[i].value = vars[i].initial;
  if (!vars.records.empty()) vars[0].value.assign(1, '0');
}

}  // namespace

void TakeSnapshot(Model& model) {
  PROTECT& p = model.snapshot;
  p.objects = model.objects;
  p.points = model.points;
  CopyElementNumbers(model, p);
  const int n = std::min(model.registry.Count(), kMaxRegistry);
  for (int i = 0; i < n; ++i) {
    p.enable[i] = model.registry[i].enable;
    p.visible[i] = model.registry[i].visible;
  }
  model.engine.snapshot_registry_count = n;
  p.string_wraps = model.string_wraps;
  p.nails = model.nails;
  p.pulleys = model.pulleys;
  for (int i = 0; i < kMaxFunGraphs; ++i) {
    const FUN_GRAPH& f = model.fun_graphs[i];
    p.curve_points[i] = {f.prev_x, f.cur_x, f.prev_y, f.cur_y};
  }
}

void RestoreSnapshot(Model& model) {
  PROTECT& p = model.snapshot;
  model.objects = p.objects;
  model.points = p.points;
  CopyElementNumbers(p, model);
  model.string_wraps = p.string_wraps;
  model.nails = p.nails;
  model.pulleys = p.pulleys;
  for (int i = 0; i < kMaxFunGraphs; ++i) {
    FUN_GRAPH& f = model.fun_graphs[i];
    const PROTECT::CurvePoints& c = p.curve_points[i];
    f.prev_x = c.prev_x, f.cur_x = c.cur_x, f.prev_y = c.prev_y, f.cur_y = c.cur_y;
  }
  const int n = std::min(model.registry.Count(), model.engine.snapshot_registry_count);
  for (int i = 0; i < n; ++i) {
    // Written only where it differs: every write counts as a registry change.
    if (model.registry[i].enable != p.enable[i] || model.registry[i].visible != p.visible[i]) {
      SUB_STRUCT& r = model.registry.Edit(i);
      r.enable = p.enable[i];
      r.visible = p.visible[i];
    }
  }
}

void SetKindPresentSwitches(Model& model) {
  // In the order of ElementTablesOf.
  static constexpr std::array<uint8_t ExperimentSettings::*, 13> kSwitches = {
      &ExperimentSettings::present_damping_media,      &ExperimentSettings::present_gravitation_centres,
      &ExperimentSettings::present_point_charges,      &ExperimentSettings::present_electric_fields,
      &ExperimentSettings::present_magnetic_fields,    &ExperimentSettings::present_hanging_springs,
      &ExperimentSettings::present_connecting_springs, &ExperimentSettings::present_straight_tracks,
      &ExperimentSettings::present_arc_tracks,         &ExperimentSettings::present_hanging_strings,
      &ExperimentSettings::present_connecting_ropes,   &ExperimentSettings::present_hanging_rods,
      &ExperimentSettings::present_connecting_rods};
  const auto tables = ElementTablesOf(model);
  for (size_t t = 0; t < tables.size(); ++t)
    model.settings.*kSwitches[t] = tables[t]->Name(0).empty() ? 0 : 1;
}

void PutObjectsAtInitialState(Model& model) {
  const ExperimentSettings& s = model.settings;
  for (int i = 0; i < kMaxMovingObjects && model.objects[i].kind != 0; ++i) {
    S_OBJ& o = model.objects[i];
    RestoreInitialPlace(o);
    o.vx = o.vx0;
    o.vy = o.vy0;
    deal_mukuai_sudu(model, i, 0);
    o.ax = o.ay = 0;
    o.vx_prev = o.vx;
    o.vy_prev = o.vy;
    o.ax_est = o.ay_est = 0;
    o.screen_x = ScreenX(s, o.x0);
    o.screen_y = ScreenY(s, o.y0);
    o.pixel_r = ScreenRadius(s, o.r);
  }
}

bool StoreInPlaceValue(Model& model, const std::string& typed, const std::string& title) {
  const int v = model.variables.find_bl(model.edit.edit_bl_name);
  if (v < 0) return true;
  double value = 0;
  if (!text::TryStrToFloat(typed, value)) {
    sys::Ui().MessageBox(sys::Tr(25, "请输入一个实数。"), title, sys::Buttons::Ok);
    return false;
  }
  model.variables[v].value = typed;
  model.variables[v].initial = typed;
  return true;
}

bool SpeedButton1Click(Model& model, EngineHost& host) {
  EngineGlobals& eng = model.engine;
  std::string typed;
  if (host.InPlaceEditorText(typed)) {
    if (!StoreInPlaceValue(model, typed, "提示")) return false;
    host.HideInPlaceEditor();
  }
  model.edit.selected_kind = 0;
  eng.next_pause = model.settings.pause_time;
  host.run_start_clock = sys::Milliseconds();
  model.settings.t = 0;
  eng.tick_enabled = 1;
  host.SetStatusText("");
  host.ShowRunAppearance(true);
  host.SetPauseButtonDown(false);
  host.CloseDrawingBoard();
  if (eng.snapshot_held == 0) {
    eng.snapshot_held = 1;
    TakeSnapshot(model);
  } else {
    RestoreSnapshot(model);
  }
  for (int i = 0; i < kMaxMovingObjects && model.objects[i].kind != 0; ++i) {
    host.ResetObjectAnimation(i);
    eng.slope_normal_force[i] = 0;
    eng.slope_friction_force[i] = 0;
    eng.block_vertical_force[i] = 0;
    // A slider fastened to a plate rides at its starting offset from it; the
    // run carries it there (the design placement measures only x). Set after
    // the snapshot: the offset is the run's, the lesson keeps what it holds.
    S_OBJ& o = model.objects[i];
    if (o.kind == kSlider && o.fixed == 1 && o.support >= 0 && o.support < kMaxMovingObjects &&
        model.objects[o.support].kind == kPlate) {
      const S_OBJ& plate = model.objects[o.support];
      o.fixed_dx = o.x0 - plate.x0;
      o.fixed_dy = o.y0 - plate.y0;
    }
  }
  ResetVariables(model);
  model.RefreshHangingLengths();
  eng.engine_running = 1;
  ++eng.run_serial;
  host.prepar_obj();
  host.ResetFunGraphs();
  for (S_OBJ& o : model.objects) o.strobe_next = o.strobe_period;
  host.ClearStrobeData();
  // Before the real-time window: the run goes on inside it.
  host.RunStateChanged();
  if (model.settings.output_object >= 0) host.ShowRealTimeWindow();
  return true;
}

void SpeedButton2Click(Model& model, EngineHost& host) {
  EngineGlobals& eng = model.engine;
  model.edit.selected_kind = 0;
  host.ShowRunAppearance(false);
  host.SetPauseButtonDown(false);
  eng.engine_running = 0;
  if (eng.snapshot_held == 1) {
    eng.snapshot_held = 0;
    RestoreSnapshot(model);
  }
  ResetVariables(model);
  model.settings.t = 0;
  host.jisuan_du_liang();
  ProgramError ignored;
  host.exec_cx(0, ignored);
  host.EnablePauseButton(false);
  if (model.edit.toolbox_shown == 1) host.ShowToolbox();
  // The design frame copies the curve objects' plots into the scene: they
  // are made fresh first, or the scene keeps the run's curves after 停止.
  // Their points stay as the snapshot gave them back: a run sets its own
  // starting points when it starts.
  host.DrawFunGraphFrames();
  host.prepar_obj();
  // The next export numbers from 0 again, also after one that a failed
  // frame ended.
  host.frame_number = 0;
  if (host.export_frames == 1) {
    host.export_frames = 0;
    host.StartAnimationBuilder();
  }
  host.RunStateChanged();
}

void SpeedButton3Click(Model& model, EngineHost& host) {
  EngineGlobals& eng = model.engine;
  if (eng.engine_running == 1) {
    eng.engine_running = 0;
    host.SetPauseButtonDown(true);
  } else if (eng.snapshot_held == 1) {
    eng.engine_running = 1;
    host.SetPauseButtonDown(false);
    host.CloseDrawingBoard();
  }
  host.RunStateChanged();
}

}  // namespace mech
