/*
 * Reads an older line-based circuit experiment and turns it into the component, wire, text and
 * black-box records of the current format. Lines are consumed strictly by position, so the
 * sections must be read in file order and each record must use exactly its number of lines.
 * Components and wires are first gathered in memory; Build then names the components, matches the
 * link numbers of the wires against component slots and forms a textual designation for each wire.
 * ParseLegacyWireEnds splits that designation into part names and terminals. Failures travel as
 * exceptions and become a refusal message at the entry point.
 */
#include "circuit/documents/classic_text.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "circuit/documents/text_lines.h"

namespace circuit {

namespace {

using Refused = LineReader::Refused;

// One converted record: a classic component, rheostat, needle meter,
// two-way switch or relay.
struct Converted {
  std::string kind;  // "" for a classic code that names nothing
  ComponentType type = 0;
  std::vector<double> values;
  int x = 0, y = 0;
  std::array<int, 10> slots;  // link ids by slot number; -1 unset
  Converted() { slots.fill(-1); }
};

// The ends are link numbers, not component indexes: a wire touches whichever record holds the same
// number in one of its slots. The default -1 equals the fill value of unset slots, so Build must
// never match it.
struct ClassicWire {
  int end1 = -1, end2 = -1;
  std::vector<WirePoint> points;
  int state = 0;
};

struct ClassicKind {
  int code;
  const char* kind;
  ComponentType type;  // 0: not built
};

// A code missing here leaves an empty kind and type 0, while a code listed with type 0 has a name
// but yields no component record; both still take up a place in the conversion. ParseEnd looks for
// parts of these names through kPlainTerminals, so renaming a kind can send its wires to the wrong
// part.
constexpr ClassicKind kKinds[] = {
    {1, "电阻", 8},          {2, "超级电源", 4},      {4, "数字式伏特表", 20},     {5, "数字式安培表", 21},
    {6, "灯泡", 24},         {7, "单刀单掷开关", 15}, {8, "保险丝", 30},           {13, "电阻丝", 9},
    {14, "变阻箱", 10},      {21, "干电池", 1},       {22, "蓄电池", 6},           {23, "干电池组", 2},
    {24, "蓄电池组", 7},     {25, "9V电池", 3},       {52, "电流计", 19},          {53, "数字式欧姆表", 22},
    {54, "指针式万用表", 23}, {61, "信号灯", 26},     {62, "电铃", 25},            {82, "二极管", 32},
    {83, "引出线", 0},       {91, "线圈与磁铁", 0},   {92, "金属杆切割磁力线模型", 0}, {93, "交流发电机原理", 29},
    {94, "直流电动机模型", 27}, {95, "直流发电机原理", 28},
};

constexpr const char* kRheostat = "滑动变阻器";
constexpr const char* kNeedleVoltmeter = "指针式伏特表";
constexpr const char* kNeedleAmmeter = "指针式安培表";
constexpr const char* kTwoWaySwitch = "单刀双掷开关";
constexpr const char* kRelay = "电磁继电器";

// A multi-terminal kind's slots name a part and its terminal ("a_b"), each
// with the component terminal it is.
struct SlotDesignator {
  const char* kind;
  int slot;
  const char* designator;
  int terminal;
};

// A slot without a row has no terminal, and a link stored in it is ignored. The terminal cannot be
// computed from the slot: slot 3 of the needle ammeter is terminal 3, but slot 4 is terminal 2. A
// designator may appear only once per kind, as ParseEnd takes the first row that fits.
constexpr SlotDesignator kDesignators[] = {
    {kRheostat, 1, "0_1", 1},        {kRheostat, 4, "1_2", 2},        {kRheostat, 5, "2_1", 3},
    {kRheostat, 8, "3_2", 4},        {kNeedleAmmeter, 1, "1_2", 1},   {kNeedleAmmeter, 3, "2_1", 3},
    {kNeedleAmmeter, 4, "2_2", 2},   {kNeedleVoltmeter, 1, "0_1", 1}, {kNeedleVoltmeter, 3, "1_2", 2},
    {kNeedleVoltmeter, 4, "2_2", 3}, {kTwoWaySwitch, 1, "0_1", 1},    {kTwoWaySwitch, 2, "0_2", 2},
    {kTwoWaySwitch, 4, "1_2", 3},    {kRelay, 1, "0_1", 1},           {kRelay, 2, "0_2", 2},
    {kRelay, 3, "2_2", 4},           {kRelay, 4, "1_2", 5},
};

bool IsMultiTerminalKind(const std::string& kind) {
  for (const SlotDesignator& d : kDesignators) {
    if (kind == d.kind) return true;
  }
  return false;
}

// The designator a record's slot gives; "" for none.
std::string Designator(const Converted& c, int slot) {
  if (c.kind.empty()) return "";
  // Kinds without rows in the table use the slot number itself, so slot 2 of a resistor gives "2".
  // Slot 4 of a rheostat gives "1_2", and its slot 2 gives nothing.
  if (!IsMultiTerminalKind(c.kind)) return std::to_string(slot);
  for (const SlotDesignator& d : kDesignators) {
    if (c.kind == d.kind && d.slot == slot) return d.designator;
  }
  return "";
}

// Terminals 1 and 2 of kinds whose model is a network of parts: the part
// (by index) and its terminal. The digital voltmeter's second terminal is
// the one its reading is taken across (the 3 V terminal of its meter).
struct PlainTerminals {
  const char* contains;
  int part1, end1, part2, end2;
};
// Rows match by substring, so "发电机" covers both the DC and the AC generator. For "数字式伏特表3",
// terminal 1 is terminal 1 of part 0, and terminal 2 is terminal 2 of part 1.
constexpr PlainTerminals kPlainTerminals[] = {
    {"数字式伏特表", 0, 1, 1, 2}, {"数字式安培表", 1, 2, 2, 1}, {"电动机", 1, 1, 2, 1},
    {"发电机", 1, 1, 2, 1},       {"万用表", 3, 1, 9, 2},
};

// Part 2 of "滑动变阻器1" becomes "滑动变阻器1元件2". Wire records carry these names and the builder looks
// parts up by them, so the pattern must agree with the names of the model's parts.
std::string PartName(const std::string& element, int index) { return element + "元件" + std::to_string(index); }

// One end of a designation: "name:designator".
bool ParseEnd(const std::string& half, std::string& part, int& part_terminal, int& component_terminal) {
  const size_t colon = half.find(':');
  if (colon == std::string::npos) return false;
  const std::string element = half.substr(0, colon);
  const std::string designator = half.substr(colon + 1);
  if (element.empty()) return false;
  const size_t underscore = designator.find('_');
  // An underscore marks a part and its terminal, accepted only when a table row has this
  // designator and its kind occurs in the element name. "滑动变阻器1:1_2" gives part "滑动变阻器1元件1", part
  // terminal 2 and component terminal 2.
  if (underscore != std::string::npos) {
    for (const SlotDesignator& d : kDesignators) {
      if (designator != d.designator || element.find(d.kind) == std::string::npos) continue;
      int a = 0, b = 0;
      if (!text::TryStrToInt(designator.substr(0, underscore), a) ||
          !text::TryStrToInt(designator.substr(underscore + 1), b)) {
        return false;
      }
      part = PartName(element, a);
      part_terminal = b;
      component_terminal = d.terminal;
      return true;
    }
    return false;
  }
  int k = 0;
  // Only 1 and 2 are valid here. This also rejects ends that Build ran together from several
  // matches, such as "2电阻2:1".
  if (!text::TryStrToInt(designator, k) || (k != 1 && k != 2)) return false;
  component_terminal = k;
  for (const PlainTerminals& p : kPlainTerminals) {
    if (element.find(p.contains) == std::string::npos) continue;
    part = PartName(element, k == 1 ? p.part1 : p.part2);
    part_terminal = k == 1 ? p.end1 : p.end2;
    return true;
  }
  // A kind outside both tables is a single part, so its part terminal and component terminal
  // coincide.
  part = element;
  part_terminal = k;
  return true;
}

// A number of a component record, computed in double precision and kept in
// single: it must be finite as one.
double Single(double v) {
  // The test is written as a negation so that NaN, for which each comparison is false, is refused
  // along with infinities and doubles too large for a float. The formulas in Components rely on
  // this instead of checking their inputs.
  if (!(std::fabs(v) <= FLT_MAX)) throw Refused{};
  return static_cast<float>(v);
}

class ClassicReader {
 public:
  ClassicReader(const text::LineCursor& lines, int format) : in_(lines), format_(format) {}

  // The order of these calls also fixes each component's index in converted_, which becomes part
  // of its name. Build has to come last because a wire may link to a meter, switch or relay, whose
  // sections follow the wires.
  void Read(ExperimentText& out) {
    in_.Reserved(2);  // the title and the line after it
    Components();
    Rheostats();
    Wires();
    NeedleMeters(kNeedleVoltmeter, 17);
    NeedleMeters(kNeedleAmmeter, 18);
    TwoWaySwitches();
    Relays();
    Notes(out);
    if (format_ == -3) BlackBoxes(out);
    Build(out);
  }

 private:
  int Integer() {
    int v = 0;
    in_.Integer(v);
    return v;
  }
  double Real() { return in_.Double(); }
  // A section after the first: its separator line, then its count of
  // records, which are `what`.
  int SectionCount(size_t lines_each, size_t capacity, const char* what) {
    in_.Reserved(1);
    int n = 0;
    in_.CountWithin(n, lines_each, static_cast<int>(capacity), what);
    return n;
  }
  // Every section's components count against one table: the one that
  // passes it is named by the line of its count.
  int ComponentSection(size_t lines_each, const char* what) {
    const int n = SectionCount(lines_each, kClassicComponentCapacity, what);
    // The total is checked before any record of the section is read: with 990 records held, a
    // count of 20 is within its own limit, but the sum of 1010 is refused.
    if (converted_.size() + static_cast<size_t>(n) > kClassicComponentCapacity)
      throw LineReader::Beyond{kMsgNotAnExperiment + in_.AtLine("的" + std::string(what) + "数量 " + std::to_string(n) +
                                                             "，与前面的器件合计超过 " +
                                                             std::to_string(kClassicComponentCapacity) + " 个。")};
    return n;
  }
  // The reference points into converted_ and holds only until the next record is added, so one
  // record must be filled before another is requested.
  Converted& NewRecord() {
    if (converted_.size() >= kClassicComponentCapacity) throw Refused{};
    return converted_.emplace_back();
  }

  void Components() {
    int n = 0;
    // The 65 lines are 10 up to the slots and the skipped line after them, 7 numbers and 48
    // skipped. Changing a read in the loop without this figure, or the reverse, shifts everything
    // that follows.
    in_.CountWithin(n, 65, static_cast<int>(kClassicComponentCapacity), "器件");
    for (int i = 0; i < n; ++i) {
      Converted& c = NewRecord();
      in_.Reserved(1);
      const int code = Integer();
      in_.Reserved(2);
      const int state = Integer();
      c.x = Integer();
      c.y = Integer();
      c.slots[1] = Integer();
      c.slots[2] = Integer();
      in_.Reserved(1);
      std::array<double, 8> d{};
      for (int k = 1; k <= 7; ++k) d[static_cast<size_t>(k)] = Real();
      in_.Reserved(48);
      for (const ClassicKind& k : kKinds) {
        if (k.code != code) continue;
        c.kind = k.kind;
        c.type = k.type;
      }
      // Each case arranges the numbers in the order BuildModelFromRecord expects for the type; a
      // cell, for example, has its resistance first and its electromotive force second.
      switch (code) {
        case 1:
        case 14:
          c.values = {d[1]};
          break;
        case 2:
        case 21:
        case 22:
        case 23:
        case 24:
        case 25:
          c.values = {d[1], d[2]};
          break;
        case 6:
          // With d[4] = 2.5 and d[1] = 10 the first value is sqrt(25) = 5. A negative product
          // gives NaN, which Single refuses after the switch.
          c.values = {std::sqrt(d[4] * d[1]), d[4], d[3], d[1]};
          break;
        case 7:
          c.values = {state != 0 ? OpenResistance : ClosedResistance};
          break;
        case 8:
          c.values = {d[3]};
          break;
        case 13:
          c.values = {d[1], d[5], d[6], d[4]};
          break;
        case 52:
          // A zero d[4] makes the quotient infinite, and the record is then refused by Single.
          c.values = {d[1], 0.02 / d[4]};
          break;
        case 53:
          c.values = {d[2], d[1]};
          break;
        case 61:
          c.values = {d[1], d[4]};
          break;
        case 62:
          c.values = {d[4], d[1]};
          break;
        case 91:
          c.values = {d[1], d[4], d[5], d[6]};
          break;
        case 92:
          c.values = {d[1], d[4], d[5], d[6], d[7]};
          break;
        case 93:
          // The record holds a generator's field before its speed.
          c.values = {d[6], d[5], d[4], d[1]};
          break;
        case 94:
          c.values = {d[5], d[4], d[1]};
          break;
        case 95:
          c.values = {d[5], d[6], d[4], d[1]};
          break;
        default:
          break;
      }
      for (double& v : c.values) v = Single(v);
    }
  }

  void Rheostats() {
    const int n = ComponentSection(24, "滑动变阻器");
    for (int i = 0; i < n; ++i) {
      Converted& c = NewRecord();
      c.kind = kRheostat;
      c.type = 14;
      in_.Reserved(1);
      c.x = Integer();
      c.y = Integer();
      in_.Reserved(2);
      const double total = Real();
      in_.Reserved(1);
      const double ratio = Real();
      in_.Reserved(8);
      for (int s = 1; s <= 8; ++s) c.slots[static_cast<size_t>(s)] = Integer();
      c.values = {Single(total), Single(ratio)};
    }
  }

  void Wires() {
    const int n = SectionCount(7, kClassicWireCapacity, "导线");
    for (int i = 0; i < n; ++i) {
      ClassicWire& w = wires_.emplace_back();
      in_.Reserved(2);  // the name and an integer nothing uses
      w.end1 = Integer();
      w.end2 = Integer();
      int m = 0;
      // The seven lines per wire counted above leave out the bends, each of which adds an x line
      // and a y line. Two more lines, the state and a skipped one, follow the last bend.
      in_.CountWithin(m, 2, static_cast<int>(kClassicPointCapacity), "导线拐点", 2);
      for (int k = 0; k < m; ++k) {
        WirePoint p;
        p.x = Integer();
        p.y = Integer();
        w.points.push_back(p);
      }
      w.state = Integer();
      in_.Reserved(1);
    }
  }

  void NeedleMeters(const char* kind, ComponentType type) {
    // Format 2 records are two lines shorter, the difference being the lines skipped after the
    // position: 2 instead of 4. Both choices must stay in step.
    const size_t lines = format_ == 2 ? 11 : 13;
    const int n = ComponentSection(lines, "电表");
    for (int i = 0; i < n; ++i) {
      Converted& c = NewRecord();
      c.kind = kind;
      c.type = type;
      in_.Reserved(1);
      // The position is shifted as it is read: 160, 150 in the text is stored as 100, 100.
      c.x = Integer() - 60;
      c.y = Integer() - 50;
      in_.Reserved(format_ == 2 ? 2 : 4);
      for (int s = 1; s <= 4; ++s) c.slots[static_cast<size_t>(s)] = Integer();
      in_.Reserved(2);
      // No settings are taken from the text. The zero in second place makes SetUpNeedleMeter fall
      // back to a multiplier of 1.
      c.values = {0, 0};
    }
  }

  void TwoWaySwitches() {
    const int n = ComponentSection(12, "单刀双掷开关");
    for (int i = 0; i < n; ++i) {
      Converted& c = NewRecord();
      c.kind = kTwoWaySwitch;
      c.type = 16;
      in_.Reserved(1);
      c.x = Integer();
      c.y = Integer();
      in_.Reserved(2);
      const int position = Integer();
      for (int s = 1; s <= 4; ++s) c.slots[static_cast<size_t>(s)] = Integer();
      in_.Reserved(2);
      const double open = Single(OpenResistance), closed = Single(ClosedResistance);
      // Position 1 closes the first contact and 2 the second; any other number leaves both open.
      c.values = {position == 1 ? closed : open, position == 2 ? closed : open};
    }
  }

  void Relays() {
    const int n = ComponentSection(14, "继电器");
    for (int i = 0; i < n; ++i) {
      Converted& c = NewRecord();
      c.kind = kRelay;
      c.type = 31;
      in_.Reserved(1);
      c.x = Integer();
      c.y = Integer();
      in_.Reserved(3);
      const double coil = Real();
      const double pull_in = Real();
      for (int s = 1; s <= 4; ++s) c.slots[static_cast<size_t>(s)] = Integer();
      in_.Reserved(2);
      // The text gives the coil's resistance before the pull-in current, while the record wants
      // them the other way round.
      c.values = {Single(pull_in), Single(coil)};
    }
  }

  void Notes(ExperimentText& out) {
    const int n = SectionCount(16, kClassicNoteCapacity, "注释");
    for (int i = 0; i < n; ++i) {
      TextRecord& t = out.texts.emplace_back();
      in_.Reserved(1);
      t.x = Integer();
      t.y = Integer();
      in_.Reserved(2);
      t.charset = Integer();
      t.color = Integer();
      t.height = Integer();
      t.pitch = Integer();
      t.size = Integer();
      in_.ExactFlag(t.bold);
      in_.ExactFlag(t.italic);
      in_.ExactFlag(t.underline);
      in_.ExactFlag(t.strikeout);
      in_.Text(t.font_name);
      // The field count starts again for each note, whereas bounds_ is one object shared by all
      // notes of the text.
      size_t fields = 0;
      in_.KeptLines(t.lines, kTextRecordLines, 0, [&](const std::string& line) { bounds_.Line(in_, line, fields); });
    }
  }

  void BlackBoxes(ExperimentText& out) {
    const int n = SectionCount(7, kClassicBlackBoxCapacity, "黑盒子");
    for (int i = 0; i < n; ++i) {
      in_.Reserved(1);
      const int left = Integer(), top = Integer(), width = Integer(), height = Integer();
      in_.Reserved(1);
      std::string password;
      in_.Text(password);
      // Later boxes are still read in full, so a damaged line in one of them refuses the whole
      // text.
      if (i > 0) continue;  // only the first box is used
      out.has_black_box = true;
      out.black_box_closed = true;
      out.black_box_password = password;
      // The sums are made in 64 bits because two valid integers can pass the int range: a left of
      // 2147483647 with a width of 1 is refused instead of overflowing.
      const int64_t right = int64_t{left} + width, bottom = int64_t{top} + height;
      if (right > INT32_MAX || right < INT32_MIN || bottom > INT32_MAX || bottom < INT32_MIN) throw Refused{};
      out.black_box_rect[0] = left;
      out.black_box_rect[1] = top;
      out.black_box_rect[2] = static_cast<int>(right);
      out.black_box_rect[3] = static_cast<int>(bottom);
    }
  }

  // Components first, named by kind and place; then a wire per designation.
  void Build(ExperimentText& out) {
    for (size_t i = 0; i < converted_.size(); ++i) {
      const Converted& c = converted_[i];
      // A skipped record keeps its index, so names may have gaps: if record 1 is not built, its
      // neighbours still end in 0 and 2, as the wires expect.
      if (c.type == 0) continue;
      ComponentRecord r;
      r.name = Name(i);
      r.type = c.type;
      r.x = c.x;
      r.y = c.y;
      r.zoom = 0;  // the zoom refuses it: natural size
      r.value_count = std::min(static_cast<int>(c.values.size()), kRecordValueCapacity);
      for (int k = 0; k < r.value_count; ++k) r.values[static_cast<size_t>(k)] = c.values[static_cast<size_t>(k)];
      out.records.emplace_back(std::move(r));
    }
    out.has_components = true;
    for (const ClassicWire& w : wires_) {
      // State 0 ends the list and drops the wires after it as well, while state 2 drops just this
      // one.
      if (w.state == 0) break;
      if (w.state == 2) continue;
      // The last record and slot holding the first end's link wins; for the
      // second end every match is appended, which leaves a designation
      // that names nothing when there are several.
      std::string designation;
      const auto each_match = [&](int link, const auto& take) {
        if (link == -1) return;  // the mark of an unset slot
        for (size_t i = 0; i < converted_.size(); ++i) {
          for (int s = 0; s < 10; ++s) {
            const std::string d = Designator(converted_[i], s);
            if (converted_[i].slots[static_cast<size_t>(s)] == link && !d.empty()) take(Name(i) + ":" + d);
          }
        }
      };
      each_match(w.end1, [&](const std::string& end) { designation = end + ","; });
      each_match(w.end2, [&](const std::string& end) { designation += end; });
      LegacyWireEnds ends;
      // If the first end matched nothing there is no comma, and if the second matched nothing the
      // half after the comma is empty. Either way parsing fails and the wire is left out.
      if (!ParseLegacyWireEnds(designation, ends)) continue;
      WireRecord r;
      r.name1 = ends.part1;
      r.name2 = ends.part2;
      r.terminal1 = ends.part_terminal1;
      r.terminal2 = ends.part_terminal2;
      r.classic = true;
      r.classic_from = ends.component_terminal1;
      r.classic_to = ends.component_terminal2;
      r.points = w.points;
      r.width = 2;
      out.records.emplace_back(std::move(r));
    }
  }

  std::string Name(size_t i) const { return converted_[i].kind + std::to_string(i); }

  LineReader in_;
  TextBounds bounds_;
  int format_;
  std::vector<Converted> converted_;
  std::vector<ClassicWire> wires_;
};

}  // namespace

// "电阻0:2,滑动变阻器1:1_2" gives part "电阻0" with terminal 2, then part "滑动变阻器1元件1" with part terminal 2
// and component terminal 2. The result is assigned only when both halves parse, so on failure the
// caller's ends keep their values.
bool ParseLegacyWireEnds(const std::string& designation, LegacyWireEnds& ends) {
  const size_t comma = designation.find(',');
  if (comma == std::string::npos) return false;
  LegacyWireEnds e;
  if (!ParseEnd(designation.substr(0, comma), e.part1, e.part_terminal1, e.component_terminal1) ||
      !ParseEnd(designation.substr(comma + 1), e.part2, e.part_terminal2, e.component_terminal2)) {
    return false;
  }
  ends = e;
  return true;
}

bool ConvertClassicExperiment(const text::LineCursor& lines, int format, ExperimentText& out, std::string& refusal,
                              bool* ends_early) {
  // Filled separately and moved out only on success, so a refused text leaves the caller's
  // experiment untouched. The Refused path does not write ends_early, so callers should initialise
  // it.
  ExperimentText converted;
  converted.classic_format = format;
  try {
    ClassicReader(lines, format).Read(converted);
  } catch (const LineReader::Ended&) {
    refusal = text::EndOfTextMessage(lines.Count() + 1);
    if (ends_early) *ends_early = true;
    return false;
  } catch (const Refused&) {
    refusal = kMsgNotAnExperiment;
    return false;
  } catch (const LineReader::Beyond& beyond) {
    refusal = beyond.message;
    if (ends_early) *ends_early = beyond.ends_early;
    return false;
  }
  out = std::move(converted);
  return true;
}

}  // namespace circuit
