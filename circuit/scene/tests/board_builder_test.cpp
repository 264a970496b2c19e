/*
 * Checks that the lines of an experiment text turn into a board of elements, pictures and wires,
 * and that the command-line renderer draws such a board to a PNG. Records are spelled out line by
 * line and joined into a loop of three components and three wires. The fixture parses those lines
 * and builds the board in process, while the render tests write them to a file, run the tool
 * through a shell and read its picture back. Additional components follow the loop's six records,
 * so the tests find them from entity 6 on.
 */
#include "circuit/scene/board_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "circuit/frames/builtin_frames.h"
#include "circuit/pictures/control_pictures.h"
#include "circuit/pictures/machine_pictures.h"
#include "circuit/pictures/meter_faces.h"
#include "circuit/pictures/rheostat_picture.h"
#include "platform/gfx/png.h"
#include "platform/io/appended_payload.h"
#include "platform/io/files.h"
#include "platform/text/cp936.h"
#include "scene_fixture.h"

namespace circuit {
namespace {

using testing::SceneTest;

// A cell, a resistor and a closed switch in a loop, the last wire curved
// with its current shown, written in the experiment text's layout.
struct Record {
  std::string name;
  int type, x, y;
  // Written without a count before them, so the list must have the length the type calls for; the
  // diode has none.
  std::vector<std::string> values;
  bool label = false, symbol = false;
  // The raw count of quarter turns, which may exceed three.
  int turns = 0;
  std::string zoom = "1";
  // One entry per terminal, terminal 1 first; the rheostat needs four.
  std::vector<int> leads = {0, 0};
};

std::vector<std::string> ComponentLines(const Record& r) {
  std::vector<std::string> l = {r.name,
                                std::to_string(r.x),
                                std::to_string(r.y),
                                r.label ? "1" : "0",
                                r.symbol ? "1" : "0",
                                std::to_string(r.type),
                                std::to_string(r.turns),
                                r.zoom};
  l.insert(l.end(), r.values.begin(), r.values.end());
  l.push_back(std::to_string(r.leads.size()));
  for (int lead : r.leads) l.push_back(std::to_string(lead));
  // The lead count, the leads and these zeros take 50 lines together: with two leads, 1 + 2 + 47.
  // The subtraction is unsigned, so a record may have at most 49 leads.
  l.insert(l.end(), 49 - r.leads.size(), "0");
  return l;
}

// Terminals are numbered from 1, and `points` holds the whole path, including the tips at both
// ends. The components are referred to by name, so `a` and `b` must match the names in their
// records.
std::vector<std::string> WireLines(const std::string& a, int ta, const std::string& b, int tb,
                                   const std::vector<gfx::Point>& points, bool curved) {
  std::vector<std::string> l = {"导线", "导线1", a, b, std::to_string(ta), std::to_string(tb), curved ? "1" : "0",
                                "1",    "0",     "2", std::to_string(points.size())};
  for (const gfx::Point& p : points) {
    l.push_back(std::to_string(p.x));
    l.push_back(std::to_string(p.y));
  }
  // Unlike a component's padding, these 50 zeros do not shrink with the number of points before
  // them.
  l.insert(l.end(), 50, "0");
  return l;
}

std::vector<std::string> LoopText(const std::vector<Record>& extra = {}) {
  std::vector<std::string> lines = {"Torvane--电学", "5.00", "Quillmark", "电路器件"};
  // The cell's 0.1 ohm and the resistor's 10 ohm are in series, which gives the 10.1 ohm the
  // current is checked against; the switch's 1E-50 adds nothing measurable. Only the resistor has
  // its label on, so a test can tell the two cases apart.
  std::vector<std::vector<std::string>> records = {
      ComponentLines({"电池1", 1, 120, 120, {"0.1", "-1.5"}}),
      ComponentLines({"电阻1", 8, 360, 260, {"10"}, true}),
      ComponentLines({"开关1", 15, 250, 400, {"1E-50"}}),
      // Terminal tips: cell (117,132) (204,132); resistor (358,268) (418,268);
      // switch (253,429) (302,429).
      WireLines("电池1", 2, "电阻1", 1, {{204, 132}, {300, 132}, {300, 268}, {358, 268}}, false),
      WireLines("电阻1", 2, "开关1", 2, {{418, 268}, {440, 429}, {302, 429}}, false),
      WireLines("开关1", 1, "电池1", 1, {{253, 429}, {60, 429}, {60, 132}, {117, 132}}, true),
  };
  for (const Record& r : extra) records.push_back(ComponentLines(r));
  // Counted after the extras are in: 6 for the bare loop, 7 with one extra. A count that disagreed
  // with the records would put the reader out of step with the sections below.
  lines.push_back(std::to_string(records.size()));
  for (const auto& r : records) lines.insert(lines.end(), r.begin(), r.end());
  lines.insert(lines.end(), {"自定义变量", "0", "注释文本", "0", "曲线", "0"});
  return lines;
}

// The text as a file holds it, with CRLF line ends and in code page 936. Build needs neither, as
// it hands the lines over one by one.
std::string Bytes(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return text::ToCp936(out);
}

class BoardTest : public SceneTest {
 protected:
  BoardOutcome Build(const std::vector<std::string>& lines) {
    text::StringList list;
    for (const std::string& l : lines) list.Add(l);
    ExperimentText text;
    // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function returning
    // void. After a failed read the build therefore still runs on whatever was parsed.
    EXPECT_TRUE(ReadExperimentText(list, text).ok);
    return BuildBoard(text, *manager_, &ids_, &columns_);
  }
  // Null when the entity is not a component picture; at() throws when the board has fewer entities
  // than expected.
  Graphics_Entity* Picture(size_t i) { return dynamic_cast<Graphics_Entity*>(manager_->entities.at(i)); }
};

TEST_F(BoardTest, EveryRecordBecomesAnElementWithItsPictureAndTheWiresRestOnTheirTerminals) {
  ASSERT_TRUE(Build(LoopText()).ok);
  ASSERT_EQ(manager_->entities.size(), 6u);
  Graphics_Entity* cell = Picture(0);
  Graphics_Entity* resistor = Picture(1);
  Graphics_Entity* sw = Picture(2);
  EXPECT_EQ(cell->GetPosition(), (gfx::Point{120, 120}));
  EXPECT_EQ(cell->GetModel()->TypeCode(), 1);
  EXPECT_TRUE(resistor->NameLabel());
  EXPECT_TRUE(resistor->NumberLabel());
  EXPECT_FALSE(cell->NameLabel());
  // The closed switch shows its closed frame.
  EXPECT_EQ(sw->CurrentPicture(), sw->PictureFrames().at(1));
  // Each component has two terminals with one wire on each.
  for (Graphics_Entity* p : {cell, resistor, sw}) EXPECT_EQ(p->AttachedLines().size(), 2u) << p->GetModel()->GetName();
  ASSERT_TRUE(manager_->ComputeCircuit());
  // 1.5 V over 10.1 ohm is about 0.1485 A. The sign depends on the direction the current is
  // counted in, so only the size is compared.
  EXPECT_NEAR(std::fabs(static_cast<Twain_Joint*>(resistor->GetModel())->CurrentValue()), 1.5 / 10.1, 1e-9);
  // The resistor's wires follow it when it moves.
  resistor->HitTest(380, 265);
  resistor->MoveBy(0, 10);
  // Entity 3 is the first wire, from the cell to the resistor. Its last point was (358, 268), and
  // the move by 10 takes it to y = 278.
  const auto* wire = static_cast<Graphics_Line*>(manager_->entities[3]);
  EXPECT_EQ(wire->LastPoint(), (gfx::Point{358, 278}));
}

TEST_F(BoardTest, ARecordsViewTurnsLeadsAndZoomAreRestored) {
  Record diode{"二极管1", 32, 600, 100, {}};
  diode.symbol = true;
  diode.turns = 5;  // five turns show as one
  diode.zoom = "2";
  diode.leads = {0, 6};
  ASSERT_TRUE(Build(LoopText({diode})).ok);
  Graphics_Entity* p = Picture(6);
  EXPECT_TRUE(p->IsSymbolView());
  // The count comes back as recorded, not reduced to 5 mod 4 = 1, although the picture is drawn
  // turned once.
  EXPECT_EQ(p->QuarterTurns(), 5);
  EXPECT_DOUBLE_EQ(p->ZoomFactor(), 2.0);
  // The symbol frame (31 x 33) turned once and doubled.
  EXPECT_EQ(p->Width(), 66);
  EXPECT_EQ(p->Height(), 62);
  // A lead is stored as the zoomed picture shows it, and so comes back.
  EXPECT_EQ(p->LeadLength(2), 6);
}

// Devices get their own pictures, and the values their records set on the
// picture rather than on the model.
TEST_F(BoardTest, DevicesGetTheirPicturesAndTheirRecordedValues) {
  const BoardOutcome outcome = Build(LoopText({{"直流电动机1", 27, 600, 100, {"200"}},
                                               {"电阻箱1", 10, 600, 300, {"1234.56"}},
                                               {"变阻器1", 14, 600, 400, {"50", "0.25"}, false, false, 0, "1",
                                                {0, 0, 0, 0}},
                                               {"光电管1", 34, 800, 100, {"5E14", "3"}},
                                               {"电流计1", 19, 800, 300, {"0.95", "0"}}}));
  EXPECT_TRUE(outcome.ok);
  EXPECT_TRUE(outcome.unsupported.empty());
  EXPECT_NE(dynamic_cast<G_dcmotor*>(Picture(6)), nullptr);
  auto* box = dynamic_cast<ResistanceBox*>(Picture(7));
  ASSERT_NE(box, nullptr);
  // Digits are counted from the hundredths up: in 1234.56, digit 0 is the 6, digit 2 the units and
  // digit 5 the thousands.
  EXPECT_EQ(box->Digit(5), 1);
  EXPECT_EQ(box->Digit(0), 6);
  EXPECT_EQ(box->GetModel()->ReadResistance(), double(1234.56f));  // as stored, no drift
  auto* rheostat = dynamic_cast<Graphics_Potentiometer*>(Picture(8));
  ASSERT_NE(rheostat, nullptr);
  EXPECT_EQ(rheostat->picture_slider.x, 71);  // trunc(0.25 · 101 + 46)
  EXPECT_EQ(rheostat->PictureFrames().size(), 1u);  // its own body with the slider drawn on
  auto* cell = dynamic_cast<Photoemission*>(Picture(9));
  ASSERT_NE(cell, nullptr);
  // Recorded values pass through single precision, so the expected value is a float literal as
  // well.
  EXPECT_EQ(cell->GetCathodeValue(), 5e14f);
  EXPECT_EQ(cell->GetLightColor(), 3);
  auto* galvanometer = dynamic_cast<Niddle_Galvanometer*>(Picture(10));
  ASSERT_NE(galvanometer, nullptr);
  EXPECT_EQ(galvanometer->GetScaleFactor(), 1.0);  // a scale of 0 has no use: the face keeps its own
  EXPECT_EQ(galvanometer->internal_resistance, double(0.95f));
}

// circuit-tool render: the board after solving, as a picture file.
struct ToolRun {
  // The tool's exit code, or -1 when it did not exit normally.
  int status;
  std::string errors;
};

// Runs the tool through the shell and waits for it. The paths are wrapped in single quotes, so
// neither may contain one. Without TORVANE_BIN the tool is looked for in the current folder.
ToolRun Render(const std::string& file, const std::string& png) {
  const char* bin = std::getenv("TORVANE_BIN");
  const std::string errors = io::JoinPath(io::TempFolder(), "render_errors.txt");
  // The offscreen platform lets Qt run where there is no display.
  const std::string cmd = "QT_QPA_PLATFORM=offscreen '" + std::string(bin ? bin : ".") + "/circuit-tool' render '" +
                          file + "' '" + png + "' 2>'" + errors + "'";
  const int status = std::system(cmd.c_str());
  std::string text;
  if (auto bytes = io::ReadFile(errors)) text.assign(bytes->begin(), bytes->end());
  // system() returns a wait status, not the exit code; WEXITSTATUS means something only when
  // WIFEXITED holds.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(CircuitToolRender, ABareTextIsDrawnWithThePlayersOwnFrames) {
  const std::string folder = io::TempFolder();
  const std::string file = io::JoinPath(folder, "loop.txt"), png = io::JoinPath(folder, "loop.png");
  ASSERT_TRUE(io::WriteFileAtomic(file, Bytes(LoopText())));
  const ToolRun run = Render(file, png);
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::optional<gfx::Bitmap> board = gfx::LoadPngFile(png);
  ASSERT_TRUE(board.has_value());
  EXPECT_EQ(board->Width(), kBoardWidth);
  EXPECT_EQ(board->Height(), kBoardHeight);
  const std::optional<gfx::Bitmap> cell = BuiltInFrame("干电池1");
  // The cell stands at (120, 120), unturned and at zoom 1, so board pixel (160, 126) is pixel (40,
  // 6) of its frame.
  EXPECT_EQ(board->Pixel(120 + 40, 120 + 6), cell->Pixel(40, 6));
  // The last wire shows its current by red arrows.
  int red = 0;
  // The window lies around x = 60, where the last wire has its two left bend points.
  for (int y = 140; y < 420; ++y) {
    for (int x = 50; x < 130; ++x) red += board->Pixel(x, y) == gfx::clRed;
  }
  EXPECT_GT(red, 0);

  const std::string damaged = io::JoinPath(folder, "damaged.txt"), none = io::JoinPath(folder, "none.png");
  std::vector<std::string> lines = LoopText();
  // Leaves the four heading lines, the record count and 15 of the cell's 60 lines, while the count
  // still promises six records.
  lines.resize(20);
  ASSERT_TRUE(io::WriteFileAtomic(damaged, Bytes(lines)));
  const ToolRun refused = Render(damaged, none);
  EXPECT_EQ(refused.status, 1);
  EXPECT_FALSE(io::FileExists(none));
}

// The capacitor's curve is plotted against the scene's time. A render is no
// player pacing its computations by the clock: its time is what its
// computations stand for, not how long it took to work them out (the curve
// ran to 4.3 s in one run and 5.0 s in another), so every run of it draws
// the same picture.
TEST(CircuitToolRender, TheSameBoardDrawsTheSamePictureEveryRun) {
  const char* source = std::getenv("TORVANE_SOURCE");
  ASSERT_NE(source, nullptr);
  const std::string example = std::string(source) + "/examples/circuit/capacitor_charging.ele";
  const std::string folder = io::TempFolder();
  std::optional<std::vector<uint8_t>> first;
  for (const char* png : {"first.png", "second.png"}) {
    const std::string path = io::JoinPath(folder, png);
    const ToolRun run = Render(example, path);
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::optional<std::vector<uint8_t>> bytes = io::ReadFile(path);
    ASSERT_TRUE(bytes.has_value());
    // The first pass only keeps its bytes; the second is compared with them.
    if (!first) {
      first = bytes;
      continue;
    }
    // Compared, not shown: the pictures are a megabyte apiece.
    EXPECT_TRUE(*bytes == *first) << "two renders of " << example << " differ";
  }
}

// Lays out the payload in a fixed order: the list of names, one BMP per name in the same order,
// two sound parts, then the experiment text. `names` and `pictures` must run in parallel, and
// `text` must already be in code page 936, since only the names are converted here.
std::string BoundPlayer(const std::vector<std::string>& names, const std::vector<gfx::Bitmap>& pictures,
                        const std::string& text) {
  io::PayloadWriter w;
  std::string list;
  for (const std::string& n : names) list += n + "\r\n";
  w.Add(text::ToCp936(list));
  for (const gfx::Bitmap& b : pictures) w.Add(b.ToBmpBytes());
  w.Add(std::string("RIFF"));
  w.Add(std::string("RIFF"));
  w.Add(text);
  // The literal is split because a hex escape takes in every hex digit after it, and the E of ELF
  // is one.
  const std::string program = "\x7f" "ELF and the rest of a player";
  const std::vector<uint8_t> bound =
      w.Bind(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(program.data()), program.size()));
  return std::string(bound.begin(), bound.end());
}

TEST(CircuitToolRender, ABoundPlayerIsDrawnWithThePicturesItCarries) {
  const std::string folder = io::TempFolder();
  std::vector<std::string> lines = {"Torvane--电学", "5.00", "Quillmark", "电路器件", "1"};
  const std::vector<std::string> resistor = ComponentLines({"电阻1", 8, 200, 200, {"10"}});
  lines.insert(lines.end(), resistor.begin(), resistor.end());
  lines.insert(lines.end(), {"自定义变量", "0", "注释文本", "0", "曲线", "0"});
  gfx::Bitmap green(30, 10);
  green.Fill(gfx::clLime);
  const std::string player = io::JoinPath(folder, "bound_player"), png = io::JoinPath(folder, "bound.png");
  // The resistor needs both frames, as the refusal below shows. Both are the same green, so the
  // pixel check holds whichever of them is drawn.
  ASSERT_TRUE(io::WriteFileAtomic(player, BoundPlayer({"普通电阻1", "普通电阻2"}, {green, green}, Bytes(lines))));
  const ToolRun run = Render(player, png);
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::optional<gfx::Bitmap> board = gfx::LoadPngFile(png);
  ASSERT_TRUE(board.has_value());
  // The resistor's corner is at (200, 200), so this is the middle of the 30 x 10 picture.
  EXPECT_EQ(board->Pixel(215, 205), gfx::clLime);
  // A picture the player lacks is refused, as is a name that is no plain file name.
  ASSERT_TRUE(io::WriteFileAtomic(player, BoundPlayer({"普通电阻1"}, {green}, Bytes(lines))));
  // Only the status is checked, since the picture from the first run is still at this path.
  EXPECT_EQ(Render(player, png).status, 1);
  ASSERT_TRUE(io::WriteFileAtomic(player, BoundPlayer({"../普通电阻1", "普通电阻2"}, {green, green}, Bytes(lines))));
  EXPECT_EQ(Render(player, png).status, 1);
}

}  // namespace
}  // namespace circuit
