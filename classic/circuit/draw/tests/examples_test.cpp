// The experiments shipped in examples/classic_circuit, read back from their
// files and run as the player runs them: each does what its note tells the
// pupil, checked against the circuit worked out by hand. The files are
// written from the scenes below when TORVANE_WRITE_EXAMPLES is set.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "classic/circuit/draw/tests/rig.h"
#include "platform/sys/clock.h"
#include "classic/circuit/model/commands.h"
#include "classic/circuit/model/devices.h"
#include "classic/circuit/model/readouts.h"
#include "classic/circuit/model/testing/experiment_writer.h"
#include "platform/io/files.h"

namespace volt::testing {
namespace {

std::string ExamplePath(const std::string& name) {
  const char* source = std::getenv("TORVANE_SOURCE");
  return std::string(source ? source : "../../../..") + "/examples/classic_circuit/" + name + ".txt";
}

void AddNote(VoltScene& s, int x, int y, std::vector<std::string> lines) {
  NOTE_REC& note = s.note_table[size_t(UsedCount(s.note_table))];
  note.in_use = 1;
  note.x = x;
  note.y = y;
  note.height = 20 * int(lines.size());
  note.charset = 134;
  note.colour = Rgb(0, 0, 128);
  note.font_height = -16;
  note.font_size = 12;
  note.font_name = "宋体";
  note.lines = std::move(lines);
}

// A 6 V supply with 0.5 ohm inside, an open switch, resistors of 5 and
// 6.5 ohms; the dual-range ammeter in series on its first range, the
// dual-range voltmeter across the 5 ohm resistor, both on their first
// ranges (the common terminal and the next one).
void BuildSeries(VoltScene& s) {
  SceneBuilder b(s);
  PART_REC& supply = Place(b.Part(kPowerSupply, 0.5, 6, "电源"), 150, 170);
  supply.show_value = 1;
  PART_REC& key = Place(b.Part(kSwitch, 0, 0, "开关"), 400, 120);
  key.open = 1;
  PART_REC& r1 = Place(b.Part(kResistor, 5, 0, "R1"), 650, 170);
  r1.show_value = 1;
  PART_REC& r2 = Place(b.Part(kResistor, 6.5, 0, "R2"), 850, 330, 3);
  r2.show_value = 1;
  DUAL_METER_REC& ammeter = b.DualAmmeter();
  ammeter.x = 400;
  ammeter.y = 450;
  DUAL_METER_REC& voltmeter = b.DualVoltmeter();
  voltmeter.x = 650;
  voltmeter.y = 330;
  Bend(b.Wire(supply.node_b, key.node_a), {{177, 100}, {363, 100}});
  Bend(b.Wire(key.node_b, r1.node_a), {{560, 135}, {560, 170}});
  Bend(b.Wire(r1.node_b, r2.node_b), {{850, 170}});
  Bend(b.Wire(r2.node_a, ammeter.terminal[1].id), {{850, 560}, {433, 560}});
  Bend(b.Wire(ammeter.terminal[0].id, supply.node_a), {{363, 580}, {80, 580}, {80, 110}, {119, 110}});
  Bend(b.Wire(voltmeter.terminal[0].id, r1.node_b), {{613, 420}, {720, 420}, {720, 210}, {679, 210}});
  Bend(b.Wire(voltmeter.terminal[1].id, r1.node_a), {{656, 400}, {580, 400}, {580, 210}, {620, 210}});
  AddNote(s, 60, 630,
          {"串联电路：双击开关使它闭合，电流表的指针偏到 0.5 A，", "电压表读出 R1 两端的电压 2.5 V；再双击开关，指针回零。"});
}

// A 6 V supply with 1 ohm inside drives a 10 ohm resistor through the left
// part of a 20 ohm rheostat, the ammeter in series.
void BuildRheostat(VoltScene& s) {
  SceneBuilder b(s);
  PART_REC& supply = Place(b.Part(kPowerSupply, 1, 6, "电源"), 150, 200);
  supply.show_value = 1;
  RHEOSTAT_REC& rheostat = b.Rheostat(20, 0.5);
  rheostat.x = 480;
  rheostat.y = 160;
  rheostat.show_value = 1;
  PART_REC& load = Place(b.Part(kResistor, 10, 0, "R"), 800, 300, 3);
  load.show_value = 1;
  DUAL_METER_REC& ammeter = b.DualAmmeter();
  ammeter.x = 480;
  ammeter.y = 450;
  Bend(b.Wire(supply.node_b, rheostat.terminal[2].id), {{180, 90}, {360, 90}, {360, 180}});
  Bend(b.Wire(rheostat.terminal[1].id, load.node_b), {{800, 140}});
  Bend(b.Wire(load.node_a, ammeter.terminal[1].id), {{800, 560}, {513, 560}});
  Bend(b.Wire(ammeter.terminal[0].id, supply.node_a), {{443, 580}, {80, 580}, {80, 140}, {119, 140}});
  AddNote(s, 60, 630,
          {"滑动变阻器：把滑片向左拖，接入的电阻变小，电流变大（最大约 0.55 A）；", "向右拖，电流变小（最小约 0.19 A）。"});
}

// A 1.5 V cell drives the relay's 10 ohm coil through a switch; pulled in
// at 0.1 A, its contact closes a 6 V supply on a 12 ohm bulb.
void BuildRelay(VoltScene& s) {
  SceneBuilder b(s);
  RELAY_REC& relay = b.Relay(10, 0.1);
  relay.x = 500;
  relay.y = 300;
  relay.show_value = 1;
  PART_REC& cell = Place(b.Part(kDryCell, 0, 1.5, "干电池"), 200, 450);
  PART_REC& key = Place(b.Part(kSwitch, 0, 0, "开关"), 200, 300);
  key.open = 1;
  Bend(b.Wire(cell.node_a, key.node_a), {{120, 450}, {120, 315}});
  Bend(b.Wire(key.node_b, relay.terminal[0].id), {{300, 315}, {300, 360}, {465, 360}});
  Bend(b.Wire(relay.terminal[1].id, cell.node_b), {{490, 400}, {320, 400}, {320, 450}});
  PART_REC& supply = Place(b.Part(kPowerSupply, 0, 6, "电源"), 850, 450);
  supply.show_value = 1;
  PART_REC& bulb = Place(b.Bulb(3, 12, "灯泡"), 850, 180);
  bulb.value[2] = 1;
  bulb.value[4] = 8;
  bulb.show_value = 1;
  Bend(b.Wire(relay.terminal[2].id, bulb.node_a), {{580, 298}, {580, 190}});
  Bend(b.Wire(relay.terminal[3].id, supply.node_b), {{620, 312}, {620, 380}, {900, 380}, {900, 418}});
  Bend(b.Wire(bulb.node_b, supply.node_a), {{1000, 190}, {1000, 600}, {780, 600}, {780, 418}});
  AddNote(s, 60, 640,
          {"电磁继电器：双击开关接通控制电路，线圈电流 0.15 A 超过吸合电流 0.1 A，", "衔铁被吸下，工作电路接通，灯泡发光。"});
}

// A 2 ohm rod moving at 2 m/s on rails 0.5 m apart across a 1 T field,
// closed through a 3 ohm resistor.
void BuildRod(VoltScene& s) {
  SceneBuilder b(s);
  PART_REC& rod = Place(b.Part(kRodOnRails, 2, 0, "导体棒"), 350, 250);
  rod.value[3] = 100;
  rod.value[4] = 1;
  rod.value[5] = 2;
  rod.value[6] = 0.5;
  rod.show_value = 3;
  PART_REC& load = Place(b.Part(kResistor, 3, 0, "R"), 800, 250, 3);
  load.show_value = 1;
  Bend(b.Wire(rod.node_a, load.node_b), {{800, 211}});
  Bend(b.Wire(load.node_a, rod.node_b), {{800, 290}});
  AddNote(s, 60, 600,
          {"导体棒切割磁感线：B = 1 T，L = 0.5 m，v = 2 m/s，", "感应电动势 E = BLv = 1 V，电流 I = E/(R棒 + R) = 0.2 A。",
           "画面中的导体棒放慢显示：每秒移动约 10 像素，到导轨尽头后从另一端重新进入。"});
}

struct Example {
  const char* name;
  std::function<void(VoltScene&)> build;
};

const Example kExamples[] = {
    {"series_meters", BuildSeries},
    {"rheostat", BuildRheostat},
    {"relay", BuildRelay},
    {"rod_in_field", BuildRod},
};

class Examples : public ::testing::Test {
 protected:
  // The example read from its file and started as a bare experiment.
  void Open(const std::string& name) {
    const std::vector<uint8_t> bytes = io::ReadFile(ExamplePath(name)).value_or(std::vector<uint8_t>{});
    ASSERT_FALSE(bytes.empty()) << ExamplePath(name);
    ASSERT_EQ(rig.player.StartFromText(bytes, ExamplePath(name)), VoltPlayer::Start::kStarted);
    ASSERT_TRUE(rig.player.last_read.complete);
  }
  // Steps until nothing more is pending, as the ticks would.
  void Settle() {
    for (int k = 0; k < 4; ++k) rig.player.doing();
  }
  // What the double-click on the component does, after the press that picked it.
  void DoubleClick(int part) {
    rig.S().mouse.picked_kind = rig.S().part_table[size_t(part)].kind;
    rig.S().mouse.picked_index = part;
    DoubleClickPicked(rig.player);
    Settle();
  }
  Rig rig;
};

TEST_F(Examples, FilesAreWhatTheScenesWrite) {
  for (const Example& e : kExamples) {
    auto scene = MakeScene();
    e.build(*scene);
    update_terminal_geometry(*scene);
    ExperimentWriter w;
    w.Scene(*scene, 6);
    const std::string bytes = w.Bytes();
    if (std::getenv("TORVANE_WRITE_EXAMPLES")) {
      ASSERT_TRUE(io::WriteFileAtomic(ExamplePath(e.name), std::vector<uint8_t>(bytes.begin(), bytes.end())));
    }
    const auto stored = io::ReadFile(ExamplePath(e.name));
    ASSERT_TRUE(stored.has_value()) << e.name;
    EXPECT_EQ(std::string(stored->begin(), stored->end()), bytes) << e.name;
  }
}

TEST_F(Examples, SeriesMetersMoveWhenTheSwitchCloses) {
  Open("series_meters");
  VoltScene& s = rig.S();
  const DUAL_METER_REC& ammeter = s.dual_ammeter_table[0];
  const DUAL_METER_REC& voltmeter = s.dual_voltmeter_table[0];
  EXPECT_NEAR(DualMeterAngle(ammeter, true), 143.664, 1e-9);
  EXPECT_NEAR(DualMeterAngle(voltmeter, false), 143.664, 1e-9);
  DoubleClick(1);
  EXPECT_EQ(s.part_table[1].open, 0);
  // The meters' own resistances change the worked-out values by well under 1 %.
  EXPECT_NEAR(std::fabs(s.part_table[2].current), 0.5, 0.005);
  EXPECT_NEAR(DualMeterValue(ammeter, true), 0.5, 0.005);
  EXPECT_NEAR(DualMeterValue(voltmeter, false), 2.5, 0.025);
  EXPECT_LT(DualMeterAngle(voltmeter, false), 60);
  DoubleClick(1);
  EXPECT_NEAR(DualMeterAngle(ammeter, true), 143.664, 1e-9);
}

TEST_F(Examples, RheostatSliderSetsTheCurrentBetweenItsEnds) {
  Open("rheostat");
  VoltScene& s = rig.S();
  RHEOSTAT_REC& rheostat = s.rheostat_table[0];
  const PART_REC& load = s.part_table[1];
  for (const double p : {0.0, 0.5, 1.0}) {
    rheostat.slider_position = p;
    Settle();
    EXPECT_NEAR(std::fabs(load.current), 6.0 / (1 + 10 + 20 * p), 0.002) << p;
  }
  EXPECT_NEAR(DualMeterValue(s.dual_ammeter_table[0], true), 6.0 / 31, 0.002);
}

TEST_F(Examples, RelayLightsTheBulbOnlyWhileItsCoilIsFed) {
  Open("relay");
  VoltScene& s = rig.S();
  const PART_REC& bulb = s.part_table[3];
  ASSERT_EQ(bulb.kind, kBulb);
  Settle();
  EXPECT_EQ(s.relay_table[0].pulled_in, 0);
  EXPECT_LT(std::fabs(bulb.current), 1e-12);
  DoubleClick(1);
  EXPECT_EQ(s.relay_table[0].pulled_in, 1);
  EXPECT_NEAR(std::fabs(bulb.current), 0.5, 1e-9);
  EXPECT_GT(BulbPicture(bulb), 1);
  DoubleClick(1);
  EXPECT_EQ(s.relay_table[0].pulled_in, 0);
  EXPECT_LT(std::fabs(bulb.current), 1e-12);
}

// A text may store the last id an int holds as any record's last id, from
// which the counter of new ids would run past its end. The relay's two
// circuits lie apart, so every solve ties them together with a wire of its
// own that takes a new id: the circuit works as stored all the same, and no
// new id is one a record carries.
TEST_F(Examples, RelayWorksWithALastIdAtTheEndOfTheInts) {
  struct LastId {
    const char* what;
    std::function<int32_t&(VoltScene&)> field;
  };
  std::vector<LastId> last_ids = {{"the relay's", [](VoltScene& s) -> int32_t& { return s.relay_table[0].last_id; }}};
  for (size_t i = 0; i < 4; ++i)
    last_ids.push_back({"a component's", [i](VoltScene& s) -> int32_t& { return s.part_table[i].own_id; }});
  for (size_t i = 0; i < 6; ++i)
    last_ids.push_back({"a wire's", [i](VoltScene& s) -> int32_t& { return s.wire_table[i].own_id; }});
  for (const LastId& last : last_ids) {
    SCOPED_TRACE(last.what);
    auto built = MakeScene();
    BuildRelay(*built);
    update_terminal_geometry(*built);
    last.field(*built) = INT32_MAX;
    ExperimentWriter w;
    w.Scene(*built, 6);
    const std::string text = w.Bytes();
    Rig at_end;
    ASSERT_EQ(at_end.player.StartFromText(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), "end.txt"),
              VoltPlayer::Start::kStarted);
    VoltScene& s = at_end.S();
    EXPECT_EQ(s.last_node_id, INT32_MAX);
    const auto settle = [&] {
      for (int k = 0; k < 4; ++k) at_end.player.doing();
    };
    const auto double_click = [&](int part) {
      s.mouse.picked_kind = s.part_table[size_t(part)].kind;
      s.mouse.picked_index = part;
      DoubleClickPicked(at_end.player);
      settle();
    };
    settle();
    EXPECT_EQ(s.relay_table[0].pulled_in, 0);
    double_click(1);
    EXPECT_EQ(s.relay_table[0].pulled_in, 1);
    EXPECT_NEAR(std::fabs(s.part_table[3].current), 0.5, 1e-9);
    EXPECT_EQ(s.last_node_id, INT32_MAX);
    // What a new id would be now is none of the ids the records carry.
    const int32_t next = NewNodeId(s);
    EXPECT_GT(next, 0);
    const auto carried = [&](int32_t id) {
      bool found = false;
      VisitTerminals(s, [&](int32_t t, WirePoint) { return found = t == id; });
      for (const WIRE_REC& wire : s.wire_table) found = found || wire.own_id == id;
      for (const PART_REC& p : s.part_table) found = found || p.own_id == id;
      return found || s.relay_table[0].branch_id == id || s.relay_table[0].last_id == id;
    };
    EXPECT_FALSE(carried(next)) << next;
    double_click(1);
    EXPECT_EQ(s.relay_table[0].pulled_in, 0);
    EXPECT_LT(std::fabs(s.part_table[3].current), 1e-12);
  }
}

TEST_F(Examples, RodDrivesTheCurrentItsMotionInduces) {
  Open("rod_in_field");
  Settle();
  const PART_REC& rod = rig.S().part_table[0];
  EXPECT_NEAR(std::fabs(rod.value[1]), 1.0, 1e-12);
  EXPECT_NEAR(std::fabs(rod.current), 0.2, 1e-12);
  EXPECT_NEAR(std::fabs(rig.S().part_table[1].current), 0.2, 1e-12);
  EXPECT_NEAR(std::fabs(RodForce(rod)), 1 * 0.2 * 0.5, 1e-12);
}

// The pace the note gives: about 10 pixels a second (a step of one pixel
// each 100 ms, taken at the first tick after), and back at the rails' start
// after their end.
TEST_F(Examples, RodMovesAtThePaceItsNoteGives) {
  uint32_t now = 50000;
  sys::SetClockSource([&now] { return now; });
  Open("rod_in_field");
  const PART_REC& rod = rig.S().part_table[0];
  const double start = rod.value[3];
  for (int ms = 0; ms < 1000; ms += 16) {
    now += 16;
    rig.player.Timer1Timer();
  }
  EXPECT_NEAR(rod.value[3] - start, 9.5, 1);
  const int seconds = int((kRodLastPosition - rod.value[3]) / 8) + 1;
  for (int ms = 0; ms < seconds * 1000; ms += 16) {
    now += 16;
    rig.player.Timer1Timer();
  }
  EXPECT_LT(rod.value[3], start);
  sys::SetClockSource(nullptr);
}

}  // namespace
}  // namespace volt::testing
