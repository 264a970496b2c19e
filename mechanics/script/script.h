#pragma once
// Variables, measurements and event programs of one experiment, without a
// window: the update cycle that runs every tick and after every design-time
// rebuild (refresh the variables from the scene, run program 0, write the
// variables back into the scene), the event programs of the notes, and the
// expansion of {name} references in note texts.
//
// Typical use by the owner of a model (a window, a player, a tool, a test):
//
//   struct Owner : ScriptContext { ... };          // run commands, file name
//   Script script(model, owner);
//   script.UpdateCycle();                          // refresh, program 0, write-back
//   if (!script.exec_cx(note + 1)) show(script.error());
//   std::string shown = script.str_bl_to_str(note_text);
//   double v; if (script.Value("小球1.vx", v)) ...    // any variable by name
//
// ScriptedEngineHost (scripted_host.h) is the same for an EngineHost: the tick
// of mechanics/model then calls into it.
//
// What a program may do to the desktop is guarded: "open", "playsnd", "beep"
// and "exit" act only during a run (running or paused) and never while the
// owner previews a file; "open" hands the shell only web and mail addresses
// and documents in the experiment's folder, never an executable, and asks the
// user once per target and run; questions and hand-outs together are held to
// a few per program run and a slow pace (sys::DesktopQuota), and what was
// held back is said once. "stop", "rerun", "exit" and an "open" of an
// experiment are carried out after the outermost program has returned.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mechanics/model/model.h"
#include "mechanics/script/element_fields.h"
#include "mechanics/script/evaluator.h"
#include "mechanics/script/value_text.h"
#include "mechanics/script/variable_index.h"
#include "platform/sys/desktop_quota.h"

namespace mech {

// Error codes of a failed program run.
enum ScriptErrorCode : int32_t {
  kScriptStatementFailed = 1,  // a statement failed (overlong line, missing bracket, a command's exception)
  kScriptAssignmentFailed = 5,
  kScriptConditionFailed = 30,
  kScriptNoEndif = 31,
  kScriptNotSaved = 100,  // "playsnd" in an experiment that was never saved
};

// The last failed program run (not cleared by a successful one).
struct ScriptError {
  int32_t code = 0;
  int32_t program = 0;
  int32_t line = 0;     // 0-based; for code 31 the program's line count
  std::string message;  // what was wrong, for tools (the window shows the line)
  std::string reason;   // what the user is told besides the line, where the line alone does not show it
};

// The longest blank-free program line and note text, in code page 936 bytes.
inline constexpr size_t kMaxProgramLineBytes = 99;
inline constexpr size_t kMaxNoteTextBytes = 999;

// Whether a program line is longer than a run takes (its blanks not
// counted), and what the user is told of such a line. A line whose
// statement reads nothing after its keyword (a comment, an endif, beep,
// pause, stop, rerun, exit) is never too long.
bool ProgramLineTooLong(std::string_view line);
std::string ProgramLineTooLongReason();

// What the programs ask of the experiment's owner. Every call has a harmless
// default, so a tool or a test implements only what it looks at.
class ScriptContext {
 public:
  virtual ~ScriptContext() = default;
  // The current experiment file (in-memory path); empty when never saved or opened.
  virtual std::string FileName() const { return {}; }
  // A file is being previewed or opened: no statement reaches the desktop.
  virtual bool Previewing() const { return false; }
  // The run commands (pause/continue, stop, run again from the start).
  virtual void PauseRun() {}
  virtual void StopRun() {}
  virtual void Rerun() {}
  // Opens the experiment `path` in place of the current one. Called after the
  // outermost program has returned; the owner may replace the model, so it
  // should carry the open out once the current tick or handler is over.
  virtual void OpenExperimentFile(const std::string& /*path*/) {}
  // One strobe picture of the named moving object now.
  virtual void ProgramFlash(const std::string& /*object_name*/) {}
  // Ends the program through its normal close path (never a process exit).
  virtual void ExitProgram() {}
  // Milliseconds clock (sys::Milliseconds) at the start of the current run.
  virtual uint32_t RunStartClock() const { return 0; }
};

class Script {
 public:
  Script(Model& model, ScriptContext& context);
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  Model& model() { return model_; }

  // ---- the update cycle -------------------------------------------------
  // TForm1::jisuan_du_liang: the time, every element-bound variable and every
  // measurement (with its variable) from the scene.
  void jisuan_du_liang();
  // Runs program `program` once (0 the clock program, i + 1 that of note i):
  // 1 when its last line has run, 0 when a line failed (see error()).
  int exec_cx(int program);
  // TForm1::write_bl_back: element-bound variables into their elements,
  // changed object-value measurement variables into their objects.
  void write_bl_back();
  // The three in order.
  void UpdateCycle();

  // TForm1::str_bl_to_str: every {name} replaced by that variable's value in
  // the display-digits form; a reference to no variable leaves the whole
  // text as given. Texts over kMaxNoteTextBytes are shown as given.
  std::string str_bl_to_str(const std::string& text);

  // ---- variables by name --------------------------------------------------
  // allbl::find_bl through the index (the same answers, without the scan).
  int find_bl(std::string_view name);
  // The value of a variable as a number; false when there is no such
  // variable or its text is no number.
  bool Value(std::string_view name, double& out);

  // An expression, a condition or a "name=expression" statement with the
  // variables of this experiment, exactly as a program line evaluates them.
  bool Evaluate(std::string_view expression, double& out);
  int Condition(std::string_view condition);  // 1, 0, or -1 not evaluable
  bool Assign(std::string_view statement);

  const ScriptError& error() const { return error_; }
  // The evaluator itself; call find_bl (or any of the above) first after the
  // table has changed, so that its index is in step.
  ExpressionEvaluator& evaluator() { return evaluator_; }
  // The generator "random" draws from (default: the process's).
  void SetRandom(sys::Random* random) { evaluator_.random = random; }

  // A run is going on (running or paused).
  bool RunActive() const { return model_.engine.snapshot_held == 1; }

 private:
  enum class Deferred { kStop, kRerun, kOpen, kExit };
  struct Request {
    Deferred what;
    std::string path;
  };
  // One line; false when it failed (error_ filled). `next` is the next line.
  bool ExecLine(int program, int line, int& next, bool& ended);
  bool Fail(int code, int program, int line, std::string message);
  void Defer(Deferred what, std::string path = {});
  void CarryOutRequests();
  bool DesktopAllowed() const;
  void Open(const std::string& target);
  // Asks about and hands `opened` (an address, or a document's full path)
  // to the desktop, as the program named it (`target`).
  void HandOut(const std::string& opened, const std::string& target);
  bool AskOnce(const std::string& target, const std::string& question);
  void ForgetOtherRuns();
  // Attribute record of the element named `name` (FindObjectByName), from a
  // map kept in step with the registry's changes.
  int RecordOf(std::string_view name);
  // The element slot and field of bound variable i; false when it has none.
  bool BoundField(int i, int& kind, std::string_view& element, FieldRef& field);
  void WriteBoundVariable(int i);
  void WriteMeasurements();
  // A message shown once for `key` (the tick never shows the same one twice).
  void ReportOnce(const std::string& key, const std::string& text);

  Model& model_;
  ScriptContext& context_;
  VariableIndex index_;
  ExpressionEvaluator evaluator_;
  ScriptError error_;
  int depth_ = 0;
  bool carrying_out_ = false;
  std::vector<Request> requests_;
  // Targets the user has answered in this run, with the answer.
  std::map<std::string, bool> asked_;
  std::set<std::string> refused_;
  int asked_run_ = -1;
  std::set<std::string> reported_;
  sys::DesktopQuota desktop_quota_;
  ElementSlots slots_;
  // Each bound variable as the last refresh showed it. A variable that
  // still shows that text was changed by nobody since, and its element keeps
  // its own value: reading the 15-digit text back would move the element a
  // little on every cycle, and a click that changes nothing would change
  // the experiment.
  struct Shown {
    std::string name, text;
  };
  std::vector<Shown> shown_;
  std::unordered_map<std::string_view, int> records_;
  uint64_t records_generation_ = 0;
};

// prepare_cx: the one rewriting of every program line after an experiment has
// been read. Chinese keywords at statement positions become the interpreter's
// ("判断" "if", "结束判断" "endif", "停止" "stop", ...; "和"/"或" between two
// comparisons of a condition "&&"/"||"); a line that assigns to a variable
// whose name starts like a keyword is left alone. Then the decimal separator
// of numbers follows the setting: decimal_kind 1 turns "1,5" into "1.5", 2
// turns "1.5" into "1,5", any other kind changes nothing; separators inside
// names, file names and addresses stay as they are.
void prepare_cx(allcx& programs, int decimal_kind);
// One line as prepare_cx rewrites it.
std::string PrepareLine(const std::string& line, int decimal_kind);
// The decimal kind of the separator setting (1 for ".", 2 for ",").
int DecimalKindOfSetting();

// The expansion str_bl_to_str does, for callers without a Script: every
// {name} replaced by the display form (`digits`) of that variable's value,
// looked up through `index` when given (in step with `variables`) or by
// allbl::find_bl.
std::string ExpandNoteReferences(const allbl& variables, int digits, const std::string& text,
                                 const VariableIndex* index = nullptr);

// Whether a note text fits its work text (kMaxNoteTextBytes in code page 936);
// dialogs refuse a longer one with NoteTooLongMessage().
bool NoteTextFits(std::string_view text);
std::string NoteTooLongMessage();

}  // namespace mech
