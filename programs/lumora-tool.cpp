// lumora-tool: optics documents without a window, through the code Lumora uses.
//   lumora-tool info FILE                       the objects, each with its class and name (JSON)
//   lumora-tool trace FILE [--depth N]          every drawn ray segment, normal, extension and image label (JSON)
//   lumora-tool render FILE OUT.png [--size WxH]  the running scene as Lumora draws it
//   lumora-tool bind DOC.exo OUT                a copy of Lumora with the document appended (DOC a
//                                               bare document, a courseware or a compiled player)
// FILE is a compiled player or a bare document. Exit 0 ok, 1 refused (the
// reader's messages on stderr), 2 usage.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "optics/document/document.h"
#include "optics/scene/optics_scene.h"
#include "optics/tracer/tracer.h"
#include "platform/io/private_folders.h"
#include "platform/gfx/fonts.h"
#include "platform/gfx/png.h"
#include "platform/io/file_reader.h"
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
  out << "usage: lumora-tool info FILE\n"
               "       lumora-tool trace FILE [--depth N]\n"
               "       lumora-tool render FILE OUT.png [--size WxH]\n"
               "       lumora-tool bind DOC.exo OUT\n";
  return 2;
}

// What a command that reads FILE says of a file that holds no document:
// the reader words it as a player does of its own program ("生成EXE有错误"),
// which a file given to be read is not, so it is headed as an open that
// failed, the cause kept.
std::string AsFailedOpen(const std::string& message) {
  const std::string_view player_words = optics::kMsgBadExe;
  if (!optics::MessageIs(message, player_words)) return message;
  return optics::kMsgOpenFailed + message.substr(player_words.size());
}

// The reader's messages on stderr (`reword` applied); false when the file
// at `path` was refused, could not be read or its reading said anything.
bool Told(const std::string& path, const optics::ReadResult& result,
          std::string (*reword)(const std::string&) = nullptr) {
  if (result.unreadable) {
    std::cerr << tool_messages::CannotRead(path, result.unreadable_reason) << "\n";
    return false;
  }
  for (const std::string& m : result.messages) std::cerr << (reword ? reword(m) : m) << "\n";
  return result.opened && result.messages.empty();
}

// Opens FILE into the scene; false (with the messages on stderr) when the
// file is refused or its reading stopped early.
bool Open(const std::string& path, optics::OpticsScene& scene) {
  if (!tool_args::LabsLessonOrPlayer(path, io::kOpticsLab)) return false;
  return Told(path, optics::OpenDocumentPath(scene, path, false), AsFailedOpen);
}

std::string InfoJson(const optics::OpticsScene& scene) {
  std::string objects;
  for (const optics::ObjectPtr& o : scene.Objects) {
    if (!objects.empty()) objects += ", ";
    objects += "{\"class\": " + JsonQuote(o->ClassName) + ", \"name\": " + JsonQuote(o->DisplayName) + "}";
  }
  return "{\"objects\": [" + objects + "]}";
}

std::string Point(const char* x, const char* y, const optics::BaseDataStruct& p) {
  return std::string("\"") + x + "\": " + text::JsonNumber(p.x) + ", \"" + y + "\": " + text::JsonNumber(p.y);
}

// Written as it is formed: a trace of tens of thousands of sources runs to
// tens of megabytes, which are not held a second time.
void WriteTraceJson(std::ostream& os, const optics::TraceLog& log) {
  os << "{\"segments\": [\n  ";
  const char* between = "";
  for (const auto& s : log.segments) {
    os << between << "{" << Point("x1", "y1", s.a) << ", " << Point("x2", "y2", s.b)
       << ", \"kind\": " << JsonQuote(s.kind) << ", \"color\": " << s.color << "}";
    between = ",\n  ";
  }
  os << "],\n \"labels\": [\n  ";
  between = "";
  for (const auto& l : log.labels) {
    os << between << "{\"text\": " << JsonQuote(l.text) << ", " << Point("x", "y", l.at)
       << ", \"real\": " << (l.real ? "true" : "false") << ", \"color\": " << l.color << "}";
    between = ",\n  ";
  }
  os << "]}\n";
}

}  // namespace

int main(int argc, char** argv) {
  io::EndOnSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const int status = tool_args::Screen("lumora-tool", args, Usage); status >= 0) return status;
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  if (command == "info" && args.size() == 2) {
    optics::OpticsScene scene(1024, 768);
    // A file refused leaves nothing on standard output: a script reading it
    // would take an empty or partial scene for the document's.
    if (!Open(args[1], scene)) return 1;
    std::cout << InfoJson(scene) << "\n";
    return 0;
  }
  if (command == "trace" && args.size() >= 2) {
    int depth = optics::kTraceDepth;
    for (size_t i = 2; i < args.size(); i += 2) {
      if (i + 1 >= args.size() || args[i] != "--depth" || !text::TryStrToInt(args[i + 1], depth) || depth < 0 ||
          depth > 100000) {
        return Usage();
      }
    }
    optics::OpticsScene scene(1024, 768);
    if (!Open(args[1], scene)) return 1;
    optics::TraceLog log;
    log.normal_color = scene.Page->NormalColor;
    log.extension_color = scene.Page->ExtensionColor;
    optics::TraceScene(scene, log, depth);
    WriteTraceJson(std::cout, log);
    return 0;
  }
  if (!tool_args::RenderOutputIsNoInput(args)) return 1;
  if (command == "render" && args.size() >= 3) {
    int width = 1024, height = 768;
    for (size_t i = 3; i < args.size(); i += 2) {
      if (i + 1 >= args.size() || args[i] != "--size" || !text::ParseSizeArgument(args[i + 1], 8192, width, height)) {
        return Usage();
      }
    }
    gfx::EnsureGuiApplication();
    optics::OpticsScene scene(width, height);
    if (!Open(args[1], scene)) return 1;
    scene.RedrawScene();
    optics::CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page);
    optics::TraceScene(scene, out);
    return tool_args::SavePicture(scene.drawing, args[2]) ? 0 : 1;
  }
  if (command == "bind" && args.size() == 3) {
    const std::string player_path = io::JoinPath(io::ProgramFolder(), "Lumora");
    if (!tool_args::LabsLessonOrPlayer(args[1], io::kOpticsLab) ||
        !tool_args::OutputIsNoInput(args[2], {args[1], player_path}))
      return 1;
    const std::optional<std::vector<uint8_t>> player = io::ReadFile(player_path);
    if (!player) {
      tool_args::SayTemplateCannotBeOpened(player_path);
      return 1;
    }
    if (!tool_args::LabsTemplate(*player, player_path, io::kOpticsLab)) return 1;
    // What the bound player would refuse at start is refused here, in its words.
    const optics::BoundPlayer bound = optics::BindDocumentFile(*player, args[1]);
    if (!Told(args[1], bound.read)) return 1;
    std::string error;
    if (!io::WriteExecutable(args[2], bound.bytes, &error)) {
      std::cerr << tool_messages::CannotWrite(args[2], error) << "\n";
      return 1;
    }
    return 0;
  }
  return Usage();
}
