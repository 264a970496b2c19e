// Hand-assembled files of the older generations, read and converted.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>

#include "mechanics/files/element_variables.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/files/file_limits.h"
#include "mechanics/files/old_conversion.h"
#include "mechanics/files/tests/fixture_bytes.h"
#include "mechanics/files/tests/rich_experiment.h"
#include "mechanics/model/model.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/tests/bmp_fixture.h"
#include "platform/io/files.h"
#include "platform/io/testing/unprivileged.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/sys/interaction.h"
#include "platform/text/file_errors.h"

namespace mech {
namespace {

using testing::FileBytes;

// Doubles per record of the thirteen tables, in file order.
constexpr int kDoubles[13] = {7, 3, 3, 6, 6, 6, 5, 11, 7, 6, 5, 6, 5};
enum FileTable {
  kDamping = 0,
  kCentres,
  kCharges,
  kEFields,
  kBFields,
  kHSprings,
  kCSprings,
  kLines,
  kArcs,
  kHStrings,
  kRopes,
  kHRods,
  kCRods
};

// Element tables: for each table the given records (k doubles each).
using Records = std::vector<std::vector<double>>;
void ElementTables(FileBytes& f, const std::map<int, Records>& tables) {
  for (int t = 0; t < 13; ++t) {
    const auto it = tables.find(t);
    const Records records = it == tables.end() ? Records{} : it->second;
    f.I32(static_cast<int32_t>(records.size()));
    for (const auto& r : records) {
      EXPECT_EQ(r.size(), static_cast<size_t>(kDoubles[t]));
      for (double v : r) f.F64(v);
    }
    f.I32(7);  // name counter; the conversion recounts it
  }
}

void SettingsTail32(FileBytes& f) {
  f.U8(1).U8(0).U8(1).I32(0xFFFFFF).I32(2).I32(0x101010);
  f.F64(4).F64(5).I32(0xFF).I32(0xFF00).F64(6);
  for (int i = 0; i < 11; ++i) f.I32(i);
  f.F64(1.5).F64(9.7).F64(6e-11).F64(9e9).F64(3e8).U8(1).U8(0).U8(0).U8(0).U8(1).I32(0);
}

FileBytes Header(const char* h) {
  FileBytes f;
  f.Str(std::string_view(h, 10));
  return f;
}

std::vector<uint8_t> Image(int size, std::initializer_list<std::pair<int, int32_t>> ints) {
  std::vector<uint8_t> b(size, 0);
  for (auto [pos, v] : ints)
    for (int i = 0; i < 4; ++i) b[pos + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  return b;
}

// A 3.2 or 3.5 file: two point charges, two damping media (the second with
// coefficient 0), one hanging spring, one point, one measurement, one note,
// two moving objects (the first with a picture), two variables, one program.
std::vector<uint8_t> File32(bool v35) {
  FileBytes f = Header(v35 ? "tovra.y3.5" : "tovra.y3.2");
  f.I32(50).I32(100).I32(120).F64(0.02).F64(0.001);
  SettingsTail32(f);
  ElementTables(f, {{kDamping, {{0, 0, 1, 1, 0.5, 1, 0}, {0, 0, 2, 2, 0, 1, 0}}},
                    {kCharges, {{1, 1, 1e-6}, {-1, 1, -2e-6}}},
                    {kHSprings, {{0, 2, 0.5, 40, 0, 1}}}});
  const auto append = [&f](const std::vector<uint8_t>& b) { f.b.insert(f.b.end(), b.begin(), b.end()); };
  f.I32(1);
  append(Image(64, {{0, 1}, {44, 100}}));  // measurement
  f.I32(0);                                // multi-line notes (no name counter)
  f.I32(1);
  append(Image(84, {{0, 1}}));  // auxiliary point
  f.I32(1);                     // point name counter
  f.I32(1);
  append(Image(44, {{40, 1}}));  // one-line note (no name counter)
  f.I32(2);
  append(Image(480, {{0, kBall}, {384, 1}}));  // moving objects
  append(Image(480, {{0, kBall}}));
  f.I32(2);
  f.Zeros(50);
  f.I32(2);
  append(Image(52, {{4, 0}, {48, 0x7777}}));  // variables: 40 bytes + 12 unused
  append(Image(52, {{4, 1}}));
  f.I32(1);
  append(Image(16, {{0, 1}}));  // program 0 with one line
  f.F64(0).F64(10).U8(0).F64(0).F64(1).U8(1).F64(0).F64(1);
  if (v35) {
    f.I32(1);
    append(Image(288, {{0, 1}}));
  }
  f.Text("球A").Text("a.bmp").Text("球B").Text("");
  f.Text("点1").Text("0").Text("0").Text("").Text("宋体");
  f.Text("x1").Text("说明").Text("0").Text("球A").Text("").Text("");
  f.Text("t").Text("Time").Text("0");
  f.Text("k").Text("用户变量").Text("2.5");
  f.Text("k=k+1").Texts(499);
  // Names of kinds 1-9 while the test number is not 0: one damping medium,
  // two charges, one hanging spring.
  f.Text("旧介质").Text("旧电荷1").Text("旧电荷2").Text("旧弹簧");
  f.Text("注释").Text("宋体");  // the note
  if (v35) f.Texts(5, "t").Texts(5, "k");
  f.Block(testing::FakeBmp());         // object 0's picture
  f.U8(1).Block(testing::FakeJpeg());  // background
  return f.b;
}

struct Loaded {
  std::unique_ptr<Model> model = NewModel();
  ExperimentMedia media;
  OpenResult result;
};

Loaded Open(const std::vector<uint8_t>& bytes, const std::string& name = "old.exp",
            const std::vector<uint8_t>& beside_bmp = {}) {
  static int n = 0;
  const std::string folder = io::JoinPath(io::TempFolder(), "old_" + std::to_string(++n));
  std::filesystem::create_directories(folder);
  const std::string path = io::JoinPath(folder, name);
  EXPECT_TRUE(io::WriteFileAtomic(path, bytes));
  if (!beside_bmp.empty()) {
    EXPECT_TRUE(io::WriteFileAtomic(path.substr(0, path.size() - 3) + "bmp", beside_bmp));
  }
  Loaded l;
  l.result = OpenExperiment(path, l.model, l.media);
  return l;
}

void ExpectVariable(const Model& m, int i, const std::string& name, const std::string& description, int kind,
                    const std::string& owner) {
  const bl& v = m.variables[i];
  EXPECT_EQ(v.name, name) << i;
  EXPECT_EQ(v.description, description) << i;
  EXPECT_EQ(v.binding, 3) << i;
  EXPECT_EQ(v.element_kind, kind) << i;
  EXPECT_EQ(v.owner, owner) << i;
}

TEST(OldGenerations, Version32And35AreReadAndConverted) {
  for (bool v35 : {false, true}) {
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    Loaded l = Open(File32(v35));
    ASSERT_TRUE(l.result.Ok()) << l.result.detail;
    EXPECT_TRUE(ui.messages.empty());
    const Model& m = *l.model;
    EXPECT_EQ(m.settings.origin_y, 120);
    EXPECT_EQ(m.settings.scale, 0.02);
    EXPECT_EQ(m.settings.line_width, 2);
    EXPECT_EQ(m.settings.force_colors[10], 10);
    EXPECT_EQ(m.settings.digits, 3);

    // Names given by the conversion replace those of the file.
    EXPECT_EQ(m.point_charges.Name(0), "点电荷1");
    EXPECT_EQ(m.point_charges.Name(1), "点电荷2");
    EXPECT_EQ(m.point_charges.name_counter, 2);
    EXPECT_EQ(m.damping_media.Count(), 1);  // the second medium has coefficient 0
    EXPECT_EQ(m.damping_media.Name(0), "阻尼介质1");
    EXPECT_EQ(m.damping_media.rec[1].right, 2);  // its numbers stay
    EXPECT_EQ(m.hanging_springs.Name(0), "悬挂弹簧1");
    EXPECT_EQ(m.hanging_springs.name_counter, 1);
    EXPECT_EQ(m.electric_fields.name_counter, 0);

    // Attribute records in conversion order, with the kind's defaults.
    ASSERT_EQ(m.registry.Count(), 4);
    EXPECT_EQ(m.registry[0].name, "点电荷1");
    EXPECT_EQ(m.registry[2].name, "阻尼介质1");
    EXPECT_EQ(m.registry[3].name, "悬挂弹簧1");
    EXPECT_EQ(m.registry[0].kind, kPointCharge);
    EXPECT_EQ(m.registry[0].color1, 160 << 16);
    EXPECT_EQ(m.registry[0].color2, 216 | 237 << 8 | 239 << 16);
    EXPECT_EQ(m.registry[3].style1, 4);
    EXPECT_EQ(m.registry[3].style3, 10);
    EXPECT_EQ(m.registry[3].density, 5);
    EXPECT_EQ(m.registry[2].enable, 1);
    EXPECT_EQ(m.registry[2].font_name, "MS Sans Serif");

    // The file's two variables, then the converted elements' rows.
    ASSERT_EQ(m.variables.count, 2 + 5 + 5 + 9 + 7);
    EXPECT_EQ(m.variables[1].name, "k");
    EXPECT_EQ(m.variables[1].value, "2.5");
    EXPECT_TRUE(m.variables[0].reserved_texts[0].empty());
    ExpectVariable(m, 2, "点电荷1.x", "点电荷1 坐标x", kPointCharge, "点电荷1");
    ExpectVariable(m, 6, "点电荷1.visible", "点电荷1 可见性", kPointCharge, "点电荷1");
    ExpectVariable(m, 11, "点电荷2.visible", "点电荷2 可见性", kPointCharge, "点电荷2");
    ExpectVariable(m, 16, "阻尼介质1.type", "阻尼介质1 计算类型", kDampingMedium, "阻尼介质1");
    ExpectVariable(m, 27, "悬挂弹簧1.visible", "悬挂弹簧1 可见性", kHangingSpring, "悬挂弹簧1");

    // Moving objects: switched on and visible, texts and pictures read.
    EXPECT_EQ(m.objects[0].name, "球A");
    EXPECT_EQ(m.objects[1].name, "球B");
    EXPECT_EQ(m.objects[0].enable, 1);
    EXPECT_EQ(m.objects[1].visible, 1);
    EXPECT_EQ(l.media.objects[0].bitmap, testing::FakeBmp());
    EXPECT_EQ(l.media.background, testing::FakeJpeg());
    EXPECT_EQ(l.media.background_mode, kBackgroundTopLeft);
    EXPECT_EQ(m.points[0].name, "点1");
    EXPECT_EQ(m.measurements[0].var_name, "x1");
    EXPECT_EQ(m.notes[0].text, "注释");
    EXPECT_EQ(m.programs[0].Line(0), "k=k+1");

    // Function objects only in 3.5, with 240 x 240 bitmaps.
    EXPECT_EQ(m.fun_graphs[0].used, v35 ? 1 : 0);
    if (v35) {
      EXPECT_EQ(m.fun_graphs[0].y_vars[4], "k");
      EXPECT_EQ(l.media.fun_graph_sizes[0].width, 240);
      EXPECT_EQ(l.media.fun_graph_sizes[0].height, 240);
    }
  }
}

// A 2.50-layout file with 25 moving objects; its header varies.
std::vector<uint8_t> File250(const char* header) {
  FileBytes f = Header(header);
  f.I32(100).I32(200).I32(150).F64(0.1).F64(0.0005);
  f.U8(1).U8(1).U8(0).I32(0xFFFFFF).I32(1).I32(0).F64(2).F64(3).I32(1).I32(2);
  f.F64(0).F64(9.8).F64(6.672e-11).F64(9e9).F64(3e8).Zeros(5).I32(-1);
  ElementTables(f, {{kBFields, {{0, 1, 2, 3, 10, 0.5}}}, {kRopes, {{0, 1, 2, 5, 0}}}});
  f.I32(0).I32(0).I32(0).I32(0).I32(0);  // measurements, multi-line notes, points + counter, notes
  f.I32(25);
  for (int i = 0; i < 25; ++i) {
    std::vector<uint8_t> rec(304, 0);
    FileBytes x;
    x.F64(i);  // x
    std::copy(x.b.begin(), x.b.end(), rec.begin());
    const bool picture = i == 3 || i == 21;
    if (picture) rec[196 + 9 * 4] = 1;  // has_picture
    rec[280] = 1;                       // first strobe switch
    f.b.insert(f.b.end(), rec.begin(), rec.end());
  }
  f.I32(25).Zeros(20);
  f.I32(1).Zeros(52).I32(1).Zeros(16);
  f.F64(0).F64(10).U8(0).F64(0).F64(1).U8(1).F64(0).F64(1);
  for (int i = 0; i < 20; ++i) f.Text("对象" + std::to_string(i)).Text(i == 3 ? "p.bmp" : "");
  f.Text("t").Text("Time").Text("0");
  f.Texts(500);
  f.Text("磁场旧名");           // the magnetic field (kind 5 of 1-9)
  f.Text("绳子旧名");           // the rope (kinds 10-13)
  f.Block(testing::FakeBmp());  // object 3 only: object 21 is past the first 20
  f.U8(0);
  return f.b;
}

TEST(OldGenerations, Version250LayoutUnderEachOfItsHeaders) {
  for (const char* header : {"plox  2 50", "ploxxx3x00", "tovra.y3.0"}) {
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    Loaded l = Open(File250(header));
    ASSERT_TRUE(l.result.Ok()) << header << ": " << l.result.detail;
    EXPECT_EQ(l.result.generation, FileGeneration::k250);
    const Model& m = *l.model;
    EXPECT_EQ(m.objects[24].kind, kBall);
    EXPECT_EQ(m.objects[24].x, 24);
    EXPECT_EQ(m.objects[24].strobe_show[0], 1);
    EXPECT_EQ(m.objects[19].name, "对象19");
    EXPECT_TRUE(m.objects[20].name.empty());
    EXPECT_EQ(l.media.objects[3].bitmap, testing::FakeBmp());
    EXPECT_TRUE(l.media.objects[21].bitmap.empty());
    EXPECT_EQ(m.settings.v_scale, 2);
    EXPECT_EQ(m.settings.f_scale, 10);  // not in this generation: the start value stays
    // A circular magnetic field lists its centre and radius.
    EXPECT_EQ(m.magnetic_fields.Name(0), "磁场1");
    EXPECT_EQ(m.connecting_ropes.Name(0), "连接细绳1");
    ASSERT_EQ(m.variables.count, 1 + 7 + 2);
    EXPECT_EQ(m.variables[1].name, "磁场1.x");
    EXPECT_EQ(m.variables[3].name, "磁场1.r");
    EXPECT_EQ(m.variables[8].name, "连接细绳1.enable");
  }
}

std::vector<uint8_t> File200(int32_t first_pixel_radius = 6) {
  FileBytes f = Header("plox  2 00");
  f.I32(100).I32(200).I32(150).F64(0.1).F64(0.0005);
  f.U8(1).F64(2).F64(3).I32(1).I32(2).F64(0).F64(9.8).F64(6.672e-11).F64(9e9).F64(3e8).Zeros(5).I32(-1);
  ElementTables(f, {{kCharges, {{0, 0, 1e-6}}}, {kLines, {{1, -1, 0, 1.4, 0.7, 0, 0, 1, 1, 0.1, 0.2}}}});
  f.I32(2);
  for (int i = 0; i < 2; ++i) {
    f.F64(0).F64(i).F64(1).F64(0).F64(0).F64(1).F64(0).F64(0).F64(0.1);  // q, x0, y0, vx0, vy0, m0, fx, fy, r
    f.U8(0).I32(0).I32(0).I32(i == 0 ? first_pixel_radius : 6 + i).I32(0xFF).I32(255).I32(0).I32(0).I32(1).I32(0);
    f.U8(1).F64(0.5).U8(1).U8(0).U8(1).U8(0).U8(0).U8(0).U8(1).U8(0);
  }
  f.I32(2).Zeros(20);
  f.F64(0).F64(10).U8(0).F64(0).F64(1).U8(1).F64(0).F64(1);
  f.I32(2).Zeros(80);  // two notes, 40 bytes each
  f.Text("ignored").Text("ignored too");
  f.Text("电荷").Text("轨道");
  f.Text("注一").Text("宋体").Text("注二").Text("宋体");
  return f.b;
}

// Every generation stores the sub-steps first and, from 2.50 on, the line
// width at byte 45; each reader holds them to the current format's limits:
// past them a file holds more than is opened, below them it is damaged.
TEST(OldGenerations, SubStepsAndLineWidthPastTheirLimitsAreRefused) {
  const auto patched = [](std::vector<uint8_t> file, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) file.at(at + i) = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    return file;
  };
  constexpr size_t kSubsteps = 10, kLineWidth = 45;
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    const char* detail;
    OpenStatus status;
  } cases[] = {
      {"3.2 sub-steps", patched(File32(false), kSubsteps, 2'000'000'000),
       "每脉扫描次数为 2000000000，应在 1 到 10000 之间。", OpenStatus::kPastBound},
      {"3.5 line width", patched(File32(true), kLineWidth, 1'000'000'000), "线宽为 1000000000，应在 0 到 10 之间。",
       OpenStatus::kPastBound},
      {"2.50 sub-steps", patched(File250("plox  2 50"), kSubsteps, 0), "每脉扫描次数为 0，应在 1 到 10000 之间。",
       OpenStatus::kPastBound},
      {"3.0 line width", patched(File250("tovra.y3.0"), kLineWidth, 11), "线宽为 11，应在 0 到 10 之间。",
       OpenStatus::kPastBound},
      {"2.00 sub-steps", patched(File200(), kSubsteps, 10001), "每脉扫描次数为 10001，应在 1 到 10000 之间。",
       OpenStatus::kPastBound},
      {"3.5 negative line width", patched(File32(true), kLineWidth, -1), "线宽为 -1，应在 0 到 10 之间。",
       OpenStatus::kPastBound},
  };
  for (const auto& c : cases) {
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    const Loaded l = Open(c.file);
    EXPECT_EQ(l.result.status, c.status) << c.what;
    EXPECT_EQ(l.result.detail, c.detail) << c.what;
  }
}

TEST(OldGenerations, Version200WithAndWithoutItsBackgroundBitmap) {
  // The picture beside the file: a bitmap that loads, none, and one that
  // only begins like a bitmap (unreadable: no background, as if missing).
  const std::vector<uint8_t> readable = gfx::Bitmap(3, 2).ToBmpBytes();
  const struct {
    std::vector<uint8_t> beside;
    bool with_bmp;
  } cases[] = {{readable, true}, {{}, false}, {testing::FakeBmp(), false}};
  for (const auto& c : cases) {
    const bool with_bmp = c.with_bmp;
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    Loaded l = Open(File200(), "lab.exp", c.beside);
    ASSERT_TRUE(l.result.Ok()) << l.result.detail;
    const Model& m = *l.model;
    EXPECT_EQ(m.objects[0].name, "运动对象1");
    EXPECT_EQ(m.objects[1].name, "运动对象2");
    EXPECT_EQ(m.objects[1].kind, kBall);
    EXPECT_EQ(m.objects[1].y0, 1);
    EXPECT_EQ(m.objects[1].pixel_r, 7);
    EXPECT_EQ(m.objects[1].pic_left, -7);
    EXPECT_EQ(m.objects[1].pic_bottom, 7);
    EXPECT_EQ(m.objects[1].strobe_show[kStrobeX], 0);
    EXPECT_EQ(m.objects[1].strobe_show[kStrobeSpeed], 1);
    EXPECT_EQ(m.objects[1].vector_show[kVecVelocity], 1);
    EXPECT_EQ(m.notes[1].frame, 1);
    EXPECT_EQ(m.notes[1].text, "注二");
    EXPECT_EQ(m.note_name_counter, 2);
    EXPECT_EQ(m.point_charges.Name(0), "点电荷1");
    EXPECT_EQ(m.straight_tracks.Name(0), "直线轨道1");
    EXPECT_EQ(m.variables.count, 1 + 5 + 8);
    EXPECT_EQ(l.media.background_mode, with_bmp ? kBackgroundTopLeft : kNoBackground);
    EXPECT_EQ(l.media.background.empty(), !with_bmp);
  }
}

// A 2.00 lesson finds its bitmap as the disk it was made on did, whatever
// the letter case of the names (lessons come copied from such disks: "lab.exp"
// beside "lab.BMP"), its own spelling first; and opened through a link it
// looks beside the file the link names, never beside the link, and names
// the bitmap where it lies (every link on the way followed, as a write
// follows them).
TEST(OldGenerations, Version200FindsItsBitmapInAnyLetterCaseAndThroughLinks) {
  const struct {
    const char* what;
    std::string lesson;                // written with the 2.00 bytes
    std::vector<std::string> beside;   // bitmaps written, each a picture of its own
    std::vector<std::pair<std::string, std::string>> links;  // link, target
    std::string opened;                // the path opened (relative to the folder)
    std::string found;                 // the bitmap it finds; "" for none
  } cases[] = {
      {"its own spelling", "lab.exp", {"lab.bmp"}, {}, "lab.exp", "lab.bmp"},
      {"an upper-case extension", "lab.exp", {"lab.BMP"}, {}, "lab.exp", "lab.BMP"},
      {"an upper-case lesson", "LAB.EXP", {"lab.bmp"}, {}, "LAB.EXP", "lab.bmp"},
      {"the exact name before others", "lab.exp", {"LAB.bmp", "lab.BMP", "lab.bmp"}, {}, "lab.exp", "lab.bmp"},
      {"the first in byte order", "lab.exp", {"Lab.Bmp", "LAB.BMP"}, {}, "lab.exp", "LAB.BMP"},
      {"a Chinese name", "实验.exp", {"实验.BMP"}, {}, "实验.exp", "实验.BMP"},
      {"no bitmap of that name", "lab.exp", {"lab.bmp.old", "lab2.BMP"}, {}, "lab.exp", ""},
      {"through a link", "real/lab.exp", {"real/lab.BMP", "via.bmp"}, {{"via.exp", "real/lab.exp"}}, "via.exp",
       "real/lab.BMP"},
      {"through links to links", "real/lab.exp", {"real/lab.bmp"},
       {{"l1.exp", "l2.exp"}, {"l2.exp", "real/l3.exp"}, {"real/l3.exp", "lab.exp"}}, "l1.exp", "real/lab.bmp"},
      {"into a linked folder", "real/lab.exp", {"real/lab.BMP"}, {{"also", "real"}}, "also/lab.exp",
       "real/lab.BMP"},
  };
  const auto old = File200();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    io::testing::TempFolder folder;
    folder.Write(c.lesson, old);
    for (size_t i = 0; i < c.beside.size(); ++i)
      folder.Write(c.beside[i], gfx::Bitmap(3 + static_cast<int>(i), 2).ToBmpBytes());
    for (const auto& [link, target] : c.links) std::filesystem::create_symlink(target, folder.path / link);
    // Not a bitmap: a folder named as one is passed over.
    std::filesystem::create_directories(folder.path / "lab.Bmp");
    const std::string opened = (folder.path / c.opened).string();
    const std::string found = c.found.empty() ? "" : (folder.path / c.found).string();
    EXPECT_EQ(BackgroundBesidePath(opened), found);
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    Loaded l;
    l.result = OpenExperiment(opened, l.model, l.media);
    ASSERT_TRUE(l.result.Ok()) << l.result.detail;
    EXPECT_EQ(l.media.background_mode, c.found.empty() ? kNoBackground : kBackgroundTopLeft);
    EXPECT_EQ(l.media.background, c.found.empty() ? std::vector<uint8_t>{} : *io::ReadFile(found));
  }
}

// A 2.00 file stores a ball's pixel radius and no picture box: the box is
// made about the radius as the file is read, within the range the drawing
// keeps positions to, whatever the radius (the fuzzer's -2^31 was negated).
// A radius no ball is drawn with gets the box the ball's dialog gives.
TEST(OldGenerations, Version200PictureBoxAboutAnyStoredRadius) {
  const int32_t int_min = std::numeric_limits<int32_t>::min(), int_max = std::numeric_limits<int32_t>::max();
  for (const int32_t radius : {int_min, int_min + 1, -7, 0, 6, gfx::kFar + 1, int_max}) {
    SCOPED_TRACE(radius);
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    const Loaded l = Open(File200(radius));
    ASSERT_TRUE(l.result.Ok()) << l.result.detail;
    const S_OBJ& o = l.model->objects[0];
    if (radius >= 3) {
      EXPECT_EQ(o.pixel_r, radius);
    } else {
      EXPECT_GE(o.pixel_r, 3);
    }
    const int half = radius >= 3 ? std::min(radius, gfx::kFar) : o.pixel_r;
    EXPECT_EQ((std::array{o.pic_left, o.pic_top, o.pic_right, o.pic_bottom}), (std::array{-half, -half, half, half}));
  }
}

// The bitmap beside a 2.00 file is weighed by its header before it is
// decoded, against the bound every other generation's pictures meet, with
// the rest of what the experiment's teacher placed (here nothing: the fresh
// bitmaps of the function-object slots no curve object uses are no part of
// it): the file a save makes of it is weighed so when it is opened again.
// One past the bound is left out, and said so; one within it is decoded,
// these headers with no pixels after them being then said to be damaged.
// The lesson opens either way.
TEST(OldGenerations, Version200BackgroundBitmapIsWeighedBeforeItIsDecoded) {
  const std::string damaged = "这个 BMP 图片已经损坏，无法读取。",
                    heavy = "实验中所有图片合计不能超过 4000 万像素";
  const struct {
    int width, height;
    const std::string& said;  // after "没有画出："
  } cases[] = {{5000, 5000, damaged}, {7000, 7000, heavy}, {8000, 5000, damaged}, {8001, 5000, heavy}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    const Loaded l = Open(File200(), "lab.exp", gfx::ClaimingBmp(c.width, c.height));
    ASSERT_TRUE(l.result.Ok()) << l.result.detail;
    EXPECT_TRUE(l.media.background.empty());
    EXPECT_NE(l.media.background_not_taken.find("没有画出：" + c.said), std::string::npos)
        << l.media.background_not_taken;
  }
}

// A 2.00 lesson's bitmap that is there but is not taken is said, naming it
// and why, in the words of a picture left out; the lesson opens without it,
// and nothing is opened that could hold the open (a FIFO). One simply
// missing, or a link to nothing, is said by nothing. A damaged copy in the
// lesson's own spelling gives way to a good one in another letter case.
TEST(OldGenerations, Version200BitmapThereButNotTakenIsSaid) {
  const std::vector<uint8_t> good = gfx::Bitmap(3, 2).ToBmpBytes();
  std::vector<uint8_t> cut = good;
  cut.resize(cut.size() - 5);
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  const std::vector<uint8_t> jpeg = gfx::EncodeJpeg(gfx::Bitmap(3, 2));
  using Make = std::function<void(const io::testing::TempFolder&)>;
  const auto file = [](const char* name, std::vector<uint8_t> bytes) -> Make {
    return [=](const io::testing::TempFolder& folder) { folder.Write(name, bytes); };
  };
  // lab.bmp -> l1 -> … -> real.bmp, `links` links in all.
  const auto chain = [&](int links) -> Make {
    return [=](const io::testing::TempFolder& f) {
      f.Write("real.bmp", good);
      std::string to = "real.bmp";
      for (int i = links - 1; i >= 1; --i) {
        std::filesystem::create_symlink(to, f.path / ("l" + std::to_string(i)));
        to = "l" + std::to_string(i);
      }
      std::filesystem::create_symlink(to, f.path / "lab.bmp");
    };
  };
  const struct {
    const char* what;
    Make make;
    const char* said_of;  // the file named, "" when nothing is said
    std::string why;
    bool taken;
  } cases[] = {
      {"damaged", file("lab.bmp", cut), "lab.bmp", "这个 BMP 图片已经损坏，无法读取。", false},
      {"only its head", file("lab.bmp", testing::FakeBmp()), "lab.bmp", "这个 BMP 图片已经损坏，无法读取。",
       false},
      {"empty", file("lab.bmp", {}), "lab.bmp", "这个文件是空的，实验只能使用 BMP、JPEG 或 GIF 图片。",
       false},
      {"a PNG", file("lab.bmp", png), "lab.bmp", "这是 PNG 图片，实验只能使用 BMP、JPEG 或 GIF 图片。",
       false},
      {"a JPEG", file("lab.bmp", jpeg), "lab.bmp", "这是 JPEG 图片，2.00 版的实验只用 BMP 图片作底图。",
       false},
      {"a folder", [](const auto& f) { std::filesystem::create_directory(f.path / "lab.bmp"); }, "lab.bmp",
       "这不是一个普通文件。", false},
      {"a FIFO", [](const auto& f) { ASSERT_EQ(mkfifo((f.path / "lab.bmp").c_str(), 0644), 0); }, "lab.bmp",
       "这不是一个普通文件。", false},
      {"past the picture bound",
       [](const auto& f) {
         f.Write("lab.bmp", gfx::Bitmap(3, 2).ToBmpBytes());
         std::filesystem::resize_file(f.path / "lab.bmp", file_limits::kPictureAllowance + 1);
       },
       "lab.bmp", "这个图片文件有 268435457 字节，实验中的图片文件至多 268435456 字节（256 MiB）。", false},
      {"at the end of 41 links", chain(41), "lab.bmp", text::FileErrorWords(ELOOP) + "。", false},
      // Two links that lead to each other are no chain of forty: said in
      // the same words as any loop.
      {"a loop of two links",
       [](const auto& f) {
         std::filesystem::create_symlink("other.bmp", f.path / "lab.bmp");
         std::filesystem::create_symlink("lab.bmp", f.path / "other.bmp");
       },
       "lab.bmp", text::FileErrorWords(ELOOP) + "。", false},
      {"at the end of 40 links", chain(40), "", "", true},
      {"a good one in another case beside a damaged one",
       [&](const auto& f) {
         f.Write("lab.bmp", cut);
         f.Write("LAB.BMP", good);
       },
       "", "", true},
      {"two damaged: the lesson's own spelling said",
       [&](const auto& f) {
         f.Write("LAB.BMP", testing::FakeBmp());
         f.Write("lab.bmp", cut);
       },
       "lab.bmp", "这个 BMP 图片已经损坏，无法读取。", false},
      {"missing", [](const auto&) {}, "", "", false},
      {"a link to nothing",
       [](const auto& f) { std::filesystem::create_symlink("gone.bmp", f.path / "lab.bmp"); }, "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    io::testing::TempFolder folder;
    const std::string lesson = folder.Write("lab.exp", File200());
    c.make(folder);
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    Loaded l;
    l.result = OpenExperiment(lesson, l.model, l.media);
    ASSERT_TRUE(l.result.Ok()) << l.result.detail;
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(l.media.background_not_taken,
              *c.said_of ? "底图“" + (folder.path / c.said_of).string() + "”没有画出：" + c.why : "");
    EXPECT_EQ(l.media.background_mode, c.taken ? kBackgroundTopLeft : kNoBackground);
    EXPECT_EQ(l.media.background.empty(), !c.taken);
  }
}

// A bitmap its reader may not read, itself of mode 0 or behind a folder of
// mode 0 its link leads into: said so, naming it, and the lesson opens
// without it. Seen as a user sees it (a run as root checks as nobody).
TEST(OldGenerations, Version200BitmapNotReadableIsSaid) {
  const auto bmp = gfx::Bitmap(3, 2).ToBmpBytes();
  const struct {
    const char* what;
    std::function<void(const io::testing::TempFolder&)> make;
    std::string why;
  } cases[] = {
      {"of mode 0",
       [&](const auto& f) {
         std::filesystem::permissions(f.Write("lab.bmp", bmp), std::filesystem::perms::none);
       },
       "没有读取它的权限"},
      {"behind a folder of mode 0",
       [&](const auto& f) {
         f.Write("locked/lab.bmp", bmp);
         std::filesystem::create_symlink("locked/lab.bmp", f.path / "lab.bmp");
         std::filesystem::permissions(f.path / "locked", std::filesystem::perms::none);
       },
       text::PathErrorWords(EACCES)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    io::testing::TempFolder folder;
    // Searchable by the user the check runs as.
    std::filesystem::permissions(folder.path, std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
    const std::string lesson = folder.Write("lab.exp", File200());
    std::filesystem::permissions(lesson, std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
    c.make(folder);
    io::testing::RunUnprivileged([&] {
      sys::ScriptedInteraction ui;
      sys::ScopedUi scoped(&ui);
      Loaded l;
      l.result = OpenExperiment(lesson, l.model, l.media);
      ASSERT_TRUE(l.result.Ok()) << l.result.detail;
      EXPECT_EQ(l.media.background_not_taken,
                "底图“" + (folder.path / "lab.bmp").string() + "”没有画出：" + c.why + "。");
      EXPECT_TRUE(ui.messages.empty());
    });
    // A user removes the folder's files only once it may enter it again.
    if (std::filesystem::exists(folder.path / "locked"))
      std::filesystem::permissions(folder.path / "locked", std::filesystem::perms::owner_all);
  }
}

TEST(OldConversion, KeyValueZeroEndsAKindAndTheVariableTableHasALimit) {
  auto m = NewModel();
  m->point_charges.rec[0].q = 0.0;
  m->point_charges.rec[1].q = 1e-6;
  m->gravitation_centres.rec[0].m = 5;
  make_name_in_old_version(*m);
  EXPECT_TRUE(m->point_charges.Name(1).empty());
  EXPECT_EQ(m->gravitation_centres.Name(0), "引力质心1");
  EXPECT_EQ(m->variables[3].name, "引力质心1.m");

  // Near the limit: rows stop with the overflow message, once per element.
  auto full = NewModel();
  full->variables.count = 9997;
  for (int i = 0; i < 2; ++i) full->point_charges.rec[i].q = 1;
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  make_name_in_old_version(*full);
  EXPECT_EQ(full->variables.count, 9999);
  EXPECT_EQ(full->point_charges.Name(1), "点电荷2");  // names and attributes stay
  EXPECT_EQ(full->registry.Count(), 2);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text, "变量数量溢出。");
}

TEST(OldConversion, TheDialogHookNormalisesEachElementAndEveryOneGetsItsVariables) {
  auto m = NewModel();
  m->magnetic_fields.rec[0] = {2, 1, -2, -1, 7, 0.5};  // a circle stored with a code the dialog rewrites
  m->point_charges.rec[0].q = 1;
  m->point_charges.rec[1].q = -1;
  static std::vector<std::pair<int, int>> calls;
  calls.clear();
  SetConvertElementHook([](Model& model, int kind, int slot) {
    calls.push_back({kind, slot});
    if (kind == kMagneticField) model.magnetic_fields.rec[slot].shape = 10;
  });
  make_name_in_old_version(*m);
  SetConvertElementHook(nullptr);
  EXPECT_EQ(calls,
            (std::vector<std::pair<int, int>>{{kPointCharge, 0}, {kPointCharge, 1}, {kMagneticField, 0}}));
  EXPECT_EQ(m->point_charges.Name(1), "点电荷2");
  EXPECT_EQ(m->registry.Count(), 3);
  // Whatever a dialog made of its values, each element has its rows; the
  // field has the circle's, as the dialog left it a circle.
  EXPECT_EQ(m->variables.count, 1 + 5 + 5 + 7);
  EXPECT_EQ(m->variables[11].name, "磁场1.x");
}

TEST(ElementVariables, EveryKindListsItsDialogRows) {
  const struct {
    int kind;
    bool circular;
    size_t rows;
    const char* first;
    const char* last;
  } cases[] = {
      {kMovingObject, false, 13, ".m", ".visible"},
      {kPointCharge, false, 5, ".x", ".visible"},
      {kElectricField, false, 8, ".top", ".visible"},
      {kMagneticField, false, 8, ".top", ".visible"},
      {kMagneticField, true, 7, ".x", ".visible"},
      {kGravitationCentre, false, 5, ".x", ".visible"},
      {kDampingMedium, false, 9, ".top", ".visible"},
      {kHangingSpring, false, 7, ".x", ".visible"},
      {kConnectingSpring, false, 5, ".k", ".visible"},
      {kStraightTrack, false, 8, ".x1", ".visible"},
      {kArcTrack, false, 7, ".x", ".visible"},
      {kHangingString, false, 5, ".x", ".visible"},
      {kConnectingRope, false, 2, ".enable", ".visible"},
      {kHangingRod, false, 5, ".x", ".visible"},
      {kConnectingRod, false, 2, ".enable", ".visible"},
      {kNail, false, 4, ".x", ".visible"},
      {kPulley, false, 4, ".x", ".visible"},
      {kNote, false, 0, "", ""},
  };
  for (const auto& c : cases) {
    const auto rows = ElementVariableRows(c.kind, c.circular);
    ASSERT_EQ(rows.size(), c.rows) << c.kind;
    if (rows.empty()) continue;
    EXPECT_STREQ(rows.front().suffix, c.first) << c.kind;
    EXPECT_STREQ(rows.back().suffix, c.last) << c.kind;
  }
  // The enable row's text key differs between dialogs.
  EXPECT_EQ(ElementVariableRows(kElectricField)[6].key, 226);
  EXPECT_EQ(ElementVariableRows(kPointCharge)[3].key, 294);
  EXPECT_EQ(VariableGridHeaderFor(kMovingObject).description.key, 139);
  EXPECT_EQ(VariableGridHeaderFor(kArcTrack).name.key, 219);
}

}  // namespace
}  // namespace mech

namespace mech {
namespace {

// TORVANE_WRITE_CORPUS=1 writes these fixtures into the reader's fuzz corpus.
TEST(OldGenerations, FixturesSeedTheFuzzCorpus) {
  if (std::getenv("TORVANE_WRITE_CORPUS") == nullptr) GTEST_SKIP() << "set TORVANE_WRITE_CORPUS to write";
  const std::string folder = io::JoinPath(io::testing::SourceFolder(), "fuzz/corpus/experiment");
  EXPECT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, "old_32.exp"), File32(false)));
  EXPECT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, "old_35.exp"), File32(true)));
  EXPECT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, "old_250.exp"), File250("plox  2 50")));
  EXPECT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, "old_200.exp"), File200()));
}

}  // namespace
}  // namespace mech
