// Experiments whose stored places, leads, turns, sizes, fonts and scales run
// to the edges of what an int or a float holds, read onto the board, solved,
// painted and worked as a user works them (a band and a press, drags, the
// arrow keys, zoom, turn, view, labels, copy and paste, the properties and
// the double click, undo and redo, delete), then written. Each stopped the
// sanitizer build on an int that overflowed or a float taken to an int it
// does not fit. What is read is kept as read: the board writes the text it
// was given until it is worked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <functional>

#include "circuit/dialogs/annotation_editing.h"
#include "circuit/dialogs/properties_command.h"
#include "circuit/edit/commands.h"
#include "circuit/edit/tests/edit_fixture.h"
#include "circuit/edit/tests/far_cases.h"
#include "circuit/scene/idle.h"
#include "platform/base/testing/case_name.h"

namespace circuit {
namespace {

// What a text stores of where things stand: the components' places and
// turns, the wires' points, the texts' and curves' places and the box.
std::vector<double> Places(const ExperimentText& t) {
  std::vector<double> v(std::begin(t.black_box_rect), std::end(t.black_box_rect));
  for (const CircuitRecord& r : t.records) {
    if (const auto* c = std::get_if<ComponentRecord>(&r))
      v.insert(v.end(), {double(c->x), double(c->y), c->quarter_turns});
    if (const auto* w = std::get_if<WireRecord>(&r))
      for (const WirePoint& p : w->points) v.insert(v.end(), {double(p.x), double(p.y)});
  }
  for (const TextRecord& r : t.texts) v.insert(v.end(), {double(r.x), double(r.y)});
  for (const CurveRecord& r : t.curves)
    v.insert(v.end(), {double(r.x), double(r.y), double(r.origin_x), double(r.origin_y)});
  return v;
}

void Confirm(PropertyDialog& d) {
  d.FormShow();
  d.SpeedButton1Click();
}

class FarValues : public testing::EditTest, public ::testing::WithParamInterface<testing::FarCase> {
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
    manager_->showTextDialog = [&](BText& t, const std::vector<Variable*>& v) {
      EditText(t, text_dialog, v, Confirm);
    };
    manager_->showCurveDialog = [&](Curve& c, const std::vector<Variable*>& v) {
      EditCurve(c, curve_dialog, v, Confirm);
    };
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
    for (gfx::Point p :
         {gfx::Point{60, 60}, gfx::Point{200, 150}, gfx::Point{400, 300}, gfx::Point{800, 478}}) {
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
      for (BoardCommand c :
           {BoardCommand::ZoomIn, BoardCommand::ZoomIn, BoardCommand::ZoomOut, BoardCommand::Rotate,
            BoardCommand::View, BoardCommand::Labels, BoardCommand::CurrentDirection, BoardCommand::WireStyle,
            BoardCommand::Properties, BoardCommand::Copy, BoardCommand::PasteHere, BoardCommand::Undo,
            BoardCommand::Redo}) {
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
  const testing::FarCase& c = GetParam();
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

// The cases from `first` up to `end` (by default, to the last).
std::vector<testing::FarCase> CasesFrom(size_t first, size_t end = SIZE_MAX) {
  const std::vector<testing::FarCase>& all = testing::FarCases();
  return {all.begin() + std::ptrdiff_t(std::min(first, all.size())),
          all.begin() + std::ptrdiff_t(std::min(end, all.size()))};
}

std::string FarCaseName(const ::testing::TestParamInfo<testing::FarCase>& info) {
  return ::base::testing::CaseName(info.param.what);
}

// In suites of a few cases: CTest runs a suite as one test, and each of
// these takes well under a minute on an idle machine (a component of every
// kind at the ends of the ints, the longest case, most of one).
INSTANTIATE_TEST_SUITE_P(Places, FarValues, ::testing::ValuesIn(CasesFrom(0, 4)), FarCaseName);
INSTANTIATE_TEST_SUITE_P(EveryKind, FarValues, ::testing::ValuesIn(CasesFrom(4, 5)), FarCaseName);
INSTANTIATE_TEST_SUITE_P(LargestFloats, FarValues, ::testing::ValuesIn(CasesFrom(5, 7)), FarCaseName);
INSTANTIATE_TEST_SUITE_P(TurnsAndWires, FarValues, ::testing::ValuesIn(CasesFrom(7, 10)), FarCaseName);
INSTANTIATE_TEST_SUITE_P(TextsCurvesAndBoxes, FarValues, ::testing::ValuesIn(CasesFrom(10)), FarCaseName);

}  // namespace
}  // namespace circuit
