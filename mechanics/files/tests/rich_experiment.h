/*
 * Fills a Model and an ExperimentMedia that the caller owns, in place and with fixed values, so
 * two runs on fresh objects give the same experiment. Picture bytes and drawing sizes go into the
 * media, while the flags and file names that belong to them go into the model, so the pair has to
 * stay together. BuildFullExperiment runs BuildRichExperiment first and then overwrites or extends
 * its records, so whatever it does not touch again keeps the rich values. Neither builder clears
 * anything, and registry entries are appended, so both expect a model that has not been filled
 * before.
 */
#pragma once
// Experiments built in code for the file tests, the fuzz corpus and the
// benchmark: one that uses every table and every stored kind of byte, and
// one filled to the capacity of every table.
#include <string>

#include "mechanics/files/experiment_media.h"
#include "mechanics/model/model.h"
#include "platform/text/cp936.h"

namespace mech::testing {

// Small picture files; the file code keeps them as bytes and only sniffs
// their type, so they need not decode.
inline std::vector<uint8_t> FakeBmp() { return {'B', 'M', 0x3A, 0, 0, 0, 1, 2, 3, 4, 5}; }
inline std::vector<uint8_t> FakeGif() { return {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x3B}; }
// The segment after the start marker declares a length of 16 bytes, but the end marker follows
// right after the letters JFIF. Only code that looks no further than the leading bytes can take
// this as a picture.
inline std::vector<uint8_t> FakeJpeg() {
  return {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0xFF, 0xD9};
}

// N is deduced from the array, so a spare field that changes size is still filled to its end
// without touching the callers.
template <size_t N>
void Pattern(std::array<uint8_t, N>& a, uint8_t seed) {
  // The cast keeps the low eight bits: seed 0x51 gives 81, 88, 95, and an index of 26 would give
  // 81 + 182 = 263, stored as 7. Because 7 is odd, values repeat only after 256 bytes, so a
  // shifted or swapped byte shows up in a comparison.
  for (size_t i = 0; i < N; ++i) a[i] = static_cast<uint8_t>(seed + 7 * i);
}

// Every table holds records, the unnamed bytes of every record image are
// non-zero, texts mix Chinese and an undecodable byte, and there are object
// pictures (bitmap and GIF) and a background.
inline void BuildRichExperiment(Model& m, ExperimentMedia& media) {
  ExperimentSettings& s = m.settings;
  s.substeps = 80;
  s.origin_x = 320;
  s.origin_y = 240;
  s.scale = 0.05;
  s.dt = 0.001;
  s.show_axes = 1;
  s.show_grid = 0;
  s.show_fine_grid = 1;
  s.axis_color = 0x00123456;
  s.line_width = 2;
  s.back_color = 0x00202020;
  s.v_scale = 3.5;
  s.a_scale = 0.25;
  s.v_color = 0x0000FF00;
  s.a_color = 0x00FF0000;
  s.f_scale = 1.5;
  // Red, green and blue parts differ in each colour, and the colours differ from one another: the
  // second is 0x00020406. A swapped channel or a slip by one entry is therefore visible.
  for (int i = 0; i < kForceCount; ++i) s.force_colors[i] = 0x00010203 * (i + 1);
  s.pause_time = 2.5;
  s.g = 9.81;
  s.G = 6.67e-11;
  s.k = 8.99e9;
  s.c = 2.99e8;
  s.use_gravity = 1;
  s.mutual_gravitation = 1;
  s.mutual_coulomb = 0;
  s.relativity = 1;
  s.collisions = 1;
  s.output_object = 1;
  s.digits = -2;

  int table_no = 0;
  for (ElementTableBase* t : m.ElementTablesInFileOrder()) {
    ++table_no;
    for (int slot = 0; slot < 2; ++slot) {
      // Table 3, slot 1, double 2 gets 30 + 1 + 0.25 + 1 = 32.25. Steps of 0.125 are exact in
      // binary, so values can be compared with plain equality after a round trip.
      for (int j = 0; j < t->DoubleCount(); ++j) t->Value(slot, j) = table_no * 10 + slot + j * 0.125 + 1;
      t->Name(slot) = "元件" + std::to_string(table_no) + "_" + std::to_string(slot + 1);
    }
    t->NameCounter() = table_no + 2;
  }
  // References to moving objects are indexes.
  for (int slot = 0; slot < 2; ++slot) {
    // The references below use only indexes 0 to 2, which are the three objects filled further
    // down. Removing one of those objects would leave springs, ropes or rods tied to an empty
    // slot.
    m.hanging_springs.rec[slot].object = slot;
    m.connecting_springs.rec[slot].object1 = 0;
    m.connecting_springs.rec[slot].object2 = 1;
    m.hanging_strings.rec[slot].object = 2;
    m.connecting_ropes.rec[slot].object1 = 1;
    m.connecting_ropes.rec[slot].object2 = 0;
    m.hanging_rods.rec[slot].object = 0;
    m.connecting_rods.rec[slot].object1 = 2;
    m.connecting_rods.rec[slot].object2 = 1;
  }
  StringWrapRecord& wrap = m.string_wraps[0];
  // Three nail entries are in use, and they name only nails 0 and 1, the two created near the end
  // of this function.
  wrap.depth = 3;
  wrap.nails[0] = 0;
  wrap.nails[1] = 1;
  wrap.nails[2] = 0;
  Pattern(wrap.spare, 0x51);
  wrap.angle = 0.5;
  wrap.nail_angle[1] = -1.25;
  // This index and the one below lie far past the depth of 3, so code that copies only the entries
  // in use loses them and the comparison notices.
  wrap.prev_nail_diff[19] = 3.0;
  wrap.level_angle[99] = 7.75;
  RopePulleyList& rope = m.rope_pulleys[1];
  rope.count = 2;
  rope.pulleys[0] = 1;
  rope.pulleys[1] = 0;
  rope.further[8] = 99;

  for (int i = 0; i < 2; ++i) {
    DU_LIANG& d = m.measurements[i];
    d.kind = i == 0 ? 1 : 2;
    d.show_line = 1;
    d.label_x = 10;
    d.label_y = 10 + 20 * i;
    d.color = 0x00FFFF;
    d.value = 1.5 + i;
    d.ref_type = 1;
    d.quantity = 104;
    d.ref_type2 = 2;
    d.ref_type3 = 1;
    Pattern(d.spare, static_cast<uint8_t>(0x20 + i));
    d.var_name = "距离" + std::to_string(i);
    d.description = "标记说明";
    d.value_text = "1.5";
    // Object and point names are matched here as text: these are the names given further down to
    // object 0 and point 0, so a rename has to be made in both places.
    d.object1 = "小球";
    d.object2 = "点1";
  }

  m.multi_notes[0].used = 1;
  m.multi_notes[0].x = 40;
  m.multi_notes[0].font_name = "宋体";
  Pattern(m.multi_notes[0].spare, 0x61);
  m.multi_notes[1].used = 1;
  m.multi_notes[1].font_color = 0x00FF0000;
  m.multi_notes[1].font_name = "Arial";
  // The empty line in the middle checks that an empty text keeps its place instead of being
  // dropped or ending the list.
  m.multi_notes[1].lines = {"第一行", "", "third line"};
  m.multi_note_name_counter = 2;

  const char* names[] = {"小球", "滑块", "板"};
  for (int i = 0; i < 3; ++i) {
    S_OBJ& o = m.objects[i];
    o.kind = i == 0 ? kBall : i == 1 ? kSlider : kPlate;
    o.support = i == 1 ? 2 : 0;
    o.width = 0.4 + i;
    o.height = 0.1;
    o.enable = 1;
    o.visible = 1;
    o.x = o.x0 = i;
    o.y = o.y0 = 2.0 - i;
    o.vx = o.vx0 = 1.0;
    o.m = o.m0 = 1.0 + i;
    o.r = 0.1;
    o.elastic = 0.25;
    o.anim_speed = 10;
    o.pixel_r = 5;
    o.color = 0x0000FF;
    o.trail = 1;
    o.legacy_word = 7 + i;
    o.strobe = 1;
    o.strobe_period = 0.2;
    o.strobe_show[kStrobeTime] = 1;
    o.strobe_show[27] = 1;
    o.vector_show[kVecVelocity] = 1;
    o.vector_show[16] = 1;
    Pattern(o.spare, static_cast<uint8_t>(0x30 + i));
    o.name = names[i];
  }
  m.objects[2].name += text::FromCp936("\xFF");  // a byte that decodes to nothing survives
  m.objects[0].has_picture = 1;
  // The mixed-case extension makes the GIF bytes of this object depend on a comparison that
  // ignores letter case. Object 1 has a bitmap name and no GIF bytes, which covers the other kind.
  m.objects[0].picture_file = "D:\\图片\\球.GiF";
  m.objects[1].has_picture = 1;
  m.objects[1].picture_file = "block.bmp";
  m.objects[2].transparent = 1;  // drawn without a picture: keyed as every opener keys it
  media.objects[0] = {FakeBmp(), FakeGif()};
  media.objects[1] = {FakeBmp(), {}};
  m.object_name_counter = 3;

  for (int i = 0; i < 2; ++i) {
    GU_DING_DIAN& p = m.points[i];
    p.used = 1;
    p.x = 1.0 + i;
    p.y = -1.0;
    p.vector_scale = 2.0;
    p.color = kCyan;
    p.vector_shown = 1;
    p.font_height = -13;
    Pattern(p.spare, static_cast<uint8_t>(0x40 + i));
    p.name = "点" + std::to_string(i + 1);
    p.x_var = "小球.vx";
    p.y_var = "0";
    p.display_text = "v={小球.vx}";
    p.font_name = "MS Sans Serif";
  }
  m.point_name_counter = 2;

  for (int i = 0; i < 2; ++i) {
    ZHU_SHI& n = m.notes[i];
    n.frame = i == 0 ? 2 : 1;
    n.x = 100;
    n.y = 50 + 30 * i;
    n.font_height = -13;
    Pattern(n.spare, static_cast<uint8_t>(0x70 + i));
    n.text = i == 0 ? "时间 t = {t} s" : "点击播放";
    n.font_name = "宋体";
  }
  m.note_name_counter = 2;
  Pattern(m.reserved_block, 0x11);

  const char* var_names[] = {"小球.x", "小球.vx", "速度", "a", "电场1.e"};
  for (int i = 0; i < 5; ++i) {
    // Slot 0 is left as the model made it. The five records take slots 1 to 5, so the count set
    // after the loop is 6, not 5.
    bl& v = m.variables[1 + i];
    v.reserved0 = i;
    // Gives 0, 1, 2, 3, 0, so each binding value from 0 to 3 occurs.
    v.binding = i % 4;
    v.bind_index = 2 * i;
    v.measure_code = 1;
    v.element_kind = 3;
    v.reserved[4] = -5;
    v.owner = "小球";
    v.reserved_texts[1] = "备用";
    v.name = var_names[i];
    v.description = std::string("说明 ") + var_names[i];
    v.initial = std::to_string(i) + ".5";
    v.value = v.initial;
  }
  m.variables.count = 6;

  m.programs[0].line_count = 3;
  m.programs[0].head = {3, 4, 5};
  m.programs[0].MutableLine(0) = "速度=小球.vx*2";
  // An empty line still counts towards the line count of 3; without it the sound line would move
  // up.
  m.programs[0].MutableLine(1) = "";
  m.programs[0].MutableLine(2) = "如果 t>1 则 播放声音(ding.wav)";
  m.programs[1].line_count = 1;
  // The spaces inside the parentheses are deliberate variety: the first program names its sound
  // without them.
  m.programs[1].MutableLine(0) = "播放声音( bell.wav )";

  GRAPH_SET& g = m.graph_set;
  g.t_start = 0.5;
  g.t_end = 12;
  g.x_quantity = 1;
  g.x_origin = -3;
  g.x_scale = 2;
  g.y_quantity = 9;
  g.y_origin = 4;
  g.y_scale = 0.5;

  for (int i = 0; i < 2; ++i) {
    FUN_GRAPH& f = m.fun_graphs[i];
    f.used = 1;
    f.center_x = 300 + i;
    f.center_y = 200;
    f.x_scale = 1;
    f.y_scale = 2;
    f.origin_px = 120;
    f.origin_py = 120;
    f.back_color = kWhite;
    f.transparent = 1;
    f.series_colors = {1, 2, 3, 4, 5};
    f.further_x[2] = 9;
    f.prev_x[4] = 1.25;
    f.cur_y[0] = -2;
    Pattern(f.spare, static_cast<uint8_t>(0x80 + i));
    f.x_vars = {"t", "数值0", "NULL", "", "a"};
    f.y_vars = {"小球.x", "", "", "", "速度"};
  }
  // Width and height differ in both sizes, so exchanging them would not go unnoticed.
  media.fun_graph_sizes[0] = {300, 200};
  media.fun_graph_sizes[1] = {100, 50};

  for (int i = 0; i < 2; ++i) {
    m.nails[i] = {1, 0.5 * i, 1.5, "钉子" + std::to_string(i + 1)};
    m.pulleys[i] = {1, -0.5 * i, 2.0, 12, "滑轮" + std::to_string(i + 1), i == 0 ? "定滑轮" : ""};
  }
  m.nail_name_counter = 2;
  m.pulley_name_counter = 2;

  for (int i = 0; i < 4; ++i) {
    SUB_STRUCT a;
    a.kind = i == 3 ? kMultiLineNote : kPointCharge;
    a.enable = 1;
    a.visible = i != 2;
    a.style1 = 1;
    a.density = 10;
    a.color1 = 0x00A00000;
    a.reserved_a = {1, 2, 3, 4};
    // 1e300 is beyond the range of a float, so narrowing this field anywhere on the way would lose
    // it.
    a.reserved_d = {0.5, -1, 1e300};
    a.reserved_b[3] = 8;
    a.font_charset = 134;
    a.font_color = kWhite;
    a.font_height = -13;
    a.font_pitch = 2;
    a.font_size = 10;
    a.font_style = 5;
    a.font_name = "宋体";
    // The first two names equal those the table loop gave slots 0 and 1 of the third table in file
    // order.
    a.name = "元件3_" + std::to_string(i + 1);
    a.texts = {"", "甲", "b"};
    if (i == 3) a.lines = {"行一", "行二"};
    m.registry.Add(std::move(a));
  }

  media.background_mode = kBackgroundCentred;
  media.background = FakeJpeg();
}

}  // namespace mech::testing

namespace mech::testing {

// Every table at its capacity, every program full of lines.
inline void BuildFullExperiment(Model& m, ExperimentMedia& media) {
  // Has to come first: run later, it would put its few records back over the full tables.
  BuildRichExperiment(m, media);
  for (int i = 0; i < kMaxMovingObjects; ++i) {
    S_OBJ& o = m.objects[i];
    o.kind = kBall;
    o.m = o.m0 = 1;
    o.x = o.x0 = 0.1 * i;
    o.name = "对象" + std::to_string(i);
    o.has_picture = i % 5 == 0;
    // Of the objects that show a picture, 0, 10, 20 are named as GIFs and 5, 15, 25 as bitmaps.
    // The media below is set for every object, shown or not.
    o.picture_file = i % 10 == 0 ? "动画.gif" : "图片.bmp";
    media.objects[i] = {FakeBmp(), FakeGif()};
  }
  for (ElementTableBase* t : m.ElementTablesInFileOrder()) {
    for (int slot = 0; slot < kMaxElements; ++slot) {
      for (int j = 0; j < t->DoubleCount(); ++j) t->Value(slot, j) = (slot % kMaxMovingObjects) + 0.5 * j;
      t->Name(slot) = "元件" + std::to_string(t->Kind()) + "_" + std::to_string(slot);
    }
  }
  // Must follow the fill above, which left fractions in these columns: column 5 held the slot's
  // number plus 2.5. The casts give the lists one element type, since the tables are of different
  // types.
  for (int i = 0; i < kMaxElements; ++i) {
    for (ElementTableBase* t : {static_cast<ElementTableBase*>(&m.hanging_springs),
                                static_cast<ElementTableBase*>(&m.hanging_strings),
                                static_cast<ElementTableBase*>(&m.hanging_rods)})
      t->Value(i, 5) = i;
    for (ElementTableBase* t : {static_cast<ElementTableBase*>(&m.connecting_springs),
                                static_cast<ElementTableBase*>(&m.connecting_ropes),
                                static_cast<ElementTableBase*>(&m.connecting_rods)}) {
      t->Value(i, 0) = i;
      t->Value(i, 1) = i + 1;
    }
    // Takes back the depth of 3 and the count of 2 that the rich build set in slots 0 and 1; the
    // array entries behind them stay.
    m.string_wraps[i].depth = 0;
    m.rope_pulleys[i].count = 0;
  }
  for (int i = 0; i < kMaxAuxPoints; ++i) {
    m.points[i].used = 1;
    m.points[i].name = "点" + std::to_string(i);
  }
  for (int i = 0; i < kMaxMeasurements; ++i) {
    m.measurements[i].kind = 1;
    m.measurements[i].var_name = "量" + std::to_string(i);
  }
  for (int i = 0; i < kMaxNotes; ++i) {
    m.notes[i].frame = 1;
    m.notes[i].text = "注释 {t} " + std::to_string(i);
  }
  for (int i = 0; i < kMaxMultiLineNotes; ++i) {
    m.multi_notes[i].used = 1;
    m.multi_notes[i].lines = {"第一行", "第二行", "third line"};
  }
  for (int i = 0; i < kMaxNails; ++i) m.nails[i] = {1, 0.1 * i, 1, "钉" + std::to_string(i)};
  for (int i = 0; i < kMaxPulleys; ++i) m.pulleys[i] = {1, 0.1 * i, 2, 10, "轮" + std::to_string(i), ""};
  for (int i = 0; i < kMaxFunGraphs; ++i) m.fun_graphs[i].used = 1;
  for (int i = 1; i < kMaxVariables; ++i) {
    bl& v = m.variables[i];
    v.binding = 3;
    // The object part repeats every 50 variables but the suffix does not, so names stay unique: 1
    // gives 对象1.v1 and 51 gives 对象1.v51.
    v.name = "对象" + std::to_string(i % 50) + ".v" + std::to_string(i);
    v.description = "变量说明 " + std::to_string(i);
    v.initial = v.value = "1.25";
  }
  m.variables.count = kMaxVariables;
  const std::string line(90, 'x');
  for (int p = 0; p < kMaxPrograms; ++p) {
    m.programs[p].line_count = kMaxProgramLines;
    for (int l = 0; l < kMaxProgramLines; ++l) m.programs[p].MutableLine(l) = line;
  }
  // Continues after the four entries the rich build appended. The name takes the count before the
  // entry is added, so it equals the entry's index, and the loop ends only because each Add raises
  // the count.
  while (m.registry.Count() < kMaxRegistry) {
    SUB_STRUCT a;
    a.kind = kPointCharge;
    a.enable = a.visible = 1;
    a.font_name = "宋体";
    a.name = "属性" + std::to_string(m.registry.Count());
    m.registry.Add(std::move(a));
  }
}

}  // namespace mech::testing
