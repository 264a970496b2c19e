// Element models built from component records, and wires joined by name.
#include "circuit/documents/component_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "circuit/documents/tests/text_builder.h"
#include "circuit/engine/bell.h"
#include "circuit/engine/devices.h"
#include "circuit/engine/machines.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/meters.h"
#include "circuit/engine/models.h"
#include "circuit/engine/rheostat.h"
#include "circuit/engine/signal_source.h"

namespace circuit::testing {
namespace {

// The terminal count is 2 whatever the type. The two-way switch built from such a record still
// reports 3 terminals, so its model does not take the number from here.
ComponentRecord Record(const std::string& name, ComponentType type, std::vector<float> values) {
  ComponentRecord r;
  r.name = name;
  r.type = type;
  r.value_count = static_cast<int>(values.size());
  for (size_t k = 0; k < values.size(); ++k) r.values[k] = values[k];
  r.terminal_count = 2;
  return r;
}

// The test framework makes a new fixture for each test, so both counters start at 1 there; several
// builds within one test go on counting from where the last one stopped.
class Building : public ::testing::Test {
 protected:
  // Takes ownership of the model and returns it as the class the test expects. Callers that use
  // the result without asserting it first depend on the build having succeeded.
  template <typename T = Twain_Joint>
  std::unique_ptr<T> Build(ComponentType type, std::vector<float> values, bool* unsupported = nullptr) {
    Circuit_Impl* model =
        BuildModelFromRecord(Record("元件7", type, std::move(values)), &ids_, &columns_, unsupported);
    auto* typed = dynamic_cast<T*>(model);
    // A model of another class is deleted here, since the returned pointer will be null and
    // nothing else would free it. A null model adds no failure, because the test for codes without
    // a component expects exactly that.
    if (model != nullptr && typed == nullptr) {
      delete model;
      ADD_FAILURE() << "type " << int(type) << " built another class";
    }
    return std::unique_ptr<T>(typed);
  }
  int ids_ = 1, columns_ = 1;
};

TEST_F(Building, CellsTakeTheirValuesAndRepairToTheirFreshResistance) {
  // Indexed by type code, so the entry at 0 only fills the place before type 1.
  const double fresh[] = {0, 0.1, 0.4, 0.5, 2.0, 0.2, 0.1, 0.4};
  for (ComponentType type = 1; type <= 7; ++type) {
    SCOPED_TRACE(int(type));
    // Both values are exact in binary, so they can be compared for equality after passing through
    // float.
    auto cell = Build(type, {0.5f, -1.5f});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->GetResistance(), 0.5);
    EXPECT_EQ(cell->GetEmf(), -1.5);
    EXPECT_EQ(cell->GetMaxCurrent(), 12.0);
    EXPECT_EQ(cell->GetName(), "元件7");
    EXPECT_EQ(cell->TypeCode(), type);
    // A current of 13 exceeds the limit of 12, and the overload has to be noticed before the
    // repair. The repaired cell gets the fresh resistance of its type, not the recorded one: type
    // 4 goes from 0.5 to 2, while its voltage stays as recorded.
    cell->SetCurrentValue(13.0);
    ASSERT_TRUE(cell->CheckOverload());
    cell->Repair();
    EXPECT_EQ(cell->GetResistance(), fresh[type]);
    EXPECT_EQ(cell->GetEmf(), -1.5);
  }
}

TEST_F(Building, TwoTerminalTypes) {
  struct Case {
    ComponentType type;
    std::vector<float> values;
    double emf, resistance, max_current;
  };
  // Which value becomes the resistance depends on the type. Type 9 takes its first, 3, which
  // agrees with resistivity × length / area = 1.5e-6 × 2 / 1e-6; type 26 takes its second. The
  // single value of type 30 is its current limit, and its resistance is a fixed 1.
  const Case cases[] = {
      {8, {47}, 0, 47, 1e6},
      {9, {3, 2, 1e-6f, 1.5e-6f}, 0, 3, 1e6},
      {10, {0.3f}, 0, double(0.3f), 1e6},  // as stored: no drift from save to load
      {19, {100, 0.5f}, 0, 100, 1e6},
      {22, {}, 1.5, 1000, 1e6},
      {26, {3, 250, 1e-3f}, 0, 250, 1e6},
      {30, {2.5f}, 0, 1, 2.5},
      {34, {4.5e14f, 2}, 0, OpenResistance, 1e6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    auto e = Build(c.type, c.values);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetEmf(), c.emf);
    EXPECT_DOUBLE_EQ(e->GetResistance(), c.resistance);
    EXPECT_EQ(e->GetMaxCurrent(), c.max_current);
    // Both counters are passed by pointer and move on with each build: the next free number lies
    // three past the one given to the first terminal, and likewise for the columns.
    EXPECT_EQ(e->Terminal1Id(), ids_ - 3);
    EXPECT_EQ(e->Potential1Column(), columns_ - 3);
  }
  auto wire = Build(9, {3, 2, 1e-6f, 1.5e-6f});
  EXPECT_EQ(wire->WireLength(), 2.0);
  EXPECT_EQ(wire->WireResistivity(), double(1.5e-6f));
  auto fuse = Build(30, {2.5f});
  // The resistance is first moved away from 1, so the check after the repair shows that 1 is
  // really restored.
  fuse->SetResistance(5);
  fuse->SetCurrentValue(3);
  ASSERT_TRUE(fuse->CheckOverload());
  fuse->Repair();
  EXPECT_EQ(fuse->GetResistance(), 1.0);
}

TEST_F(Building, CapacitorsCoilsAndBulbs) {
  auto c = Build<Capacitor>(11, {4.7e-5f, 0.002f});
  // The record stores a float, so the expected value is the float widened to double; the plain
  // double 4.7e-5 would differ in its last digits.
  EXPECT_EQ(c->GetCapacitance(), double(4.7e-5f));
  EXPECT_EQ(c->GetTimeStep(), double(0.002f));
  // The variable capacitor's record holds the capacitance it has now,
  // whatever its plates' position.
  for (float position : {1.0f, 9.0f, 5.7f}) {
    auto v = Build<Capacitor>(13, {1e-4f, position, 0.001f});
    EXPECT_EQ(v->GetCapacitance(), double(1e-4f));
    EXPECT_EQ(v->GetTimeStep(), double(0.001f));
  }
  // The position is cut to a whole number and kept between 1 and 9, so 5.7 gives 5, 10 gives 9 and
  // -3 gives 1.
  EXPECT_EQ(VariableCapacitorPosition(5.7), 5);
  EXPECT_EQ(VariableCapacitorPosition(10), 9);
  EXPECT_EQ(VariableCapacitorPosition(-3), 1);
  auto l = Build<Coil>(12, {0.5f, 0.001f});
  EXPECT_EQ(l->GetInductance(), 0.5);
  // The record holds voltage, power and current limit, and the resistance follows as 6 × 6 / 3 =
  // 12.
  auto bulb = Build<Light>(24, {6, 3, 0.9f});
  EXPECT_EQ(bulb->GetResistance(), 12.0);
  EXPECT_EQ(bulb->GetMaxCurrent(), double(0.9f));
  EXPECT_TRUE(Build<Diode>(32, {}));
  EXPECT_TRUE(Build<Diode>(33, {}));
}

TEST_F(Building, SwitchesStandInTheirRecordedPosition) {
  // The contact's resistance as the file stores it, in single precision:
  // 1e-50 reads as 0, and closes the switch.
  const float tiny = static_cast<float>(1e-50);
  auto closed = Build(15, {tiny});
  auto open = Build(15, {1e15f});
  ExperimentText text;
  text.records = {Record("开关1", 15, {tiny}), Record("开关2", 15, {1e15f}),
                  Record("双掷1", 16, {0, 1e15f}), Record("双掷2", 16, {1e15f, 0}),
                  Record("双掷3", 16, {2, 3})};
  CircuitScene scene;
  ASSERT_TRUE(BuildCircuit(text, scene, &ids_, &columns_).ok);
  // The models stand in the order of the records, and the lines below index them, so a wrong count
  // must stop the test.
  ASSERT_EQ(scene.models.size(), 5u);
  // The stored 0 is replaced by the engine's closed resistance, while the open switch below keeps
  // the single-precision number from its record.
  EXPECT_EQ(scene.models[0]->Part(1)->GetResistance(), ClosedResistance);
  EXPECT_EQ(scene.models[1]->Part(1)->GetResistance(), double(1e15f));
  // Left closed; right closed; both as stored.
  EXPECT_EQ(scene.models[2]->TerminalPart(1)->GetResistance(), ClosedResistance);
  EXPECT_EQ(scene.models[2]->TerminalPart(3)->GetResistance(), OpenResistance);
  EXPECT_EQ(scene.models[3]->TerminalPart(1)->GetResistance(), OpenResistance);
  EXPECT_EQ(scene.models[3]->TerminalPart(3)->GetResistance(), ClosedResistance);
  // The pair 2 and 3 matches neither position of the switch, so both numbers are kept.
  EXPECT_EQ(scene.models[4]->TerminalPart(1)->GetResistance(), 2);
  EXPECT_EQ(scene.models[4]->TerminalPart(3)->GetResistance(), 3);
  // Part() counts from 1 but the names of the inner parts count from 0, so Part(1) is 元件0.
  EXPECT_EQ(scene.models[4]->Part(1)->GetName(), "双掷3元件0");
  EXPECT_EQ(scene.models[4]->TerminalCount(), 3);
}

TEST_F(Building, MultiTerminalDevices) {
  // The pull-in current comes first in the record and the coil's resistance second.
  auto relay = Build<Relay>(31, {0.02f, 50});
  EXPECT_EQ(relay->GetPullInCurrent(), double(0.02f));
  EXPECT_EQ(relay->GetCoil()->GetResistance(), 50);
  EXPECT_EQ(relay->GetController()->Parameters(), (std::vector<double>{double(0.02f), double(0.02f)}));
  EXPECT_EQ(relay->Part(1)->GetName(), "元件7元件0");
  // The pointer Build returns lives until the end of the statement, long enough to read one value
  // from it.
  EXPECT_EQ(Build<Dynatron>(35, {50})->GetGain(), 50);
  EXPECT_EQ(Build<Dynatron>(35, {150})->GetGain(), 150);    // the dialog's range
  EXPECT_EQ(Build<Dynatron>(35, {0.5f})->GetGain(), 37.5);  // out of range: the default stays
  auto inductor = Build<TransFormer>(36, {1, 4, 0.5f});
  EXPECT_EQ(inductor->GetInductance2(), 4);
  EXPECT_EQ(inductor->GetCoupling(), 0.5);
}

TEST_F(Building, RheostatTakesTotalAndSliderAndNeverAZeroPart) {
  auto mid = Build<Potentiometer>(14, {50, 0.25f});
  EXPECT_EQ(mid->GetTotalResistance(), 50);
  EXPECT_NEAR(mid->GetSliderRatio(), 0.25, 1e-9);
  auto low = Build<Potentiometer>(14, {120, 0});
  // The slider stops a 1e-10 share of the total short of either end: 120 × 1e-10 = 1.2e-8. A ratio
  // of exactly 0 or 1 therefore still leaves both parts of the winding with some resistance.
  EXPECT_NEAR(low->WindingPart1()->GetResistance(), 1.2e-8, 1e-20);
  EXPECT_NEAR(low->WindingPart2()->GetResistance(), 120, 1e-6);
  auto high = Build<Potentiometer>(14, {120, 1});
  EXPECT_NEAR(high->WindingPart2()->GetResistance(), 1.2e-8, 1e-14);
  auto none = Build<Potentiometer>(14, {0, 0.3f});  // no total: the 120 Ω default
  EXPECT_EQ(none->GetTotalResistance(), 120);
  // Without a total the stored ratio of 0.3 is dropped as well, and the slider stands in the
  // middle.
  EXPECT_EQ(none->GetSliderRatio(), 0.5);
  EXPECT_EQ(none->Part(1)->GetName(), "元件7元件0");
}

// The needle meters: P1 the wiring, P2 the multiplier, P3 the movement's
// full-scale current (its own value: range mode), P4 the ammeter's
// internal resistance.
TEST_F(Building, NeedleMetersTakeTheirRangeOrInternalResistance) {
  auto ranged = Build<Voltmeter>(17, {0, 10, 0.0003f});
  EXPECT_EQ(ranged->GetRangeMultiplier(), 10);
  EXPECT_FALSE(ranged->InInternalResistanceMode());
  EXPECT_EQ(ranged->Series1()->GetResistance(), 99990);
  auto small = Build<Voltmeter>(17, {0, 0.0001f, 0});  // below 0.001: multiplier 1
  EXPECT_EQ(small->GetRangeMultiplier(), 1);
  // The movement's current is 0.0006 here where the voltmeter above had 0.0003, and that
  // difference selects the internal resistance mode.
  auto own = Build<Voltmeter>(17, {1, 1, 0.0006f});
  EXPECT_TRUE(own->InInternalResistanceMode());
  EXPECT_NEAR(own->Series2()->GetResistance(), 20000, 1e-3);
  auto ammeter = Build<Ammeter>(18, {0, 0.1f, 0.0002f, 0.5f});
  EXPECT_TRUE(ammeter->InInternalResistanceMode());
  EXPECT_NEAR(ammeter->InternalResistance(), 0.5, 1e-5);
  // An internal resistance of 0 leaves the range mode.
  auto no_r = Build<Ammeter>(18, {0, 0.1f, 0.0002f, 0});
  EXPECT_FALSE(no_r->InInternalResistanceMode());
  // The record holds 0.1 in single precision, about 0.1000000015, yet the multiplier must equal
  // the double 0.1. Unlike the values checked through double(...) elsewhere, it is not simply the
  // stored float widened.
  EXPECT_EQ(no_r->GetRangeMultiplier(), 0.1);
  EXPECT_TRUE(Build<Voltmeter>(20, {}));
  EXPECT_TRUE(Build<Ammeter>(21, {}));
  auto multimeter = Build<Multimeter>(23, {});
  EXPECT_EQ(multimeter->GetRange(), 0);
  EXPECT_EQ(multimeter->Part(5)->GetName(), "元件7元件4");
}

TEST_F(Building, BellMachinesAndSignalSource) {
  auto bell = Build<Bell>(25, {0.05f, 20});
  EXPECT_EQ(bell->GetStartCurrent(), double(0.05f));
  EXPECT_EQ(bell->GetResistance(), 20);
  EXPECT_EQ(Build<DC_Motor>(27, {150})->GetCoilFactor(), 150);
  auto dc = Build<DC_Generator>(28, {80, 0.05f});
  EXPECT_EQ(dc->GetCoilFactor(), 80);
  EXPECT_EQ(dc->GetSpeed(), double(0.05f));
  // Field first, then speed, as the DC generator's record.
  auto ac = Build<AC_Generator>(29, {30, 0.2f});
  EXPECT_EQ(ac->GetFieldStrength(), 30);
  EXPECT_EQ(ac->GetSpeed(), double(0.2f));
  // The values are amplitude, frequency, the parameter Q and the wave type. The wave type is cut,
  // not rounded, so 3.9 gives 3.
  auto source = Build<Voltage_Oscillator>(39, {2, 0, 0.5f, 3.9f});
  EXPECT_EQ(source->GetAmplitude(), 2);
  EXPECT_EQ(source->GetFrequency(), 1.0);  // 0 Hz: 1 Hz
  EXPECT_EQ(source->GetParameterQ(), 0.5);
  EXPECT_EQ(source->GetWaveType(), 3);
  EXPECT_FALSE(source->IsOn());
}

TEST_F(Building, CodesThatNameNoComponentBuildNothing) {
  for (ComponentType type : {0, 37, 38, 40, 255}) {
    // The flag starts as true so that the check below proves the build has set it to false.
    bool unsupported = true;
    EXPECT_FALSE(Build(type, {1}, &unsupported));
    EXPECT_FALSE(unsupported);
  }
  // Nothing was numbered for these codes, so they leave no gap in the ids of later components.
  EXPECT_EQ(ids_, 1);
}

TEST_F(Building, WiresJoinTheNamedPartsAndTheCircuitComputes) {
  // A single loop of cell, resistor and relay coil: 0.5 + 11.5 + 2 = 14 Ω at -6 V. The coil's 2 Ω
  // comes from the separate last list of the relay's record.
  TextBuilder b;
  b.Component("电池1", 1, {"0.5", "-6"})
      .Component("电阻1", 8, {"11.5"})
      .Component("继电器1", 31, {"0.001"}, 5, {"2"})
      .Wire("电池1", 1, "电阻1", 1)
      .Wire("电阻1", 2, "继电器1元件0", 1)  // the relay's coil
      .Wire("继电器1元件0", 2, "电池1", 2)
      .Wire("没有这个", 1, "电池1", 1)  // names nothing: left out
      .Wire("电池1", 3, "电阻1", 1);    // no terminal 3: left out
  ExperimentText text;
  ASSERT_TRUE(ReadExperimentText(b.Bytes(), text).ok);
  CircuitScene scene;
  // Wires that name a missing part or terminal do not make the build fail.
  ASSERT_TRUE(BuildCircuit(text, scene, &ids_, &columns_).ok);
  // Three components and the three wires whose ends were found; the other two wires add no model.
  EXPECT_EQ(scene.models.size(), 6u);
  // Wires follow the components, so index 4 is the second wire, and its far end must be the
  // relay's coil itself, not the relay as a whole.
  auto* wire = dynamic_cast<Wire*>(scene.models[4]);
  ASSERT_NE(wire, nullptr);
  EXPECT_EQ(wire->End2Element(), scene.models[2]->Part(1));
  EXPECT_EQ(wire->GetResistance(), ClosedResistance);
  ASSERT_TRUE(scene.ComputeCircuit());
  // The three wires add only the closed resistance each, which is far below what the tolerance of
  // 1e-12 would show.
  EXPECT_NEAR(scene.models[1]->GetCurrent(1), -6.0 / 14.0, 1e-12);
}

TEST_F(Building, ASwitchClosedWhileReadingComputesAtOnce) {
  CircuitScene scene;
  // The scene must be the manager before the build starts, because the closing switch asks for the
  // computation while the records are still being turned into models.
  MessageMedia::Instance()->SetManager(&scene);
  ExperimentText text;
  text.records = {Record("电池1", 1, {1, -1.5f}), Record("开关1", 15, {0}), Record("开关2", 15, {1e15f})};
  BuildCircuit(text, scene, &ids_, &columns_);
  // Two switches are read but only the one stored as 0 is closed, so one computation is expected.
  EXPECT_EQ(scene.ComputationCount(), 1);
  // The shared instance outlives this test and the scene does not, so the pointer must be cleared
  // before the scene goes out of scope.
  MessageMedia::Instance()->SetManager(nullptr);
}

}  // namespace
}  // namespace circuit::testing
