// Program lines and expressions of any bytes (0-600) through the event-program
// executor, the evaluator, the load-time rewriting and the note expansion.
// Byte 0 chooses the way in; the rest is the text. Besides not crashing, the
// executor must refuse with code 1 every line longer than its 99 bytes that
// it reads past its keyword.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "mechanics/model/model.h"
#include "mechanics/script/script.h"
#include "platform/sys/interaction.h"
#include "platform/text/cp936.h"

namespace {

using namespace mech;

struct Context : ScriptContext {
  std::string FileName() const override { return "/nonexistent/torvane-fuzz/实验.exp"; }
};

void AddVariable(Model& m, const char* name, const char* value, int binding = 0, int kind = 0) {
  bl v;
  v.name = name;
  v.value = v.initial = value;
  v.binding = binding;
  v.element_kind = kind;
  m.variables.Append(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 601) return 0;
  static sys::ScriptedInteraction ui;
  sys::SetUi(&ui);
  ui.messages.clear();
  ui.sounds.clear();
  ui.shell_opens.clear();

  static std::unique_ptr<Model> model = NewModel();
  Model& m = *model;
  m.ResetExperiment();
  m.objects[0].kind = kBall;
  m.objects[0].name = "小球1";
  m.objects[0].m = m.objects[0].m0 = 1;
  AddVariable(m, "x", "2");
  AddVariable(m, "y", "-0.5");
  AddVariable(m, "小球1.x", "0", 3, kMovingObject);
  AddVariable(m, "小球1.m", "1", 3, kMovingObject);
  m.measurements[0].kind = 1;
  m.measurements[0].ref_type = 1;
  m.measurements[0].object1 = "小球1";
  m.measurements[0].quantity = 106;
  m.measurements[0].var_name = "x";

  Context context;
  Script script(m, context);
  const uint8_t mode = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  switch (mode % 4) {
    case 0: {
      // One program of lines split at '\n', run at design time and in a run.
      cx& p = m.programs[1];
      p.line_count = 0;
      size_t start = 0;
      while (start <= text.size() && p.line_count < kMaxProgramLines) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        p.MutableLine(p.line_count++) = text.substr(start, end - start);
        start = end + 1;
      }
      m.programs.count = 2;
      for (int run = 0; run < 2; ++run) {
        m.engine.snapshot_held = m.engine.engine_running = run;
        script.UpdateCycle();
        if (script.exec_cx(1) == 0 && script.error().code == 0) __builtin_trap();
      }
      break;
    }
    case 1: {
      double v = 0;
      script.find_bl("x");
      script.evaluator().eval_expr(text, v);
      script.evaluator().eval_condition(text);
      break;
    }
    case 2: {
      // One line: an overlong one that is read past its keyword always fails with code 1.
      std::string blank_free = text;
      strip_blanks(blank_free);
      if (blank_free.find('\n') != std::string::npos) break;
      cx& p = m.programs[0];
      p.line_count = 1;
      p.MutableLine(0) = text;
      const int result = script.exec_cx(0);
      if (ProgramLineTooLong(text) && (result != 0 || script.error().code != kScriptStatementFailed))
        __builtin_trap();
      break;
    }
    case 3: {
      PrepareLine(text, 1);
      PrepareLine(text, 2);
      m.settings.digits = static_cast<int8_t>(mode);
      script.str_bl_to_str(text);
      break;
    }
  }
  sys::SetUi(nullptr);
  return 0;
}
