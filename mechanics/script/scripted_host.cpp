/*
 * Joins the model's tick to the script layer: a failed program reaches the engine as a
 * ProgramError, and run commands go to the model's run control with this host.
 */
#include "mechanics/script/scripted_host.h"

#include "mechanics/model/run_control.h"

namespace mech {

ScriptedEngineHost::ScriptedEngineHost(Model& model) : script_model_(model), script_(model, *this) {}

int ScriptedEngineHost::exec_cx(int program, ProgramError& error) {
  if (script_.exec_cx(program) == 1) return 1;
  // Filled only on failure; the tool message stays in Script::error().
  error.code = script_.error().code;
  error.program = script_.error().program;
  error.line = script_.error().line;
  error.reason = script_.error().reason;
  return 0;
}

void ScriptedEngineHost::PauseRun() { SpeedButton3Click(script_model_, *this); }
void ScriptedEngineHost::StopRun() { SpeedButton2Click(script_model_, *this); }
void ScriptedEngineHost::Rerun() { SpeedButton1Click(script_model_, *this); }

}  // namespace mech
