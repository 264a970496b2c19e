#include "classic/circuit/model/event_programs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "classic/circuit/model/variables.h"
#include "platform/io/files.h"
#include "platform/io/runnable.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "platform/text/cp936.h"
#include "platform/text/number.h"

namespace volt {

namespace {

// Conditions nest through their parentheses; deeper than this is no condition
// anyone writes, and the recursion stays bounded.
constexpr int kConditionDepth = 64;

constexpr std::string_view kAnd = "和", kOr = "或", kEnd = "结束";

enum FunctionCode : int32_t {
  kCos = 150,
  kSin = 151,
  kExp = 152,
  kAbs = 153,
  kLog = 154,
  kLog10 = 155,
  kSqrt = 156,
  kPow = 157,
  kRandom = 158,
  kAcos = 160,
  kAsin = 161,
  kTan = 162,
  kAtan = 163,
  kSignum = 164,
};

struct Function {
  std::string_view name;
  int32_t code;
};
// Tested in this order at the start of a node ("log10" before "log").
constexpr Function kFunctions[] = {
    {"cos", kCos},       {"acos", kAcos},     {"arccos", kAcos}, {"sin", kSin},       {"asin", kAsin},
    {"arcsin", kAsin},   {"tan", kTan},       {"tg", kTan},      {"atan", kAtan},     {"arctan", kAtan},
    {"signum", kSignum}, {"fd", kSignum},     {"exp", kExp},     {"fabs", kAbs},      {"abs", kAbs},
    {"log10", kLog10},   {"log", kLog},       {"random", kRandom}, {"sqrt", kSqrt},   {"pow", kPow},
};

// Words that are never taken for variables. "clock", "geta" and "pd" are
// reserved without being functions: an expression using them fails.
constexpr std::string_view kReservedWords[] = {
    "clock", "geta", "cos", "acos", "arccos", "sin", "asin", "arcsin", "tan",   "tg",   "atan", "arctan",
    "signum", "fd",  "pd",  "exp",  "fabs",   "abs", "log",  "log10",  "random", "sqrt", "pow",
};
// The letters the reserved words begin with.
constexpr std::string_view kReservedInitials = "acefglprst";
static_assert(std::ranges::all_of(kReservedWords, [](std::string_view w) {
  return kReservedInitials.find(w.front()) != std::string_view::npos;
}));

bool Fits(std::string_view s, size_t bytes) { return s.size() <= bytes || text::Cp936Length(s) <= bytes; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool OneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

// Characters a label continues with: letters, digits, '_' and every byte of
// a Chinese character.
bool LabelChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) || c == '_';
}

// Position of the ")" closing the "(" at `open`, or npos.
size_t Closing(std::string_view t, size_t open) {
  int depth = 0;
  for (size_t i = open; i < t.size(); ++i) {
    if (t[i] == '(') ++depth;
    if (t[i] == ')' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

std::string_view WithoutOuterPair(std::string_view t) {
  if (!t.empty() && t.front() == '(' && Closing(t, 0) == t.size() - 1) return t.substr(1, t.size() - 2);
  return t;
}

// Leading and trailing blanks and control characters removed.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Calls `ended` with every label of at most `longest` bytes that the
// (blank-free) line ends: "结束" then the label, standing whole, so
// "结束判断1" ends "判断1" but "结束判断10" does not.
template <class F>
void EndedLabels(std::string_view line, size_t longest, F ended) {
  if (!str_begins(line, kEnd)) return;
  const std::string_view rest = line.substr(kEnd.size());
  for (size_t k = 1; k <= std::min(rest.size(), longest); ++k)
    if (k == rest.size() || !LabelChar(rest[k])) ended(rest.substr(0, k));
}

// The label of a block's head line: the text before its first ":".
std::string_view HeadLabel(std::string_view line) {
  const size_t colon = line.find(':');
  return colon == std::string_view::npos ? std::string_view() : line.substr(0, colon);
}

bool IsHead(std::string_view line) { return str_begins(line, "判断") || str_begins(line, "循环"); }

// Each line without its blanks, with its block heads matched to their ends
// and its ends of loops to their heads. A skipped block goes on after the
// first line, from its head on, whose trimmed text ends the head's label; an
// end of loop goes back to the nearest line above whose trimmed text is a
// loop head with a label the end ends. Two sweeps carry the nearest end and
// the nearest head of every label, so each line is looked at once, for the
// labels it may end (no longer than a line that runs).
PreparedProgram PrepareProgram(std::span<const std::string> source) {
  PreparedProgram program;
  program.source.assign(source.begin(), source.end());
  program.lines.resize(source.size());
  size_t longest_head = 0;
  for (size_t j = 0; j < source.size(); ++j) {
    PreparedLine& line = program.lines[j];
    line.text = source[j];
    strip_blanks(line.text);
    line.fits = Fits(line.text, kProgramLineBytes) || IsComment(line.text);
    // A head too long to run is never skipped from.
    if (line.fits && IsHead(line.text)) longest_head = std::max(longest_head, HeadLabel(line.text).size());
  }
  const int32_t n = int32_t(source.size());
  // Skips, from the last line up: the nearest end of each label at or below.
  std::unordered_map<std::string_view, int32_t> next_end;
  for (int32_t j = n - 1; j >= 0; --j) {
    PreparedLine& line = program.lines[size_t(j)];
    EndedLabels(Trimmed(line.text), longest_head, [&](std::string_view label) { next_end[label] = j; });
    if (!line.fits || !IsHead(line.text)) continue;
    const std::string_view label = HeadLabel(line.text);
    if (const auto end = next_end.find(label); !label.empty() && end != next_end.end()) line.jump = end->second;
  }
  // Ends of loops, from the first line down: the nearest loop head of each label above.
  std::unordered_map<std::string_view, int32_t> last_head;
  for (int32_t j = 0; j < n; ++j) {
    PreparedLine& line = program.lines[size_t(j)];
    if (line.fits && str_begins(line.text, "结束循环")) {
      EndedLabels(line.text, line.text.size(), [&](std::string_view label) {
        if (const auto head = last_head.find(label); head != last_head.end())
          line.jump = std::max(line.jump, head->second);
      });
    }
    const std::string_view above = Trimmed(line.text);
    if (!str_begins(above, "循环")) continue;
    if (const std::string_view label = HeadLabel(above); !label.empty()) last_head[label] = j;
  }
  return program;
}

// The text after "keyword(" up to the next ")"; false without them.
bool Argument(std::string_view line, std::string_view keyword, std::string_view& out) {
  const std::string_view rest = line.substr(keyword.size());
  if (rest.empty() || rest.front() != '(') return false;
  const size_t close = rest.find(')');
  if (close == std::string_view::npos) return false;
  out = rest.substr(1, close - 1);
  return true;
}

bool Number(std::string_view s, double& v) { return text::TryStrToFloat(s, v) && std::isfinite(v); }

bool ApplyFunction(int32_t code, double& x, sys::Random& random) {
  switch (code) {
    case kCos:
      x = std::cos(x);
      break;
    case kSin:
      x = std::sin(x);
      break;
    case kTan:
      x = std::tan(x);
      break;
    case kAtan:
      x = std::atan(x);
      break;
    case kExp:
      x = std::exp(x);
      break;
    case kAbs:
      x = std::fabs(x);
      break;
    case kAcos:
    case kAsin:
      if (std::fabs(x) > 1) return false;
      x = code == kAcos ? std::acos(x) : std::asin(x);
      break;
    case kLog:
    case kLog10:
    case kSqrt:
      if (x <= 0) return false;
      x = code == kLog ? std::log(x) : code == kLog10 ? std::log10(x) : std::sqrt(x);
      break;
    case kSignum:
      x = x > 0 ? 1 : x < 0 ? -1 : 0;
      break;
    case kRandom:
      x = random.NextInt(text::TruncToInt(x));
      break;
    default:  // pow's first argument, and the first operand of a sum or product
      break;
  }
  return std::isfinite(x);
}

}  // namespace

void strip_blanks(std::string& text) { std::erase(text, ' '); }

bool ProgramLineFits(std::string_view line) { return Fits(line, kProgramTextLineBytes); }

bool IsComment(std::string_view line) { return str_begins(line, "//") || str_begins(line, "注释"); }

bool str_begins(std::string_view text, std::string_view keyword) { return text.starts_with(keyword); }

// ---- expressions ---------------------------------------------------------------

bool EventPrograms::eval_expr(std::string_view text, double& result) {
  // Stage 1: the variables' values go in for their names.
  std::string out;
  size_t p = 0;
  while (p < text.size()) {
    const char c = text[p];
    const bool exponent = (c == 'e' || c == 'E') && p > 0 && IsDigit(text[p - 1]) && p + 1 < text.size() &&
                          (text[p + 1] == '+' || text[p + 1] == '-');
    if (exponent || IsDigit(c) || OneOf(c, "><=,.+-*/() ")) {
      out += c;
      ++p;
      continue;
    }
    const std::string_view rest = text.substr(p);
    // Most names begin with no reserved word's letter and skip the list.
    const auto reserved = kReservedInitials.find(c) == std::string_view::npos
                              ? std::end(kReservedWords)
                              : std::find_if(std::begin(kReservedWords), std::end(kReservedWords),
                                             [&](std::string_view w) { return rest.starts_with(w); });
    if (reserved != std::end(kReservedWords)) {
      // The word and the one character after it.
      const size_t n = std::min(reserved->size() + 1, rest.size());
      out += rest.substr(0, n);
      p += n;
      continue;
    }
    size_t end = p;
    while (end < text.size() && !OneOf(text[end], "><=,+-*/() ")) ++end;
    const std::string_view name = text.substr(p, end - p);
    const int32_t k = find_variable(scene_.allbl, name);
    if (k < 0) {
      out += name;
    } else {
      // Read once for every value written, however often a loop names it.
      const VariableSlots::Number value = scene_.allbl.bl.ValueNumber(size_t(k));
      // Only an experiment file can hold a value that is no number.
      if (!value.ok || !std::isfinite(value.value)) return false;
      if (std::fabs(value.value) < 1e-20) {
        out += "0.0";
      } else if (value.value < 0) {
        out += "(0";
        out += value.text;
        out += ")";
      } else {
        out += value.text;
      }
    }
    p = end;
    if (out.size() > 4 * kExpressionBytes) return false;
  }
  if (!Fits(out, kExpressionBytes)) return false;
  // Stage 2.
  return eval_expr_tree(out, result);
}

bool EventPrograms::AddNode(int parent, int op, std::string_view text) {
  if (node_count >= kExpressionNodes) return false;
  EXPR_NODE& node = nodes[size_t(node_count++)];
  node.parent = parent;
  node.group = group_counter - 1;
  node.op = op;
  node.text.assign(text);
  return true;
}

int EventPrograms::split_expr_node(int n) {
  std::string_view s = nodes[size_t(n)].text;
  // One enclosing pair goes; a second one is left, and makes a leaf that is
  // no number ("((2))" does not evaluate).
  const std::string text(WithoutOuterPair(s));
  nodes[size_t(n)].text = text;

  // Splits at the operators outside parentheses; the first part carries `first`.
  const auto split = [&](const char* operators, int first) -> int {
    int depth = 0;
    size_t start = 0;
    int op = first;
    bool any = false;
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (depth != 0 || !OneOf(c, operators)) continue;
      // The sign of an exponent ("1e-3") belongs to its number.
      if ((c == '+' || c == '-') && i > 0 && (text[i - 1] == 'e' || text[i - 1] == 'E')) continue;
      if (!any) ++group_counter;
      any = true;
      if (!AddNode(n, op, std::string_view(text).substr(start, i - start))) return -1;
      op = c;
      start = i + 1;
    }
    if (any && !AddNode(n, op, std::string_view(text).substr(start))) return -1;
    return any ? 1 : 0;
  };
  if (const int sum = split("+-", '+'); sum != 0) return sum;
  if (const int product = split("*/", '*'); product != 0) return product;

  for (const Function& f : kFunctions) {
    if (!str_begins(text, f.name)) continue;
    const size_t open = f.name.size();
    // "cosx" or "cos(" without its ")" is no call: a leaf that is no number.
    if (text.size() < open + 2 || text[open] != '(' || text.back() != ')') return 0;
    const std::string_view args = std::string_view(text).substr(open + 1, text.size() - open - 2);
    ++group_counter;
    if (f.code != kPow) return AddNode(n, f.code, args) ? 1 : -1;
    // The comma that separates pow's arguments stands outside any inner call.
    int depth = 0;
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i] == '(') ++depth;
      if (args[i] == ')') --depth;
      if (args[i] == ',' && depth == 0)
        return AddNode(n, kPow, args.substr(0, i)) && AddNode(n, kPow, args.substr(i + 1)) ? 1 : -1;
    }
    return -1;
  }
  return 0;
}

bool EventPrograms::parse_expr(std::string_view text) {
  if (!Fits(text, kExpressionBytes)) return false;
  nodes[0].parent = 0;
  nodes[0].group = 0;
  nodes[0].op = 0;
  nodes[0].text.assign(text);
  node_count = 1;
  group_counter = 1;
  for (int i = 0; i < node_count; ++i)
    if (split_expr_node(i) < 0) return false;
  return true;
}

bool EventPrograms::EvaluateNodes(double& result) {
  // Groups are contiguous and every group lies above its parent, so walking
  // them from the last down evaluates children before their parents.
  int k = node_count - 1;
  while (k > 0) {
    const int32_t group = nodes[size_t(k)].group;
    while (k > 0 && nodes[size_t(k)].group == group) --k;
    const int first = k + 1;
    double acc = 0;
    for (int j = first; j < node_count && nodes[size_t(j)].group == group; ++j) {
      const EXPR_NODE& node = nodes[size_t(j)];
      if (j == first) {
        if (!node.text.empty() && node.text.front() != '"' && !Number(node.text, acc)) return false;
        if (!ApplyFunction(node.op, acc, *random)) return false;
        continue;
      }
      double v = 0;
      if (!Number(node.text, v)) return false;
      switch (node.op) {
        case '+':
          acc = v + acc;
          break;
        case '-':
          acc = acc - v;
          break;
        case '*':
          acc = v * acc;
          break;
        case '/':
          if (v == 0) return false;
          acc = acc / v;
          break;
        case kPow: {
          const int whole = text::TruncToInt(v);
          // A whole exponent keeps negative bases working.
          acc = std::fabs(v - whole) >= 1e-20 ? std::pow(acc, v) : std::pow(acc, double(whole));
          break;
        }
        default:
          return false;
      }
      if (!std::isfinite(acc)) return false;
    }
    nodes[size_t(nodes[size_t(first)].parent)].text = text::FloatToStr(acc);
  }
  return Number(nodes[0].text, result);
}

bool EventPrograms::eval_expr_tree(std::string_view text, double& result) {
  return parse_expr(text) && EvaluateNodes(result);
}

// ---- conditions -----------------------------------------------------------------

int32_t EventPrograms::eval_compare(std::string_view text) {
  if (!Fits(text, kProgramLineBytes)) return -1;
  text = WithoutOuterPair(text);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool two = OneOf(c, "><!") && i + 1 < text.size() && text[i + 1] == '=';
    if (!two && !OneOf(c, "><=")) continue;
    double a = 0, b = 0;
    if (!eval_expr(text.substr(0, i), a) || !eval_expr(text.substr(i + (two ? 2 : 1)), b)) return -1;
    if (two) return c == '>' ? a >= b : c == '<' ? a <= b : a != b;
    return c == '>' ? a > b : c == '<' ? a < b : std::fabs(a - b) < 0.01;
  }
  // A term that compares nothing is no condition.
  return -1;
}

int32_t EventPrograms::eval_condition(std::string_view text) { return Condition(text, 0); }

int32_t EventPrograms::Condition(std::string_view text, int depth) {
  if (!Fits(text, kProgramLineBytes) || depth > kConditionDepth) return -1;
  text = WithoutOuterPair(text);
  struct Part {
    std::string_view text;
    bool then_or;  // the connective after this part
  };
  std::vector<Part> parts;
  int nesting = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++nesting;
    if (text[i] == ')') --nesting;
    if (nesting != 0) continue;
    const std::string_view rest = text.substr(i);
    if (!rest.starts_with(kAnd) && !rest.starts_with(kOr)) continue;
    parts.push_back({text.substr(start, i - start), rest.starts_with(kOr)});
    i += kAnd.size() - 1;
    start = i + 1;
  }
  // Connectives only inside parentheses: one comparison around them.
  if (parts.empty()) return eval_compare(text);
  parts.push_back({text.substr(start), false});
  int32_t result = 1;
  bool pending_or = false;
  for (const Part& part : parts) {
    const int32_t r = Condition(part.text, depth + 1);
    if (r < 0) return -1;
    result = pending_or ? (result || r) : (result && r);
    pending_or = part.then_or;
  }
  return result;
}

// ---- assignments -----------------------------------------------------------------

bool EventPrograms::split_assignment() {
  const size_t eq = zx.statement.find('=');
  if (eq == std::string::npos) return false;
  zx.name = zx.statement.substr(0, eq);
  zx.expression = zx.statement.substr(eq + 1);
  zx.target = find_variable(scene_.allbl, zx.name);
  return zx.target >= 0;
}

bool EventPrograms::exec_assignment(std::string_view line) {
  zx.statement.assign(line);
  if (!split_assignment()) return false;
  double v = 0;
  if (!eval_expr(zx.expression, v)) return false;
  scene_.allbl.bl.SetValue(size_t(zx.target), text::FloatToStr(v));
  return true;
}

// ---- the runner ------------------------------------------------------------------------

bool EventPrograms::Fail(int32_t code, int program, int line) {
  error_code = code;
  error_program = program;
  error_line = line;
  error_line_too_long = false;
  return false;
}

bool EventPrograms::Block(const PreparedLine& line, int& i, int count, int32_t condition_error,
                          int32_t no_end_error) {
  const int p = current_program;
  const std::string_view text = line.text;
  const std::string_view label = HeadLabel(text);
  const size_t open = text.find('(', label.size());
  const size_t close = text.rfind(')');
  if (label.empty() || open == std::string::npos || close == std::string::npos || close < open)
    return Fail(condition_error, p, i);
  const int32_t holds = eval_condition(text.substr(open + 1, close - open - 1));
  if (holds < 0) return Fail(condition_error, p, i);
  if (holds == 1) {
    ++i;
    return true;
  }
  if (line.jump < 0) return Fail(no_end_error, p, count);
  i = line.jump + 1;
  return true;
}

const PreparedProgram& EventPrograms::Prepared(const CX& program, int count) {
  const std::span<const std::string> source(program.lines.data(), size_t(count));
  if (!std::ranges::equal(prepared_.source, source)) prepared_ = PrepareProgram(source);
  return prepared_;
}

bool EventPrograms::MayHandOut(const std::string& key) {
  const uint32_t now = sys::Milliseconds();
  // Forget what is long past, so the record stays as small as the program.
  if (handed_out_.size() > 64)
    std::erase_if(handed_out_, [&](const auto& e) { return now - e.second.at >= kHandOutRepeatMs; });
  const auto [it, fresh] = handed_out_.try_emplace(key, HandedOut{run_serial_, now});
  if (fresh) return true;
  if (it->second.run == run_serial_ || now - it->second.at < kHandOutRepeatMs) return false;
  it->second = {run_serial_, now};
  return true;
}

bool EventPrograms::FirstInRun(std::string_view line) { return reached_in_run_.insert(line).second; }

void EventPrograms::PlaySound(std::string_view name) {
  // Any sound that cannot be played is passed over.
  const io::OpenTarget sound = io::CheckOpenTarget(name, program_folder);
  if (sound.kind == io::OpenTarget::Kind::kDocument && MayHandOut("sound:" + sound.target))
    sys::Ui().PlaySound(sound.target);
}

void EventPrograms::Open(std::string_view target) {
  // An address as written, or a document of the experiment's own folder
  // that is no program; nothing else reaches the desktop.
  const io::OpenTarget open = io::CheckOpenTarget(target, program_folder);
  const bool allowed = open.kind == io::OpenTarget::Kind::kAddress || open.kind == io::OpenTarget::Kind::kDocument;
  if (allowed && MayHandOut("open:" + open.target) && desktop_quota_.Admit(open.target))
    sys::Ui().ShellOpen(open.target);
}

bool EventPrograms::run_event_programs(int p) {
  current_program = p;
  ++run_serial_;
  reached_in_run_.clear();
  desktop_quota_.StartRun();
  if (p < 0 || p >= kPrograms) return true;
  const CX& cx = scene_.allcx.cx[size_t(p)];
  // The lines held, however many the count claims.
  const int count = std::min({std::max(cx.line_count, 0), int(cx.lines.size()), kProgramLines});
  const PreparedProgram& program = Prepared(cx, count);
  int64_t budget = statement_budget;
  int i = 0;
  while (i < count) {
    if (budget-- <= 0) return Fail(kProgramRunaway, p, i);
    const PreparedLine& line = program.lines[size_t(i)];
    if (!line.fits) {
      Fail(kProgramStatementFailed, p, i);
      error_line_too_long = true;
      return false;
    }
    const std::string& L = line.text;
    try {
      if (str_begins(L, "判断")) {
        if (!Block(line, i, count, kProgramConditionFailed, kProgramNoEndOfCondition)) return false;
        continue;
      }
      if (str_begins(L, "循环")) {
        if (!Block(line, i, count, kProgramLoopConditionFailed, kProgramNoEndOfLoop)) return false;
        continue;
      }
      if (str_begins(L, "结束循环")) {
        if (line.jump < 0) return Fail(kProgramNoEndOfLoop, p, i);
        i = line.jump;
        continue;
      }
      // A target named again in this run would be held back whatever the
      // folder holds: it is not looked for again.
      if (str_begins(L, "播放声音")) {
        std::string_view name;
        if (Argument(L, "播放声音", name) && FirstInRun(L)) PlaySound(name);
      } else if (str_begins(L, "打开")) {
        std::string_view target;
        if (Argument(L, "打开", target) && FirstInRun(L)) Open(target);
      } else if (str_begins(L, "简单发声")) {
        // The beep is a sound like any other: once a run, and once a second.
        if (MayHandOut("beep")) sys::Ui().PlaySound("");
      } else if (str_begins(L, "退出")) {
        if (on_quit) on_quit();
        return true;
      } else if (!L.empty() && !str_begins(L, "结束判断") && !IsComment(L) &&
                 !str_begins(L, "暂停") && !str_begins(L, "停止") && !str_begins(L, "重新运行")) {
        if (!exec_assignment(L)) return Fail(kProgramAssignmentFailed, p, i);
      }
    } catch (const std::exception&) {
      return Fail(kProgramStatementFailed, p, i);
    }
    ++i;
  }
  return true;
}

}  // namespace volt
