/*
 * Pairs a bundled example with a function that edits the parsed ExperimentText in place, so a case
 * holds no experiment of its own. The far-values test parses the example, applies the edit, writes
 * the text out and reads that text onto a board, so an edit reaches the board only through what
 * the written form carries. Most edits go through the two record visitors, since components and
 * wires share one record list, while texts, curves and the box are reached directly. The table is
 * built on first use and then shared by reference.
 */
#pragma once
// Experiment texts whose stored places, leads, turns, values, texts, curves
// and boxes run to the ends of what an int or a float holds: the far-values
// test reads and works each, and the board pointer fuzzer starts from them.
#include <cfloat>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "circuit/catalogue/catalogue.h"
#include "circuit/documents/component_types.h"
#include "circuit/documents/experiment_text.h"

namespace circuit::testing {

struct FarCase {
  // Becomes the test's name through CaseName, so it must stay distinct from the others in its
  // suite.
  const char* what;
  const char* example;
  std::function<void(ExperimentText&)> change;
};

template <class Each>
void ForComponents(ExperimentText& t, Each each) {
  // The visitor gets a reference into t.records, so its changes stay in the text; it must not add
  // or remove records while this loop runs. Records of another kind give a null pointer and are
  // skipped.
  for (CircuitRecord& r : t.records)
    if (auto* c = std::get_if<ComponentRecord>(&r)) each(*c);
}

template <class Each>
void ForWires(ExperimentText& t, Each each) {
  for (CircuitRecord& r : t.records)
    if (auto* w = std::get_if<WireRecord>(&r)) each(*w);
}

// A black box, closed, whose corners are the ends of an int.
inline void CloseBoxOverEveryInt(ExperimentText& t) {
  t.has_black_box = true;
  t.black_box_closed = true;
  // The sides are INT_MAX - INT_MIN = 4294967295 long, which an int cannot hold.
  t.black_box_rect[0] = t.black_box_rect[1] = INT_MIN;
  t.black_box_rect[2] = t.black_box_rect[3] = INT_MAX;
}

// Experiments past the ends of an int, each changed from a bundled example.
inline const std::vector<FarCase>& FarCases() {
  // The order matters: far_values_test.cpp cuts this list into suites by index (0-3, 4, 5-6, 7-9,
  // 10 onward). A case put in the middle moves the later ones into other suites, while one added
  // at the end joins the last suite.
  static const std::vector<FarCase> cases = {
      {"components at the largest int", "ohms_law",
       [](ExperimentText& t) { ForComponents(t, [](ComponentRecord& c) { c.x = c.y = INT_MAX; }); }},
      {"components at the least int", "ohms_law",
       [](ExperimentText& t) { ForComponents(t, [](ComponentRecord& c) { c.x = c.y = INT_MIN; }); }},
      {"leads as long as an int either way", "ohms_law",
       [](ExperimentText& t) {
         ForComponents(t, [](ComponentRecord& c) {
           // Even leads take the least int and odd ones the largest, so a component with two
           // terminals is stretched both ways.
           for (int k = 0; k < c.terminal_count; ++k)
             c.leads[static_cast<size_t>(k)] = k % 2 ? INT_MAX : INT_MIN;
         });
       }},
      {"components at the least int with leads of the largest", "ohms_law",
       [](ExperimentText& t) {
         ForComponents(t, [](ComponentRecord& c) {
           // Place and lead each lie at an end, yet their sum, INT_MIN + INT_MAX = -1, fits an
           // int.
           c.x = c.y = INT_MIN;
           for (int k = 0; k < c.terminal_count; ++k) c.leads[static_cast<size_t>(k)] = INT_MAX;
         });
       }},
      {"a component of every kind at each end of an int with leads to the other", "ohms_law",
       [](ExperimentText& t) {
         // Their sideways leads end on the board, each on a row of its own,
         // where a double click works the dials, switches and buttons of
         // those that have them.
         t.records.clear();
         // Kinds above 45 are not covered until this bound and the one in the next case are
         // raised.
         for (int type = 1; type <= 45; ++type) {
           if (FindCatalogueEntry(static_cast<ComponentType>(type)) == nullptr) continue;
           for (const bool least : {true, false}) {
             ComponentRecord c;
             c.name = "器件" + std::to_string(type) + (least ? "甲" : "乙");
             c.type = static_cast<ComponentType>(type);
             c.x = least ? INT_MIN : INT_MAX;
             // Type 1 gets rows 20 and 1020, type 45 rows 900 and 1900, so the two runs never
             // meet.
             c.y = 20 * type + (least ? 0 : 1000);
             c.value_count = PerTypeValueCount(c.type);
             c.terminal_count = kRecordTerminalCapacity;
             // Either way x plus the lead is -1.
             c.leads.fill(least ? INT_MAX : INT_MIN);
             t.records.emplace_back(c);
           }
         }
       }},
      {"a component of every kind with its values at the largest floats, its terminals on the board",
       "ohms_law",
       [](ExperimentText& t) {
         t.records.clear();
         for (int type = 1; type <= 45; ++type) {
           if (FindCatalogueEntry(static_cast<ComponentType>(type)) == nullptr) continue;
           ComponentRecord c;
           c.name = "器件" + std::to_string(type);
           c.type = static_cast<ComponentType>(type);
           c.x = 600;
           c.y = 20 * type;
           c.value_count = PerTypeValueCount(c.type);
           // Fills the whole array, beyond value_count too, with signs alternating; 3e38 lies just
           // under the largest float, about 3.4e38.
           for (size_t k = 0; k < c.values.size(); ++k) c.values[k] = k % 2 ? 3e38 : -3e38;
           t.records.emplace_back(c);
         }
       }},
      {"every value of every component at the largest float", "rheostat_bulb",
       [](ExperimentText& t) {
         ForComponents(t, [](ComponentRecord& c) {
           for (int k = 0; k < c.value_count; ++k) c.values[static_cast<size_t>(k)] = k % 2 ? 3e38 : -3e38;
         });
       }},
      {"quarter turns past an int", "ohms_law",
       [](ExperimentText& t) { ForComponents(t, [](ComponentRecord& c) { c.quarter_turns = 1e15; }); }},
      {"wires through both ends of an int with their currents shown", "ohms_law",
       [](ExperimentText& t) {
         ForWires(t, [](WireRecord& w) {
           // Inserting after the first point needs a wire with at least one; a wire A, B keeps A
           // first and B last, with the far corners between.
           w.points.insert(w.points.begin() + 1, {WirePoint{INT_MAX, INT_MAX}, WirePoint{INT_MAX, INT_MIN},
                                                  WirePoint{INT_MIN, INT_MIN}});
           w.direction_shown = true;
         });
       }},
      {"wires of the least width, bent at the largest int", "ohms_law",
       [](ExperimentText& t) {
         ForWires(t, [](WireRecord& w) {
           w.points.insert(w.points.begin() + 1, WirePoint{INT_MAX, INT_MAX});
           // INT_MIN has no positive counterpart in an int, so negating it overflows.
           w.width = INT_MIN;
         });
       }},
      {"texts at the largest int in the tallest fonts", "capacitor_charging",
       [](ExperimentText& t) {
         for (TextRecord& r : t.texts) {
           r.x = r.y = INT_MAX;
           r.height = INT_MIN;
           r.size = INT_MAX;
         }
       }},
      {"texts at the least int", "capacitor_charging",
       [](ExperimentText& t) {
         for (TextRecord& r : t.texts) {
           r.x = r.y = INT_MIN;
           r.height = INT_MAX;
         }
       }},
      {"a curve whose origin, at the largest int, is dragged on its row", "capacitor_charging",
       [](ExperimentText& t) {
         for (CurveRecord& r : t.curves) {
           r.x = 730;
           r.y = 180;
           r.origin_x = INT_MAX;
           // Row 300 is where the far-values test presses at (400, 300); the two numbers belong
           // together.
           r.origin_y = 300;
         }
       }},
      {"a closed box over every int and a curve and texts at the largest", "capacitor_charging",
       [](ExperimentText& t) {
         CloseBoxOverEveryInt(t);
         // The curve within the box by its whole width.
         for (CurveRecord& r : t.curves) r.x = r.y = INT_MAX - 352;
         for (TextRecord& r : t.texts) r.x = r.y = INT_MAX;
       }},
      {"a closed box over every int", "ohms_law", CloseBoxOverEveryInt},
  };
  return cases;
}

}  // namespace circuit::testing
