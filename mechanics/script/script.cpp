#include "mechanics/script/script.h"

#include <algorithm>
#include <exception>

#include "platform/io/files.h"
#include "platform/io/runnable.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "platform/text/ascii.h"
#include "platform/text/cp936.h"
#include "platform/text/number.h"

namespace mech {
namespace {

// Nested program runs (a run command inside a program runs program 0 again;
// a modal message lets the tick go on) never go deeper than this.
constexpr int kMaxNesting = 16;

// The text between the first "(" and the first ")" after it.
bool BracketedArgument(std::string_view line, std::string& out) {
  const size_t open = line.find('(');
  if (open == std::string_view::npos) return false;
  const size_t close = line.find(')', open + 1);
  if (close == std::string_view::npos) return false;
  out.assign(line.substr(open + 1, close - open - 1));
  return true;
}

// Leading and trailing blanks and control characters removed.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

Script::Script(Model& model, ScriptContext& context)
    : model_(model), context_(context), evaluator_(model.variables, index_) {
  evaluator_.run_clock = [this] {
    if (!RunActive()) return 0.0;
    return static_cast<uint32_t>(sys::Milliseconds() - context_.RunStartClock()) * 0.001;
  };
}

int Script::find_bl(std::string_view name) {
  index_.Sync(model_.variables);
  return index_.Find(name);
}

bool Script::Value(std::string_view name, double& out) {
  const int i = find_bl(name);
  return i >= 0 && model_.variables.TryValue(i, out);
}

bool Script::Evaluate(std::string_view expression, double& out) {
  index_.Sync(model_.variables);
  return evaluator_.eval_expr(expression, out) == 1;
}

int Script::Condition(std::string_view condition) {
  index_.Sync(model_.variables);
  return evaluator_.eval_condition(condition);
}

bool Script::Assign(std::string_view statement) {
  index_.Sync(model_.variables);
  return evaluator_.exec_assignment(statement);
}

void Script::UpdateCycle() {
  jisuan_du_liang();
  exec_cx(0);
  write_bl_back();
}

bool Script::Fail(int code, int program, int line, std::string message) {
  error_.code = code;
  error_.program = program;
  error_.line = line;
  error_.message = std::move(message);
  error_.reason.clear();
  return false;
}

namespace {

// ProgramLineTooLong of a line whose blanks are stripped already, as a run
// reads every line.
bool BlankFreeLineTooLong(std::string_view line) {
  // Code page 936 bytes never outnumber UTF-8 bytes: most lines need no conversion.
  if (line.size() <= kMaxProgramLineBytes || text::Cp936Length(line) <= kMaxProgramLineBytes) return false;
  // A comment, an endif and the commands without an argument read nothing
  // after their keyword, so what follows it costs a run nothing: a teacher's
  // comment of a whole sentence in Chinese is no longer than a run takes.
  static constexpr std::string_view kTextIgnored[] = {"endif", "//", "注释", "beep", "pause", "stop", "rerun", "exit"};
  for (std::string_view keyword : kTextIgnored)
    if (str_begins(line, keyword)) return false;
  return true;
}

}  // namespace

bool ProgramLineTooLong(std::string_view line) {
  if (line.size() <= kMaxProgramLineBytes) return false;  // blanks only shorten it
  std::string blank_free(line);
  strip_blanks(blank_free);
  return BlankFreeLineTooLong(blank_free);
}

std::string ProgramLineTooLongReason() {
  return "一行程序去掉空格后不能超过" + std::to_string(kMaxProgramLineBytes) + "个字节";
}

bool Script::DesktopAllowed() const { return RunActive() && !context_.Previewing(); }

void Script::ReportOnce(const std::string& key, const std::string& text) {
  if (reported_.insert(key).second) sys::Ui().MessageBox(text, "", sys::Buttons::Ok);
}

int Script::exec_cx(int program) {
  if (program < 0 || program >= kMaxPrograms) {
    Fail(kScriptStatementFailed, program, 0, "no such program");
    return 0;
  }
  if (depth_ >= kMaxNesting) {
    Fail(kScriptStatementFailed, program, 0, "programs nested too deeply");
    return 0;
  }
  index_.Sync(model_.variables);
  if (depth_ == 0) desktop_quota_.StartRun();
  ++depth_;
  int result = 1;
  for (int line = 0;;) {
    const int count = std::clamp(model_.programs[program].line_count, 0, kMaxProgramLines);
    if (line >= count) break;
    int next = line + 1;
    bool ended = false;
    bool ok = false;
    try {
      ok = ExecLine(program, line, next, ended);
    } catch (const std::exception& e) {
      ok = Fail(kScriptStatementFailed, program, line, e.what());
    } catch (...) {
      ok = Fail(kScriptStatementFailed, program, line, "unknown failure");
    }
    if (!ok) {
      result = 0;
      break;
    }
    if (ended) break;
    line = next;
  }
  --depth_;
  if (depth_ == 0) {
    if (const std::string held_back = desktop_quota_.TakeHeldBackMessage(); !held_back.empty())
      sys::Ui().MessageBox(held_back, "提示", sys::Buttons::Ok);
  }
  if (depth_ == 0 && !carrying_out_) CarryOutRequests();
  return result;
}

bool Script::ExecLine(int program, int line, int& next, bool& ended) {
  const cx& p = model_.programs[program];
  std::string text = p.Line(line);
  strip_blanks(text);
  if (text.empty()) return true;
  if (BlankFreeLineTooLong(text)) {
    Fail(kScriptStatementFailed, program, line, "line longer than 99 bytes");
    error_.reason = ProgramLineTooLongReason();
    return false;
  }

  if (str_begins(text, "if")) {
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
      return Fail(kScriptConditionFailed, program, line, "condition without brackets");
    const std::string terminator = "end" + text.substr(0, open);
    const int holds = evaluator_.eval_condition(std::string_view(text).substr(open + 1, close - open - 1));
    if (holds < 0) return Fail(kScriptConditionFailed, program, line, "condition not evaluable");
    if (holds == 1) return true;
    const int count = std::clamp(p.line_count, 0, kMaxProgramLines);
    for (int j = line; j < count; ++j) {
      if (Trimmed(p.Line(j)).starts_with(terminator)) {
        next = j + 1;
        return true;
      }
    }
    return Fail(kScriptNoEndif, program, count, "no " + terminator + " below the condition");
  }
  if (str_begins(text, "endif") || str_begins(text, "//") || str_begins(text, "注释")) return true;
  if (str_begins(text, "playsnd")) {
    if (!DesktopAllowed()) return true;
    const std::string file = context_.FileName();
    if (file.empty()) return Fail(kScriptNotSaved, program, line, "the experiment has never been saved");
    std::string name;
    if (!BracketedArgument(text, name)) return Fail(kScriptStatementFailed, program, line, "playsnd without ( )");
    // Only a sound beside the experiment, links followed (a link may lead
    // out of the folder); anything else is not played, as a sound that cannot
    // be played is not. A sound is never run, so an execute bit (as a FAT
    // stick gives every file) does not stop it.
    const io::OpenTarget sound = io::CheckOpenTarget(name, io::FolderOf(file));
    if (sound.kind == io::OpenTarget::Kind::kDocument || sound.kind == io::OpenTarget::Kind::kRunnable)
      sys::Ui().PlaySound(sound.target);
    return true;
  }
  if (str_begins(text, "open")) {
    std::string target;
    if (!BracketedArgument(text, target)) return Fail(kScriptStatementFailed, program, line, "open without ( )");
    if (!DesktopAllowed()) return true;
    Open(target);
    // A program that opened another experiment ends there.
    if (!requests_.empty() && requests_.back().what == Deferred::kOpen) ended = true;
    return true;
  }
  if (str_begins(text, "闪照")) {
    std::string name;
    if (!BracketedArgument(text, name)) return Fail(kScriptStatementFailed, program, line, "闪照 without ( )");
    context_.ProgramFlash(name);
    return true;
  }
  if (str_begins(text, "beep")) {
    if (DesktopAllowed()) sys::Ui().PlaySound("");
    return true;
  }
  if (str_begins(text, "pause")) {
    context_.PauseRun();
    return true;
  }
  if (str_begins(text, "stop")) {
    if (RunActive()) Defer(Deferred::kStop);
    return true;
  }
  if (str_begins(text, "rerun")) {
    if (RunActive()) Defer(Deferred::kRerun);
    return true;
  }
  if (str_begins(text, "exit")) {
    if (!DesktopAllowed()) return true;
    Defer(Deferred::kExit);
    ended = true;
    return true;
  }
  if (!evaluator_.exec_assignment(text))
    return Fail(kScriptAssignmentFailed, program, line, "no such variable, or the expression is not evaluable");
  return true;
}

void Script::Defer(Deferred what, std::string path) {
  // What the programs run by a carried-out command ask for is dropped: a
  // "stop" in program 0 would otherwise stop again from the stop's own run
  // of program 0, for ever.
  if (carrying_out_) return;
  requests_.push_back({what, std::move(path)});
}

void Script::CarryOutRequests() {
  if (requests_.empty()) return;
  carrying_out_ = true;
  std::vector<Request> requests = std::move(requests_);
  requests_.clear();
  for (const Request& r : requests) {
    switch (r.what) {
      case Deferred::kStop:
        if (RunActive()) context_.StopRun();
        break;
      case Deferred::kRerun:
        if (RunActive()) context_.Rerun();
        break;
      case Deferred::kExit:
        context_.ExitProgram();
        break;
      case Deferred::kOpen:
        // Whatever else was asked belongs to the experiment being left.
        carrying_out_ = false;
        context_.OpenExperimentFile(r.path);
        return;
    }
  }
  carrying_out_ = false;
}

void Script::ForgetOtherRuns() {
  if (asked_run_ == model_.engine.run_serial) return;
  asked_.clear();
  refused_.clear();
  asked_run_ = model_.engine.run_serial;
}

bool Script::AskOnce(const std::string& target, const std::string& question) {
  ForgetOtherRuns();
  if (const auto it = asked_.find(target); it != asked_.end()) return it->second;
  const bool yes =
      sys::Ui().MessageBox(question, "提示", sys::Buttons::YesNo, sys::Icon::Question) == sys::kYes;
  asked_[target] = yes;
  return yes;
}

void Script::Open(const std::string& target) {
  // A message of a refused target is shown once per run, like the question.
  auto refuse = [this, &target](const std::string& message) {
    ForgetOtherRuns();
    if (refused_.insert(target).second) sys::Ui().MessageBox(message, "提示", sys::Buttons::Ok);
  };
  const std::string file = context_.FileName();
  // An experiment is opened in place ("cem" is the stored form, ".exp" the usual one).
  if (text::EndsWithAnyCase(target, "cem") || text::EndsWithAnyCase(target, ".exp")) {
    if (file.empty()) return refuse("请先保存当前的实验。");
    const auto name = io::SafeName(target);
    if (!name) return refuse("不能打开实验文件夹以外的文件：" + target);
    Defer(Deferred::kOpen, io::JoinPath(io::FolderOf(file), *name));
    return;
  }
  const bool address = io::IsWebOrMailAddress(target);
  if (!address && file.empty()) return refuse("请先保存当前的实验。");
  const io::OpenTarget open = io::CheckOpenTarget(target, address ? std::string() : io::FolderOf(file));
  switch (open.kind) {
    case io::OpenTarget::Kind::kOutside:
      return refuse("不能打开实验文件夹以外的文件：" + target);
    case io::OpenTarget::Kind::kRunnable:
      return refuse("不能从实验程序中运行程序文件：" + target);
    case io::OpenTarget::Kind::kAddress:
    case io::OpenTarget::Kind::kDocument:
      return HandOut(open.target, target);
    default:  // nothing there to open
      return;
  }
}

void Script::HandOut(const std::string& opened, const std::string& target) {
  ForgetOtherRuns();
  // A target the user declined is not asked about again in this run, and
  // costs nothing; every other question or hand-out counts against the quota,
  // so a loop cannot flood the desktop nor the user with questions.
  if (const auto it = asked_.find(opened); it != asked_.end() && !it->second) return;
  if (!desktop_quota_.Admit(target)) return;
  if (AskOnce(opened, "是否打开“" + target + "”？")) sys::Ui().ShellOpen(opened);
}

bool NoteTextFits(std::string_view text) {
  return text.size() <= kMaxNoteTextBytes || text::Cp936Length(text) <= kMaxNoteTextBytes;
}

std::string NoteTooLongMessage() { return "注释文字不能超过999个字节。"; }

}  // namespace mech
