// The main window's side of the event programs: opening an experiment from a
// program, and the requests that wait for the end of the tick that made them.
#include <cstdlib>

#include "mechanics/app/main_form.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/model/run_control.h"
#include "mechanics/script/scripted_host.h"

namespace mech {

void TForm1::AfterExperimentLoaded() {
  prepare_cx(model->programs, decimal_kind == 1 || decimal_kind == 2 ? decimal_kind : DecimalKindOfSetting());
  if (auto* scripted = dynamic_cast<ScriptedEngineHost*>(&Host())) scripted->script().UpdateCycle();
}

bool TForm1::OpenFile_By_Name(const std::string& path) {
  if (model->engine.snapshot_held == 1) mech::SpeedButton2Click(*model, Host());
  const OpenResult result = OpenExperiment(path, model, media);
  if (!result.Ok()) return false;
  file_name = path;
  BindModel();
  PreparePictures();
  AfterExperimentLoaded();
  prepar_obj();
  return true;
}

void TForm1::ScriptTimerTimer() {
  ScriptTimer.SetEnabled(false);
  if (pending_redraw) {
    pending_redraw = false;
    if (model->engine.engine_running == 0 && model->engine.snapshot_held == 1) {
      Renderer().redraw();
      Image1.Invalidate();
    }
  }
  if (pending_exit) {
    pending_exit = false;
    pending_open.clear();
    Close();
    return;
  }
  if (!pending_open.empty()) {
    const std::string path = std::move(pending_open);
    pending_open.clear();
    OpenFile_By_Name(path);
  }
}

}  // namespace mech
