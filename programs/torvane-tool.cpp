// torvane-tool: opens, re-saves and runs mechanics experiments without a
// window, with the same reader, writer and engine as the programs.
//
//   torvane-tool info FILE                     generation and table counts (JSON)
//   torvane-tool dump FILE                     every table (JSON)
//   torvane-tool resave IN OUT                 read and write back in the current format
//   torvane-tool run FILE --ticks N [--every K]  one JSON line every K ticks: the time,
//                                              the moving objects, the user and measurement
//                                              variables ("vars") and the measurement values
//   torvane-tool render FILE OUT.png [--ticks N] [--size WxH]
//   torvane-tool compile FILE OUT [--template PLAYER] [--full-screen] [--hide settings|run|time|exit]...
//                                 [--timer-mode N]
//                                              a player of the experiment, as the compile dialog makes it
//   torvane-tool courseware FILE OUT.nxp [--title T] [--author A] [--intro I] [--width W] [--height H]
//                                 [--full-screen]
//                                              web courseware and its page (OUT.htm), as the export dialog
//                                              the design frame, or the run frame after N ticks
//
// Exit status: 0 success, 1 the file was refused (the message on stderr),
// 2 usage error.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "mechanics/dialogs/element_dialog.h"
#include "mechanics/files/compile.h"
#include "mechanics/files/compiled_payload.h"
#include "mechanics/files/courseware.h"
#include "mechanics/files/experiment_file.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/files/experiment_media.h"
#include "mechanics/files/leading_counts.h"
#include "mechanics/files/lesson_inputs.h"
#include "mechanics/model/model.h"
#include "mechanics/model/run_control.h"
#include "mechanics/model/tick.h"
#include "mechanics/render/scene_media.h"
#include "mechanics/script/script.h"
#include "mechanics/script/scripted_host.h"
#include "platform/io/lesson_lab.h"
#include "platform/io/private_folders.h"
#include "platform/gfx/fonts.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/text/number.h"
#include "platform/io/tool_messages.h"
#include "platform/text/file_errors.h"
#include "platform/text/json.h"
#include "programs/tool_args.h"

namespace {

using mech::Model;

// ---------------------------------------------------------------------------
// JSON
// ---------------------------------------------------------------------------
std::string Quote(std::string_view s) { return text::JsonQuote(s); }
std::string Number(double v) { return text::JsonNumber(v); }
std::string Number(int64_t v) { return std::to_string(v); }
std::string Number(int32_t v) { return std::to_string(v); }
std::string Number(uint8_t v) { return std::to_string(v); }

// An object's members in order, written as `"name": value` pairs.
class Obj {
 public:
  Obj& Raw(std::string_view key, const std::string& json) {
    s_ += (s_.empty() ? "" : ", ") + Quote(key) + ": " + json;
    return *this;
  }
  template <class T>
  Obj& Num(std::string_view key, T v) {
    return Raw(key, Number(v));
  }
  Obj& Str(std::string_view key, std::string_view v) { return Raw(key, Quote(v)); }
  std::string Json() const { return "{" + s_ + "}"; }

 private:
  std::string s_;
};

std::string Array(const std::vector<std::string>& items) {
  std::string s = "[";
  for (size_t i = 0; i < items.size(); ++i) s += (i ? ", " : "") + items[i];
  return s + "]";
}
template <class C>
std::string NumberArray(const C& values) {
  std::vector<std::string> items;
  for (auto v : values) items.push_back(Number(v));
  return Array(items);
}
template <class C>
std::string StringArray(const C& values) {
  std::vector<std::string> items;
  for (const auto& v : values) items.push_back(Quote(v));
  return Array(items);
}

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------
struct ElementKindInfo {
  int kind;
  const char* key;
  std::vector<const char*> fields;
};
const std::vector<ElementKindInfo>& ElementKinds() {
  static const std::vector<ElementKindInfo> kinds = {
      {mech::kDampingMedium, "damping_media", {"left", "bottom", "right", "top", "n", "k", "type"}},
      {mech::kGravitationCentre, "gravitation_centres", {"x", "y", "m"}},
      {mech::kPointCharge, "point_charges", {"x", "y", "q"}},
      {mech::kElectricField, "electric_fields", {"left", "bottom", "right", "top", "deg", "e"}},
      {mech::kMagneticField, "magnetic_fields", {"left", "bottom", "right", "top", "shape", "b"}},
      {mech::kHangingSpring, "hanging_springs", {"x", "y", "l", "k", "type", "object"}},
      {mech::kConnectingSpring, "connecting_springs", {"object1", "object2", "l", "k", "type"}},
      {mech::kStraightTrack,
       "straight_tracks",
       {"a", "b", "c", "norm", "angle", "x1", "y1", "x2", "y2", "u", "u0"}},
      {mech::kArcTrack, "arc_tracks", {"x", "y", "s_deg", "e_deg", "r", "u", "u0"}},
      {mech::kHangingString, "hanging_strings", {"x", "y", "l", "active", "extra", "object"}},
      {mech::kConnectingRope, "connecting_ropes", {"object1", "object2", "l", "active", "extra"}},
      {mech::kHangingRod, "hanging_rods", {"x", "y", "l", "active", "extra", "object"}},
      {mech::kConnectingRod, "connecting_rods", {"object1", "object2", "l", "active", "extra"}},
  };
  return kinds;
}

std::string InfoJson(const std::string& path, const Model& m, mech::FileGeneration generation, bool sensor) {
  Obj tables;
  tables.Num("moving_objects", mech::LeadingObjects(m));
  for (const ElementKindInfo& k : ElementKinds()) tables.Num(k.key, m.ElementTableOf(k.kind)->Count());
  tables.Num("aux_points", mech::LeadingPoints(m))
      .Num("measurements", mech::LeadingMeasurements(m))
      .Num("notes", mech::LeadingNotes(m))
      .Num("multi_line_notes", mech::LeadingMultiNotes(m))
      .Num("nails", mech::LeadingNails(m))
      .Num("pulleys", mech::LeadingPulleys(m))
      .Num("function_objects", mech::LeadingFunGraphs(m))
      .Num("variables", m.variables.count)
      .Num("programs", m.programs.count)
      .Num("attribute_records", m.registry.Count());
  return Obj()
      .Str("file", path)
      .Str("generation", mech::GenerationName(generation))
      .Raw("sensor_variant", sensor ? "true" : "false")
      .Raw("tables", tables.Json())
      .Json();
}

std::string SettingsJson(const Model& m) {
  const mech::ExperimentSettings& s = m.settings;
  return Obj()
      .Num("substeps", s.substeps)
      .Num("origin_x", s.origin_x)
      .Num("origin_y", s.origin_y)
      .Num("scale", s.scale)
      .Num("zoom", s.zoom)
      .Num("dt", s.dt)
      .Num("show_axes", s.show_axes)
      .Num("show_grid", s.show_grid)
      .Num("show_fine_grid", s.show_fine_grid)
      .Num("axis_color", s.axis_color)
      .Num("line_width", s.line_width)
      .Num("back_color", s.back_color)
      .Num("v_scale", s.v_scale)
      .Num("a_scale", s.a_scale)
      .Num("f_scale", s.f_scale)
      .Num("v_color", s.v_color)
      .Num("a_color", s.a_color)
      .Raw("force_colors", NumberArray(s.force_colors))
      .Num("pause_time", s.pause_time)
      .Num("g", s.g)
      .Num("G", s.G)
      .Num("k", s.k)
      .Num("c", s.c)
      .Num("use_gravity", s.use_gravity)
      .Num("mutual_gravitation", s.mutual_gravitation)
      .Num("mutual_coulomb", s.mutual_coulomb)
      .Num("relativity", s.relativity)
      .Num("collisions", s.collisions)
      .Num("output_object", s.output_object)
      .Num("digits", s.digits)
      .Json();
}

std::string ObjectJson(const mech::S_OBJ& o) {
  Obj j;
  j.Str("name", o.name).Str("picture_file", o.picture_file).Num("kind", o.kind);
  const std::pair<const char*, double> doubles[] = {
      {"width", o.width},
      {"height", o.height},
      {"ground_u", o.ground_u},
      {"slider_u", o.slider_u},
      {"left_deg", o.left_deg},
      {"right_deg", o.right_deg},
      {"fixed_dx", o.fixed_dx},
      {"fixed_dy", o.fixed_dy},
      {"elastic", o.elastic},
      {"anim_speed", o.anim_speed},
      {"x", o.x},
      {"y", o.y},
      {"vx", o.vx},
      {"vy", o.vy},
      {"ax", o.ax},
      {"ay", o.ay},
      {"fx", o.fx},
      {"fy", o.fy},
      {"m", o.m},
      {"q", o.q},
      {"x0", o.x0},
      {"y0", o.y0},
      {"vx0", o.vx0},
      {"vy0", o.vy0},
      {"m0", o.m0},
      {"apply_fx", o.apply_fx},
      {"apply_fy", o.apply_fy},
      {"r", o.r},
      {"x_prev", o.x_prev},
      {"y_prev", o.y_prev},
      {"vx_prev", o.vx_prev},
      {"vy_prev", o.vy_prev},
      {"ax_est", o.ax_est},
      {"ay_est", o.ay_est},
      {"strobe_period", o.strobe_period},
      {"strobe_next", o.strobe_next},
  };
  for (const auto& [key, v] : doubles) j.Num(key, v);
  const std::pair<const char*, int32_t> ints[] = {
      {"support", o.support},
      {"side", o.side},
      {"contact", o.contact},
      {"fixed", o.fixed},
      {"gif_mode", o.gif_mode},
      {"enable", o.enable},
      {"visible", o.visible},
      {"screen_x", o.screen_x},
      {"screen_y", o.screen_y},
      {"pixel_r", o.pixel_r},
      {"color", o.color},
      {"red", o.red},
      {"green", o.green},
      {"blue", o.blue},
      {"trail", o.trail},
      {"has_picture", o.has_picture},
      {"pic_left", o.pic_left},
      {"pic_top", o.pic_top},
      {"pic_right", o.pic_right},
      {"pic_bottom", o.pic_bottom},
      {"pic_back_color", o.pic_back_color},
      {"transparent", o.transparent},
  };
  for (const auto& [key, v] : ints) j.Num(key, v);
  j.Num("on_curve", o.on_curve).Num("strobe", o.strobe);
  j.Raw("strobe_switches", NumberArray(o.strobe_show)).Raw("vector_switches", NumberArray(o.vector_show));
  return j.Json();
}

std::string DumpJson(const std::string& path, const Model& m, const mech::ExperimentMedia& media,
                     mech::FileGeneration generation) {
  std::vector<std::string> objects;
  for (int i = 0; i < mech::LeadingObjects(m); ++i) objects.push_back(ObjectJson(m.objects[i]));

  Obj elements;
  for (const ElementKindInfo& k : ElementKinds()) {
    const mech::ElementTableBase& t = *m.ElementTableOf(k.kind);
    std::vector<std::string> records;
    for (int i = 0; i < t.Count(); ++i) {
      Obj r;
      r.Str("name", t.Name(i));
      for (size_t f = 0; f < k.fields.size(); ++f) r.Num(k.fields[f], t.Value(i, static_cast<int>(f)));
      records.push_back(r.Json());
    }
    elements.Raw(k.key, Array(records));
  }

  std::vector<std::string> nails, pulleys, points, measurements, notes, multi_notes, variables, programs,
      fun_graphs, attributes;
  for (int i = 0; i < mech::LeadingNails(m); ++i)
    nails.push_back(Obj().Str("name", m.nails[i].name).Num("x", m.nails[i].x).Num("y", m.nails[i].y).Json());
  for (int i = 0; i < mech::LeadingPulleys(m); ++i) {
    const mech::HUA_LUN& p = m.pulleys[i];
    pulleys.push_back(Obj()
                          .Str("name", p.name)
                          .Num("x", p.x)
                          .Num("y", p.y)
                          .Num("size", p.size)
                          .Str("caption", p.caption)
                          .Json());
  }
  for (int i = 0; i < mech::LeadingPoints(m); ++i) {
    const mech::GU_DING_DIAN& p = m.points[i];
    points.push_back(Obj()
                         .Str("name", p.name)
                         .Num("x", p.x)
                         .Num("y", p.y)
                         .Num("vector_scale", p.vector_scale)
                         .Num("color", p.color)
                         .Num("vector_form", p.vector_form)
                         .Num("vector_shown", p.vector_shown)
                         .Num("trail", p.trail)
                         .Str("x_var", p.x_var)
                         .Str("y_var", p.y_var)
                         .Str("display_text", p.display_text)
                         .Json());
  }
  for (int i = 0; i < mech::LeadingMeasurements(m); ++i) {
    const mech::DU_LIANG& d = m.measurements[i];
    measurements.push_back(
        Obj()
            .Num("kind", d.kind)
            .Str("var_name", d.var_name)
            .Str("description", d.description)
            .Num("quantity", d.quantity)
            .Num("value", d.value)
            .Raw("objects", StringArray(std::vector<std::string>{d.object1, d.object2, d.object3}))
            .Json());
  }
  for (int i = 0; i < mech::LeadingNotes(m); ++i) {
    const mech::ZHU_SHI& n = m.notes[i];
    notes.push_back(Obj().Str("text", n.text).Num("x", n.x).Num("y", n.y).Num("frame", n.frame).Json());
  }
  for (int i = 0; i < mech::LeadingMultiNotes(m); ++i) {
    const mech::ZHU_SHI_S& n = m.multi_notes[i];
    multi_notes.push_back(Obj().Num("x", n.x).Num("y", n.y).Raw("lines", StringArray(n.lines)).Json());
  }
  for (int i = 0; i < m.variables.count; ++i) {
    const mech::bl& v = m.variables[i];
    variables.push_back(Obj()
                            .Str("name", v.name)
                            .Str("value", v.value)
                            .Str("initial", v.initial)
                            .Num("binding", v.binding)
                            .Json());
  }
  for (int i = 0; i < m.programs.count; ++i) {
    const mech::cx& p = m.programs[i];
    std::vector<std::string> lines;
    for (int l = 0; l < p.line_count && l < mech::kMaxProgramLines; ++l) lines.push_back(p.Line(l));
    programs.push_back(StringArray(lines));
  }
  for (int i = 0; i < mech::LeadingFunGraphs(m); ++i) {
    const mech::FUN_GRAPH& f = m.fun_graphs[i];
    fun_graphs.push_back(Obj()
                             .Num("center_x", f.center_x)
                             .Num("center_y", f.center_y)
                             .Num("width", media.fun_graph_sizes[i].width)
                             .Num("height", media.fun_graph_sizes[i].height)
                             .Raw("x_vars", StringArray(f.x_vars))
                             .Raw("y_vars", StringArray(f.y_vars))
                             .Json());
  }
  for (int i = 0; i < m.registry.Count(); ++i) {
    const mech::SUB_STRUCT& a = m.registry[i];
    attributes.push_back(Obj()
                             .Str("name", a.name)
                             .Num("kind", a.kind)
                             .Num("enable", a.enable)
                             .Num("visible", a.visible)
                             .Json());
  }
  std::vector<std::string> pictures;
  for (int i = 0; i < mech::LeadingObjects(m); ++i)
    if (!media.objects[i].bitmap.empty() || !media.objects[i].gif.empty())
      pictures.push_back(Obj()
                             .Num("object", static_cast<int32_t>(i))
                             .Num("bitmap_bytes", static_cast<int64_t>(media.objects[i].bitmap.size()))
                             .Num("gif_bytes", static_cast<int64_t>(media.objects[i].gif.size()))
                             .Json());

  return Obj()
      .Str("file", path)
      .Str("generation", mech::GenerationName(generation))
      .Raw("settings", SettingsJson(m))
      .Raw("moving_objects", Array(objects))
      .Raw("elements", elements.Json())
      .Raw("nails", Array(nails))
      .Raw("pulleys", Array(pulleys))
      .Raw("points", Array(points))
      .Raw("measurements", Array(measurements))
      .Raw("notes", Array(notes))
      .Raw("multi_line_notes", Array(multi_notes))
      .Raw("function_objects", Array(fun_graphs))
      .Raw("variables", Array(variables))
      .Raw("programs", Array(programs))
      .Raw("attributes", Array(attributes))
      .Raw("pictures", Array(pictures))
      .Raw("background", Obj()
                             .Num("mode", media.background_mode)
                             .Num("bytes", static_cast<int64_t>(media.background.size()))
                             .Json())
      .Json();
}

// ---------------------------------------------------------------------------
// Running
// ---------------------------------------------------------------------------
// No window: the design frame is the model's part of it, with the update
// cycle of measurements, program 0 and write-back that the frame runs.
class HeadlessHost : public mech::ScriptedEngineHost {
 public:
  HeadlessHost(Model& m, std::string file_name) : ScriptedEngineHost(m), m_(m), file_name_(std::move(file_name)) {
    timer_mode = 1;
  }
  void prepar_obj() override {
    mech::SetKindPresentSwitches(m_);
    mech::PutObjectsAtInitialState(m_);
    script().UpdateCycle();
  }
  std::string FileName() const override { return file_name_; }

 private:
  Model& m_;
  std::string file_name_;
};

// A value text as a JSON number when it is one, else as a string.
std::string ValueJson(const std::string& value) {
  double v = 0;
  return text::TryStrToFloat(value, v) && std::isfinite(v) ? Number(v) : Quote(value);
}

std::string RunLine(const Model& m) {
  std::vector<std::string> objects;
  for (int i = 0; i < mech::LeadingObjects(m); ++i) {
    const mech::S_OBJ& o = m.objects[i];
    objects.push_back(Obj()
                          .Str("name", o.name)
                          .Num("x", o.x)
                          .Num("y", o.y)
                          .Num("vx", o.vx)
                          .Num("vy", o.vy)
                          .Num("ax", o.ax)
                          .Num("ay", o.ay)
                          .Json());
  }
  // Every variable that is not an element's property: the time, the user
  // variables and the measured ones.
  Obj vars;
  for (int i = 0; i < m.variables.count && i < mech::kMaxVariables; ++i) {
    const mech::bl& v = m.variables[i];
    if (v.name.empty()) break;
    if (v.binding != 3) vars.Raw(v.name, ValueJson(v.value));
  }
  std::vector<std::string> measurements;
  for (int k = 0; k < mech::kMaxMeasurements && m.measurements[k].kind != 0; ++k)
    measurements.push_back(Number(m.measurements[k].value));
  return Obj()
      .Num("t", m.settings.t)
      .Raw("objects", Array(objects))
      .Raw("vars", vars.Json())
      .Raw("measurements", Array(measurements))
      .Json();
}

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------
int Usage(std::string_view why = {}, std::ostream& out = std::cerr) {
  if (!why.empty()) out << "torvane-tool: " << why << "\n";
  out << "usage: torvane-tool info FILE\n"
               "       torvane-tool dump FILE\n"
               "       torvane-tool resave IN OUT\n"
               "       torvane-tool run FILE --ticks N [--every K]\n"
               "       torvane-tool render FILE OUT.png [--ticks N] [--size WxH]\n"
               "       torvane-tool compile FILE OUT [--template PLAYER] [--full-screen]\n"
               "                            [--hide settings|run|time|exit]... [--timer-mode N]\n"
               "       torvane-tool courseware FILE OUT.nxp [--title T] [--author A] [--intro I]\n"
               "                            [--width W] [--height H] [--full-screen]\n";
  return 2;
}

// What the window would show in boxes, on stderr; `done`, the words a
// command says when it succeeded, on stdout.
void PrintMessages(const sys::ScriptedInteraction& ui, const std::string& done = {}) {
  for (const auto& message : ui.messages)
    (!done.empty() && message.text == done ? std::cout : std::cerr) << message.text << "\n";
}

struct Opened {
  std::unique_ptr<Model> model;
  mech::ExperimentMedia media;
  mech::OpenResult result;
  bool sensor = false;
};

// Whether `path` may be read as a lesson: not a program, which is said for
// what it is, as every lab's tool says it: a player cut short, another
// lab's player, a player with nothing compiled in, a program of no lab, or
// a compiled player of this lab, which carries a lesson but is none. Read
// as a lesson each was "a lesson of a higher version", and the teacher
// would look for a newer Torvane.
bool NoProgram(const std::string& path) {
  if (!tool_args::LabsLessonOrPlayer(path, io::kMechanicsLab)) return false;
  const io::FileReader file(path);
  if (io::PlayerLab(file) != io::kMechanicsLab) return true;
  // A compiled player is cut within what it carries (the mechanics compile
  // lays it out its own way), whole (its last four bytes give where its
  // program ends), or followed by bytes that were never a lesson (noise,
  // zeros), each said for what it is.
  const std::optional<uint64_t> image = io::ElfImageSize(file);
  std::cerr << (mech::CompiledPlayerCutShort(file) ? tool_messages::CannotRead(path, text::CutShortWords(file.Size()))
                : image && io::EndsWithItsImageSize(file, *image)
                    ? tool_messages::PlayerIsNoLesson(path, io::kMechanicsLab)
                    : tool_args::NothingReadableBound(path, io::kMechanicsLab))
            << "\n";
  return false;
}

// Why a file whose first bytes are no lesson header of any version is
// refused, naming it: another lab's lesson, said as one, or bytes that
// begin as nothing this version reads.
std::string UnknownHeaderWords(const std::string& path) {
  const io::FileReader file(path);
  const std::optional<std::vector<uint8_t>> start =
      file.Read(0, std::min<uint64_t>(file.Size(), io::kLessonStartBytes));
  const std::optional<std::string> lab =
      start ? io::LessonLab({reinterpret_cast<const char*>(start->data()), start->size()}) : std::nullopt;
  if (lab) return tool_messages::AnotherLabsLessonFile(path, *lab, io::kMechanicsLab);
  return tool_messages::CannotRead(path,
                                   "它的开头不是这个版本认得的实验文件头：它不是实验文件，或是更高版本的实验文件");
}

// Opens the file; on refusal prints the message the user would see.
bool Open(const std::string& path, sys::ScriptedInteraction& ui, Opened& out) {
  if (!NoProgram(path)) return false;
  out.result = mech::LoadExperiment(path, nullptr, out.model, out.media);
  if (out.result.status == mech::OpenStatus::kCannotOpen) {
    // In every tool's one form, the file and why: the window's sentence for
    // a missing file names neither.
    std::cerr << tool_messages::CannotRead(path, out.result.cause) << "\n";
    return false;
  }
  if (out.result.status == mech::OpenStatus::kUnknownGeneration) {
    std::cerr << UnknownHeaderWords(path) << "\n";
    return false;
  }
  if (!out.result.Ok()) {
    // The words the window would show, the reason among them; the reader's
    // own account (OpenResult::detail) is for logs, not for the user.
    mech::ShowOpenFailure(out.result);
    PrintMessages(ui);
    return false;
  }
  out.sensor = out.result.sensor_variant;
  return true;
}

// A whole number from 1 to `max`: the engine counts ticks in an int, so a
// larger count is refused rather than cut to something else.
bool ParseCount(const std::string& s, long& out, long max = std::numeric_limits<int>::max()) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out > 0 && out <= max;
}

// A picture is drawn on several surfaces of its size: each side and the area
// are limited (8192 x 4096 holds an 8K screen).
constexpr long kMaxRenderSide = 16384;
constexpr long kMaxRenderPixels = 8192L * 4096;

// "800x600"
bool ParseSize(const std::string& s, int& width, int& height) {
  const size_t x = s.find('x');
  if (x == std::string::npos) return false;
  long w = 0, h = 0;
  if (!ParseCount(s.substr(0, x), w, kMaxRenderSide) || !ParseCount(s.substr(x + 1), h, kMaxRenderSide) ||
      w * h > kMaxRenderPixels)
    return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

static int Main(const std::vector<std::string>& args) {
  if (const int status = tool_args::Screen("torvane-tool", args, [](std::ostream& out) { Usage({}, out); });
      status >= 0)
    return status;
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);

  if ((command == "info" || command == "dump") && args.size() == 2) {
    Opened o;
    if (!Open(args[1], ui, o)) return 1;
    std::cout << (command == "info" ? InfoJson(args[1], *o.model, o.result.generation, o.sensor)
                                    : DumpJson(args[1], *o.model, o.media, o.result.generation))
              << "\n";
    PrintMessages(ui);
    return 0;
  }
  if (command == "resave" && args.size() == 3) {
    Opened o;
    if (!Open(args[1], ui, o)) return 1;
    // The lesson may be written over with itself in the current format, which
    // holds all it read; not what else it reads (a 2.00 lesson's background).
    std::vector<mech::CommandInput> inputs = mech::LessonInputs(*o.model, args[1]);
    inputs.erase(inputs.begin());
    if (mech::ReportRefusedOutput({args[2]}, inputs) || !mech::SaveExperiment(*o.model, o.media, args[2])) {
      PrintMessages(ui);
      return 1;
    }
    PrintMessages(ui);
    return 0;
  }
  if (command == "run" && args.size() >= 2) {
    long ticks = 0, every = 1;
    for (size_t i = 2; i < args.size(); i += 2) {
      if (i + 1 >= args.size()) return Usage();
      if (args[i] == "--ticks") {
        if (!ParseCount(args[i + 1], ticks)) return Usage("--ticks takes a whole number from 1 to 2147483647");
      } else if (args[i] == "--every") {
        if (!ParseCount(args[i + 1], every)) return Usage("--every takes a whole number from 1 to 2147483647");
      } else {
        return Usage();
      }
    }
    if (ticks <= 0) return Usage();
    Opened o;
    if (!Open(args[1], ui, o)) return 1;
    Model& m = *o.model;
    mech::prepare_cx(m.programs, mech::DecimalKindOfSetting());
    HeadlessHost host(m, args[1]);
    if (!mech::SpeedButton1Click(m, host)) {
      PrintMessages(ui);
      return 1;
    }
    for (long tick = 1; tick <= ticks; ++tick) {
      mech::Timing(m, host);
      if (m.engine.engine_running == 0 && m.engine.snapshot_held == 0) {
        std::cerr << "the run stopped after " << tick << " ticks\n";
        break;
      }
      if (tick % every == 0) std::cout << RunLine(m) << "\n";
    }
    PrintMessages(ui);
    return 0;
  }
  if (command == "render" && args.size() >= 3) {
    long ticks = 0;
    int width = 800, height = 600;
    for (size_t i = 3; i < args.size(); i += 2) {
      if (i + 1 >= args.size()) return Usage();
      if (args[i] == "--ticks") {
        if (!ParseCount(args[i + 1], ticks)) return Usage("--ticks takes a whole number from 1 to 2147483647");
      } else if (args[i] == "--size") {
        if (!ParseSize(args[i + 1], width, height))
          return Usage("--size takes WxH, each side at most 16384 and at most 33554432 pixels in all");
      } else {
        return Usage();
      }
    }
    Opened o;
    if (!Open(args[1], ui, o)) return 1;
    // A picture written over the lesson it shows, or over what the lesson
    // reads, would lose the lesson.
    if (mech::ReportRefusedOutput({args[2]}, mech::LessonInputs(*o.model, args[1]))) {
      PrintMessages(ui);
      return 1;
    }
    gfx::EnsureGuiApplication();
    std::string error;
    // A picture left out is said, as the editor says it cannot read one;
    // the rest of the scene is still drawn and written.
    std::vector<std::string> left_out;
    const bool ok = mech::RenderExperimentPng(*o.model, o.media, args[2], static_cast<int>(ticks), width, height,
                                              &error, &left_out);
    for (const std::string& words : left_out) std::cerr << args[1] << ": " << words << "\n";
    PrintMessages(ui);
    if (!ok) {
      std::cerr << error << "\n";
      return 1;
    }
    return 0;
  }
  if (command == "compile" && args.size() >= 3) {
    mech::CompileOptions options;
    std::string player = mech::PlayerTemplatePath();
    long timer_mode = 1;
    for (size_t i = 3; i < args.size(); ++i) {
      const bool has_value = i + 1 < args.size();
      if (args[i] == "--full-screen") {
        options = mech::CompileOptions::FullScreen();
      } else if (args[i] == "--hide" && has_value) {
        // The stored order: full screen, tool bar, settings, data, curve, run, time, exit.
        static const std::pair<const char*, int> kButtons[] = {{"settings", 2}, {"run", 5}, {"time", 6}, {"exit", 7}};
        const std::string& what = args[++i];
        bool known = false;
        for (const auto& [name, slot] : kButtons) {
          if (what == name) {
            options.values[slot] = 0;
            known = true;
          }
        }
        if (!known) return Usage();
      } else if (args[i] == "--template" && has_value) {
        player = args[++i];
      } else if (args[i] == "--timer-mode" && has_value) {
        const std::string& mode = args[++i];
        if (mode != "0" && mode != "1") return Usage();
        timer_mode = mode == "1";
      } else {
        return Usage();
      }
    }
    Opened o;
    if (!Open(args[1], ui, o)) return 1;
    const bool ok = mech::CompileExperiment(*o.model, o.media, options, static_cast<int32_t>(timer_mode), player,
                                            args[2], args[1]);
    PrintMessages(ui, ok ? sys::Tr(20, "编译完成！") : "");
    return ok ? 0 : 1;
  }
  if (command == "courseware" && args.size() >= 3) {
    mech::CoursewareSettings settings;
    for (size_t i = 3; i < args.size(); ++i) {
      const bool has_value = i + 1 < args.size();
      if (args[i] == "--full-screen") {
        settings.full_screen = true;
      } else if (has_value && args[i] == "--title") {
        settings.title = args[++i];
      } else if (has_value && args[i] == "--author") {
        settings.author = args[++i];
      } else if (has_value && args[i] == "--intro") {
        settings.introduction = args[++i];
      } else if (has_value && args[i] == "--width") {
        settings.width_text = args[++i];
      } else if (has_value && args[i] == "--height") {
        settings.height_text = args[++i];
      } else {
        return Usage();
      }
    }
    Opened o;
    if (!Open(args[1], ui, o)) return 1;
    const bool ok = mech::ExportCourseware(*o.model, o.media, settings, args[2], args[1]);
    PrintMessages(ui);
    return ok ? 0 : 1;
  }
  return Usage();
}

int main(int argc, char** argv) {
  io::EndOnSignals();
  // An older file's elements go through their dialogs' normalisations, as
  // in the programs: the tool converts a file as the window does.
  mech::InstallElementDialogConversion();
  // Whatever the libraries throw (a picture too large for memory, a file
  // system error) ends the command with a message, never with an abort.
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return Main(args);
  } catch (const std::bad_alloc&) {
    // Past what the process may have (a limit, a machine short of memory),
    // said of the lesson every command works on.
    std::cerr << "torvane-tool: " << (args.size() >= 2 ? tool_messages::Quoted(args[1]) + "：" : "")
              << text::FileErrorWords(ENOMEM) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "torvane-tool: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "torvane-tool: unexpected failure\n";
  }
  return 1;
}
