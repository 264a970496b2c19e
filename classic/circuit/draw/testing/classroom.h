#pragma once
// Scenes for the drawing tests and benchmarks: the built-in pictures in
// every slot (as a bare experiment gets them) and a classroom's series
// circuit laid out on the canvas.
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
  BL& current = s.allbl.bl[1];
  current.name = "I";
  current.value = "0.2476";
  s.allbl.count = 2;
}

}  // namespace volt::testing
