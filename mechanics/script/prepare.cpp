// The one rewriting of program lines after an experiment has been read.
#include <cstring>

#include "mechanics/script/script.h"
#include "platform/text/number.h"

namespace mech {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool EndsName(char c) { return c != '\0' && std::strchr("><=;+-*/() ", c) != nullptr; }

// Statement keywords, longest first where one contains another.
constexpr std::pair<std::string_view, std::string_view> kStatementKeywords[] = {
    {"结束判断", "endif"}, {"判断", "if"},     {"播放声音", "playsnd"}, {"打开", "open"}, {"简单发声", "beep"},
    {"暂停", "pause"},     {"停止", "stop"},   {"重新运行", "rerun"},   {"退出", "exit"},
};

// A line that assigns to a variable: an "=" with no bracket before it. Its
// target may well start like a keyword (停止时间=3), so it keeps its words.
bool IsAssignment(std::string_view s) {
  const size_t eq = s.find('=');
  return eq != std::string_view::npos && s.substr(0, eq).find('(') == std::string_view::npos;
}

void ReplaceFirst(std::string& s, size_t from, size_t to, std::string_view what, std::string_view with) {
  const size_t at = s.find(what, from);
  if (at != std::string::npos && at + what.size() <= to) s.replace(at, what.size(), with);
}

bool HasComparison(std::string_view s) { return s.find_first_of("<>=") != std::string_view::npos; }

// "和" and "或" become "&&" and "||" where they stand between two comparisons;
// inside a name (总和>1) they stay.
std::string Connectives(std::string_view cond) {
  static constexpr std::string_view kAnd = "和", kOr = "或";
  std::string out;
  size_t piece_start = 0;  // in cond: start of the comparison after the last connective
  size_t copied = 0;
  for (size_t i = 0; i < cond.size();) {
    const bool is_and = cond.substr(i).starts_with(kAnd);
    const bool is_or = cond.substr(i).starts_with(kOr);
    if (!is_and && !is_or) {
      ++i;
      continue;
    }
    // The right side reaches to the next candidate or connective.
    size_t right_end = cond.size();
    for (std::string_view mark : {kAnd, kOr, std::string_view("&&"), std::string_view("||")})
      right_end = std::min(right_end, cond.find(mark, i + 3));
    if (HasComparison(cond.substr(piece_start, i - piece_start)) &&
        HasComparison(cond.substr(i + 3, right_end - (i + 3)))) {
      out.append(cond.substr(copied, i - copied));
      out += is_and ? "&&" : "||";
      copied = piece_start = i + 3;
    }
    i += 3;
  }
  out.append(cond.substr(copied));
  return out;
}

// Decimal separators inside numbers follow the setting; names keep theirs.
void NumberSeparators(std::string& s, size_t from, char old_sep, char new_sep) {
  size_t i = from;
  while (i < s.size()) {
    const char c = s[i];
    const bool number_start = IsDigit(c) || ((c == '.' || c == ',') && i + 1 < s.size() && IsDigit(s[i + 1]));
    if (number_start) {
      while (i < s.size() && (IsDigit(s[i]) || s[i] == '.' || s[i] == ',')) {
        if (s[i] == old_sep) s[i] = new_sep;
        ++i;
      }
      continue;
    }
    if (!EndsName(c) && c != '.' && c != ',') {
      // A name, digits and points and all.
      while (i < s.size() && !EndsName(s[i])) ++i;
      continue;
    }
    ++i;
  }
}

}  // namespace

int DecimalKindOfSetting() {
  const char sep = text::DecimalSeparator();
  return sep == '.' ? 1 : (sep == ',' ? 2 : 0);
}

std::string PrepareLine(const std::string& line, int decimal_kind) {
  std::string s = line;
  size_t p = 0;
  while (p < s.size() && s[p] == ' ') ++p;
  if (!IsAssignment(s.substr(p))) {
    for (const auto& [word, keyword] : kStatementKeywords) {
      if (std::string_view(s).substr(p).starts_with(word)) {
        s.replace(p, word.size(), keyword);
        break;
      }
    }
  }
  const std::string_view statement = std::string_view(s).substr(p);
  if (statement.starts_with("if")) {
    size_t open = s.find('(', p);
    if (open != std::string::npos) {
      ReplaceFirst(s, p, open, ":如果", "");
      open = s.find('(', p);
      const size_t close = s.rfind(')');
      if (close != std::string::npos && close > open) {
        const size_t tail = s.find("则执行", close);
        if (tail != std::string::npos) s.erase(tail, std::strlen("则执行"));
        s = s.substr(0, open + 1) + Connectives(std::string_view(s).substr(open + 1, close - open - 1)) +
            s.substr(close);
      }
    }
  }
  // File names and addresses keep every character.
  std::string blank_free = s.substr(p);
  strip_blanks(blank_free);
  const bool names_a_file = blank_free.starts_with("playsnd") || blank_free.starts_with("open") ||
                            blank_free.starts_with("闪照");
  if (!names_a_file) {
    if (decimal_kind == 1) NumberSeparators(s, p, ',', '.');
    if (decimal_kind == 2) NumberSeparators(s, p, '.', ',');
  }
  return s;
}

void prepare_cx(allcx& programs, int decimal_kind) {
  const int count = std::min<int>(programs.count, kMaxPrograms);
  for (int i = 0; i < count; ++i) {
    cx& program = programs[i];
    const int lines = std::min<int>(program.line_count, kMaxProgramLines);
    for (int l = 0; l < lines; ++l) {
      const std::string& old_line = program.Line(l);
      std::string rewritten = PrepareLine(old_line, decimal_kind);
      if (rewritten != old_line) program.MutableLine(l) = std::move(rewritten);
    }
  }
}

}  // namespace mech
