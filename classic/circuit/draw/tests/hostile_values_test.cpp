// Every number an example stores (and a text with every table the examples
// leave out), set in turn to an end of the ints, one
// past it, an end of the doubles or no number at all, read, solved, ticked
// and drawn in both views as the player and volt-tool do. The text is
// either refused in words naming its line, or played; nothing may overflow
// (the sanitizer build stops at the first int that does) or crash.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "classic/circuit/draw/scene_mouse.h"
#include "classic/circuit/draw/tests/rig.h"
#include "classic/circuit/model/testing/experiment_writer.h"
#include "platform/base/testing/case_name.h"
#include "platform/io/files.h"
#include "platform/text/number.h"

namespace volt::testing {
namespace {

// The classroom circuit with what the examples leave out: a double-throw
// switch, a relay, a recording graph window of two curves, a black box, a
// variable bound to a part, a picture of its own and an event program.
std::string EveryTableText() {
  auto s = MakeScene();
  BuildClassroom(*s);
  SceneBuilder b(*s);
  SPDT_REC& spdt = b.Spdt(1);
  spdt.x = 200;
  spdt.y = 300;
  RELAY_REC& relay = b.Relay(10, 0.1);
  relay.x = 500;
  relay.y = 300;
  relay.show_value = 1;
  GRAPH_WINDOW_REC& g = s->graph_window_table[0];
  g.in_use = 1;
  g.x = 300;
  g.y = 620;
  g.state = 1;
  g.curve[0].colour = Rgb(255, 0, 0);
  g.curve[0].x_name = "t";
  g.curve[0].y_name = "I";
  g.curve[1].x_name = "I";
  g.curve[1].y_name = "t";
  BitmapPictureMaker maker;
  s->graph_bitmaps[0] = maker.Blank(240, 200);
  BLACK_BOX_REC& box = s->black_box_table[0];
  box.in_use = 1;
  box.left = 650;
  box.top = 380;
  box.width = 120;
  box.height = 80;
  box.colour = Rgb(60, 60, 60);
  box.password = "1";
  const auto bound = s->allbl.bl.Edit(2);
  bound->name = "U";
  bound->binding = "电阻 电压";
  s->allbl.count = 3;
  USER_PICTURE_REC& picture = s->user_picture_table[0];
  picture.in_use = 1;
  picture.x = 1000;
  picture.y = 600;
  CX& program = s->allcx.cx[0];
  program.lines = {"如果 I > 0.1 则", "U = I * 2", "结束"};
  program.line_count = 3;
  program.words = {1, 0, 0};
  s->allcx.count = 1;
  update_terminal_geometry(*s);
  ExperimentWriter w;
  w.Scene(*s, 6, {BuiltInSlotBmp(2)});
  return w.Bytes();
}

std::string ExampleText(const std::string& name) {
  if (name == "every_table") return EveryTableText();
  const char* source = std::getenv("TORVANE_SOURCE");
  const std::optional<std::vector<uint8_t>> bytes =
      io::ReadFile(std::string(source ? source : "../../../..") + "/examples/classic_circuit/" + name + ".txt");
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The text's lines, each with its line end.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(at, next - at));
    at = next;
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

std::string Stripped(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// The player's own pictures, drawn once for all the texts a suite starts
// (a start asks for them again): each start gets copies of the same pixels.
class SharedPictures : public BitmapPictureMaker {
 public:
  PicturePtr BuiltIn(int slot) override {
    std::optional<gfx::Bitmap>& made = made_[slot];
    if (!made) {
      PicturePtr drawn = BitmapPictureMaker::BuiltIn(slot);
      if (!drawn) return nullptr;
      made = static_cast<BitmapPicture&>(*drawn).Pixels();
    }
    return std::make_unique<BitmapPicture>(*made);
  }

 private:
  std::map<int, std::optional<gfx::Bitmap>> made_;
};

// A player drawing on an offscreen canvas, as volt-tool's is; every step
// draws the whole of it.
struct Played {
  Played(PictureMaker& maker, gfx::Bitmap& surface) : player(host, maker) {
    host.AttachPainter(player, &surface);
    mouse.emplace(player, host.Painter(), mouse_host);
  }
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped{&ui};
  PaintingHost host;
  VoltPlayer player;
  MouseHost mouse_host;
  std::optional<SceneMouse> mouse;
};

// Which of the text's numbers a test sets to its value: every one, or
// every other line's.
enum class Lines { kAll, kOdd, kEven };

// An example and one hostile value: a suite each, so that CTest, which runs
// a suite as one test, runs them side by side, and none takes a minute on
// an idle machine. A value at an end of the ints puts the parts at the edges
// of a canvas of 4096 pixels square, drawn some ten times a line: those
// values take the odd lines and the even ones in suites of their own.
class HostileValues : public ::testing::TestWithParam<std::tuple<const char*, const char*, Lines>> {};

TEST_P(HostileValues, EveryStoredNumberIsRefusedInWordsOrPlayed) {
  const auto [example, value, taken] = GetParam();
  const std::string text = ExampleText(example);
  ASSERT_FALSE(text.empty()) << example;
  const std::vector<std::string> lines = LinesOf(text);
  SharedPictures pictures;
  gfx::Bitmap surface;
  surface.SetSize(1100, 700);
  uint32_t now = 1;
  sys::SetClockSource([&now] { return now; });
  int numbers = 0;
  for (size_t n = 1; n < lines.size(); ++n) {
    double stored = 0;
    if (!text::TryStrToFloat(Stripped(lines[n]), stored)) continue;
    if ((taken == Lines::kOdd && n % 2 == 0) || (taken == Lines::kEven && n % 2 == 1)) continue;
    ++numbers;
    {
      SCOPED_TRACE(std::string(example) + " line " + std::to_string(n + 1) + " = " + value);
      std::vector<std::string> changed = lines;
      changed[n] = value + lines[n].substr(Stripped(lines[n]).size());
      const std::string bytes = Joined(changed);
      Played run(pictures, surface);
      const VoltPlayer::Start start =
          run.player.StartFromText(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "h.txt");
      if (start != VoltPlayer::Start::kStarted) {
        ASSERT_EQ(start, VoltPlayer::Start::kExperimentRefused);
        ASSERT_EQ(run.player.last_read.messages.size(), 1u);
        // The line, or for a graph window's height the line its size starts on.
        const std::string& said = run.player.last_read.messages[0];
        EXPECT_TRUE(said.find("第 " + std::to_string(n + 1) + " 行") != std::string::npos ||
                    said.find("第 " + std::to_string(n) + " 行的图表窗口大小") != std::string::npos)
            << said;
        continue;
      }
      // volt-tool render's canvas holds the scene, within its bound.
      const gfx::Point extent = SceneExtent(run.player.Scene());
      EXPECT_TRUE(extent.x >= 1024 && extent.x <= 4096 && extent.y >= 768 && extent.y <= 4096);
      // Steps and ticks, showing what volt-tool solve shows; a wire drawn
      // from the first terminal to the last, a part dragged; both views.
      ShownLog shown;
      run.player.shown = &shown;
      for (int k = 0; k < 3; ++k) {
        now += 40;
        run.player.doing();
        run.player.Timer1Timer();
      }
      std::vector<WirePoint> terminals;
      VisitTerminals(run.player.Scene(), [&](int32_t, WirePoint at) {
        terminals.push_back(at);
        return false;
      });
      if (terminals.size() >= 2) {
        for (const WirePoint& at : {terminals.front(), terminals.back()}) {
          run.mouse->Image1MouseDown(SceneButton::kLeft, at.x, at.y);
          run.mouse->Image1MouseUp(SceneButton::kLeft, at.x, at.y);
        }
      }
      const PART_REC& first = run.player.Scene().part_table[0];
      run.mouse->Image1MouseDown(SceneButton::kLeft, first.x, first.y);
      run.mouse->Image1MouseMove(true, first.x + 30, first.y + 20);
      run.mouse->Image1MouseUp(SceneButton::kLeft, first.x + 30, first.y + 20);
      now += 40;
      run.player.Timer1Timer();
      run.host.Painter().N2Click();
      run.player.doing();
      run.host.Painter().N2Click();
    }
  }
  sys::SetClockSource(nullptr);
  EXPECT_GT(numbers, taken == Lines::kAll ? 100 : 40);
}

std::string ValueName(const ::testing::TestParamInfo<HostileValues::ParamType>& info) {
  return base::testing::CaseName(std::get<1>(info.param));
}

#define HOSTILE_VALUE_OF(Suite, Kind, example, value, lines)                                                    \
  INSTANTIATE_TEST_SUITE_P(Suite##Kind, HostileValues, ::testing::Values(std::make_tuple(example, value, lines)), \
                           ValueName)
// The suites of an example, a value each (the ends of the ints in halves).
#define HOSTILE_VALUES_OF(Suite, example)                                                \
  HOSTILE_VALUE_OF(Suite, LeastIntOddLines, example, "-2147483648", Lines::kOdd);        \
  HOSTILE_VALUE_OF(Suite, LeastIntEvenLines, example, "-2147483648", Lines::kEven);      \
  HOSTILE_VALUE_OF(Suite, GreatestIntOddLines, example, "2147483647", Lines::kOdd);      \
  HOSTILE_VALUE_OF(Suite, GreatestIntEvenLines, example, "2147483647", Lines::kEven);    \
  HOSTILE_VALUE_OF(Suite, BelowTheInts, example, "-2147483649", Lines::kAll);            \
  HOSTILE_VALUE_OF(Suite, AboveTheInts, example, "2147483648", Lines::kAll);             \
  HOSTILE_VALUE_OF(Suite, LargeDouble, example, "1e308", Lines::kAll);                   \
  HOSTILE_VALUE_OF(Suite, LargeNegativeDouble, example, "-1e308", Lines::kAll);          \
  HOSTILE_VALUE_OF(Suite, NaN, example, "NaN", Lines::kAll);                             \
  HOSTILE_VALUE_OF(Suite, Infinity, example, "inf", Lines::kAll)
HOSTILE_VALUES_OF(SeriesMeters, "series_meters");
HOSTILE_VALUES_OF(Rheostat, "rheostat");
HOSTILE_VALUES_OF(Relay, "relay");
HOSTILE_VALUES_OF(RodInField, "rod_in_field");
HOSTILE_VALUES_OF(EveryTable, "every_table");

}  // namespace
}  // namespace volt::testing
