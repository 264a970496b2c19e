/*
 * Builds the lines of a classic circuit text for tests: each chained call turns its arguments into
 * one flat record of strings and keeps it in the table of its kind, and Lines() joins the tables
 * into one list. Calls for different kinds may come in any order, since Lines() fixes the order of
 * the sections, but records of one kind keep the order of their calls. The format given at
 * construction picks the title, the length of a needle meter's record and whether black boxes are
 * written. Arguments are not checked, so a test can also build a text that the reader must refuse.
 */
#pragma once
// Classic circuit experiments written line by line as their sections lie,
// for the conversion to take apart. Lines nothing reads hold "9" so that a
// misplaced read shows.
#include <string>
#include <vector>

namespace circuit::testing {

class ClassicBuilder {
 public:
  // The format is 2, 3 or -3, where -3 stands for the v3.2 text.
  explicit ClassicBuilder(int format) : format_(format) {}

  // Tests fill this with designated initializers, which must follow the declaration order, so
  // moving a field stops them compiling.
  struct Part {
    int code = 1;
    int x = 0, y = 0;
    int link1 = -1, link2 = -1;
    // Keep seven entries: a shorter list pulls the rest of the record, and every section after it,
    // up by the lines that are missing.
    std::vector<std::string> d = {"0", "0", "0", "0", "0", "0", "0"};  // d1 to d7
    int state = 0;
  };
  // A record is 10 leading lines, 7 values and 48 fillers, 65 in all, with x at index 5 and d1 at
  // index 10. The tests for damaged texts count on these places.
  ClassicBuilder& Component(const Part& p) {
    std::vector<std::string> r = {"9", std::to_string(p.code), "9", "9", std::to_string(p.state), std::to_string(p.x),
                                  std::to_string(p.y), std::to_string(p.link1), std::to_string(p.link2), "7"};
    r.insert(r.end(), p.d.begin(), p.d.end());
    r.insert(r.end(), 48, "9");
    components_.push_back(r);
    return *this;
  }
  ClassicBuilder& Rheostat(int x, int y, const std::string& total, const std::string& ratio,
                           const std::vector<int>& links) {
    std::vector<std::string> r = {"9", std::to_string(x), std::to_string(y), "9", "9", total, "9", ratio};
    r.insert(r.end(), 7, "9");
    r.push_back("3");
    // Links not given become -1 and those past the eighth are dropped, so the record keeps its 24
    // lines.
    for (int i = 0; i < 8; ++i) r.push_back(std::to_string(i < static_cast<int>(links.size()) ? links[static_cast<size_t>(i)] : -1));
    rheostats_.push_back(r);
    return *this;
  }
  ClassicBuilder& Wire(int end1, int end2, const std::vector<std::pair<int, int>>& points = {}, int state = 1) {
    std::vector<std::string> r = {"线", "0", std::to_string(end1), std::to_string(end2), std::to_string(points.size())};
    for (auto [x, y] : points) {
      r.push_back(std::to_string(x));
      r.push_back(std::to_string(y));
    }
    // The state follows the points, so its place moves with their number: index 5 without points,
    // index 9 with two.
    r.push_back(std::to_string(state));
    r.push_back("5");
    wires_.push_back(r);
    return *this;
  }
  ClassicBuilder& NeedleVoltmeter(int x, int y, const std::vector<int>& links) {
    voltmeters_.push_back(Meter(x, y, links));
    return *this;
  }
  ClassicBuilder& NeedleAmmeter(int x, int y, const std::vector<int>& links) {
    ammeters_.push_back(Meter(x, y, links));
    return *this;
  }
  ClassicBuilder& TwoWaySwitch(int x, int y, int position, const std::vector<int>& links) {
    std::vector<std::string> r = {"9", std::to_string(x), std::to_string(y), "9", "9", std::to_string(position)};
    for (int i = 0; i < 4; ++i) r.push_back(std::to_string(i < static_cast<int>(links.size()) ? links[static_cast<size_t>(i)] : -1));
    r.insert(r.end(), {"9", "3"});
    switches_.push_back(r);
    return *this;
  }
  ClassicBuilder& Relay(int x, int y, const std::string& coil, const std::string& pull_in, const std::vector<int>& links) {
    std::vector<std::string> r = {"9", std::to_string(x), std::to_string(y), "9", "9", "9", coil, pull_in};
    for (int i = 0; i < 4; ++i) r.push_back(std::to_string(i < static_cast<int>(links.size()) ? links[static_cast<size_t>(i)] : -1));
    r.insert(r.end(), {"9", "3"});
    relays_.push_back(r);
    return *this;
  }
  ClassicBuilder& Note(int x, int y, const std::vector<std::string>& lines, const std::vector<std::string>& style = {"1", "0", "1", "0"}) {
    std::vector<std::string> r = {"9", std::to_string(x), std::to_string(y), "9", "9", "134", "255", "-16", "0", "12"};
    r.insert(r.end(), style.begin(), style.end());
    r.push_back("宋体");
    r.push_back(std::to_string(lines.size()));
    r.insert(r.end(), lines.begin(), lines.end());
    notes_.push_back(r);
    return *this;
  }
  ClassicBuilder& BlackBox(int left, int top, int width, int height, const std::string& password) {
    boxes_.push_back({"9", std::to_string(left), std::to_string(top), std::to_string(width), std::to_string(height), "9",
                      password});
    return *this;
  }

  std::vector<std::string> Lines() const {
    const char* title = format_ == 2 ? "Torvane 电路部分 v2.0.0.0"
                                     : (format_ == 3 ? "Torvane 电路部分 v3.0.0.0" : "Torvane 电路部分 v3.2 Quillmark");
    std::vector<std::string> all = {title, "9"};
    Section(all, components_, false);
    Section(all, rheostats_);
    Section(all, wires_);
    Section(all, voltmeters_);
    Section(all, ammeters_);
    Section(all, switches_);
    Section(all, relays_);
    Section(all, notes_);
    // Boxes added under format 2 or 3 stay in the table unwritten, which lets one chain of calls
    // serve all the formats.
    if (format_ == -3) Section(all, boxes_);
    return all;
  }

 private:
  std::vector<std::string> Meter(int x, int y, const std::vector<int>& links) const {
    std::vector<std::string> r = {"9", std::to_string(x), std::to_string(y)};
    // Format 2 has no such pair of lines, so its meter record is 11 lines long instead of 13 and
    // its links begin two lines earlier.
    if (format_ != 2) r.insert(r.end(), {"1.5", "2.5"});
    r.insert(r.end(), {"9", "9"});
    for (int i = 0; i < 4; ++i) r.push_back(std::to_string(i < static_cast<int>(links.size()) ? links[static_cast<size_t>(i)] : -1));
    r.insert(r.end(), {"9", "3"});
    return r;
  }
  static void Section(std::vector<std::string>& all, const std::vector<std::vector<std::string>>& records,
                      bool separator = true) {
    if (separator) all.push_back("----");
    // An empty table still writes its count of 0, so the sections after it keep their order.
    all.push_back(std::to_string(records.size()));
    for (const auto& r : records) all.insert(all.end(), r.begin(), r.end());
  }

  int format_;
  std::vector<std::vector<std::string>> components_, rheostats_, wires_, voltmeters_, ammeters_, switches_, relays_,
      notes_, boxes_;
};

}  // namespace circuit::testing
