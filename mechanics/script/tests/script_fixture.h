#pragma once
// A blank experiment with a Script over it, and a context that records what
// the programs asked of their owner.
#include <memory>
#include <string>
#include <vector>

#include "mechanics/model/model.h"
#include "mechanics/script/script.h"
#include "platform/sys/interaction.h"

namespace mech::testing {

struct RecordingContext : ScriptContext {
  std::string file_name;
  bool previewing = false;
  std::vector<std::string> calls;  // "pause", "stop", "rerun", "open <path>", "flash <name>", "exit"
  Model* model = nullptr;

  std::string FileName() const override { return file_name; }
  bool Previewing() const override { return previewing; }
  void PauseRun() override { calls.push_back("pause"); }
  void StopRun() override {
    calls.push_back("stop");
    if (model) model->engine.snapshot_held = model->engine.engine_running = 0;
  }
  void Rerun() override { calls.push_back("rerun"); }
  void OpenExperimentFile(const std::string& path) override { calls.push_back("open " + path); }
  void ProgramFlash(const std::string& name) override { calls.push_back("flash " + name); }
  void ExitProgram() override { calls.push_back("exit"); }
};

class ScriptFixture {
 public:
  ScriptFixture() : model_(NewModel()), script_(*model_, context) {
    context.model = model_.get();
    ui_scope_ = std::make_unique<sys::ScopedUi>(&ui);
  }
  Model& m() { return *model_; }
  Script& script() { return script_; }

  // A user variable (binding 0) with a value; returns its index.
  int Var(const std::string& name, const std::string& value = "0", int binding = 0, int kind = 0) {
    bl record;
    record.name = name;
    record.value = value;
    record.initial = value;
    record.binding = binding;
    record.element_kind = kind;
    return m().variables.Append(record);
  }
  std::string Value(const std::string& name) {
    const int i = m().variables.find_bl(name);
    return i < 0 ? "<none>" : m().variables[i].value;
  }
  void Program(int index, const std::vector<std::string>& lines) {
    cx& p = m().programs[index];
    p.line_count = static_cast<int>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) p.MutableLine(static_cast<int>(i)) = lines[i];
    if (m().programs.count <= index) m().programs.count = index + 1;
  }
  // Running (engine on, snapshot held) or the design state.
  void Running(bool on) { m().engine.engine_running = m().engine.snapshot_held = on ? 1 : 0; }

  RecordingContext context;
  sys::ScriptedInteraction ui;

 private:
  std::unique_ptr<Model> model_;
  Script script_;
  std::unique_ptr<sys::ScopedUi> ui_scope_;
};

}  // namespace mech::testing
