#include "classic/circuit/model/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "classic/circuit/model/testing/experiment_writer.h"
#include "classic/circuit/model/testing/scene_builder.h"
#include "classic/circuit/model/tests/allocation_count.h"
#include "classic/circuit/model/tests/test_support.h"
#include "platform/io/files.h"
#include "platform/text/cp936.h"

namespace volt {
namespace {

using testing::BmpOfSize;
using testing::ExperimentWriter;
using testing::Le32;
using testing::SceneBuilder;
using testing::SizePictureMaker;

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

ReadResult ReadLines(VoltScene& s, const std::vector<std::string>& lines, PictureMaker& maker) {
  ExperimentWriter w;
  w.lines = lines;
  return ReadExperiment(s, Bytes(w.Bytes()), "实验.txt", maker);
}

// ---- the layout, line by line, as an editor writes it ----------------------------
// Written out by hand so that the reader is checked against the layout
// itself, not against a writer that might share its mistakes.
std::vector<std::string> HandWrittenFile() {
  std::vector<std::string> l = {"Torvane 电路部分 v5.0.0.0", "元件", "1",
                                // component: name, kind, orientation, show, open, x, y, ids
                                " 灯 L1 ", "6", "3", "1", "0", "210", "320", "11", "12", "13",
                                // value[0..6]
                                "12", "0", "0.8", "3", "0", "12", "1E-8"};
  for (int k = 0; k < 48; ++k) l.push_back(std::to_string(k - 20));  // pin_a, pin_b, half_size
  for (const char* s : {"变阻器", "1", "R", "400", "300", "1", "1", "20", "5.5", "0.25", "0", "0", "5", "15",
                        // branch ids, terminal 1, inner pair, terminal 2, terminal 3, inner pair, terminal 4
                        "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32"})
    l.push_back(s);
  for (const char* s : {"导线", "1", "", "16711680", "12", "25", "2", "5", "6", "7", "8", "4", "40"})
    l.push_back(s);
  for (const char* s : {"电压表", "1", "V", "500", "100", "990", "4000", "2", "7", "41", "42", "43", "44", "45",
                        "46"})
    l.push_back(s);
  for (const char* s : {"电流表", "0"}) l.push_back(s);
  for (const char* s : {"双掷", "1", "K", "600", "110", "1", "9", "2", "51", "52", "53", "54", "55", "56"})
    l.push_back(s);
  for (const char* s : {"继电器", "1", "J", "700", "120", "1", "1", "0", "30", "0.05", "61", "62", "63", "64", "65",
                        "66"})
    l.push_back(s);
  for (const char* s : {"注释", "1", "1", "10", "20", "100", "40", "134", "255", "-16", "2", "12", "1", "0", "True",
                        "1", "宋体", "2", "第一行 {t} s", "第二行"})
    l.push_back(s);
  for (const char* s : {"黑盒子", "1", "1", "5", "6", "70", "80", "8421504", "密码 1"}) l.push_back(s);
  for (const char* s : {"变量", "2", "0", "0", "t", "时间变量", "7.5", "0", "", "3", "4", "U1", "灯的电压", "0",
                        "0", " 灯 L1  电压"})
    l.push_back(s);
  for (const char* s : {"图表", "1", "240", "160", "0.5", "2", "30", "25", "-60", "60", "16777215", "0", "255",
                        "true", "false", "网格", "TRUE", "标尺", "true", "2", "1", "800", "500", "1", "3"})
    l.push_back(s);
  for (int c = 0; c < 5; ++c)
    for (const char* s : {"255", "1", "t", "U1", "0", "0", "0.5", "0", "0", "1.25"}) l.push_back(s);
  const std::vector<uint8_t> bmp = BmpOfSize(33, 17, 1030);
  ExperimentWriter pic;
  pic.Picture(bmp);
  for (const char* s : {"图片", "1", "50", "60", "1"}) l.push_back(s);
  l.insert(l.end(), pic.lines.begin(), pic.lines.end());
  for (const char* s : {"程序", "2", "2", "7", "8", "9", "如果 t>1", "结束", "0", "0", "0", "0"}) l.push_back(s);
  return l;
}

TEST(ExperimentReader, HandWrittenFileLandsInTheDocumentedFields) {
  auto s = MakeScene();
  SizePictureMaker maker;
  const ReadResult r = ReadLines(*s, HandWrittenFile(), maker);
  ASSERT_TRUE(r.complete) << (r.messages.empty() ? "" : r.messages.back());
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(s->format_code, -4);
  EXPECT_EQ(s->experiment_file_name, "实验.txt");

  const PART_REC& p = s->part_table[0];
  EXPECT_EQ(p.name, " 灯 L1 ");  // blanks are part of a text line
  EXPECT_EQ((std::array{p.kind, p.orientation, p.show_value, p.open, p.x, p.y, p.node_a, p.node_b, p.own_id}),
            (std::array{6, 3, 1, 0, 210, 320, 11, 12, 13}));
  EXPECT_EQ(p.value, (std::array{12.0, 0.0, 0.8, 3.0, 0.0, 12.0, 1e-8}));
  EXPECT_EQ(p.pin_a[0], (Offset{-20, -19}));
  EXPECT_EQ(p.pin_b[0], (Offset{-4, -3}));
  EXPECT_EQ(p.half_size[7], (Offset{26, 27}));
  EXPECT_FALSE(IsUsed(s->part_table[1]));

  const RHEOSTAT_REC& rh = s->rheostat_table[0];
  EXPECT_EQ(rh.name, "R");
  EXPECT_EQ((std::array{rh.x, rh.y, rh.in_use, rh.show_value}), (std::array{400, 300, 1, 1}));
  EXPECT_EQ((std::array{rh.total_resistance, rh.rheostat_param, rh.slider_position}), (std::array{20.0, 5.5, 0.25}));
  EXPECT_EQ(rh.resistance_parts, (std::array{0.0, 0.0, 5.0, 15.0}));
  EXPECT_EQ(rh.branch_ids, (std::array{21, 22, 23, 24}));
  EXPECT_EQ((std::array{rh.terminal[0].id, rh.terminal[1].id, rh.terminal[2].id, rh.terminal[3].id}),
            (std::array{25, 28, 29, 32}));
  EXPECT_EQ(rh.inner_nodes, (std::array{26, 27, 30, 31}));

  const WIRE_REC& w = s->wire_table[0];
  EXPECT_EQ(w.name, "");
  EXPECT_EQ((std::array{w.colour, w.end_a_id, w.end_b_id, w.point_count, w.wire_kind, w.own_id}),
            (std::array{0xFF0000, 12, 25, 2, 4, 40}));
  EXPECT_EQ(w.points[1], (WirePoint{7, 8}));

  const DUAL_METER_REC& v = s->dual_voltmeter_table[0];
  EXPECT_EQ((std::array{v.resistance_low, v.resistance_high}), (std::array{990.0, 4000.0}));
  EXPECT_EQ((std::array{v.orientation, v.meter_param, v.terminal[0].id, v.inner_id, v.terminal[1].id,
                        v.terminal[2].id, v.branch_id, v.last_id}),
            (std::array{2, 7, 41, 42, 43, 44, 45, 46}));
  EXPECT_FALSE(IsUsed(s->dual_ammeter_table[0]));

  const SPDT_REC& k = s->spdt_table[0];
  EXPECT_EQ((std::array{k.x, k.y, k.in_use, k.spdt_param, k.position, k.terminal[0].id, k.terminal[1].id,
                        k.branch2_node, k.terminal[2].id, k.branch1_id, k.last_id}),
            (std::array{600, 110, 1, 9, 2, 51, 52, 53, 54, 55, 56}));
  EXPECT_EQ(k.terminal[0].dx, -48);  // offsets are not stored: the cleared ones stay

  const RELAY_REC& j = s->relay_table[0];
  EXPECT_EQ((std::array{j.in_use, j.show_value, j.pulled_in}), (std::array{1, 1, 0}));
  EXPECT_EQ((std::array{j.coil_resistance, j.pull_in_current}), (std::array{30.0, 0.05}));
  EXPECT_EQ((std::array{j.terminal[0].id, j.terminal[3].id, j.branch_id, j.last_id}), (std::array{61, 64, 65, 66}));

  const NOTE_REC& n = s->note_table[0];
  EXPECT_EQ((std::array{n.in_use, n.x, n.y, n.width, n.height, n.colour, n.font_height, n.font_size}),
            (std::array{1, 10, 20, 100, 40, 255, -16, 12}));
  EXPECT_EQ(n.charset, 134);
  EXPECT_EQ(n.pitch, 2);
  // Only exactly "1" sets a style.
  EXPECT_EQ(n.style, kNoteBold | kNoteStrikeOut);
  EXPECT_EQ(n.font_name, "宋体");
  EXPECT_EQ(n.lines, (std::vector<std::string>{"第一行 {t} s", "第二行"}));

  const BLACK_BOX_REC& box = s->black_box_table[0];
  EXPECT_EQ((std::array{box.in_use, box.left, box.top, box.width, box.height, box.colour}),
            (std::array{1, 5, 6, 70, 80, 8421504}));
  EXPECT_EQ(box.password, "密码 1");

  EXPECT_EQ(s->allbl.count, 2);
  EXPECT_EQ(s->allbl.bl[0].value, "0");  // the clock starts again
  const BL& u = s->allbl.bl[1];
  EXPECT_EQ((std::array{u.stored_int_1, u.stored_int_2}), (std::array{3, 4}));
  EXPECT_EQ((std::array{u.name, u.description, u.value, u.initial, u.binding}),
            (std::array<std::string, 5>{"U1", "灯的电压", "0", "0", " 灯 L1  电压"}));

  const GRAPH_WINDOW_REC& g = s->graph_window_table[0];
  ASSERT_TRUE(s->graph_bitmaps[0]);
  EXPECT_EQ(s->graph_bitmaps[0]->Width(), 240);
  EXPECT_EQ(s->graph_bitmaps[0]->Height(), 160);
  EXPECT_EQ((std::array{g.x_unit, g.y_unit}), (std::array{0.5, 2.0}));
  EXPECT_EQ((std::array{g.x_step, g.y_step, g.origin_dx, g.origin_dy}), (std::array{30.0f, 25.0f, -60.0f, 60.0f}));
  EXPECT_EQ((std::array{g.back_colour, g.axis_colour, g.label_colour}), (std::array{0xFFFFFF, 0, 255}));
  // Only exactly "true" is true.
  EXPECT_EQ((std::array{g.show_axes, g.show_major, g.show_minor, g.show_labels}),
            (std::array{true, false, false, true}));
  EXPECT_EQ(g.major_style, "网格");
  EXPECT_EQ(g.minor_style, "标尺");
  EXPECT_EQ((std::array{g.line_width, g.in_use, g.x, g.y, g.transparent, g.state}),
            (std::array{2, 1, 800, 500, 1, 3}));
  EXPECT_EQ(g.curve[4].x_name, "t");
  EXPECT_EQ(g.curve[4].y_name, "U1");
  EXPECT_EQ((std::array{g.curve[4].cur_x, g.curve[4].cur_y}), (std::array{0.5, 1.25}));

  const USER_PICTURE_REC& pic = s->user_picture_table[0];
  EXPECT_EQ((std::array{pic.x, pic.y, pic.in_use}), (std::array{50, 60, 1}));
  ASSERT_TRUE(pic.bitmap);
  EXPECT_EQ(pic.bitmap->Width(), 33);
  EXPECT_EQ(pic.bitmap->Height(), 17);

  EXPECT_EQ(s->allcx.count, 2);
  EXPECT_EQ(s->allcx.cx[0].line_count, 2);
  EXPECT_EQ(s->allcx.cx[0].words, (std::array{7, 8, 9}));
  EXPECT_EQ(s->allcx.cx[0].lines[1], "结束");
  EXPECT_EQ(s->allcx.cx[1].line_count, 0);

  // The largest last id of what was read.
  EXPECT_EQ(s->last_node_id, 66);
}

// ---- every header, written and read back -----------------------------------------

// A scene with something in every table, as the richest format holds it.
void FillRichScene(VoltScene& s, PictureMaker& maker) {
  SceneBuilder b(s);
  PART_REC& cell = b.Part(kDryCell, 0.5, 1.5, "电池 甲");
  cell.show_value = 1;
  cell.value[6] = -2.25e-7;
  for (int e = 0; e < 8; ++e) cell.pin_a[size_t(e)] = {e, -e};
  PART_REC& lamp = b.Bulb(3, 12, "灯");
  lamp.open = 1;
  b.Rheostat(20, 0.5);
  WIRE_REC& w = b.Wire(cell.node_b, lamp.node_a);
  w.point_count = 100;
  for (int k = 0; k < 100; ++k) w.points[size_t(k)] = {k, 2 * k};
  w.wire_kind = kCurvedWire;
  b.DualVoltmeter(1000, 5000);
  b.DualAmmeter(0.5, 0.125);
  b.Spdt(2).spdt_param = 3;
  b.Relay(25, 0.04).pulled_in = 1;
  NOTE_REC& note = s.note_table[0];
  note.in_use = 1;
  note.style = kNoteItalic | kNoteStrikeOut;
  note.font_name = "Arial";
  note.lines = {"甲", "", "乙 {U}"};
  BLACK_BOX_REC& box = s.black_box_table[0];
  box.in_use = 1;
  box.width = 30;
  box.password = "";
  s.allbl.count = 3;
  s.allbl.bl.Edit(1)->name = "U";
  s.allbl.bl.Edit(1)->binding = "灯 电压";
  s.allbl.bl.Edit(2)->name = "k";
  s.allbl.bl.Edit(2)->value = "2.5";
  GRAPH_WINDOW_REC& g = s.graph_window_table[0];
  g.in_use = 1;
  g.x_step = 12.5f;
  g.show_minor = false;
  g.curve[2].y_name = "U";
  g.curve[2].prev_y = 0.125;
  s.graph_bitmaps[0] = maker.Blank(300, 200);
  s.user_picture_table[0].in_use = 1;
  s.user_picture_table[0].x = 7;
  s.allcx.count = 1;
  s.allcx.cx[0].line_count = 1;
  s.allcx.cx[0].lines = {"U=1"};
}

template <class Record, size_t N>
void ExpectSameTable(const std::array<Record, N>& got, const std::array<Record, N>& want, const char* what) {
  for (size_t i = 0; i < N; ++i) EXPECT_TRUE(got[i] == want[i]) << what << " " << i;
}

class EveryHeader : public ::testing::TestWithParam<size_t> {};

TEST_P(EveryHeader, ReadsBackWhatWasWritten) {
  const size_t header = GetParam();
  const int32_t format = testing::kHeaderFormats[header];
  SizePictureMaker maker;
  auto written = MakeScene();
  FillRichScene(*written, maker);
  ExperimentWriter w;
  w.Scene(*written, header, {BmpOfSize(5, 6, 2048)});
  auto read = MakeScene();
  const ReadResult r = ReadExperiment(*read, Bytes(w.Bytes()), "x", maker);
  ASSERT_TRUE(r.complete) << (r.messages.empty() ? "" : r.messages.back());
  EXPECT_EQ(read->format_code, format);

  // What the format cannot hold is expected as a cleared scene has it.
  auto cleared = MakeScene();
  if (format == 2) {
    for (auto* table : {&written->dual_voltmeter_table, &written->dual_ammeter_table}) {
      (*table)[0].resistance_low = table == &written->dual_voltmeter_table ? 1e8 : 1e-8;
      (*table)[0].resistance_high = table == &written->dual_voltmeter_table ? 4e8 : 4e-8;
    }
  }
  ExpectSameTable(read->part_table, written->part_table, "component");
  ExpectSameTable(read->rheostat_table, written->rheostat_table, "rheostat");
  ExpectSameTable(read->wire_table, written->wire_table, "wire");
  ExpectSameTable(read->dual_voltmeter_table, written->dual_voltmeter_table, "dual voltmeter");
  ExpectSameTable(read->dual_ammeter_table, written->dual_ammeter_table, "dual ammeter");
  ExpectSameTable(read->spdt_table, written->spdt_table, "double-throw switch");
  ExpectSameTable(read->relay_table, written->relay_table, "relay");
  ExpectSameTable(read->note_table, written->note_table, "note");
  const bool boxes = format == -3 || format == -4;
  ExpectSameTable(read->black_box_table, (boxes ? written : cleared)->black_box_table, "black box");
  const VoltScene& rich = *(format == -4 ? written : cleared);
  ExpectSameTable(read->graph_window_table, rich.graph_window_table, "graph window");
  EXPECT_EQ(read->allbl.count, rich.allbl.count);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(read->allbl.bl[size_t(i)] == rich.allbl.bl[size_t(i)]) << i;
  EXPECT_EQ(read->allcx.count, rich.allcx.count);
  EXPECT_TRUE(read->allcx.cx[0] == rich.allcx.cx[0]);
  EXPECT_EQ(IsUsed(read->user_picture_table[0]), format == -4);
  EXPECT_EQ(bool(read->graph_bitmaps[0]), format == -4);
  if (format == -4) {
    EXPECT_EQ(read->user_picture_table[0].x, 7);
    EXPECT_EQ(read->user_picture_table[0].bitmap->Width(), 5);
    EXPECT_EQ(read->graph_bitmaps[0]->Width(), 300);
  }
  EXPECT_EQ(read->last_node_id, written->last_node_id);
}

INSTANTIATE_TEST_SUITE_P(ExperimentReader, EveryHeader, ::testing::Range<size_t>(0, 7));

TEST(ExperimentReader, NewestFormatIsCompleteWithoutTheMarkedSections) {
  SizePictureMaker maker;
  auto s = MakeScene();
  ExperimentWriter w;
  w.Scene(*s, 6);
  w.Line("别的内容");  // neither marker: ignored
  auto read = MakeScene();
  const ReadResult r = ReadExperiment(*read, Bytes(w.Bytes()), "x", maker);
  EXPECT_TRUE(r.complete);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(read->last_node_id, 0);
  EXPECT_EQ(UsedCount(read->part_table), 0);
  EXPECT_EQ(read->allbl.count, 1);
  EXPECT_EQ(read->allbl.bl[0].name, "t");
}

TEST(ExperimentReader, ProgramsWithoutPictures) {
  SizePictureMaker maker;
  auto s = MakeScene();
  s->allcx.count = 1;
  s->allcx.cx[0].line_count = 1;
  s->allcx.cx[0].lines = {"t=0"};
  ExperimentWriter w;
  w.Scene(*s, 5);
  auto read = MakeScene();
  ASSERT_TRUE(ReadExperiment(*read, Bytes(w.Bytes()), "x", maker).complete);
  EXPECT_EQ(read->allcx.cx[0].lines[0], "t=0");
}

// ---- refusals --------------------------------------------------------------------

// The written rich scene's lines, to be damaged.
std::vector<std::string> RichLines() {
  SizePictureMaker maker;
  auto s = MakeScene();
  FillRichScene(*s, maker);
  ExperimentWriter w;
  w.Scene(*s, 6, {BmpOfSize(5, 6, 2048)});
  return w.lines;
}

size_t LineOf(const std::vector<std::string>& lines, const std::string& marker) {
  return size_t(std::find(lines.begin(), lines.end(), marker) - lines.begin());
}

struct Damage {
  const char* what;
  std::function<void(std::vector<std::string>&)> apply;
  std::string message;  // the refusal's text, with the line number where it has one
  int parts_kept;       // components still in the table
};

class Refused : public ::testing::TestWithParam<Damage> {};

TEST_P(Refused, StopsWithItsMessageKeepingWhatWasWhole) {
  std::vector<std::string> lines = RichLines();
  GetParam().apply(lines);
  SizePictureMaker maker;
  auto s = MakeScene();
  const ReadResult r = ReadLines(*s, lines, maker);
  EXPECT_FALSE(r.complete);
  ASSERT_FALSE(r.messages.empty());
  EXPECT_EQ(r.messages.back(), GetParam().message);
  EXPECT_EQ(UsedCount(s->part_table), GetParam().parts_kept);
  // Nothing half-read: a kept record is whole, the next one free.
  if (GetParam().parts_kept == 1) {
    EXPECT_EQ(s->part_table[0].name, "电池 甲");
    EXPECT_FALSE(IsUsed(s->part_table[1]));
    EXPECT_EQ(s->part_table[1].name, "");
  }
}

// Line numbers in the messages count from 1; index i is line i + 1.
std::string At(size_t index) { return std::to_string(index + 1); }

const std::vector<std::string> kRich = RichLines();
// What a line holds (UTF-8) where the text stores the byte 0xFF, which
// starts no character of code page 936.
const std::string kByteFF = "\xEF\x9F\xBF";
const size_t kParts0 = LineOf(kRich, "元件") + 1;   // the component count
const size_t kSecond = kParts0 + 1 + 65;            // the second component's name
const size_t kWires0 = LineOf(kRich, "导线") + 1;   // the wire count
const size_t kNotes0 = LineOf(kRich, "注释") + 1;
const size_t kNoteLines0 = kNotes0 + 16;  // the first note's line count
const size_t kGraphs0 = LineOf(kRich, "图表") + 1;
const size_t kVars0 = LineOf(kRich, "变量") + 1;
const size_t kPicture = LineOf(kRich, "图片") + 5;  // the full-line count of the first picture

// Whole-number lines come back as written up to the ends of the int32
// range, past what single precision holds (2^24 + 1), and one past either
// end is refused naming its line and value: the second component's place.
TEST(ExperimentReader, WholeNumbersComeBackExactlyToTheEndsOfTheIntegers) {
  const size_t x = kSecond + 5;
  for (const int64_t v : {int64_t{2147483647}, int64_t{-2147483648LL}, int64_t{16777217}, int64_t{-16777217},
                          int64_t{100000001}, int64_t{2147483648LL}, int64_t{-2147483649LL}}) {
    SCOPED_TRACE(v);
    std::vector<std::string> lines = kRich;
    lines[x] = std::to_string(v);
    SizePictureMaker maker;
    auto s = MakeScene();
    const ReadResult r = ReadLines(*s, lines, maker);
    if (v >= INT32_MIN && v <= INT32_MAX) {
      EXPECT_TRUE(r.complete) << (r.messages.empty() ? "" : r.messages.back());
      EXPECT_EQ(s->part_table[1].x, v);
    } else {
      EXPECT_FALSE(r.complete);
      ASSERT_FALSE(r.messages.empty());
      EXPECT_EQ(r.messages.back(), "'" + std::to_string(v) + "' 不是有效的整数值（第 " + At(x) + " 行）");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    ExperimentReader, Refused,
    ::testing::Values(
        Damage{"TooManyComponents", [](auto& l) { l[kParts0] = "201"; },
               "实验文件第 " + At(kParts0) + " 行的数量 201 不在 0 到 200 之间。", 0},
        Damage{"NegativeCount", [](auto& l) { l[kNotes0] = "-1"; },
               "实验文件第 " + At(kNotes0) + " 行的数量 -1 不在 0 到 100 之间。", 2},
        Damage{"WireOfAHundredAndOnePoints", [](auto& l) { l[kWires0 + 5] = "101"; },
               "实验文件第 " + At(kWires0 + 5) + " 行的数量 101 不在 0 到 100 之间。", 2},
        // Numbers and the end of the text are worded as every reader of the
        // suite words them.
        Damage{"KindIsNoInteger", [](auto& l) { l[kSecond + 1] = "六"; },
               "'六' 不是有效的整数值（第 " + At(kSecond + 1) + " 行）", 1},
        Damage{"ValueIsNoReal", [](auto& l) { l[kSecond + 10] = "abc"; },
               "'abc' 不是有效的浮点数值（第 " + At(kSecond + 10) + " 行）", 1},
        Damage{"InfinityIsNoReal", [](auto& l) { l[kSecond + 11] = "1E999"; },
               "'1E999' 不是有效的浮点数值（第 " + At(kSecond + 11) + " 行）", 1},
        Damage{"EmptyCount", [](auto& l) { l[kNotes0] = ""; }, "缺少整数值：此处为空（第 " + At(kNotes0) + " 行）", 2},
        Damage{"EndsInsideTheSecondComponent", [](auto& l) { l.resize(kSecond + 30); },
               "文件不完整：第 " + At(kSecond + 30) + " 行之前已到文件末尾", 1},
        Damage{"EndsBeforeTheGraphWindows", [](auto& l) { l.resize(kGraphs0 - 1); },
               "文件不完整：第 " + At(kGraphs0 - 1) + " 行之前已到文件末尾", 2},
        Damage{"NoteOfTooManyLines", [](auto& l) { l[kNoteLines0] = "201"; },
               "实验文件第 " + At(kNoteLines0) + " 行的数量 201 不在 0 到 200 之间。", 2},
        Damage{"NoteOfTooManyFields",
               [](auto& l) {
                 std::string fields;
                 for (int k = 0; k < 60; ++k) fields += "{t}";
                 l[kNoteLines0 + 1] = fields;
                 l[kNoteLines0 + 2] = fields;
               },
               "实验文件第 " + At(kNoteLines0 + 2) + " 行：一个注释中的变量域超过 100 个。", 2},
        Damage{"TooManyVariables", [](auto& l) { l[kVars0] = "10001"; },
               "实验文件第 " + At(kVars0) + " 行的数量 10001 不在 0 到 10000 之间。", 2},
        Damage{"HugeGraphWindow", [](auto& l) { l[kGraphs0 + 1] = "5000"; },
               "实验文件第 " + At(kGraphs0 + 1) + " 行的图表窗口大小 5000×200 超出范围。", 2},
        Damage{"ShortHexLine", [](auto& l) { l[kPicture + 2].pop_back(); },
               "实验文件第 " + At(kPicture + 2) + " 行的图片数据长度不对（应为 2048 个十六进制数字）。", 2},
        Damage{"LongLastHexLine", [](auto& l) { l[kPicture + 4] += "00"; },
               "实验文件第 " + At(kPicture + 4) + " 行的图片数据长度不对（应为 0 个十六进制数字）。", 2},
        Damage{"OddDigitsInTheLastLine",
               [](auto& l) {
                 l[kPicture + 1] = "1";
                 l[kPicture + 4] = "ABC";
               },
               "实验文件第 " + At(kPicture + 4) + " 行的图片数据长度不对（应为 2 个十六进制数字）。", 2},
        // A character that is no digit was read as 0 and drawn so, the
        // picture refused by nothing: an "A" mistyped "G" deep in its rows,
        // a Chinese character (named as the text holds it, not by its
        // first byte), a byte that starts no character, a blank in the
        // header's line.
        Damage{"LetterPastFInThePicturesRows", [](auto& l) { l[kPicture + 3].replace(300, 1, "G"); },
               std::string(kMsgHexDataError) + "（实验文件第 " + At(kPicture + 3) +
                   " 行第 301 个字符 'G' 不是十六进制数字）",
               2},
        Damage{"ChineseByteInThePicturesRows", [](auto& l) { l[kPicture + 3].replace(1000, 2, "啊"); },
               std::string(kMsgHexDataError) + "（实验文件第 " + At(kPicture + 3) +
                   " 行第 1001 个字符 '啊' 不是十六进制数字）",
               2},
        Damage{"ByteThatStartsNoCharacterInThePicturesRows", [](auto& l) { l[kPicture + 3].replace(1000, 1, kByteFF); },
               std::string(kMsgHexDataError) + "（实验文件第 " + At(kPicture + 3) +
                   " 行第 1001 个字符 0xFF 不是十六进制数字）",
               2},
        Damage{"BlankInTheHeadersLine", [](auto& l) { l[kPicture + 2].replace(61, 1, " "); },
               std::string(kMsgHexDataError) + "（实验文件第 " + At(kPicture + 2) +
                   " 行第 62 个字符 0x20 不是十六进制数字）",
               2},
        Damage{"PictureIsNoBitmap", [](auto& l) { l[kPicture + 2].replace(0, 4, "0000"); },
               "实验文件第 " + At(kPicture) + " 行起的图片无法读取（不是可用的位图文件：文件头不对，或像素数据不全）。",
               2},
        // Beside its pictures' digits a text holds what the old cap allowed;
        // a line beyond that is refused before it is held whole.
        Damage{"NoteLineOfMoreThanTheTextBesidePictures", [](auto& l) { l[kNoteLines0 + 1].assign(33 << 20, 'x'); },
               "实验文件第 " + At(kNoteLines0 + 1) + " 行：图片以外的内容合计超过 32 MiB（33554432 字节）。", 2}),
    [](const auto& info) { return std::string(info.param.what); });

// The refusal says what the first line was, after the player's own words.
TEST(ExperimentReader, HeaderMustMatchExactly) {
  SizePictureMaker maker;
  const struct {
    std::string header, why;
  } cases[] = {
      {"Torvane 电路部分 v5.0.0.0 ", "'Torvane 电路部分 v5.0.0.0 ' 不是已知的版本"},
      {"Torvane 电路部分 v4.0.0.0", "'Torvane 电路部分 v4.0.0.0' 不是已知的版本"},
      {"", "这一行是空的"},
      {"电路", "'电路' 不是已知的版本"},
      {std::string(1000, 'T'), "这一行太长，不是已知的版本"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = kRich;
    lines[0] = c.header;
    auto s = MakeScene();
    const ReadResult r = ReadLines(*s, lines, maker);
    EXPECT_FALSE(r.header_ok) << c.header;
    EXPECT_EQ(r.messages, std::vector<std::string>{std::string(kMsgBadHeader) + "（第 1 行：" + c.why + "）"});
    EXPECT_EQ(UsedCount(s->part_table), 0);
    EXPECT_EQ(s->experiment_file_name, "");
  }
  auto s = MakeScene();
  const ReadResult empty = ReadExperiment(*s, {}, "x", maker);
  EXPECT_FALSE(empty.header_ok);
  EXPECT_EQ(empty.messages, std::vector<std::string>{std::string(kMsgBadHeader) + "（第 1 行：文件是空的）"});
}

// Keeps the bytes of every picture file it is given.
class FileKeepingMaker : public SizePictureMaker {
 public:
  PicturePtr FromBmp(std::span<const uint8_t> bytes) override {
    files.emplace_back(bytes.begin(), bytes.end());
    return SizePictureMaker::FromBmp(bytes);
  }
  std::vector<std::vector<uint8_t>> files;
};

// Digits in lower case are the same digits: the picture is the one its
// upper-case text gives (they were read as 0s, beside a data error).
TEST(ExperimentReader, LowerCaseHexDigitsReadAsTheirValues) {
  std::vector<std::string> lines = kRich;
  lines[kPicture + 3].replace(100, 8, "ABCDEF12");
  FileKeepingMaker upper_maker, lower_maker;
  auto upper = MakeScene();
  ASSERT_TRUE(ReadLines(*upper, lines, upper_maker).complete);
  lines[kPicture + 3].replace(100, 8, "abcdef12");
  auto lower = MakeScene();
  const ReadResult r = ReadLines(*lower, lines, lower_maker);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.messages, std::vector<std::string>{});
  ASSERT_EQ(lower_maker.files.size(), 1u);
  EXPECT_EQ(lower_maker.files, upper_maker.files);
  EXPECT_EQ(lower_maker.files[0][1024 + 50], 0xAB);
}

// ---- texts of large pictures -------------------------------------------------------

// The pixel budget, not the text's length, decides how large its pictures
// may be: a photograph of 8 megapixels at 24 bits and two 2560 x 1440
// screenshots at 32 bits take tens of megabytes of digits. The file is read
// a piece at a time: what reading holds at once is one picture's bytes and a
// few pieces of the text, never the text; with a maker that decodes the
// rows as they come, a few pieces and no picture's bytes.
TEST(ExperimentReader, PicturesWithinTheBudgetAreReadFromTextsOfTensOfMegabytes) {
  const struct {
    const char* what;
    std::vector<testing::PictureOfSize> pictures;
  } cases[] = {
      {"a photograph", {{3264, 2448, 24}}},
      {"two screenshots", {{2560, 1440, 32}, {2560, 1440, 32, 500, 400}}},
  };
  const std::string path = io::JoinPath(io::TempFolder(), "pictures.txt");
  for (const auto& c : cases) {
    {
      std::ofstream out(path, std::ios::binary);
      testing::WritePictureText(out, *MakeScene(), c.pictures);
    }
    EXPECT_GT(std::filesystem::file_size(path), uint64_t(40) << 20) << c.what;
    int64_t pixels = 0, largest = 0;
    for (const auto& p : c.pictures) {
      pixels += int64_t(p.width) * p.height;
      largest = std::max<int64_t>(largest, 54 + int64_t(p.width) * p.height * p.bits / 8);
    }
    SizePictureMaker maker;
    auto s = MakeScene();
    ReadResult r;
    const int64_t held = testing::PeakBytesOf([&] { r = ReadExperimentFile(*s, path, maker); });
    EXPECT_TRUE(r.complete) << c.what << ": " << (r.messages.empty() ? "" : r.messages.back());
    EXPECT_TRUE(r.messages.empty()) << c.what;
    EXPECT_EQ(r.picture_pixels, pixels) << c.what;
    for (size_t k = 0; k < c.pictures.size(); ++k) {
      const USER_PICTURE_REC& u = s->user_picture_table[k];
      ASSERT_TRUE(u.bitmap) << c.what;
      EXPECT_EQ(u.bitmap->Width(), c.pictures[k].width);
      EXPECT_EQ(u.bitmap->Height(), c.pictures[k].height);
      EXPECT_EQ(u.x, c.pictures[k].x);
    }
    EXPECT_LT(held, largest + (int64_t(8) << 20)) << c.what;
    testing::PiecewiseSizePictureMaker piecewise;
    auto again = MakeScene();
    ReadResult read_again;
    const int64_t held_again = testing::PeakBytesOf([&] { read_again = ReadExperimentFile(*again, path, piecewise); });
    EXPECT_TRUE(read_again.complete) << c.what;
    EXPECT_EQ(piecewise.decoded, int(c.pictures.size()));
    EXPECT_LT(held_again, int64_t(8) << 20) << c.what;
  }
  std::filesystem::remove(path);
}

// A file is read a piece of 1 MiB at a time: whatever its line ends and
// wherever a line end falls against a piece's end (CR LF split across two
// pieces too), it reads as the same bytes do from memory, to the line
// numbers of a refusal after the split.
TEST(ExperimentReader, FileReadInPiecesReadsAsItsBytes) {
  auto scene = MakeScene();
  NOTE_REC& note = scene->note_table[0];
  note.in_use = 1;
  note.lines = {"padding", "第二行", "", "末行"};
  ExperimentWriter w;
  w.Scene(*scene, 6);
  w.lines.push_back("程序");
  w.lines.push_back("一");  // refused: no count
  const std::string path = io::JoinPath(io::TempFolder(), "pieces.txt");
  const size_t padding = size_t(LineOf(w.lines, "padding"));
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    for (const int shift : {0, 1, 2}) {
      // The padding line's end at the last byte of the first piece, or one or two before.
      size_t before = 0;
      for (size_t k = 0; k < padding; ++k) before += text::ToCp936(w.lines[k]).size() + end.size();
      std::vector<std::string> lines = w.lines;
      lines[padding].assign((size_t(1) << 20) - 1 - size_t(shift) - before, 'x');
      std::string bytes;
      for (const std::string& l : lines) bytes += text::ToCp936(l) + end;
      ASSERT_TRUE(io::WriteFileAtomic(path, bytes));
      SizePictureMaker maker;
      auto from_memory = MakeScene(), from_file = MakeScene();
      const ReadResult m = ReadExperiment(*from_memory, Bytes(bytes), path, maker);
      const ReadResult f = ReadExperimentFile(*from_file, path, maker);
      SCOPED_TRACE(std::to_string(end.size()) + " " + std::to_string(shift));
      ASSERT_EQ(m.messages.size(), 1u);
      EXPECT_NE(m.messages[0].find("（第 " + At(LineOf(lines, "一")) + " 行）"), std::string::npos) << m.messages[0];
      EXPECT_EQ(f.messages, m.messages);
      EXPECT_EQ(from_file->note_table[0].lines, from_memory->note_table[0].lines);
      EXPECT_EQ(from_file->note_table[0].lines[1], "第二行");
    }
  }
  std::filesystem::remove(path);
}

// The lines that are not a picture's digits hold 32 MiB together, however
// they share it: variables with descriptions of 4000 bytes are read up to
// about 8000 of them and refused at the line that passes the bound.
TEST(ExperimentReader, LinesBesidePicturesAreBoundedTogether) {
  for (const int32_t count : {7500, 9000}) {
    auto scene = MakeScene();
    for (int32_t k = 1; k < count; ++k) {
      const auto v = scene->allbl.bl.Edit(size_t(k));
      v->name = "v" + std::to_string(k);
      v->description.assign(4000, 'd');
    }
    scene->allbl.count = count;
    ExperimentWriter w;
    w.Scene(*scene, 6);
    SizePictureMaker maker;
    auto s = MakeScene();
    const ReadResult r = ReadLines(*s, w.lines, maker);
    if (count == 7500) {
      EXPECT_TRUE(r.complete) << (r.messages.empty() ? "" : r.messages.back());
      continue;
    }
    ASSERT_EQ(r.messages.size(), 1u);
    const size_t at = r.messages[0].find(" 行：图片以外的内容合计超过 32 MiB（33554432 字节）。");
    ASSERT_NE(at, std::string::npos) << r.messages[0];
    const size_t line = std::stoul(r.messages[0].substr(std::string("实验文件第 ").size()));
    EXPECT_EQ(w.lines[line - 1].size(), 4000u);  // a description
    EXPECT_GT(line, LineOf(w.lines, "v8000"));
    EXPECT_LT(line, LineOf(w.lines, "v8400"));
  }
}

// Up to its cap a text is read; one byte more and it is refused by its size,
// unread, the file named (it was "实验文件超过 338 MiB" of no file).
TEST(ExperimentReader, TextIsRefusedBySizeOnlyPastItsCap) {
  ExperimentWriter w;
  w.Scene(*MakeScene(), 6);
  const std::string path = io::JoinPath(io::TempFolder(), "capped.txt");
  for (const uint64_t size : {kMaxExperimentBytes, kMaxExperimentBytes + 1}) {
    std::ofstream(path, std::ios::binary) << w.Bytes();
    std::filesystem::resize_file(path, size);
    SizePictureMaker maker;
    auto s = MakeScene();
    const ReadResult r = ReadExperimentFile(*s, path, maker);
    if (size == kMaxExperimentBytes) {
      EXPECT_TRUE(r.complete);
    } else {
      EXPECT_FALSE(r.header_ok);
      // Named, with its size and the bound, as the mechanics lab says it.
      EXPECT_EQ(r.messages, std::vector<std::string>{"文件“capped.txt”有 354418689 字节，实验文件至多 354418688 字节。"});
    }
  }
  std::filesystem::remove(path);
}

TEST(ExperimentReader, FileThatCannotBeReadLeavesTheSceneEmpty) {
  SizePictureMaker maker;
  auto s = MakeScene();
  testing::SceneBuilder(*s).Part(kResistor, 1);
  const ReadResult r = ReadExperimentFile(*s, "/nonexistent/实验.txt", maker);
  EXPECT_FALSE(r.header_ok);
  EXPECT_EQ(r.messages, std::vector<std::string>{"无法打开文件“/nonexistent/实验.txt”（文件不存在）。"});
  EXPECT_EQ(UsedCount(s->part_table), 0);
  // A folder by that name is no text either, and says so.
  const ReadResult folder = ReadExperimentFile(*s, io::TempFolder(), maker);
  EXPECT_EQ(folder.messages, std::vector<std::string>{"无法打开文件“" + io::TempFolder() + "”（这不是一个普通文件）。"});
}

TEST(ExperimentReader, ZeroVariablesKeepTheClock) {
  std::vector<std::string> lines = kRich;
  const size_t at = LineOf(lines, "变量") + 1;
  lines.erase(lines.begin() + long(at) + 1, lines.begin() + long(at) + 1 + 3 * 7);
  lines[at] = "0";
  SizePictureMaker maker;
  auto s = MakeScene();
  ASSERT_TRUE(ReadLines(*s, lines, maker).complete);
  EXPECT_EQ(s->allbl.count, 1);
  EXPECT_EQ(s->allbl.bl[0].name, "t");
}

// A step of no pixels or a unit of 0 would make the window unpaintable:
// they are read as a cleared window's.
TEST(ExperimentReader, GraphWindowScaleIsMadeUsable) {
  std::vector<std::string> lines = kRich;
  lines[kGraphs0 + 3] = "0";    // x_unit
  lines[kGraphs0 + 4] = "2.5";  // y_unit
  lines[kGraphs0 + 5] = "0";    // x_step
  lines[kGraphs0 + 6] = "-30";  // y_step
  SizePictureMaker maker;
  auto s = MakeScene();
  ASSERT_TRUE(ReadLines(*s, lines, maker).complete);
  const GRAPH_WINDOW_REC& g = s->graph_window_table[0];
  EXPECT_EQ(g.x_unit, 1);
  EXPECT_EQ(g.y_unit, 2.5);
  EXPECT_EQ(g.x_step, 30);
  EXPECT_EQ(g.y_step, 30);
}


// All pictures of a text share one budget of pixels: a graph window by its
// canvas, a user picture by the size its header claims, before it is
// decoded. The first to pass the budget is refused at its line, with its
// size and what the others before it take.
TEST(ExperimentReader, PicturesAndGraphWindowsShareOnePixelBudget) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> windows, pictures;
    int refused;  // the index (windows first, then pictures) refused; -1 for none
  };
  const Case cases[] = {
      {"OnePictureOfTheWholeBudget", {}, {{10000, 4000}}, -1},
      {"OnePictureOneRowMore", {}, {{10000, 4001}}, 0},
      {"AnA4PageScannedAt600Dpi", {}, {{4960, 7016}}, -1},
      {"A20MegapixelPhotoBesideAPhonePhoto", {}, {{5472, 3648}, {4032, 3024}}, -1},
      {"APhonePhotoBesideAnA4Scan", {}, {{4032, 3024}, {2480, 3508}}, -1},
      {"TwoUhdScreenshots", {}, {{3840, 2160}, {3840, 2160}}, -1},
      {"EightRunLengthSizedPictures", {}, std::vector<std::pair<int, int>>(8, {8000, 8000}), 0},
      {"ManySmallPicturesTogether", {}, std::vector<std::pair<int, int>>(41, {1000, 1000}), 40},
      {"TenLargestWindows", std::vector<std::pair<int, int>>(10, {2048, 2048}), {}, 9},
      {"WindowsThenAPicture", {{2000, 2000}, {2000, 2000}}, {{5656, 5656}, {100, 100}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = MakeScene();
    SizePictureMaker maker;
    std::vector<size_t> item_lines;
    for (size_t i = 0; i < c.windows.size(); ++i) {
      s->graph_window_table[i].in_use = 1;
      s->graph_bitmaps[i] = maker.Blank(c.windows[i].first, c.windows[i].second);
    }
    std::vector<std::vector<uint8_t>> pictures;
    for (size_t i = 0; i < c.pictures.size(); ++i) {
      s->user_picture_table[i].in_use = 1;
      pictures.push_back(BmpOfSize(c.pictures[i].first, c.pictures[i].second));
    }
    ExperimentWriter w;
    w.Scene(*s, 6, pictures);
    // Where each window's size and each picture block begins.
    size_t at = LineOf(w.lines, "图表") + 2;
    for (size_t i = 0; i < c.windows.size(); ++i, at += 23 + 50) item_lines.push_back(at);
    at = LineOf(w.lines, "图片") + 5;
    for (size_t i = 0; i < c.pictures.size(); ++i, at += 3 + 3) item_lines.push_back(at);
    auto read = MakeScene();
    const ReadResult r = ReadExperiment(*read, Bytes(w.Bytes()), "x", maker);
    if (c.refused < 0) {
      EXPECT_TRUE(r.complete);
      EXPECT_TRUE(r.messages.empty());
      continue;
    }
    EXPECT_FALSE(r.complete);
    ASSERT_EQ(r.messages.size(), 1u);
    const auto items = [&c](size_t k) { return k < c.windows.size() ? c.windows[k] : c.pictures[k - c.windows.size()]; };
    int64_t before = 0;
    for (size_t k = 0; k < size_t(c.refused); ++k) before += int64_t{items(k).first} * items(k).second;
    const auto [width, height] = items(size_t(c.refused));
    const bool window = size_t(c.refused) < c.windows.size();
    EXPECT_EQ(r.messages[0], "实验的图片太大：合计超过 4000 万像素（第 " + At(item_lines[size_t(c.refused)]) +
                                 (window ? " 行的图表窗口 " : " 行起的图片 ") + std::to_string(width) + " × " +
                                 std::to_string(height) + "，" + PicturePartWords(int64_t{width} * height) +
                                 "，之前的图片已有 " +
                                 PicturePartWords(before) + "）");
  }
}

// A picture's header lies in the first line of its block, and the block's
// counts give its length: a picture past the budget, or one whose header
// claims more pixel rows than its digits give, is refused from that line,
// holding no more of its block than the line. A header that claims less
// than its digits give is read as before (its block within the text's
// cap), and a block that passes its header is still held to its counts.
TEST(ExperimentReader, PictureIsWeighedByItsHeaderBeforeItsBlockIsGathered) {
  // The header of a bitmap of width x height at `bits` a pixel (0: no
  // depth, weighed by its size alone), in a file of `length` bytes.
  const auto bmp = [](int width, int height, int bits, size_t length) {
    std::vector<uint8_t> b = BmpOfSize(width, height, length);
    b[28] = uint8_t(bits);
    return b;
  };
  constexpr size_t kBlock = size_t(4) << 20;
  enum Outcome { kRead, kPastTheBudget, kUnreadable, kCutShort };
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    Outcome outcome;
  };
  const Case cases[] = {
      {"PastTheBudget", bmp(10000, 4001, 0, kBlock), kPastTheBudget},
      {"ClaimingMoreRowsThanItsDigits", bmp(2000, 1000, 24, kBlock), kUnreadable},
      {"ClaimingOneByteMoreThanItsDigits", bmp(1024, 1365, 24, 54 + 1365 * 3072 - 1), kUnreadable},
      {"ClaimingWhatItsDigitsHold", bmp(1024, 1365, 24, 54 + 1365 * 3072), kRead},
      {"ClaimingLessThanItsDigits", bmp(100, 100, 24, kBlock), kRead},
      {"ExactlyTheBudget", bmp(10000, 4000, 0, kBlock), kRead},
      // Its counts promise one full line more than the text holds.
      {"CutShortAfterItsHeader", bmp(100, 100, 24, kBlock), kCutShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto scene = MakeScene();
    scene->user_picture_table[0].in_use = 1;
    ExperimentWriter w;
    w.Scene(*scene, 6, {c.file});
    const size_t block = LineOf(w.lines, "图片") + 5;
    if (c.outcome == kCutShort) {
      w.lines[block] = std::to_string(kBlock / 1024 + 1);
      ASSERT_EQ(w.lines.back(), "");  // the last line, of no bytes
      w.lines.pop_back();
    }
    const std::vector<uint8_t> text = Bytes(w.Bytes());
    SizePictureMaker maker;
    auto s = MakeScene();
    ReadResult r;
    const int64_t held = testing::PeakBytesOf([&] { r = ReadExperiment(*s, text, "x", maker); });
    const PictureSize claim{Le32(c.file, 18), Le32(c.file, 22)};
    if (c.outcome == kRead) {
      EXPECT_TRUE(r.complete) << (r.messages.empty() ? "" : r.messages.back());
      ASSERT_TRUE(s->user_picture_table[0].bitmap);
      EXPECT_EQ(s->user_picture_table[0].bitmap->Width(), claim.width);
      EXPECT_EQ(maker.decoded, 1);
      continue;
    }
    EXPECT_FALSE(r.complete);
    EXPECT_FALSE(s->user_picture_table[0].bitmap);
    EXPECT_EQ(maker.decoded, 0);
    if (c.outcome == kCutShort) {
      EXPECT_EQ(r.messages, std::vector<std::string>{"文件不完整：第 " + At(w.lines.size()) + " 行之前已到文件末尾"});
      continue;
    }
    EXPECT_EQ(r.messages,
              std::vector<std::string>{
                  c.outcome == kPastTheBudget
                      ? "实验的图片太大：合计超过 4000 万像素（第 " + At(block) + " 行起的图片 " +
                            std::to_string(claim.width) + " × " + std::to_string(claim.height) + "，" +
                            PicturePartWords(claim.Pixels()) + "，之前的图片已有 0 像素）"
                      : "实验文件第 " + At(block) + " 行起的图片无法读取（不是可用的位图文件：文件头不对，或像素数据不全）。"});
    // The header's line and the scene's records, not the block's megabytes.
    EXPECT_LT(held, int64_t(256) << 10);
  }
}

// The lines of all notes are drawn at every step: together they are bounded,
// and the note line that passes the bound is named.
TEST(ExperimentReader, NoteLinesInAllAreBounded) {
  for (const int per_note : {100, 101}) {
    SCOPED_TRACE(per_note);
    auto s = MakeScene();
    for (int k = 0; k < 10; ++k) {
      s->note_table[size_t(k)].in_use = 1;
      s->note_table[size_t(k)].lines.assign(size_t(per_note), std::string(999, 'a'));
    }
    ExperimentWriter w;
    w.Scene(*s, 6);
    SizePictureMaker maker;
    auto read = MakeScene();
    const ReadResult r = ReadExperiment(*read, Bytes(w.Bytes()), "x", maker);
    if (per_note == 100) {
      EXPECT_TRUE(r.complete);
      continue;
    }
    // Ten notes of 101 lines: the tenth note's 92nd line is the 1001st. A
    // note is 15 lines of fields, its line count and its lines.
    const size_t first_note = LineOf(w.lines, "注释") + 2;
    const size_t line = first_note + 9 * (16 + 101) + 15 + 92;
    EXPECT_EQ(r.messages, std::vector<std::string>{"实验文件第 " + At(line) + " 行：注释合计超过 1000 行。"});
  }
}

// A text may hold a program line of up to 1999 bytes of code page 936 as
// stored, whatever it holds and whether or not a run reaches it: a comment
// of a thousand Chinese characters, or a statement too long to run, which
// stops only the run that reaches it. A longer line is named, and the
// programs before it are kept.
TEST(ExperimentReader, ProgramLinesAreBoundedAsStored) {
  std::string chinese;  // 2 bytes a character in the file
  for (int k = 0; k < 50; ++k) chinese += "注";
  std::string thousand;
  for (int k = 0; k < 998; ++k) thousand += "注";
  const struct Case {
    const char* what;
    std::string line;
    bool read;
  } cases[] = {
      {"a comment of 100 bytes", "//" + std::string(98, 'c'), true},
      {"a comment of fifty Chinese characters", "// " + chinese, true},
      {"an assignment no run reaches", "A=" + std::string(98, '1'), true},
      {"a comment of 1999 bytes", "//" + std::string(1997, 'c'), true},
      {"a comment of 1999 bytes in Chinese and blanks", "// " + thousand, true},
      {"a comment of 2000 bytes", "//" + std::string(1998, 'c'), false},
      {"2000 bytes of blanks", std::string(2000, ' '), false},
      {"the issue's comment of 16000 bytes", "//" + std::string(15998, 'c'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = MakeScene();
    s->allcx.count = 2;
    s->allcx.cx[0].lines = {"t=t"};
    s->allcx.cx[1].lines = {"判断1:(1>2)", c.line, "结束判断1"};
    for (CX& program : s->allcx.cx) program.line_count = int32_t(program.lines.size());
    ExperimentWriter w;
    w.Scene(*s, 6);
    SizePictureMaker maker;
    auto read = MakeScene();
    const ReadResult r = ReadExperiment(*read, Bytes(w.Bytes()), "x", maker);
    EXPECT_EQ(r.complete, c.read);
    if (c.read) {
      EXPECT_EQ(read->allcx.cx[1].lines[1], c.line);
      continue;
    }
    EXPECT_EQ(r.messages, std::vector<std::string>{"实验文件第 " + At(LineOf(w.lines, c.line)) +
                                                   " 行：程序的一行超过 1999 字节。"});
    EXPECT_EQ(read->allcx.count, 1);
    EXPECT_EQ(read->allcx.cx[0].lines, s->allcx.cx[0].lines);
    EXPECT_TRUE(read->allcx.cx[1].lines.empty());
  }
}

}  // namespace
}  // namespace volt
