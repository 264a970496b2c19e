#pragma once
// An engine host whose tick runs the real update cycle: the measurements and
// bound variables, the event programs and the write-back of mechanics/script.
// The run commands of the programs go to the model's run control with this
// host. Windows, players and tools derive from it and add what they show.
#include "mechanics/model/tick.h"
#include "mechanics/script/script.h"

namespace mech {

class ScriptedEngineHost : public EngineHost, public ScriptContext {
 public:
  explicit ScriptedEngineHost(Model& model);

  Script& script() { return script_; }

  // EngineHost
  void jisuan_du_liang() override { script_.jisuan_du_liang(); }
  int exec_cx(int program, ProgramError& error) override;
  void write_bl_back() override { script_.write_bl_back(); }

  // ScriptContext
  void PauseRun() override;
  void StopRun() override;
  void Rerun() override;
  uint32_t RunStartClock() const override { return run_start_clock; }

 private:
  Model& script_model_;
  Script script_;
};

}  // namespace mech
