#pragma once
// Thermal documents written line by line for the reader's tests.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/cp936.h"
#include "platform/text/number.h"

namespace thermal::testing {

class Doc {
 public:
  Doc& Line(const std::string& line) {
    lines_.push_back(line);
    return *this;
  }
  Doc& Lines(std::initializer_list<std::string> lines) {
    for (const std::string& l : lines) lines_.push_back(l);
    return *this;
  }
  Doc& Header(int vessels, const std::string& format = "2.0") {
    return Lines({format, "experiment", "16777215", std::to_string(vessels)});
  }
  // V1..V8.
  Doc& Vessel(const std::string& kind, const std::string& name, const std::string& picture, int x1, int y1, int x2,
              int y2) {
    return Lines({kind, name, picture, std::to_string(x1), std::to_string(y1), std::to_string(x2),
                  std::to_string(y2), "0"});
  }
  // G1..G14 of an ideal (1) or van der Waals (2) gas.
  Doc& Gas(const std::string& name, double p, double v, double t, double n, int model = 1, bool isothermal = true,
           bool target = false, double target_t = 0, int kind = 0) {
    return Lines({"实气体", std::to_string(model), name, Num(p), Num(v), Num(t), Num(n), "4.5", "1.39", "0.03913",
                  isothermal ? "1" : "0", target ? "1" : "0", Num(target_t), std::to_string(kind)});
  }
  Doc& NoGas() { return Line("空气体"); }
  // P1..P12.
  Doc& Piston(const std::string& name, int x1, int y1, int x2, int y2, double area = 0.01, int order = 0,
              int mode = 0, double force = 0, bool free = true) {
    return Lines({name, "0.001", "0", std::to_string(x1), std::to_string(y1), std::to_string(x2),
                  std::to_string(y2), Num(area), std::to_string(order), std::to_string(mode), Num(force),
                  free ? "1" : "0"});
  }
  // O0 and the outline of a straight tube of `slices` slices from (10, 10) down.
  Doc& Outline(int slices) {
    Line(std::to_string(slices));
    for (int i = 0; i < slices; ++i) Line("10," + std::to_string(10 + i) + "-30," + std::to_string(10 + i));
    return *this;
  }
  // M1..M10.
  Doc& Column(const std::string& name, int first, int last) {
    return Lines({name, "0", "0", "0", "0", "0", "0", "0", std::to_string(first), std::to_string(last)});
  }
  Doc& Count(int n) { return Line(std::to_string(n)); }
  Doc& SystemVariable(const std::string& name, int code, const std::string& gas) {
    return Lines({name, "固有变量", std::to_string(code), gas});
  }
  Doc& UserVariable(const std::string& name, const std::string& formula) {
    return Lines({name, "自定义变量", formula});
  }
  // A note in 宋体 of that size (12 points are 16 pixels high), red.
  Doc& Annotation(int x, int y, const std::vector<std::string>& styles, const std::vector<std::string>& text,
                  int points = 12) {
    Lines({std::to_string(x), std::to_string(y), "134", "255", std::to_string(-(points * 96 + 36) / 72), "0",
           std::to_string(points)});
    for (const std::string& s : styles) Line(s);
    Line("宋体");
    Count(static_cast<int>(text.size()));
    for (const std::string& l : text) Line(l);
    return *this;
  }
  Doc& Rod(const std::string& name, const std::string& picture, const std::string& first, const std::string& second,
           const std::string& gas = "空气体") {
    return Lines({name, picture, first, second, gas});
  }
  // The text as a file holds it.
  std::string Text() const {
    std::string out;
    for (const std::string& l : lines_) out += l + "\r\n";
    return text::ToCp936(out);
  }

 private:
  static std::string Num(double v) { return text::CFormat("%.17g", v); }
  std::vector<std::string> lines_;
};

// `n` characters of a lesson's prose, each 2 bytes as stored, beginning at
// the `from`-th of its sentence.
inline std::string Prose(size_t n, size_t from = 0) {
  static const char* const kSentence[] = {"温", "度", "不", "变", "时", "，", "一", "定", "质", "量", "的", "气",
                                          "体", "压", "强", "与", "体", "积", "成", "反", "比", "。"};
  constexpr size_t kLength = sizeof kSentence / sizeof kSentence[0];
  std::string out;
  for (size_t i = 0; i < n; ++i) out += kSentence[(from + i) % kLength];
  return out;
}

// An upright cylinder of air at 2 bar under a free piston, which rises for
// a hundred-odd ticks of a run, with its pressure p, volume V and
// temperature T as variables, and these notes, at the places `place` gives
// note by note.
template <class Place>
Doc NotesScene(const std::vector<std::vector<std::string>>& notes, Place place, int points = 12) {
  Doc d;
  d.Header(1).Vessel("Cylinder", "c", "cylinder", 100, 100, 100, 600);
  d.Count(1).Gas("air", 2e5, 0.01, 300, 2e5 * 0.01 / (8.31441 * 300));
  d.Count(1).Piston("p", 116, 400, 116, 410, 0.01);
  d.Count(3).SystemVariable("p", 1, "air").SystemVariable("V", 2, "air").SystemVariable("T", 3, "air");
  d.Count(0).Count(static_cast<int>(notes.size()));
  for (size_t i = 0; i < notes.size(); ++i) {
    const auto [x, y] = place(i);
    d.Annotation(x, y, {"0", "0", "0", "0"}, notes[i], points);
  }
  return d.Count(0);
}

// Notes over one another in a huge size, each line unlike the others (its
// number first): 800 one-line notes of 30 characters, then 200 showing a
// value after 13 characters or before them, all at one place in `points`
// points. Every one of the 200 shows the pressure, or only the middle one
// does and the others the temperature, which holds still.
inline Doc HugeNotesScene(int points, bool values_first, bool one_moves = false) {
  std::vector<std::vector<std::string>> notes;
  for (size_t i = 0; i < 800; ++i) notes.push_back({std::to_string(i) + Prose(30, i)});
  for (size_t i = 0; i < 200; ++i) {
    const std::string field = one_moves && i != 100 ? "{T}" : "{p}";
    const std::string words = std::to_string(800 + i) + Prose(13, i);
    notes.push_back({values_first ? field + " " + words : words + field});
  }
  return NotesScene(notes, [](size_t) { return std::pair<int, int>(240, 20); }, points);
}

// A worksheet: ten notes of twelve lines of 25 characters, eight lines of
// each ending in the pressure, in two columns beside the cylinder.
inline Doc WorksheetScene() {
  std::vector<std::vector<std::string>> notes(10);
  for (size_t i = 0; i < notes.size(); ++i) {
    for (size_t k = 0; k < 12; ++k) notes[i].push_back(k % 3 != 2 ? Prose(18, i * 12 + k) + "p={p}Pa" : Prose(25, i * 12 + k));
  }
  return NotesScene(notes, [](size_t i) {
    return std::pair<int, int>(330 + 420 * static_cast<int>(i % 2), 10 + 260 * static_cast<int>(i / 2));
  });
}

// Three paragraphs of 700 characters, each showing the volume in its middle.
inline Doc ParagraphsScene() {
  std::vector<std::vector<std::string>> notes;
  for (size_t i = 0; i < 3; ++i) notes.push_back({Prose(350, i) + "V = {V} m³" + Prose(350, i + 7)});
  return NotesScene(notes, [](size_t i) { return std::pair<int, int>(10, 650 + 30 * static_cast<int>(i)); });
}

// A class's table of readings: twenty notes of ten lines, each line showing
// the pressure, the volume and the temperature of one group, in four
// columns down the page.
inline Doc ReadingsScene() {
  std::vector<std::vector<std::string>> notes(20);
  for (size_t i = 0; i < notes.size(); ++i) {
    for (size_t k = 0; k < 10; ++k) {
      notes[i].push_back("第" + std::to_string(i * 10 + k + 1) + "组：p = {p} Pa，V = {V} m3，T = {T} K");
    }
  }
  return NotesScene(notes, [](size_t i) {
    return std::pair<int, int>(260 + 420 * static_cast<int>(i % 4), 10 + 200 * static_cast<int>(i / 4));
  });
}

// The most the notes may hold: a thousand lines and 64 KB in all, a hundred
// notes of ten lines. `field_lines` of the lines (200 at most), spread over
// them, show the pressure, each as long as the 40 KB of lines showing values
// allow (a value counted at its widest, 14 bytes); the other lines share the
// rest of the 64 KB. The notes stand in rows down the page, or all at one
// place.
inline Doc LargestNotesScene(size_t field_lines, bool stacked) {
  constexpr size_t kNotes = 100, kLines = 10, kAll = kNotes * kLines;
  constexpr size_t kBytes = 64 * 1024, kFieldBytes = 40 * 1024, kWidest = 14;
  // Two bytes a character, the field's text "{p}" three.
  const size_t field_chars = (kFieldBytes / field_lines - kWidest) / 2;
  const size_t static_chars = (kBytes - field_lines * (2 * field_chars + 3)) / (kAll - field_lines) / 2;
  std::vector<std::vector<std::string>> notes(kNotes);
  for (size_t k = 0; k < kAll; ++k) {
    const bool field = (k + 1) * field_lines / kAll != k * field_lines / kAll;
    notes[k / kLines].push_back(field ? Prose(field_chars, k) + "{p}" : Prose(static_chars, k));
  }
  return NotesScene(notes, [stacked](size_t i) {
    return stacked ? std::pair<int, int>(240, 20)
                   : std::pair<int, int>(240 + 330 * static_cast<int>(i % 5), 10 + 190 * static_cast<int>(i / 5));
  });
}

// The k-th of the names AA, AB, …, ZZ: short enough for a sum of hundreds of
// them to fit a formula, and no function's name begins with a capital.
inline std::string TwoLetterName(int k) { return {char('A' + k / 26 % 26), char('A' + k % 26)}; }

// One upright cylinder, mouth up, of `gases` stacked gases under as many free
// pistons, each gas at a higher pressure than the one above it so that every
// piston moves from the first step on; the pressure of each gas as a variable
// (AA, AB, …), "sum" of them all, "mean" of the sum, and `formulas` variables
// f0, f1, … naming the sum (f_k = sum*k for odd k, sum-k for even k). Each gas
// then has 3 + formulas observers: its own variable, sum, mean and the
// formulas, each of which depends on every gas.
inline Doc ManyObserversScene(int gases, int formulas) {
  constexpr int kSpacing = 20;
  const int bottom = 40 + (gases + 1) * kSpacing + 40;
  Doc d;
  d.Header(1).Vessel("Cylinder", "c", "cylinder", 100, 40, 100, bottom);
  d.Count(gases);
  for (int k = 0; k < gases; ++k) {
    const double p = 2e5 - k * 150.0, v = 1e-4, t = 300;
    d.Gas("g" + std::to_string(k), p, v, t, p * v / (8.31441 * t));
  }
  d.Count(gases);
  for (int k = 0; k < gases; ++k) {
    const int y = bottom - (k + 1) * kSpacing - 5;
    d.Piston("p" + std::to_string(k), 116, y, 116, y + 10, 0.01, k);
  }
  d.Count(gases + 2 + formulas);
  std::string sum;
  for (int k = 0; k < gases; ++k) {
    d.SystemVariable(TwoLetterName(k), 1, "g" + std::to_string(k));
    sum += (k ? "+" : "") + TwoLetterName(k);
  }
  d.UserVariable("sum", sum).UserVariable("mean", "sum/" + std::to_string(gases));
  for (int k = 0; k < formulas; ++k) {
    d.UserVariable("f" + std::to_string(k), "sum" + (k % 2 ? "*" + std::to_string(k) : "-" + std::to_string(k)));
  }
  return d.Count(0).Count(0).Count(0);
}

}  // namespace thermal::testing
