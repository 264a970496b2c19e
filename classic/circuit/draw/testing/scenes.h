#pragma once
// Scenes for the drawing tests, benchmarks and fuzz seeds: the built-in
// pictures in every slot (as a bare experiment gets them), a classroom's
// series circuit, and scenes that show every kind of part.
#include <algorithm>
#include <string>

#include "classic/circuit/model/picture.h"
#include "classic/circuit/model/scene.h"
#include "classic/circuit/model/testing/scene_builder.h"

namespace volt::testing {

inline void FillBuiltInPictures(VoltScene& s, PictureMaker& maker) {
  for (int slot = 2; slot < kPictureSlots; ++slot) {
    PicturePtr picture = maker.BuiltIn(slot);
    if (!picture) continue;
    // The coil and magnet pictures leave out white, the others their corner's colour.
    picture->MakeTransparent(slot >= 45 && slot <= 48 ? kWhite : kAutomaticTransparentColour);
    s.picture_slots[size_t(slot)] = std::move(picture);
  }
}

inline PART_REC& Place(PART_REC& p, int x, int y, int orientation = 1) {
  p.x = x;
  p.y = y;
  p.orientation = orientation;
  return p;
}

inline WIRE_REC& Bend(WIRE_REC& w, std::initializer_list<WirePoint> points) {
  for (const WirePoint& pt : points) w.points[size_t(w.point_count++)] = pt;
  return w;
}

// A 6 V supply driving, through a switch and the left part of a rheostat,
// a 12 ohm 3 W bulb and a 5 ohm resistor; the dual-range ammeter on its
// 0.6 A range in series, the dual-range voltmeter on its 3 V range across
// the bulb; a note with a field.
inline void BuildClassroom(VoltScene& s) {
  SceneBuilder b(s);
  PART_REC& supply = Place(b.Part(kPowerSupply, 0.5, 6, "电源"), 140, 170);
  supply.show_value = 1;
  PART_REC& key = Place(b.Part(kSwitch, 0, 0, "开关"), 360, 140);
  RHEOSTAT_REC& rheostat = b.Rheostat(20, 0.4);
  rheostat.x = 600;
  rheostat.y = 150;
  rheostat.show_value = 1;
  PART_REC& bulb = Place(b.Bulb(3, 12, "灯泡"), 880, 190);
  bulb.value[2] = 1;
  bulb.value[4] = 8;
  bulb.show_value = 1;
  PART_REC& resistor = Place(b.Part(kResistor, 5, 0, "电阻"), 700, 420);
  resistor.show_value = 1;
  DUAL_METER_REC& ammeter = b.DualAmmeter();
  ammeter.x = 380;
  ammeter.y = 400;
  DUAL_METER_REC& voltmeter = b.DualVoltmeter();
  voltmeter.x = 900;
  voltmeter.y = 390;
  Bend(b.Wire(supply.node_b, key.node_a), {{167, 100}, {324, 100}});
  Bend(b.Wire(key.node_b, rheostat.terminal[2].id), {{470, 156}, {470, 215}, {554, 215}});
  Bend(b.Wire(rheostat.terminal[1].id, bulb.node_a), {{740, 127}, {740, 240}, {865, 240}});
  Bend(b.Wire(bulb.node_b, resistor.node_a), {{1010, 199}, {1010, 330}, {640, 330}, {640, 420}});
  Bend(b.Wire(resistor.node_b, ammeter.terminal[2].id), {{760, 420}, {760, 540}, {386, 540}});
  Bend(b.Wire(ammeter.terminal[0].id, supply.node_a), {{343, 560}, {60, 560}, {60, 110}, {109, 110}});
  Bend(b.Wire(voltmeter.terminal[1].id, bulb.node_a), {{906, 480}, {830, 480}, {830, 250}, {865, 250}});
  Bend(b.Wire(voltmeter.terminal[0].id, bulb.node_b), {{863, 490}, {980, 490}, {980, 230}, {899, 230}});
  NOTE_REC& note = s.note_table[0];
  note.in_use = 1;
  note.x = 80;
  note.y = 610;
  note.height = 40;
  note.charset = 134;
  note.colour = Rgb(0, 0, 128);
  note.font_height = -16;
  note.font_size = 12;
  note.font_name = "宋体";
  note.lines = {"串联电路：闭合开关，移动滑片，观察电流表和电压表。", "电流 I = {I} A"};
  const auto current = s.allbl.bl.Edit(1);
  current->name = "I";
  current->value = "0.2476";
  s.allbl.count = 2;
}

// Four resistors turned 0, 1, 2 and 3 quarter turns, each in its own loop
// with a cell.
inline void BuildTurnedResistors(VoltScene& s) {
  SceneBuilder b(s);
  for (int k = 0; k < 4; ++k) {
    PART_REC& cell = Place(b.Part(kDryCell, 0.1, 1.5), 120 + 160 * k, 80);
    PART_REC& r = Place(b.Part(kResistor, 10), 120 + 160 * k, 220, 1 + 2 * k);
    r.show_value = 1;
    b.Wire(cell.node_b, r.node_b);
    b.Wire(r.node_a, cell.node_a);
  }
}

// A coil with its magnet 150 pixels in, closed on a galvanometer 200
// pixels to its right; the coil is returned.
inline PART_REC& CoilOnGalvanometer(SceneBuilder& b, int x, int y) {
  PART_REC& coil = Place(b.Part(kCoilAndMagnet, 10), x, y);
  coil.value[3] = 150;
  coil.value[4] = 1;
  coil.value[5] = 1;
  PART_REC& meter = Place(b.Part(kGalvanometer, 100), x + 200, y + 30);
  meter.value[3] = 1;
  b.Wire(coil.node_a, meter.node_b);
  b.Wire(coil.node_b, meter.node_a);
  return coil;
}

// Every electromagnetic device in a loop of its own: the rod in a field
// closed on itself, the coil and magnet on a galvanometer, the generators
// on resistors, the motor on a battery pack.
inline void BuildDevices(VoltScene& s) {
  SceneBuilder b(s);
  PART_REC& rod = Place(b.Part(kRodOnRails, 2), 180, 130);
  rod.value[3] = 100;
  rod.value[4] = 1;
  rod.value[5] = 2;
  rod.value[6] = 0.5;
  rod.show_value = 3;
  b.Wire(rod.node_a, rod.node_b);
  CoilOnGalvanometer(b, 520, 300);
  PART_REC& ac = Place(b.Part(kAcGenerator, 2), 980, 140);
  ac.value[3] = 1;
  ac.value[4] = 10;
  ac.value[5] = 5;
  ac.show_value = 1;
  PART_REC& load = Place(b.Part(kResistor, 10), 1150, 250, 3);
  b.Wire(ac.node_a, load.node_b);
  b.Wire(ac.node_b, load.node_a);
  PART_REC& dc = Place(b.Part(kDcGenerator, 2), 200, 480);
  dc.value[3] = 2;
  dc.value[4] = 10;
  dc.value[5] = 5;
  dc.show_value = 1;
  PART_REC& dc_load = Place(b.Part(kResistor, 10), 380, 620);
  b.Wire(dc.node_a, dc_load.node_b);
  b.Wire(dc.node_b, dc_load.node_a);
  PART_REC& motor = Place(b.Part(kDcMotor, 4), 900, 480);
  motor.value[3] = 0.5;
  PART_REC& pack = Place(b.Part(kDryCellPack, 0.2, 3), 1120, 620);
  pack.value[3] = 2;
  pack.value[4] = 0.1;
  b.Wire(motor.node_a, pack.node_b);
  b.Wire(motor.node_b, pack.node_a);
}

// The meters, each reading a circuit of its own.
inline void BuildMeters(VoltScene& s) {
  SceneBuilder b(s);
  PART_REC& v_cell = Place(b.Part(kDryCell, 0.1, 1.5), 120, 230);
  PART_REC& voltmeter = Place(b.Part(kVoltmeter, 1e8), 120, 80);
  b.Wire(v_cell.node_b, voltmeter.node_b);
  b.Wire(voltmeter.node_a, v_cell.node_a);
  PART_REC& battery = Place(b.Part(kBattery9V, 0.5, 9), 300, 240);
  PART_REC& ammeter = Place(b.Part(kAmmeter, 0.01), 320, 80);
  PART_REC& r = Place(b.Part(kResistor, 30), 420, 160, 3);
  r.show_value = 1;
  b.Wire(battery.node_b, ammeter.node_b);
  b.Wire(ammeter.node_a, r.node_b);
  b.Wire(r.node_a, battery.node_a);
  PART_REC& ohmmeter = Place(b.Part(kOhmmeter, 10, 1), 560, 80);
  PART_REC& probe = Place(b.Part(kResistor, 490), 560, 200);
  probe.show_value = 1;
  b.Wire(ohmmeter.node_b, probe.node_b);
  b.Wire(probe.node_a, ohmmeter.node_a);
  PART_REC& g_cell = Place(b.Part(kDryCell, 0, 1.5), 130, 560);
  PART_REC& g = Place(b.Part(kGalvanometer, 0), 130, 400);
  g.value[3] = 1;
  PART_REC& g_r = Place(b.Part(kResistor, 10000), 250, 480, 3);
  g_r.show_value = 1;
  b.Wire(g_cell.node_b, g.node_a);
  b.Wire(g.node_b, g_r.node_b);
  b.Wire(g_r.node_a, g_cell.node_a);
  PART_REC& m_cell = Place(b.Part(kDryCell, 0, 1.5), 450, 560);
  PART_REC& milli = Place(b.Part(kMilliammeter, 100), 450, 400);
  milli.value[3] = 1;
  milli.half_size[0] = {60, 54};
  milli.pin_a[0] = {-36, 50};
  milli.pin_b[0] = {34, 50};
  PART_REC& m_r = Place(b.Part(kResistor, 10000), 580, 480, 3);
  b.Wire(m_cell.node_b, milli.node_b);
  b.Wire(milli.node_a, m_r.node_b);
  b.Wire(m_r.node_a, m_cell.node_a);
  PART_REC& multimeter = Place(b.Part(kMultimeter, 1e8), 920, 340);
  multimeter.value[3] = 3;
  PART_REC& mm_battery = Place(b.Part(kBattery9V, 0, 9), 1160, 600);
  b.Wire(mm_battery.node_b, multimeter.node_a);
  b.Wire(multimeter.node_b, mm_battery.node_a);
}

// Switches, fuses, the double-throw switch, relays, lamps, the bell, the
// level instruments and a black box.
inline void BuildParts(VoltScene& s) {
  SceneBuilder b(s);
  Place(b.Part(kSwitch, 0), 70, 70).open = 1;
  Place(b.Part(kSwitch, 0), 190, 70);
  Place(b.Part(kFuse, 0), 310, 70).value[2] = 1;
  PART_REC& blown = Place(b.Part(kFuse, 0), 420, 70);
  blown.open = 1;
  blown.value[2] = 1;
  blown.show_value = 1;
  Place(b.Part(kDiode, 1e-3), 530, 70);
  Place(b.Part(kLeadOutLine, 1e-3), 650, 70);
  Place(b.Part(kResistanceWire, 5), 780, 70).value[3] = 1.1e-6;
  PART_REC& box = Place(b.Part(kResistanceBox, 47), 930, 70);
  box.show_value = 1;
  for (int position = 0; position < 3; ++position) {
    SPDT_REC& t = b.Spdt(position);
    t.x = 80 + 130 * position;
    t.y = 220;
  }
  RELAY_REC& idle = b.Relay(10, 0.1);
  idle.x = 500;
  idle.y = 220;
  RELAY_REC& pulled = b.Relay(10, 0.1);
  pulled.x = 640;
  pulled.y = 220;
  pulled.show_value = 1;
  PART_REC& relay_cell = Place(b.Part(kDryCell, 0, 1.5), 860, 230);
  b.Wire(relay_cell.node_b, pulled.terminal[0].id);
  b.Wire(pulled.terminal[1].id, relay_cell.node_a);
  // Lamps: lit and dark signal lamps, a ringing and a still bell, a bulb at full brightness.
  const auto lamp = [&](int32_t kind, int x, bool fed) {
    PART_REC& p = Place(b.Part(kind, 10), x, 400);
    p.value[3] = 0.05;
    p.show_value = 1;
    if (!fed) return;
    PART_REC& cell = Place(b.Part(kDryCell, 0, 1.5), x, 500);
    b.Wire(cell.node_b, p.node_b);
    b.Wire(p.node_a, cell.node_a);
  };
  lamp(kSignalLamp, 90, true);
  lamp(kSignalLamp, 240, false);
  lamp(kBell, 390, true);
  lamp(kBell, 540, false);
  PART_REC& bulb = Place(b.Bulb(0.45, 5), 700, 400);
  bulb.value[4] = 10;
  PART_REC& bulb_cell = Place(b.Part(kDryCell, 0, 1.5), 700, 500);
  b.Wire(bulb_cell.node_b, bulb.node_b);
  b.Wire(bulb.node_a, bulb_cell.node_a);
  PART_REC& gauge = Place(b.Part(kWaterLevelGauge, 1), 900, 420);
  gauge.value[4] = 20;
  PART_REC& thermometer = Place(b.Part(kThermometer, 1), 1080, 420);
  thermometer.value[4] = -30;
  BLACK_BOX_REC& black = s.black_box_table[0];
  black.in_use = 1;
  black.left = 40;
  black.top = 580;
  black.width = 200;
  black.height = 60;
  black.colour = Rgb(60, 60, 60);
  Place(b.Part(kResistor, 1), 140, 610);
}

// Notes as full of fields as an experiment may make them: the 100 notes of
// 10 lines at index 0 on, each line ten fields of the free variables 量0 to
// 量99, which nothing writes; with `clock` the first field of every note
// shows the clock instead, so that each tick changes what the notes show.
inline void BuildFieldNotes(VoltScene& s, bool clock) {
  constexpr int kShown = 100;
  const int first = std::max(s.allbl.count, 1);
  for (int v = 0; v < kShown; ++v) {
    const auto var = s.allbl.bl.Edit(size_t(first + v));
    var->name = "量" + std::to_string(v);
    var->value = std::to_string(v) + ".125";
  }
  s.allbl.count = first + kShown;
  for (int n = 0; n < kNotes; ++n) {
    NOTE_REC& note = s.note_table[size_t(n)];
    note = NOTE_REC();
    note.in_use = 1;
    note.x = 20 + 240 * (n % 5);
    note.y = 20 + 48 * (n / 5);
    note.height = 150;
    note.charset = 134;
    note.colour = Rgb(0, 0, 128);
    note.font_height = -12;
    note.font_size = 9;
    note.font_name = "宋体";
    for (int l = 0; l < 10; ++l) {
      std::string line;
      for (int f = 0; f < 10; ++f) {
        const bool show_clock = clock && l == 0 && f == 0;
        const std::string name = show_clock ? "t" : "量" + std::to_string((n * 7 + l * 3 + f) % kShown);
        line += "测量值" + std::to_string(f) + "：电压U" + std::to_string(f) + " = {" + name + "} 伏， ";
      }
      note.lines.push_back(line);
    }
  }
}

}  // namespace volt::testing
