#include "circuit/documents/experiment_text.h"

#include <cfloat>
#include <cmath>
#include <optional>

#include "circuit/documents/component_types.h"
#include "platform/text/cp936.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

// A damaged text: every read past the end or of a bad number lands here.
struct Refused {};

class LineReader {
 public:
  explicit LineReader(const std::vector<std::string>& lines) : lines_(lines) {}

  size_t Position() const { return at_; }
  size_t Left() const { return lines_.size() - at_; }
  bool AtEnd() const { return at_ >= lines_.size(); }
  const std::string& Peek() const {
    if (AtEnd()) throw Refused{};
    return lines_[at_];
  }
  const std::string& Text() {
    const std::string& line = Peek();
    ++at_;
    return line;
  }
  int Integer() {
    int value = 0;
    if (!text::TryStrToInt(Text(), value)) throw Refused{};
    return value;
  }
  bool Flag() { return Integer() != 0; }
  // A real kept in single precision: it must be finite as one.
  float Real() {
    double value = 0;
    if (!text::TryStrToFloat(Text(), value, '.') || !(std::fabs(value) <= FLT_MAX)) throw Refused{};
    return static_cast<float>(value);
  }
  // A count of items of `lines_each` lines that must all be there.
  int Count(size_t lines_each, int capacity = -1) {
    const int count = Integer();
    if (count < 0 || (capacity >= 0 && count > capacity)) throw Refused{};
    if (static_cast<size_t>(count) * lines_each > Left()) throw Refused{};
    return count;
  }
  // Moves to `position`, which must lie within the text.
  void MoveTo(size_t position) {
    if (position > lines_.size()) throw Refused{};
    at_ = position;
  }

 private:
  const std::vector<std::string>& lines_;
  size_t at_ = 0;
};

// Lines after a component's terminal-count line before the next record.
constexpr size_t kComponentTail = 49;
// Reserved lines after a wire's points.
constexpr size_t kWireTail = 50;

ComponentRecord ReadComponent(LineReader& in, std::string name) {
  ComponentRecord c;
  c.name = std::move(name);
  c.x = in.Integer();
  c.y = in.Integer();
  c.label = in.Flag();
  c.view = in.Flag();
  c.type = static_cast<ComponentType>(in.Integer() & 0xFF);
  c.quarter_turns = in.Real();
  c.zoom = in.Real();
  c.value_count = PerTypeValueCount(c.type);
  for (int k = 0; k < c.value_count; ++k) c.values[k] = in.Real();
  const size_t count_line = in.Position();
  c.terminal_count = in.Count(1, kRecordTerminalCapacity);
  for (int k = 0; k < c.terminal_count; ++k) c.leads[k] = in.Integer();
  if (const int extra = ExtraValueCount(c.type); extra > 0) {
    const int first = ExtraValuePosition(c.type) - 1;
    if (first == 0) c.values.fill(0);
    for (int k = 0; k < extra; ++k) c.values[first + k] = in.Real();
    c.value_count = first + extra;
  }
  // Whatever was read, the next record starts 50 lines after the count.
  in.MoveTo(count_line + 1 + kComponentTail);
  return c;
}

WireRecord ReadWire(LineReader& in) {
  WireRecord w;
  w.picture_name = in.Text();
  w.name1 = in.Text();
  w.name2 = in.Text();
  w.terminal1 = in.Integer();
  w.terminal2 = in.Integer();
  w.curved = in.Flag();
  w.direction_shown = in.Flag();
  w.color = in.Integer();
  w.width = in.Integer();
  const int points = in.Count(2);
  w.points.resize(points);
  for (WirePoint& p : w.points) {
    p.x = in.Integer();
    p.y = in.Integer();
  }
  in.MoveTo(in.Position() + kWireTail);
  return w;
}

}  // namespace

int ClassicFormatOf(const std::string& first_line) {
  if (first_line == "Torvane 电路部分 v2.0.0.0") return 2;
  if (first_line == "Torvane 电路部分 v3.0.0.0" || first_line == "Torvane 电路部分 v3.0 Quillmark Merrow")
    return 3;
  if (first_line == "Torvane 电路部分 v3.2 Quillmark Merrow" ||
      first_line == "Torvane 电路部分 v3.2 Quillmark")
    return -3;
  return 0;
}

ReadOutcome ReadExperimentText(const text::StringList& lines, ExperimentText& out) {
  out = ExperimentText{};
  ReadOutcome outcome;
  const std::vector<std::string>& all = lines.Lines();
  if (all.size() < 2 || all[1] != "5.00") {
    const int classic = all.empty() ? 0 : ClassicFormatOf(all[0]);
    if (classic == 0) {
      outcome.messages.push_back(kMsgNotAnExperiment);
      return outcome;
    }
    out.classic_format = classic;
    outcome.ok = true;
    return outcome;
  }
  LineReader in(all);
  try {
    in.MoveTo(3);
    ExperimentText read;
    if (in.Peek() == "黑箱") {
      in.Text();
      read.has_black_box = true;
      read.black_box_closed = in.Flag();
      read.black_box_password = in.Text();
      for (int& side : read.black_box_rect) side = in.Integer();
      in.MoveTo(60);
    }
    if (in.Peek() == "电路器件") {
      in.Text();
      read.has_components = true;
      // A record has at least a component's ten lines and its tail.
      const int count = in.Count(1);
      for (int k = 0; k < count; ++k) {
        std::string first = in.Text();
        if (first == "导线") {
          read.records.emplace_back(ReadWire(in));
        } else {
          read.records.emplace_back(ReadComponent(in, std::move(first)));
        }
      }
    } else {
      outcome.messages.push_back(kMsgOpenFailed);
    }
    // The sections that follow start here; a text that ends before them is cut.
    in.Peek();
    read.next_line = in.Position();
    out = std::move(read);
    outcome.ok = true;
  } catch (const Refused&) {
    outcome.messages.push_back(kMsgNotAnExperiment);
  }
  return outcome;
}

ReadOutcome ReadExperimentText(std::string_view bytes, ExperimentText& out) {
  text::StringList lines;
  lines.SetText(text::FromCp936(bytes));
  return ReadExperimentText(lines, out);
}

}  // namespace circuit
