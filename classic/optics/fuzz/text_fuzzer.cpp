// The classic optics player on arbitrary bytes, as a bound player or a bare
// text: loading may stop, and what was loaded is drawn and traced, never
// reading outside the input or the tables, never hanging.
//
// An input starting with 'S' is turned into a text that loads whole: the
// bytes choose the counts and every number of every record, so the drawing
// and the tracer see every object kind at any position and size; names are
// few, so buttons' commands find their targets, paths and other buttons.
// The bytes left over then play the user: presses, moves and releases of
// the mouse, ticks of the animation timer, the run switches and the run
// button.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string>

#include "classic/optics/animations.h"
#include "classic/optics/experiment_text.h"
#include "classic/optics/light_player.h"
#include "classic/optics/player_file.h"
#include "platform/sys/interaction.h"

namespace {

class Bytes {
 public:
  explicit Bytes(std::span<const uint8_t> b) : b_(b) {}
  uint8_t Byte() { return at_ < b_.size() ? b_[at_++] : 0; }
  bool Done() const { return at_ >= b_.size(); }
  // Mostly small whole numbers around the picture, now and then extreme ones.
  long long Number() {
    const uint8_t kind = Byte();
    const int lo = Byte(), hi = Byte();
    const long long v = (hi << 8 | lo) - 32768;
    switch (kind % 8) {
      case 0:
        return v * 32768;
      case 1:
        return v % 8;
      default:
        return v % 1000;
    }
  }

 private:
  std::span<const uint8_t> b_;
  size_t at_ = 0;
};

// Lines per record of each table in count-line order, and where a ray count
// stands (0 for none).
constexpr int kLines[17] = {9, 9, 11, 14, 19, 9, 9, 13, 13, 8, 11, 11, 11, 13, 11, 11, 9};
constexpr int kRayCountLine[17] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 13, 0, 11, 0};
// The lines that hold texts: names, a text object's text and font, a
// luminous object's label, an image link's two names.
constexpr int kTextObjectIndex = 11;

std::string Name(Bytes& in) { return std::to_string(in.Byte() % 4); }

// A button's text: a caption, then up to two commands over the few names.
std::string ButtonText(Bytes& in) {
  static const char* const kCommands[] = {light::kMoveCommand, light::kRotateCommand, light::kTogetherCommand,
                                          "?"};
  static const char* const kModes[] = {light::kModeOneWay, light::kModeBothWays, light::kModeOnce, "x"};
  std::string out = light::kButtonOpen;
  out += "b";
  for (int c = in.Byte() % 3; c > 0; --c) {
    out += light::kCommandMarker;
    out += kCommands[in.Byte() % 4];
    const int args = in.Byte() % 8;
    for (int a = 0; a < args; ++a) {
      out += ",";
      switch (in.Byte() % 4) {
        case 0:
          out += Name(in);
          break;
        case 1:
          out += kModes[in.Byte() % 4];
          break;
        default:
          out += std::to_string(in.Number());
      }
    }
    out += ")";
  }
  return out;
}

void SceneText(Bytes& in, std::string& out) {
  out = "s\n\n\n";
  int counts[17];
  for (int i = 0; i < 17; ++i) {
    counts[i] = std::min(in.Byte() % 4, light::TableCapacity(light::kTableOrder[i]));
    out += std::to_string(counts[i]) + "\n";
  }
  out += "\n\n\n\n\n";
  out += std::to_string(in.Number()) + "\n" + std::to_string(in.Number()) + "\n";
  out += std::to_string(1 + in.Byte() % 4) + "\n";
  out += std::to_string(in.Byte() % 5) + "\n";  // line width
  for (int i = 0; i < 6; ++i) out += std::to_string(in.Byte() % 2) + "\n";
  for (int i = 0; i < 3; ++i) out += std::to_string(in.Number()) + "\n";
  out += "\n\n\n\n\n\n\n";
  for (int i = 0; i < 17; ++i) {
    for (int r = 0; r < counts[i]; ++r) {
      int rays = 0;
      for (int line = 1; line <= kLines[i]; ++line) {
        if (line == 1) {
          out += Name(in) + "\n";
        } else if (i == kTextObjectIndex && line == 6) {
          out += ButtonText(in) + "\n";
        } else if (line == kRayCountLine[i]) {
          rays = in.Byte() % 4;
          out += std::to_string(rays) + "\n";
        } else {
          out += std::to_string(in.Number()) + "\n";
        }
      }
      for (int k = 0; k < rays * 9; ++k) out += std::to_string(in.Number()) + "\n";
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  // The text keeps its room from one input to the next: fresh memory is
  // what an input costs most under the address sanitizer.
  static light::ExperimentBytes text;
  text.status = light::ExperimentBytes::Status::Ok;
  const bool scene = size > 0 && data[0] == 'S';
  Bytes in(bytes.subspan(scene ? 1 : size));
  if (scene) {
    SceneText(in, text.text);
  } else {
    const size_t start = light::IsProgram(bytes)
                             ? static_cast<size_t>(std::min<uint64_t>(light::TextOffsetOf(bytes), size))
                             : 0;
    if (size - start > light::kMaxTextBytes) text.status = light::ExperimentBytes::Status::TooLong;
    text.text.assign(reinterpret_cast<const char*>(data) + start, size - start);
  }
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  // A fresh player for every input, made in the same storage each time:
  // new memory for its tables would cost more page faults than the input
  // costs to play.
  alignas(light::LightPlayer) static unsigned char storage[sizeof(light::LightPlayer)];
  struct Made {
    light::LightPlayer* p;
    ~Made() { p->~LightPlayer(); }
  } made{new (storage) light::LightPlayer(64, 48)};
  light::LightPlayer& player = *made.p;
  player.Painter().draw_text = false;
  // Shown as the window shows it: in dynamic run, traced at once.
  player.FormShow(text);
  // Every button pressed once, with a few ticks after it.
  const light::ObjectTables& t = player.Tables();
  for (int i = 0; i < t.TextObjectTable.count; ++i) {
    const light::TextObjectRecord& b = t.TextObjectTable.records[static_cast<size_t>(i)];
    player.Image1MouseDown(true, light::trunc32((b.x1 + static_cast<double>(b.x2)) / 2),
                           light::trunc32((b.y1 + static_cast<double>(b.y2)) / 2));
    for (int tick = 0; tick < 3; ++tick) player.Timer1Timer();
  }
  // A few events reach every handler in every state (a pick, a drag, a
  // drop, a tick, a switch); more only repeat full traces of one scene.
  for (int event = 0; event < 16 && !in.Done(); ++event) {
    const int x = static_cast<int>(in.Number()), y = static_cast<int>(in.Number());
    switch (in.Byte() % 8) {
      case 0:
        player.Image1MouseDown(true, x, y);
        break;
      case 1:
        player.Image1MouseDown(false, x, y);
        break;
      case 2:
      case 3:
        player.Image1MouseMove(x, y);
        break;
      case 4:
        player.Image1MouseUp(x, y);
        break;
      case 5:
        player.Timer1Timer();
        break;
      case 6:
        player.dynamic_run_down = !player.dynamic_run_down;
        player.SpeedButton30Click();
        break;
      default:
        // The run button: with dynamic run up, a plain run that draws its
        // images and forgets them.
        player.SpeedButton8Click();
    }
  }
  return 0;
}
