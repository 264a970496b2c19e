// light-tool: TorvaneLightPlayer without a window, through the player's own code.
//   light-tool info FILE                          the settings and objects after loading (JSON)
//   light-tool trace FILE                         what one run draws and finds (JSON)
//   light-tool render FILE OUT.png [--size WxH]   the picture with the run's rays over it (1280 x 1024)
//   light-tool bind TEXT OUT                      a copy of the player with TEXT appended
// FILE is a bare experiment text or a bound player. Exit 0 ok, 1 refused
// (the message on stderr), 2 usage.
#include <charconv>
#include <cmath>
#include <iostream>
#include <ostream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classic/optics/experiment_text.h"
#include "classic/optics/light_player.h"
#include "classic/optics/player_file.h"
#include "platform/io/private_folders.h"
#include "platform/gfx/fonts.h"
#include "platform/gfx/png.h"
#include "platform/io/appended_payload.h"
#include "platform/io/files.h"
#include "platform/text/json.h"
#include "platform/text/number.h"
#include "platform/text/size_argument.h"
#include "programs/tool_args.h"
#include "platform/io/tool_messages.h"

namespace {

using text::JsonQuote;

int Usage(std::ostream& out = std::cerr) {
  out << "usage: light-tool info FILE\n"
               "       light-tool trace FILE\n"
               "       light-tool render FILE OUT.png [--size WxH]   (1280x1024 when no size is given)\n"
               "       light-tool bind TEXT OUT\n";
  return 2;
}

// A float with nine significant digits (%.9g, whatever the locale), enough to
// give back the float32; "null" for one that is not a number.
std::string_view NumText(double v, char (&digits)[32]) {
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 9);
  if (!std::isfinite(v) || error != std::errc()) return "null";
  return {digits, static_cast<size_t>(end - digits)};
}
std::string Num(double v) {
  char digits[32];
  return std::string(NumText(v, digits));
}
std::string Int(long long v) { return std::to_string(v); }

// Loads FILE as the window does when it is first shown; false (the reason
// on stderr) when loading stopped or a limit was broken.
bool Show(const std::string& path, light::LightPlayer& player) {
  if (!tool_args::LabsLessonOrPlayer(path, io::kLightLab)) return false;
  const light::ExperimentBytes bytes = light::ReadExperimentFile(path);
  if (bytes.status == light::ExperimentBytes::Status::Unreadable) {
    player.FormShow(bytes);
    std::cerr << tool_messages::CannotRead(path, bytes.reason) << "\n";
    return false;
  }
  const light::LoadReport report = player.FormShow(bytes);
  if (!report.complete) std::cerr << report.message << "\n";
  return report.complete;
}

// Whether the player would load the text whole; its message on stderr
// when not.
bool Loads(const light::ExperimentBytes& text) {
  auto tables = std::make_unique<light::ObjectTables>();
  std::vector<std::string> lines;
  const light::LoadReport report = light::LoadExperimentBytes(*tables, text, lines);
  if (!report.complete) std::cerr << report.message << "\n";
  return report.complete;
}

std::string Value(const light::StoredValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return JsonQuote(*s);
  if (const auto* i = std::get_if<int32_t>(&v)) return Int(*i);
  return Num(std::get<float>(v));
}

std::string Values(const std::vector<light::StoredValue>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + Value(values[i]);
  return out + "]";
}

std::string InfoJson(const light::ObjectTables& t) {
  const std::pair<const char*, int32_t> settings[] = {{"OriginX", t.OriginX},
                                                      {"OriginY", t.OriginY},
                                                      {"Scale", t.Scale},
                                                      {"LineWidth", t.LineWidth},
                                                      {"ShowNormals", t.ShowNormals},
                                                      {"ShowPartialReflection", t.ShowPartialReflection},
                                                      {"ShowReflectedExtensions", t.ShowReflectedExtensions},
                                                      {"ShowRefractedExtensions", t.ShowRefractedExtensions},
                                                      {"ShowIncidentExtensions", t.ShowIncidentExtensions},
                                                      {"ShowGuideLines", t.ShowGuideLines},
                                                      {"AxisColor", t.AxisColor},
                                                      {"BackgroundColor", t.BackgroundColor},
                                                      {"NormalColor", t.NormalColor}};
  std::string out = "{\"settings\": {";
  for (size_t i = 0; i < std::size(settings); ++i) {
    out += (i ? ", \"" : "\"") + std::string(settings[i].first) + "\": " + Int(settings[i].second);
  }
  out += "},\n \"objects\": [";
  bool first = true;
  for (const int32_t kind : light::kTableOrder) {
    for (int i = 0; i < light::TableCount(t, kind); ++i) {
      out += first ? "\n  " : ",\n  ";
      first = false;
      out += "{\"kind\": " + Int(kind) + ", \"index\": " + Int(i) +
             ", \"values\": " + Values(light::RecordValues(t, kind, i));
      if (kind == light::kLuminousObject || kind == light::kLightSource) {
        out += ", \"rays\": [";
        const auto rays = light::RecordRays(t, kind, i);
        for (size_t k = 0; k < rays.size(); ++k) out += (k ? ", " : "") + Values(rays[k]);
        out += "]";
      }
      out += "}";
    }
  }
  return out + "]}";
}

// The fields of one JSON object, written straight out: a trapped ray's
// million segments are neither held as text nor built from temporaries.
class Fields {
 public:
  explicit Fields(std::ostream& out) : out_(out) {}
  Fields& Num(const char* key, double v) {
    Key(key);
    char digits[32];
    out_ << NumText(v, digits);
    return *this;
  }
  Fields& Int(const char* key, long long v) {
    Key(key);
    out_ << v;
    return *this;
  }
  Fields& Text(const char* key, const std::string& v) {
    Key(key);
    out_ << JsonQuote(v);
    return *this;
  }
  Fields& Raw(const char* key, const char* v) {
    Key(key);
    out_ << v;
    return *this;
  }

 private:
  void Key(const char* key) {
    out_ << (first_ ? "\"" : ", \"") << key << "\": ";
    first_ = false;
  }
  std::ostream& out_;
  bool first_ = true;
};

// The items as a JSON list of objects, each written by item(fields, i).
template <class Items, class F>
void List(std::ostream& out, const Items& items, F&& item) {
  out << "[";
  bool first = true;
  for (const auto& i : items) {
    out << (first ? "\n  {" : ",\n  {");
    Fields fields(out);
    item(fields, i);
    out << "}";
    first = false;
  }
  out << "]";
}

void TraceJson(std::ostream& out, const light::ObjectTables& t, const light::DrawLog& run,
               const light::TraceLog& hits, const light::DrawLog& repaint, light::RunEnd end) {
  out << "{\"segments\": ";
  List(out, run.segments, [](Fields& f, const light::LoggedSegment& s) {
    f.Num("x1", s.x1).Num("y1", s.y1).Num("x2", s.x2).Num("y2", s.y2);
    f.Text("kind", light::SegmentKindName(s.kind)).Int("color", s.color);
  });
  out << ",\n \"hits\": ";
  List(out, hits.hits, [](Fields& f, const light::HitLog& h) {
    f.Int("ray", h.ray).Int("call", h.call).Int("surface", h.surface).Int("kind", h.kind);
    f.Num("x", h.x).Num("y", h.y).Int("side", h.side).Num("angle", h.angle).Int("inside", h.inside);
  });
  out << ",\n \"labels\": ";
  List(out, t.ImagePointTable, [](Fields& f, const light::ImagePointRecord& r) {
    f.Text("text", r.label).Num("x", r.x).Num("y", r.y).Raw("real", r.imageSide == 0 ? "true" : "false");
    f.Int("color", light::ColorOf(r)).Int("imageSide", r.imageSide).Int("surface", r.surface);
    f.Int("step", r.step).Int("luminous", r.luminousIndex).Int("arrow", r.arrowFlag);
  });
  out << ",\n \"linkLines\": ";
  List(out, t.ImageLinkLineTable, [](Fields& f, const light::ImageLinkLineRecord& r) {
    f.Num("x1", r.x1).Num("y1", r.y1).Num("x2", r.x2).Num("y2", r.y2).Int("imageSide", r.imageSide);
    f.Int("link", r.linkIndex).Int("color", light::ColorOf(r)).Int("surface", r.surface).Int("step", r.step);
  });
  out << ",\n \"texts\": ";
  List(out, repaint.texts, [](Fields& f, const light::LoggedText& x) {
    f.Text("text", x.text).Num("x", x.x).Num("y", x.y).Int("color", x.color);
  });
  out << ",\n \"ended\": " << (end == light::RunEnd::Limit ? "\"limit\"" : "\"complete\"") << "}";
}

}  // namespace

int main(int argc, char** argv) {
  io::EndOnSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const int status = tool_args::Screen("light-tool", args, Usage); status >= 0) return status;
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  if (command == "info" && args.size() == 2) {
    // No picture leaves info or trace: their repaints log the texts
    // without drawing glyphs, which need no fonts.
    light::LightPlayer player;
    player.Painter().draw_text = false;
    const bool ok = Show(args[1], player);
    std::cout << InfoJson(player.Tables()) << "\n";
    return ok ? 0 : 1;
  }
  if (command == "trace" && args.size() == 2) {
    light::LightPlayer player;
    player.Painter().draw_text = false;
    if (!Show(args[1], player)) return 1;
    // One pointer move with dynamic run down and nothing dragged, logged;
    // then the repaint that shows what the run kept.
    light::DrawLog run, repaint;
    light::TraceLog hits;
    player.dynamic_run_down = true;
    player.ReDraw();
    player.Painter().log = &run;
    player.RayTracer().log = &hits;
    const light::RunEnd end = player.SpeedButton8Click();
    player.Painter().log = &repaint;
    player.RayTracer().log = nullptr;
    player.ReDraw();
    player.Painter().log = nullptr;
    TraceJson(std::cout, player.Tables(), run, hits, repaint, end);
    std::cout << "\n";
    return 0;
  }
  if (!tool_args::RenderOutputIsNoInput(args)) return 1;
  if (command == "render" && args.size() >= 3) {
    // The screen the lessons are laid out for: the player's picture takes the
    // screen, and at its design size of 800 x 600 every example lost its
    // mirror or lens, its image and its note.
    int width = 1280, height = 1024;
    for (size_t i = 3; i < args.size(); i += 2) {
      if (i + 1 >= args.size() || args[i] != "--size" ||
          !text::ParseSizeArgument(args[i + 1], 8192, width, height))
        return Usage();
    }
    gfx::EnsureGuiApplication();
    light::LightPlayer player(width, height);
    if (!Show(args[1], player)) return 1;
    // Two pointer moves in dynamic run: the second repaint shows the images
    // the first run kept, and the second run draws its rays over them.
    player.dynamic_run_down = true;
    player.Image1MouseMove(0, 0);
    player.Image1MouseMove(0, 0);
    return tool_args::SavePicture(player.Picture(), args[2]) ? 0 : 1;
  }
  if (command == "bind" && args.size() == 3) {
    // The text is read as the player will read it, and a text the player
    // would refuse is refused here with the player's own message, before
    // a class opens the player and meets it.
    const std::string player_path = io::JoinPath(io::ProgramFolder(), "TorvaneLightPlayer");
    if (!tool_args::LessonToBind(args[1], io::kLightLab) ||
        !tool_args::OutputIsNoInput(args[2], {args[1], player_path}))
      return 1;
    const light::ExperimentBytes text = light::ReadBareText(args[1]);
    if (text.status == light::ExperimentBytes::Status::Unreadable) {
      std::cerr << tool_messages::CannotRead(args[1], text.reason) << "\n";
      return 1;
    }
    if (!Loads(text)) return 1;
    const std::optional<std::vector<uint8_t>> player = io::ReadFile(player_path);
    if (!player) {
      tool_args::SayTemplateCannotBeOpened(player_path);
      return 1;
    }
    if (!tool_args::LabsTemplate(*player, player_path, io::kLightLab)) return 1;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.text.data()),
                                         text.text.size());
    std::string error;
    if (!io::WriteExecutable(args[2], light::BindText(*player, bytes), &error)) {
      std::cerr << tool_messages::CannotWrite(args[2], error) << "\n";
      return 1;
    }
    return 0;
  }
  return Usage();
}
