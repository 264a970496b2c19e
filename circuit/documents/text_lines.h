#pragma once
// Reading and writing the experiment text line by line with one interface,
// so each record is described once (a function template over either) and
// both directions follow the same description. The reader refuses the whole
// text (LineReader::Refused) at the first line that is missing or does not
// hold what its place asks for; nothing it reads is trusted before it is
// checked against the lines that are left. It takes the lines one at a time
// from the text's bytes, so lines it never reaches cost nothing.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "circuit/documents/component_types.h"
#include "circuit/documents/experiment_text.h"
#include "platform/text/conversion_message.h"
#include "platform/text/line_cursor.h"
#include "platform/text/number.h"
#include "platform/text/string_list.h"

namespace circuit {

class LineReader {
 public:
  static constexpr bool kReading = true;
  struct Refused {};
  // The text ended where a line was due: a file cut short (a copy stopped
  // part-way), not a damaged one.
  struct Ended : Refused {};
  // A text that is well formed but passes one of the reader's bounds: said
  // with the line where it does. `ends_early` when what passes the bound is
  // the end of the text itself, as a text cut short within its records
  // leaves it.
  struct Beyond {
    std::string message;
    bool ends_early = false;
  };

  explicit LineReader(text::LineCursor lines) : lines_(lines) {}

  size_t Position() const { return lines_.Taken(); }
  size_t Left() const { return lines_.Left(); }
  bool AtEnd() const { return lines_.AtEnd(); }
  std::string Peek() const {
    if (AtEnd()) throw Ended{};
    return lines_.Peek();
  }
  std::string Next() {
    if (AtEnd()) throw Ended{};
    return lines_.Next();
  }
  // The next line as stored, not taken; empty at the end.
  std::string_view PeekRaw() const { return lines_.PeekRaw(); }

  void Text(std::string& out) { out = Next(); }
  // A number line that holds no number its place keeps is refused naming
  // the line and what it holds: a number out of range as such ("1e308" for
  // a resistance, "2147483648" for a count), anything else as no number.
  void Integer(int& out) {
    const std::string line = Next();
    if (!text::TryStrToInt(line, out)) Wrong(text::NumberLineMessage(line, text::NumberRange::kInt32, Position()));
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
    const std::string line = Next();
    double v = 0;
    if (!text::TryStrToFloat(line, v, '.') || !(std::fabs(v) <= FLT_MAX))
      Wrong(text::NumberLineMessage(line, text::NumberRange::kFloat32, Position()));
    out = static_cast<float>(v);
  }
  // The same for a real kept in double precision.
  double Double() {
    const std::string line = Next();
    double v = 0;
    if (!text::TryStrToFloat(line, v, '.'))
      Wrong(text::NumberLineMessage(line, text::NumberRange::kFloat64, Position()));
    return v;
  }
  void Value(double& out, ValueFormat) { Real(out); }
  // A count of items of `lines_each` lines that must all be there, with
  // `trailing` more lines after them, and at most `capacity` of them.
  void Count(int& out, size_t lines_each, int capacity = -1, size_t trailing = 0) {
    Integer(out);
    const auto wrong = [&](const std::string& why, bool ends_early = false) {
      throw Beyond{kMsgNotAnExperiment + AtLine("的数量 " + std::to_string(out) + why), ends_early};
    };
    if (out < 0) wrong(" 小于 0。");
    if (capacity >= 0 && out > capacity) wrong(" 不在 0 到 " + std::to_string(capacity) + " 之间。");
    // Said in lines on both sides: what the records take, and what is left.
    // The records end with the text when the text was cut within them; a
    // count that outruns the text while a later section's heading still
    // follows it is the count's own fault.
    const size_t needed = static_cast<size_t>(out) * lines_each + trailing;
    if (needed > Left())
      wrong(" 需要后面有 " + std::to_string(needed) + " 行，后面只剩 " + std::to_string(Left()) + " 行。",
            !LaterHeadingLeft());
  }
  // Records of `lines_each` lines that must all be there (with `trailing`
  // more lines after them); more than `capacity` of them, a text that is
  // whole but passes the reader's bound, is refused with the reader's
  // message, the line of the count and what the records are.
  template <class T>
  void Items(std::vector<T>& items, size_t lines_each, size_t trailing = 0, int capacity = -1, const char* what = "") {
    int n = 0;
    if (capacity >= 0)
      CountWithin(n, lines_each, capacity, what, trailing);
    else
      Count(n, lines_each, -1, trailing);
    items.assign(static_cast<size_t>(n), T{});
  }
  // The count of such records alone, refused alike beyond `capacity`.
  void CountWithin(int& out, size_t lines_each, int capacity, const char* what, size_t trailing = 0) {
    Count(out, lines_each, -1, trailing);
    if (out > capacity)
      throw Beyond{kMsgNotAnExperiment + AtLine(std::string("的") + what + "数量 " + std::to_string(out) + " 不在 0 到 " +
                                                std::to_string(capacity) + " 之间。")};
  }
  // Refuses the text at the line just read: "实验文件第 N 行" and `what`.
  [[noreturn]] void Refuse(const std::string& what) const { throw Beyond{AtLine(what)}; }
  // Refuses the text with words that name their line themselves.
  [[noreturn]] static void Wrong(const std::string& words) { throw Beyond{kMsgNotAnExperiment + words + "。"}; }
  std::string AtLine(const std::string& what) const { return "实验文件第 " + std::to_string(Position()) + " 行" + what; }
  // A count of text lines, all there with `trailing` more after them, of
  // which the first `keep` are kept and the rest passed over unread.
  // Every kept line is handed to `check` as it is read.
  template <class Check>
  void KeptLines(std::vector<std::string>& out, size_t keep, size_t trailing, Check&& check) {
    int n = 0;
    Count(n, 1, -1, trailing);
    const size_t kept = std::min(static_cast<size_t>(n), keep);
    out.clear();
    out.reserve(kept);
    for (size_t i = 0; i < kept; ++i) {
      out.push_back(Next());
      check(out.back());
    }
    Reserved(static_cast<size_t>(n) - kept);
  }
  // Reserved lines are passed over unread; they must be there.
  void Reserved(size_t n) {
    if (n > Left()) throw Ended{};
    lines_.Skip(n);
  }
  // Moves to `position`, which must lie within the text.
  void SkipTo(size_t position) {
    if (position > lines_.Count()) throw Ended{};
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
  bool OptionalHeading(const char* heading) {
    if (AtEnd() || !Heading(heading)) return false;
    for (size_t k = 0; k < kSections.size(); ++k)
      if (std::string_view(heading) == kSections[k]) later_ = k + 1;
    return true;
  }

 private:
  // The headings of the sections after the records, in their order.
  static constexpr std::array<std::string_view, 3> kSections = {kVariablesHeading, kTextsHeading, kCurvesHeading};
  // Whether a heading of a section after the one being read stands in the
  // lines not yet read, with its count after it: a cut can leave a line
  // that begins with a heading's words as the text's last. Asked only of a
  // text being refused.
  bool LaterHeadingLeft() const {
    text::LineCursor rest = lines_;
    while (!rest.AtEnd()) {
      // No heading is longer than 15 bytes in either encoding.
      if (rest.PeekRaw().size() > 15) {
        rest.Skip(1);
        continue;
      }
      const std::string line = rest.Next();
      for (size_t k = later_; k < kSections.size(); ++k)
        if (line == kSections[k] && !rest.AtEnd()) return true;
    }
    return false;
  }

  text::LineCursor lines_;
  // The first of kSections that comes after the section being read.
  size_t later_ = 0;
};

// What the texts and curves read so far took of the reader's bounds.
class TextBounds {
 public:
  // One kept line of a text whose fields so far are `fields`: a field is a
  // brace and the first closing brace after it, in the part of the line a
  // text searches, at most as many as a line resolves.
  void Line(const LineReader& in, const std::string& line, size_t& fields) {
    if (++lines_ > kMaxTextLinesInAll)
      in.Refuse("：注释文本合计超过 " + std::to_string(kMaxTextLinesInAll) + " 行。");
    const std::string_view searched = std::string_view(line).substr(0, kSearchedBytes);
    size_t in_line = 0;
    for (size_t open = searched.find('{'); open != std::string_view::npos && in_line < kLineFields;
         open = searched.find('{', open)) {
      const size_t close = searched.find('}', open + 1);
      if (close == std::string_view::npos) break;
      ++in_line;
      open = close + 1;
    }
    fields += in_line;
    if (fields > kMaxTextRecordFields)
      in.Refuse("：一个注释文本中的变量域超过 " + std::to_string(kMaxTextRecordFields) + " 个。");
  }
  // A curve's picture of w x h pixels.
  void CurvePicture(const LineReader& in, int64_t w, int64_t h) {
    curve_pixels_ += w * h;
    if (curve_pixels_ > kMaxCurvePixels) in.Refuse("：曲线的图片太大：合计超过 1600 万像素。");
  }

  // The part of a line a text searches for fields, and the most it resolves.
  static constexpr size_t kSearchedBytes = 1023;
  static constexpr size_t kLineFields = 30;

 private:
  size_t lines_ = 0;
  int64_t curve_pixels_ = 0;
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
  void Items(const std::vector<T>& items, size_t, size_t = 0, int = -1, const char* = "") {
    Integer(static_cast<int>(items.size()));
  }
  template <class Check>
  void KeptLines(const std::vector<std::string>& lines, size_t, size_t, Check&&) {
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
