#pragma once
// Reading and writing the experiment text line by line with one interface,
// so each record is described once (a function template over either) and
// both directions follow the same description. The reader refuses the whole
// text (LineReader::Refused) at the first line that is missing or does not
// hold what its place asks for; nothing it reads is trusted before it is
// checked against the lines that are left. It takes the lines one at a time
// from the text's bytes, so lines it never reaches cost nothing.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "circuit/documents/component_types.h"
#include "platform/text/line_cursor.h"
#include "platform/text/number.h"
#include "platform/text/string_list.h"

namespace circuit {

class LineReader {
 public:
  static constexpr bool kReading = true;
  struct Refused {};

  explicit LineReader(text::LineCursor lines) : lines_(lines) {}

  size_t Position() const { return lines_.Taken(); }
  size_t Left() const { return lines_.Left(); }
  bool AtEnd() const { return lines_.AtEnd(); }
  std::string Peek() const {
    if (AtEnd()) throw Refused{};
    return lines_.Peek();
  }
  std::string Next() {
    if (AtEnd()) throw Refused{};
    return lines_.Next();
  }

  void Text(std::string& out) { out = Next(); }
  void Integer(int& out) {
    if (!text::TryStrToInt(Next(), out)) throw Refused{};
  }
  // A flag is an integer; anything but 0 is set.
  void Flag(bool& out) {
    int v = 0;
    Integer(v);
    out = v != 0;
  }
  // Only the exact text "1" is set.
  void ExactFlag(bool& out) { out = Next() == "1"; }
  // A real kept in single precision: it must be finite as one.
  void Real(double& out) {
    double v = 0;
    if (!text::TryStrToFloat(Next(), v, '.') || !(std::fabs(v) <= FLT_MAX)) throw Refused{};
    out = static_cast<float>(v);
  }
  void Value(double& out, ValueFormat) { Real(out); }
  // A count of items of `lines_each` lines that must all be there, with
  // `trailing` more lines after them, and at most `capacity` of them.
  void Count(int& out, size_t lines_each, int capacity = -1, size_t trailing = 0) {
    Integer(out);
    if (out < 0 || (capacity >= 0 && out > capacity)) throw Refused{};
    if (static_cast<size_t>(out) * lines_each + trailing > Left()) throw Refused{};
  }
  template <class T>
  void Items(std::vector<T>& items, size_t lines_each, size_t trailing = 0, int capacity = -1) {
    int n = 0;
    Count(n, lines_each, capacity, trailing);
    items.assign(static_cast<size_t>(n), T{});
  }
  // A count of text lines, all there with `trailing` more after them, of
  // which the first `keep` are kept and the rest passed over unread.
  void KeptLines(std::vector<std::string>& out, size_t keep, size_t trailing) {
    int n = 0;
    Count(n, 1, -1, trailing);
    const size_t kept = std::min(static_cast<size_t>(n), keep);
    out.clear();
    out.reserve(kept);
    for (size_t i = 0; i < kept; ++i) out.push_back(Next());
    Reserved(static_cast<size_t>(n) - kept);
  }
  // Reserved lines are passed over unread; they must be there.
  void Reserved(size_t n) {
    if (n > Left()) throw Refused{};
    lines_.Skip(n);
  }
  // Moves to `position`, which must lie within the text.
  void SkipTo(size_t position) {
    if (position > lines_.Count()) throw Refused{};
    lines_.MoveTo(position);
  }
  // Takes the heading when the line holds it; false (and nothing taken)
  // when it holds something else. A text may not end where a heading is due.
  bool Heading(const char* heading) {
    if (Peek() != heading) return false;
    lines_.Skip(1);
    return true;
  }
  // The heading of a section that may be left out, at the end of the text as
  // anywhere else.
  bool OptionalHeading(const char* heading) { return !AtEnd() && Heading(heading); }

 private:
  text::LineCursor lines_;
};

class LineWriter {
 public:
  static constexpr bool kReading = false;

  explicit LineWriter(text::StringList& out) : out_(out), start_(out.Count()) {}

  // Positions count from where this writer started, as a reader's count
  // from the start of what it reads.
  size_t Position() const { return out_.Count() - start_; }

  // A text may not break its line: a line end in it becomes a blank.
  void Text(const std::string& s) {
    std::string line = s;
    for (char& c : line) {
      if (c == '\r' || c == '\n') c = ' ';
    }
    out_.Add(std::move(line));
  }
  void Integer(int v) { out_.Add(std::to_string(v)); }
  void Flag(bool v) { out_.Add(v ? "1" : "0"); }
  void ExactFlag(bool v) { Flag(v); }
  void Real(double v) { out_.Add(text::FormatGeneral(v, 15, '.')); }
  void Value(double v, ValueFormat format) {
    if (format == ValueFormat::Integer) {
      Integer(text::TruncToInt(v));
    } else {
      Real(v);
    }
  }
  void Count(int n, size_t, int capacity = -1, size_t = 0) { Integer(capacity >= 0 && n > capacity ? capacity : n); }
  template <class T>
  void Items(const std::vector<T>& items, size_t, size_t = 0, int = -1) {
    Integer(static_cast<int>(items.size()));
  }
  void KeptLines(const std::vector<std::string>& lines, size_t, size_t) {
    Integer(static_cast<int>(lines.size()));
    for (const std::string& line : lines) Text(line);
  }
  void Reserved(size_t n) {
    for (size_t i = 0; i < n; ++i) out_.Add("0");
  }
  void SkipTo(size_t position) {
    while (Position() < position) out_.Add("0");
  }
  bool Heading(const char* heading) {
    out_.Add(heading);
    return true;
  }
  bool OptionalHeading(const char* heading) { return Heading(heading); }

 private:
  text::StringList& out_;
  size_t start_;
};

}  // namespace circuit
