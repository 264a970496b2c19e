// Experiments whose stored places, leads, turns, sizes, fonts and scales run
// to the edges of what an int or a float holds, read onto the board, solved,
// painted and worked as a user works them (a band and a press, drags, the
// arrow keys, zoom, turn, view, labels, copy and paste, the properties and
// the double click, undo and redo, delete), then written. Each stopped the
// sanitizer build on an int that overflowed or a float taken to an int it
// does not fit. What is read is kept as read: the board writes the text it
// was given until it is worked.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <functional>

#include "circuit/catalogue/catalogue.h"
#include "circuit/dialogs/annotation_editing.h"
#include "circuit/documents/component_types.h"
#include "circuit/dialogs/properties_command.h"
#include "circuit/edit/commands.h"
#include "circuit/edit/tests/edit_fixture.h"
#include "circuit/scene/idle.h"

namespace circuit {
namespace {

struct FarCase {
  const char* what;
  const char* example;
  std::function<void(ExperimentText&)> change;
};

// What a text stores of where things stand: the components' places and
// turns, the wires' points, the texts' and curves' places and the box.
std::vector<double> Places(const ExperimentText& t) {
  std::vector<double> v(std::begin(t.black_box_rect), std::end(t.black_box_rect));
  for (const CircuitRecord& r : t.records) {
    if (const auto* c = std::get_if<ComponentRecord>(&r)) v.insert(v.end(), {double(c->x), double(c->y), c->quarter_turns});
    if (const auto* w = std::get_if<WireRecord>(&r))
      for (const WirePoint& p : w->points) v.insert(v.end(), {double(p.x), double(p.y)});
  }
  for (const TextRecord& r : t.texts) v.insert(v.end(), {double(r.x), double(r.y)});
  for (const CurveRecord& r : t.curves) v.insert(v.end(), {double(r.x), double(r.y), double(r.origin_x), double(r.origin_y)});
  return v;
}

void Confirm(PropertyDialog& d) {
  d.FormShow();
  d.SpeedButton1Click();
}

class FarValues : public testing::EditTest, public ::testing::WithParamInterface<FarCase> {
 protected:
  void Paint() { manager_->PaintScene(); }
  // What the window does after an event: a few computations and a repaint.
  void Idle() {
    RunIdlePasses(*manager_, 3);
    Paint();
  }
  void Work() {
    PropertyDialogs dialogs;
    TextDialog text_dialog;
    CurveDialog curve_dialog;
    manager_->showTextDialog = [&](BText& t, const std::vector<Variable*>& v) { EditText(t, text_dialog, v, Confirm); };
    manager_->showCurveDialog = [&](Curve& c, const std::vector<Variable*>& v) { EditCurve(c, curve_dialog, v, Confirm); };
    input_.repaint = [this] { Paint(); };
    input_.properties = [&] {
      PropertiesHooks hooks;
      hooks.show = [](PropertyDialog& d, const DialogPlacement&) { Confirm(d); };
      hooks.pick = [this] { manager_->PickCurrentObject(); };
      hooks.record_undo = [this](Circuit_Impl* m, Graphics_Impl* p) {
        history_.AddCommand(new ChangeGiCommand(manager_.get(), p, m));
      };
      hooks.repaint = [this] { Paint(); };
      RunPropertiesCommand(*manager_, dialogs, input_.lastUpX, input_.lastUpY, hooks);
    };
    // A band over the board, then a press where the pictures lie (a closed
    // box takes its whole content), each dragged and nudged.
    Drag({2, 2}, {1290, 890});
    Idle();
    for (gfx::Point p : {gfx::Point{60, 60}, gfx::Point{200, 150}, gfx::Point{400, 300}, gfx::Point{800, 478}}) {
      MoveTo(p);
      input_.MouseDown(MouseButton::Left, 0, p.x, p.y);
      input_.MouseMove(0, p.x + 7, p.y + 3);
      input_.MouseUp(MouseButton::Left, 0, p.x + 7, p.y + 3);
      Idle();
      for (int key : {kKeyRight, kKeyDown, kKeyLeft, kKeyUp}) {
        input_.KeyDown(key);
        Idle();
      }
      input_.MouseUp(MouseButton::Right, 0, p.x + 7, p.y + 3);
      for (BoardCommand c : {BoardCommand::ZoomIn, BoardCommand::ZoomIn, BoardCommand::ZoomOut, BoardCommand::Rotate,
                             BoardCommand::View, BoardCommand::Labels, BoardCommand::CurrentDirection,
                             BoardCommand::WireStyle, BoardCommand::Properties, BoardCommand::Copy,
                             BoardCommand::PasteHere, BoardCommand::Undo, BoardCommand::Redo}) {
        input_.Run(c);
        Idle();
      }
      input_.DoubleClick();
      Idle();
    }
    // A double click by each terminal within the pointer's reach (a few
    // pixels right of its end): a picture a text puts far off may have one
    // there at the end of a far lead.
    for (Graphics_Impl* p : std::vector<Graphics_Impl*>(manager_->entities)) {
      const auto* component = dynamic_cast<const Graphics_Entity*>(p);
      for (int k = 1; component != nullptr && k <= component->TerminalCount(); ++k) {
        const gfx::Point t = component->TerminalPoint(k);
        if (std::abs(int64_t{t.x}) > 30000 || std::abs(int64_t{t.y}) > 30000) continue;
        Click({t.x + 3, t.y});
        input_.DoubleClick();
        Idle();
        input_.MouseUp(MouseButton::Right, 0, t.x + 3, t.y);
        input_.Run(BoardCommand::Properties);
        Idle();
      }
    }
    // What was last selected deleted, its wires with it, and brought back.
    input_.Run(BoardCommand::Delete);
    Idle();
    input_.Run(BoardCommand::Undo);
    Idle();
    input_.Run(BoardCommand::Redo);
    Idle();
  }
};

TEST_P(FarValues, AreReadPaintedWorkedAndWritten) {
  const FarCase& c = GetParam();
  ExperimentText t;
  ASSERT_TRUE(ReadExperimentText(testing::ExampleBytes(c.example), t).ok) << c.example;
  c.change(t);
  const std::string text = WriteExperimentText(t);
  const LoadOutcome loaded = ReadExperimentFile(*manager_, text, &ids_, &columns_);
  ASSERT_TRUE(loaded.ok) << (loaded.messages.empty() ? "" : loaded.messages.front());
  Paint();
  // The places, turns and boxes are written as read. (The reading solves
  // the circuit and writes back what it solved, a closed switch's
  // resistance; a lead is kept as the picture holds it, its end an int; a
  // font as gfx::Font holds it.)
  ExperimentText as_read, written;
  ASSERT_TRUE(ReadExperimentText(text, as_read).ok);
  ASSERT_TRUE(ReadExperimentText(WriteExperimentFile(*manager_), written).ok);
  EXPECT_EQ(Places(written), Places(as_read));
  manager_->ComputeCircuit();
  Idle();
  Work();
  (void)WriteExperimentFile(*manager_);
}

template <class Each>
void ForComponents(ExperimentText& t, Each each) {
  for (CircuitRecord& r : t.records)
    if (auto* c = std::get_if<ComponentRecord>(&r)) each(*c);
}

template <class Each>
void ForWires(ExperimentText& t, Each each) {
  for (CircuitRecord& r : t.records)
    if (auto* w = std::get_if<WireRecord>(&r)) each(*w);
}

const FarCase kFarCases[] = {
    {"components at the largest int", "ohms_law",
     [](ExperimentText& t) { ForComponents(t, [](ComponentRecord& c) { c.x = c.y = INT_MAX; }); }},
    {"components at the least int", "ohms_law",
     [](ExperimentText& t) { ForComponents(t, [](ComponentRecord& c) { c.x = c.y = INT_MIN; }); }},
    {"leads as long as an int either way", "ohms_law",
     [](ExperimentText& t) {
       ForComponents(t, [](ComponentRecord& c) {
         for (int k = 0; k < c.terminal_count; ++k) c.leads[static_cast<size_t>(k)] = k % 2 ? INT_MAX : INT_MIN;
       });
     }},
    {"components at the least int with leads of the largest", "ohms_law",
     [](ExperimentText& t) {
       ForComponents(t, [](ComponentRecord& c) {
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
       for (int type = 1; type <= 45; ++type) {
         if (FindCatalogueEntry(static_cast<ComponentType>(type)) == nullptr) continue;
         for (const bool least : {true, false}) {
           ComponentRecord c;
           c.name = "器件" + std::to_string(type) + (least ? "甲" : "乙");
           c.type = static_cast<ComponentType>(type);
           c.x = least ? INT_MIN : INT_MAX;
           c.y = 20 * type + (least ? 0 : 1000);
           c.value_count = PerTypeValueCount(c.type);
           c.terminal_count = kRecordTerminalCapacity;
           c.leads.fill(least ? INT_MAX : INT_MIN);
           t.records.emplace_back(c);
         }
       }
     }},
    {"a component of every kind with its values at the largest floats, its terminals on the board", "ohms_law",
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
         w.points.insert(w.points.begin() + 1, {WirePoint{INT_MAX, INT_MAX}, WirePoint{INT_MAX, INT_MIN},
                                                WirePoint{INT_MIN, INT_MIN}});
         w.direction_shown = true;
       });
     }},
    {"wires of the least width, bent at the largest int", "ohms_law",
     [](ExperimentText& t) {
       ForWires(t, [](WireRecord& w) {
         w.points.insert(w.points.begin() + 1, WirePoint{INT_MAX, INT_MAX});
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
         r.origin_y = 300;
       }
     }},
    {"a closed box over every int and a curve and texts at the largest", "capacitor_charging",
     [](ExperimentText& t) {
       t.has_black_box = true;
       t.black_box_closed = true;
       t.black_box_rect[0] = t.black_box_rect[1] = INT_MIN;
       t.black_box_rect[2] = t.black_box_rect[3] = INT_MAX;
       // The curve within the box by its whole width.
       for (CurveRecord& r : t.curves) r.x = r.y = INT_MAX - 352;
       for (TextRecord& r : t.texts) r.x = r.y = INT_MAX;
     }},
    {"a closed box over every int", "ohms_law",
     [](ExperimentText& t) {
       t.has_black_box = true;
       t.black_box_closed = true;
       t.black_box_rect[0] = t.black_box_rect[1] = INT_MIN;
       t.black_box_rect[2] = t.black_box_rect[3] = INT_MAX;
     }},
};

INSTANTIATE_TEST_SUITE_P(Experiments, FarValues, ::testing::ValuesIn(kFarCases), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

}  // namespace
}  // namespace circuit
