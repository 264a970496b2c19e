// heat-tool: gas-law experiments without a window, through the code
// TorvaneHeatPlayer uses.
//   heat-tool info FILE                            the loaded scene (JSON)
//   heat-tool run FILE --ticks N [--every K] [--stop]  the state tick by tick (JSON lines)
//   heat-tool render FILE OUT.png                  the loaded scene as the player draws it
//   heat-tool bind TEXT OUT [KIND:FILE.bmp ...]    a copy of the player carrying TEXT and the pictures
// FILE is a bare document (its pictures in resource/, resource/Cylinder/ and
// user_data/ beside it) or a bound player. Exit 0 ok, 1 refused (the
// message on stderr), 2 usage.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cmath>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/private_folders.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/fonts.h"
#include "platform/gfx/png.h"
#include "platform/io/appended_payload.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/text/ascii.h"
#include "platform/text/file_errors.h"
#include "platform/text/json.h"
#include "platform/text/number.h"
#include "thermal/document/binding.h"
#include "thermal/document/experiment_file.h"
#include "thermal/document/payload.h"
#include "thermal/document/pictures.h"
#include "thermal/document/reader.h"
#include "thermal/partitions/mercury.h"
#include "thermal/partitions/piston.h"
#include "thermal/partitions/pole.h"
#include "programs/tool_args.h"
#include "platform/io/tool_messages.h"

namespace {

using text::JsonNumber;
using text::JsonQuote;
using thermal::TManager;

int Usage(std::ostream& out = std::cerr) {
  out << "usage: heat-tool info FILE\n"
               "       heat-tool run FILE --ticks N [--every K] [--stop]\n"
               "       heat-tool render FILE OUT.png\n"
               "       heat-tool bind TEXT OUT [KIND:FILE.bmp ...]\n";
  return 2;
}

// A private folder of this process for a payload, made on first use; ""
// when none can be made, `why` then saying so, naming the folders.
std::string PayloadFolder(const char* name, std::string& why) {
  const std::string temp = io::TempFolder();
  if (temp.empty()) {
    why = io::TempFolderFailure();
    return "";
  }
  const std::string folder = io::JoinPath(temp, name);
  if (!io::FolderExists(folder) && mkdir(folder.c_str(), 0700) != 0) {
    why = io::TempFolderWriteFailure(std::string("文件夹“") + name + "”", temp, text::FileErrorWords(errno));
    return "";
  }
  return folder;
}

// Says on stderr what a reading said, as the player's boxes show it.
void Say(const thermal::ReadResult& read) {
  for (const thermal::ReadMessage& m : read.messages) std::cerr << m.Shown() << "\n";
  if (!read.error.empty()) std::cerr << read.error << "\n";
}

// Says on stderr everything the opening said; answers whether it was whole.
bool Report(const thermal::OpenedExperiment& opened, bool& loaded) {
  if (!opened.refusal.empty()) std::cerr << opened.refusal << "\n";
  Say(opened.read);
  loaded = opened.refusal.empty() && opened.read.error.empty();
  return opened.Complete();
}

// Loads FILE into the manager. Answers whether it was read whole; every
// message goes to stderr. `loaded` says whether there is a scene to show.
// Given an `output`, refuses one that is a picture a bare document may read
// beside it, before reading any.
bool Open(const std::string& path, TManager& manager, thermal::VariableNames& names, bool& loaded,
          const std::string* output = nullptr) {
  loaded = false;
  if (!tool_args::LabsLessonOrPlayer(path, io::kHeatLab, thermal::kMaxPayloadBytes + 4)) return false;
  const thermal::ExperimentFile file = thermal::ReadExperimentFile(path);
  std::string root = io::FolderOf(path);
  if (root.empty()) root = ".";
  if (output && !file.bound && !tool_args::OutputIsNoInput(*output, thermal::PictureSource(root).Files())) {
    loaded = false;
    return false;
  }
  // Only ever into the private folder of this process, never beside FILE.
  std::string why;
  const std::string folder = file.bound && file.status == thermal::ExperimentFile::Status::kRead
                                 ? PayloadFolder("payload", why)
                                 : "";
  if (!why.empty()) {
    std::cerr << thermal::WithReason(thermal::kMsgOpenError, why) << "\n";
    return false;
  }
  return Report(thermal::OpenExperiment(file, root, folder, manager, names), loaded);
}

std::string Bool(bool b) { return b ? "true" : "false"; }
std::string GasName(const thermal::Air* gas) { return gas ? JsonQuote(gas->GetName()) : "null"; }

// Builds JSON objects field by field, noting any number that is not finite.
class Fields {
 public:
  explicit Fields(bool* finite) : finite_(finite) {}
  Fields& Raw(const char* key, const std::string& json) {
    out_ += (out_.empty() ? "{" : ", ") + JsonQuote(key) + ": " + json;
    return *this;
  }
  Fields& Num(const char* key, double v) {
    if (!std::isfinite(v) && finite_) *finite_ = false;
    return Raw(key, JsonNumber(v));
  }
  Fields& Str(const char* key, const std::string& v) { return Raw(key, JsonQuote(v)); }
  Fields& Flag(const char* key, bool v) { return Raw(key, Bool(v)); }
  std::string Done() const { return out_.empty() ? "{}" : out_ + "}"; }

 private:
  std::string out_;
  bool* finite_;
};

std::string List(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
  return out + "]";
}

std::string GasInfo(const thermal::Air* g) {
  if (!g) return "null";
  return Fields(nullptr)
      .Str("name", g->GetName())
      .Str("model", g->GetProcessor().Kind())
      .Num("p", g->GetPressure())
      .Num("V", g->GetVolume())
      .Num("T", g->GetTemperature())
      .Num("n", g->GetAmount())
      .Num("aux", g->GetAuxValue())
      .Num("b", g->GetConstant1())
      .Num("a", g->GetConstant2())
      .Flag("isothermal", g->IsIsothermal())
      .Flag("target_on", g->HasTarget())
      .Num("target", g->GetTargetTemperature())
      .Num("gas_kind", g->GetGasKind())
      .Done();
}

std::string PartitionInfo(const thermal::Compart& p) {
  Fields f(nullptr);
  f.Str("name", p.GetName());
  if (const auto* piston = dynamic_cast<const thermal::Piston*>(&p)) {
    f.Str("kind", "piston")
        .Num("order", piston->order)
        .Num("x1", p.x1)
        .Num("y1", p.y1)
        .Num("x2", p.x2)
        .Num("y2", p.y2)
        .Num("area", p.area)
        .Num("length_step", p.lengthStep)
        .Num("force_mode", piston->forceMode)
        .Num("force", piston->force)
        .Flag("free", piston->free);
  } else if (const auto* m = dynamic_cast<const thermal::Mercury*>(&p)) {
    f.Str("kind", "mercury").Num("first", m->spanFirst).Num("last", m->spanLast);
  }
  f.Raw("gas_a", GasName(p.gasA)).Raw("gas_b", GasName(p.gasB));
  if (const auto* m = dynamic_cast<const thermal::Mercury*>(&p))
    f.Flag("active", m->active).Flag("spilling", m->spilling);
  return f.Done();
}

std::string InfoJson(const TManager& m) {
  std::vector<std::string> vessels, variables, curves, texts, rods;
  for (const auto& v : m.vessels) {
    std::vector<std::string> gases, parts;
    for (const auto& g : v->gases) gases.push_back(GasInfo(g.get()));
    for (const auto& p : v->partitions) parts.push_back(PartitionInfo(*p));
    const auto* outline = v->GetOutline();
    vessels.push_back(Fields(nullptr)
                          .Str("kind", v->kind)
                          .Str("name", v->name)
                          .Str("picture", v->pictureName)
                          .Num("x1", v->x1)
                          .Num("y1", v->y1)
                          .Num("x2", v->x2)
                          .Num("y2", v->y2)
                          .Num("outline", outline ? static_cast<double>(outline->size()) : 0)
                          .Raw("gases", List(gases))
                          .Raw("partitions", List(parts))
                          .Done());
  }
  for (const auto& v : m.variables) {
    variables.push_back(Fields(nullptr)
                            .Str("name", v->GetName())
                            .Num("kind", v->GetKind())
                            .Num("value", v->GetValue())
                            .Done());
  }
  for (const auto& c : m.curves) {
    curves.push_back(Fields(nullptr).Num("x", c->left).Num("y", c->top).Num("pairs", c->pair_count).Done());
  }
  for (const auto& t : m.texts) {
    std::vector<std::string> lines;
    for (const std::string& l : t->GetLines()) lines.push_back(JsonQuote(l));
    texts.push_back(Fields(nullptr).Num("x", t->x).Num("y", t->y).Raw("lines", List(lines)).Done());
  }
  for (const auto& bridge : m.rods) {
    const auto* r = dynamic_cast<const thermal::Pole*>(bridge.get());
    if (!r) continue;
    rods.push_back(
        Fields(nullptr)
            .Str("name", r->GetName())
            .Str("first", r->first ? r->first->GetName() : "")
            .Str("second", r->second ? r->second->GetName() : "")
            .Raw("gas", GasName(r->gas))
            .Raw("picture", List({std::to_string(r->picture.Width()), std::to_string(r->picture.Height())}))
            .Done());
  }
  return Fields(nullptr)
      .Num("format", m.format)
      .Num("background", m.background_colour)
      .Raw("vessels", List(vessels))
      .Raw("variables", List(variables))
      .Raw("curves", List(curves))
      .Raw("texts", List(texts))
      .Raw("rods", List(rods))
      .Done();
}

// One line of `run`; `finite` turns false when a number is not.
std::string StateJson(const TManager& m, int tick, bool stopped, bool& finite) {
  std::vector<std::string> vessels, variables;
  for (const auto& v : m.vessels) {
    std::vector<std::string> gases, parts;
    for (const auto& g : v->gases) {
      gases.push_back(g ? Fields(&finite)
                              .Str("name", g->GetName())
                              .Num("p", g->GetPressure())
                              .Num("V", g->GetVolume())
                              .Num("T", g->GetTemperature())
                              .Num("n", g->GetAmount())
                              .Done()
                        : "null");
    }
    for (const auto& p : v->partitions) {
      Fields f(&finite);
      f.Str("name", p->GetName());
      if (const auto* piston = dynamic_cast<const thermal::Piston*>(p.get())) {
        f.Str("kind", "piston").Num("x1", p->x1).Num("y1", p->y1).Num("x2", p->x2).Num("y2", p->y2);
        f.Flag("free", piston->free);
      } else if (const auto* col = dynamic_cast<const thermal::Mercury*>(p.get())) {
        f.Str("kind", "mercury").Num("first", col->spanFirst).Num("last", col->spanLast);
        f.Flag("active", col->active).Flag("spilling", col->spilling);
      }
      parts.push_back(f.Done());
    }
    vessels.push_back(Fields(&finite)
                          .Str("name", v->name)
                          .Flag("stepping", v->stepping)
                          .Raw("gases", List(gases))
                          .Raw("partitions", List(parts))
                          .Done());
  }
  for (const auto& v : m.variables) {
    variables.push_back(Fields(&finite).Str("name", v->GetName()).Num("value", v->GetValue()).Done());
  }
  Fields line(&finite);
  line.Num("tick", tick);
  if (stopped) line.Flag("stopped", true);
  return line.Raw("vessels", List(vessels)).Raw("variables", List(variables)).Done();
}

int Run(const std::vector<std::string>& args) {
  int ticks = -1, every = 1;
  bool stop = false;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--stop") {
      stop = true;
    } else if (args[i] == "--ticks" && i + 1 < args.size() && text::TryStrToInt(args[i + 1], ticks) &&
               ticks >= 0) {
      ++i;
    } else if (args[i] == "--every" && i + 1 < args.size() && text::TryStrToInt(args[i + 1], every) &&
               every >= 1) {
      ++i;
    } else {
      return Usage();
    }
  }
  if (ticks < 0) return Usage();
  TManager manager;
  thermal::VariableNames names;
  bool loaded = false;
  if (!Open(args[1], manager, names, loaded)) return 1;
  bool finite = true;
  auto emit = [&](int tick, bool stopped) {
    const std::string line = StateJson(manager, tick, stopped, finite);
    if (!finite) {
      std::cerr << "第 " << tick << " 步的状态不是有限的数。\n";
      return false;
    }
    std::cout << line << "\n";
    return true;
  };
  manager.Run();
  if (!emit(0, false)) return 1;
  for (int k = 1; k <= ticks; ++k) {
    manager.Step();
    if ((k % every == 0 || k == ticks) && !emit(k, false)) return 1;
  }
  if (stop) {
    manager.Stop();
    if (!emit(ticks, true)) return 1;
  }
  return 0;
}

int Render(const std::string& file, const std::string& out) {
  gfx::EnsureGuiApplication();
  TManager manager;
  thermal::VariableNames names;
  bool loaded = false;
  if (!Open(file, manager, names, loaded, &out)) return 1;
  // A first drawing measures the annotations; the picture then takes in the
  // whole scene.
  gfx::Bitmap probe(1, 1);
  manager.Draw(probe.Canvas());
  int64_t right = 800, bottom = 600;
  auto extend = [&](int64_t r, int64_t b) {
    right = std::max(right, r + 20);
    bottom = std::max(bottom, b + 20);
  };
  for (const auto& v : manager.vessels) {
    const gfx::Rect b = v->GetRegion().Bounds();
    extend(b.right, b.bottom);
    if (const gfx::Bitmap* p = v->GetPicture()) {
      extend(int64_t{text::TruncToInt(std::max(v->x1, v->x2))} + p->Width(),
             int64_t{text::TruncToInt(std::max(v->y1, v->y2))} + p->Height());
    }
  }
  for (const auto& c : manager.curves) extend(int64_t{c->left} + thermal::kCurveSize, int64_t{c->top} + thermal::kCurveSize);
  for (const auto& t : manager.texts) extend(t->right, t->bottom);
  gfx::Bitmap picture(static_cast<int>(std::min<int64_t>(right, 4096)), static_cast<int>(std::min<int64_t>(bottom, 4096)));
  picture.Fill(gfx::clWhite);
  manager.Draw(picture.Canvas());
  return tool_args::SavePicture(picture, out) ? 0 : 1;
}

// Says `refusal` on stderr when there is one; answers whether there was.
bool Refused(const std::string& refusal) {
  if (!refusal.empty()) std::cerr << refusal << "\n";
  return !refusal.empty();
}

int Bind(const std::vector<std::string>& args) {
  // The pictures named on the command line, then those the lesson takes.
  std::vector<thermal::BoundPicture> pictures;
  for (size_t i = 3; i < args.size(); ++i) {
    thermal::PictureArgument given = thermal::ReadPictureArgument(args[i]);
    Refused(given.refusal);
    if (given.usage) return Usage();
    if (!given.picture) return 1;
    pictures.push_back(std::move(*given.picture));
  }
  if (Refused(thermal::GivenTwice(pictures))) return Usage();
  const std::string player_path = io::JoinPath(io::ProgramFolder(), "TorvaneHeatPlayer");
  const std::string root = io::FolderOrCurrent(io::FolderOf(args[1]));
  std::vector<std::string> inputs = {args[1], player_path};
  for (const thermal::BoundPicture& p : pictures) inputs.insert(inputs.end(), p.files.begin(), p.files.end());
  // The pictures beside the lesson, which it may take.
  for (std::string& beside : thermal::PictureSource(root).Files()) inputs.push_back(std::move(beside));
  if (!tool_args::LessonToBind(args[1], io::kHeatLab) || !tool_args::OutputIsNoInput(args[2], inputs))
    return 1;
  const io::LimitedFile doc = io::ReadFileAtMost(args[1], thermal::kMaxDocumentBytes);
  if (doc.status != io::LimitedRead::kRead) {
    std::cerr << (doc.status == io::LimitedRead::kTooLarge
                      ? thermal::WithReason(thermal::kMsgOpenError, thermal::DocumentPastBound(args[1], doc.size))
                      : tool_messages::CannotRead(args[1], doc.reason))
              << "\n";
    return 1;
  }
  // A lesson that ends early in a reading of it is cut short: said so,
  // naming it, as its opening says it, answering true.
  const std::string_view text(reinterpret_cast<const char*>(doc.bytes.data()), doc.bytes.size());
  const auto cut_short = [&](const thermal::ReadResult& read) {
    return Refused(thermal::CutShortRefusal(args[1], doc.size, text, read));
  };
  const io::FileReader player(player_path);
  if (!player.IsOpen()) {
    tool_args::SayTemplateCannotBeOpened(player_path);
    return 1;
  }
  if (!tool_args::LabsTemplate(player, player_path, io::kHeatLab)) return 1;
  std::vector<thermal::GivenFile> files;
  if (Refused(thermal::OpenToBind(pictures, files))) return 1;
  // The lesson read as render reads it, the pictures given in the place of
  // those beside it: what render refuses is refused in its words, and the
  // bound player draws what render of it draws.
  std::string why;
  const std::string drawn = PayloadFolder("drawn", why);
  if (drawn.empty()) {
    std::cerr << tool_messages::CannotBind(why) << "\n";
    return 1;
  }
  thermal::LessonPictures lesson = thermal::PicturesTheLessonTakes(doc.bytes, root, pictures, drawn);
  if (!lesson.read.Complete()) {
    if (!cut_short(lesson.read)) Say(lesson.read);
    return 1;
  }
  if (Refused(lesson.refusal) || Refused(thermal::OpenToBind(lesson.pictures, files))) return 1;
  pictures.insert(pictures.end(), std::make_move_iterator(lesson.pictures.begin()),
                  std::make_move_iterator(lesson.pictures.end()));
  // The player refuses a payload larger than it reads: what it would refuse
  // is not bound.
  if (Refused(thermal::PastThePayloadBound(pictures, files, doc.bytes.size()))) return 1;
  // The player will read it with this very reader: what it would refuse is
  // refused now, with its message, rather than in front of a class. Each
  // file is read once, and what is bound is what was read and checked.
  const std::string folder = PayloadFolder("bind", why);
  if (folder.empty()) {
    std::cerr << tool_messages::CannotBind(why) << "\n";
    return 1;
  }
  const thermal::CheckedBinding binding = thermal::CheckBinding(thermal::EntriesOf(pictures), files, doc.bytes, folder);
  if (const std::optional<size_t> unused = binding.unused_entry) {
    const thermal::DirectoryEntry& e = pictures[*unused].entry;
    const std::string picture = "图片" + thermal::QuotedName(e.kind + ":" + e.name + ".bmp");
    std::cerr << tool_messages::NotUsedByTheLesson(pictures[*unused].Named(), picture) << "\n";
    return 1;
  }
  // A private folder with no room leaves nothing to bind: it is named with
  // the cause, as the player names it; the output's disk may well have room.
  if (!binding.unwritten.empty()) {
    std::cerr << tool_messages::PrivateFolderFailed(
                     folder, binding.unwritten,
                     tool_messages::CannotBind(io::TempFolderWriteFailure("图片和实验文档", folder, binding.unwritten)))
              << "\n";
    return 1;
  }
  if (cut_short(binding.check.read)) return 1;
  bool loaded = false;
  if (!Report(binding.check, loaded)) return 1;
  return Refused(thermal::WriteBoundPlayer(binding, player, player_path, args[2])) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  io::EndOnSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const int status = tool_args::Screen("heat-tool", args, Usage); status >= 0) return status;
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  // What info and run report is decided by the drawing code but shown by
  // none of its pixels: they run it with painting off, so that no font is
  // looked up and no application of the toolkit is made, whose start a
  // process short of descriptors did not survive.
  if (command == "info" || command == "run") gfx::SetPaintingOff(true);
  if (command == "info" && args.size() == 2) {
    TManager manager;
    thermal::VariableNames names;
    bool loaded = false;
    // A file refused leaves nothing on standard output, also one whose
    // reading stopped at a box with part of its scene read.
    if (!Open(args[1], manager, names, loaded)) return 1;
    std::cout << InfoJson(manager) << "\n";
    return 0;
  }
  if (command == "run" && args.size() >= 2) return Run(args);
  if (!tool_args::RenderOutputIsNoInput(args)) return 1;
  if (command == "render" && args.size() == 3) return Render(args[1], args[2]);
  if (command == "bind" && args.size() >= 3) return Bind(args);
  return Usage();
}
