#pragma once
// Event programs: short scripts of Chinese keyword statements that the
// player runs once per circuit step (program 0 only). They test conditions
// on variables, repeat blocks, assign variables, play sounds, open web
// pages or documents and end the player. Every value goes to and from the
// variable table as text, and every expression is re-parsed from its text
// into a node table each time it is evaluated.
//
// What a program may do to the desktop is limited: "打开" hands the shell
// only web and mail addresses and existing documents in the experiment's
// folder that are not programs, "播放声音" plays only such files, and "退出"
// asks the window to close normally. A run that executes more statements
// than its budget (a loop whose condition stays true) is stopped; since a
// program's blocks are matched once (PreparedProgram), each statement costs
// at most a line's work, however long the blocks it skips or closes. A loop or
// a program run at every tick must not flood the desktop either: the same
// address, document or sound (the beep too) goes out at most once per run and
// once a second, and what "打开" hands the desktop in all is held to a few per
// run and a slow pace across runs (sys::DesktopQuota).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "classic/circuit/model/scene.h"
#include "platform/sys/desktop_quota.h"
#include "platform/sys/random.h"

namespace volt {

// Failure codes of a run.
enum EventProgramError : int32_t {
  kProgramStatementFailed = 1,  // an exception, or a line longer than a line may be
  kProgramAssignmentFailed = 5,
  kProgramConditionFailed = 30,
  kProgramNoEndOfCondition = 31,
  kProgramLoopConditionFailed = 40,
  kProgramNoEndOfLoop = 41,  // also: an end of loop with no head above it
  kProgramRunaway = 50,      // the run used up its statement budget
};

inline constexpr int kExpressionNodes = 500;
// The longest line, condition and comparison, and the longest expression
// once the variables' values are put in, in code page 936 bytes.
inline constexpr size_t kProgramLineBytes = 99;
inline constexpr size_t kExpressionBytes = 499;
// The longest program line a text may hold, as stored: a comment of a
// thousand Chinese characters, which runs as it stands (a comment does
// nothing), while a statement past kProgramLineBytes stops the run that
// reaches it. Each run compares its program with the one it prepared, so
// this holds what a step costs however long the lines.
inline constexpr size_t kProgramTextLineBytes = 1999;
// Statements one run may execute before it is stopped.
inline constexpr int64_t kStatementBudget = 100000;
// The same target handed to the desktop again sooner than this is dropped.
inline constexpr uint32_t kHandOutRepeatMs = 1000;

// True when a text may hold the line: at most kProgramTextLineBytes of code
// page 936 as stored.
bool ProgramLineFits(std::string_view line);
// Whether a line (its blanks taken out) is a comment, which does nothing
// however long it is.
bool IsComment(std::string_view line);

// A program as the runner walks it, made once from its lines: each line with
// its blanks taken out, and where every block head and every end of a loop
// leads. Skipping a block or going back to a loop's head is then one step,
// however long the block.
struct PreparedLine {
  std::string text;  // the line without its blanks
  bool fits = false;
  // A head ("判断", "循环"): the first end line of its label at or after it.
  // An end of loop: the nearest loop head above it whose label it ends.
  // -1: none.
  int32_t jump = -1;
};
struct PreparedProgram {
  std::vector<std::string> source;  // the lines it was made from
  std::vector<PreparedLine> lines;
};

struct EXPR_NODE {
  int32_t parent = 0;
  int32_t group = 0;  // shared by the children of one node; node 0 has 0
  int32_t op = 0;     // '+', '-', '*', '/' or a function code
  std::string text;
};

// The assignment being carried out.
struct ZX {
  int32_t target = 0;
  std::string statement, name, expression;
};

class EventPrograms {
 public:
  explicit EventPrograms(VoltScene& scene) : scene_(scene) {}

  // The folder "打开" and "播放声音" look in (the player's own); empty
  // means they find no documents at all.
  std::string program_folder;
  // Asked by "退出": the player closes as the user would close it.
  std::function<void()> on_quit;
  // Where "random" draws from.
  sys::Random* random = &sys::DefaultRandom();
  int64_t statement_budget = kStatementBudget;

  // Runs program p from its first line; false after a failure, with the
  // error state set. A program that asked to quit ends there with true.
  bool run_event_programs(int p);
  // 1 true, 0 false, -1 not evaluable. Connectives "和" and "或" apply
  // strictly left to right.
  int32_t eval_condition(std::string_view text);
  // One comparison (>, <, =, >=, <=, !=; "=" within 0.01).
  int32_t eval_compare(std::string_view text);
  // "name=expression": the variable takes the result's general text.
  bool exec_assignment(std::string_view line);
  bool split_assignment();
  // The variables' values put in, then evaluated.
  bool eval_expr(std::string_view text, double& result);
  // Builds the node table; false when the text or the tree does not fit.
  bool parse_expr(std::string_view text);
  bool eval_expr_tree(std::string_view text, double& result);
  // Once, after "打开" was first held back: what the user is told.
  std::string TakeHeldBackMessage() { return desktop_quota_.TakeHeldBackMessage(); }

  // ---- state a run leaves -------------------------------------------------
  int32_t error_code = 0;  // never reset by a successful run
  int32_t error_program = 0;
  int32_t error_line = 0;
  // The last failure was a statement longer than kProgramLineBytes.
  bool error_line_too_long = false;
  int32_t current_program = 0;
  int32_t node_count = 0;
  int32_t group_counter = 0;
  std::array<EXPR_NODE, kExpressionNodes> nodes{};
  ZX zx;

 private:
  // 1 split, 0 a leaf, -1 the table is full or a call is malformed.
  int split_expr_node(int n);
  bool AddNode(int parent, int op, std::string_view text);
  bool EvaluateNodes(double& result);
  int32_t Condition(std::string_view text, int depth);
  bool Fail(int32_t code, int program, int line);
  bool Block(const PreparedLine& line, int& i, int count, int32_t condition_error, int32_t no_end_error);
  // The prepared form of the program's first `count` lines, made again only
  // when they differ from the last ones prepared.
  const PreparedProgram& Prepared(const CX& program, int count);
  // True the first time in this run that a line with this text is reached. A
  // run hands each target out once, so a loop that names one again need not
  // look at the folder (or the desktop's types) again in every round.
  bool FirstInRun(std::string_view line);
  void PlaySound(std::string_view name);
  void Open(std::string_view target);
  // True when `key` has not gone out in this run nor within the last second.
  bool MayHandOut(const std::string& key);

  VoltScene& scene_;
  struct HandedOut {
    uint64_t run = 0;
    uint32_t at = 0;  // sys::Milliseconds()
  };
  std::map<std::string, HandedOut> handed_out_;
  // Views of the prepared lines, which stay as they are for the run.
  std::unordered_set<std::string_view> reached_in_run_;
  uint64_t run_serial_ = 0;
  sys::DesktopQuota desktop_quota_;
  PreparedProgram prepared_;
};

// Removes every blank (ASCII 32) in place.
void strip_blanks(std::string& text);
// True when the text begins with the keyword, byte for byte.
bool str_begins(std::string_view text, std::string_view keyword);

}  // namespace volt
