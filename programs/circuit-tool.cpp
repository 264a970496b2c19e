// circuit-tool: circuit experiments without a window, through the code
// TorvaneCircuitPlayer uses.
//   circuit-tool info   FILE                     the components (JSON)
//   circuit-tool solve  FILE [--solves N] [--every K] [--repair-after K:NAME]
//                                                the computations as the idle loop runs them (JSON lines)
//   circuit-tool render FILE OUT.png             the board as the player draws it after solving
//   circuit-tool bind   TEXT OUT [PICTURE.bmp ...]
//                                                a copy of the player carrying TEXT, its pictures and sounds
// FILE is a bare experiment text or a bound player. Exit 0 ok, 1 refused
// (the reader's message on stderr), 2 usage. info and solve paint nothing:
// the pictures are built, for what they set up in their components, but
// without pixels, and no GUI application is made.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "circuit/catalogue/catalogue.h"
#include "circuit/documents/experiment_text.h"
#include "circuit/documents/payload.h"
#include "circuit/engine/clock.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/engine/variable.h"
#include "circuit/frames/frame_cache.h"
#include "circuit/pictures/device_sounds.h"
#include "circuit/scene/binding.h"
#include "circuit/scene/experiment_file.h"
#include "circuit/scene/idle.h"
#include "platform/io/private_folders.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/fonts.h"
#include "platform/gfx/png.h"
#include "platform/io/appended_payload.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/process_ending.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "platform/text/ascii.h"
#include "platform/text/json.h"
#include "platform/text/number.h"
#include "platform/text/string_list.h"
#include "programs/tool_args.h"
#include "platform/io/tool_messages.h"

namespace {

using text::JsonQuote;

int Usage(std::ostream& out = std::cerr) {
  out << "usage: circuit-tool info FILE\n"
               "       circuit-tool solve FILE [--solves N] [--every K] [--repair-after K:NAME]\n"
               "       circuit-tool render FILE OUT.png\n"
               "       circuit-tool bind TEXT OUT [PICTURE.bmp ...]\n";
  return 2;
}

// The scene of one experiment as the player sets it up, with the message
// boxes it shows collected instead.
struct Session {
  text::StringList bmp = circuit::BmpInfoLines();
  text::StringList data = circuit::DataInfoLines();
  circuit::FrameCache frames;
  circuit::TClock clock;
  sys::ScriptedInteraction boxes;
  int id_count = 1, column_count = 1;
  std::unique_ptr<circuit::TManager> manager = std::make_unique<circuit::TManager>();

  Session() { sys::SetUi(&boxes); }
  ~Session() {
    manager.reset();
    sys::SetUi(nullptr);
  }
  // The boxes shown since the last call.
  std::vector<std::string> TakeBoxes() {
    std::vector<std::string> shown;
    for (const auto& m : boxes.messages) shown.push_back(m.text);
    boxes.messages.clear();
    return shown;
  }
};

// The bytes of an experiment text, refused by its size before they are
// read: nothing when the file cannot be read or is too long to be one (the
// reader's message is on stderr then).
std::optional<std::vector<uint8_t>> ReadText(const io::FileReader& file, const std::string& path) {
  if (!file.IsOpen()) {
    std::cerr << tool_messages::CannotRead(path, file.UnreadableReason()) << "\n";
    return std::nullopt;
  }
  if (file.Size() > circuit::kMaxExperimentTextBytes) {
    std::cerr << circuit::TextPastBoundMessage(path, file.Size()) << "\n";
    return std::nullopt;
  }
  std::optional<std::vector<uint8_t>> bytes = file.Read(0, file.Size());
  if (!bytes) std::cerr << tool_messages::CannotRead(path, file.ReadFailure()) << "\n";
  return bytes;
}

std::string_view TextOf(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Reads FILE (a text, or a bound player unpacked into the private folder)
// into the session's scene; the boxes the reading showed go to `shown`.
// Of a bound player only the payload at its end is read. Given `unwritten`,
// a payload that could not be unpacked into the private folders is not
// refused here but left to the caller, with the cause there.
bool Open(const std::string& path, Session& s, std::vector<std::string>& shown, std::string* unwritten = nullptr) {
  if (!tool_args::LabsLessonOrPlayer(path, io::kCircuitLab, circuit::kMaxPayloadBytes)) return false;
  const io::FileReader file(path);
  const std::optional<std::vector<uint8_t>> start = file.Read(0, std::min<uint64_t>(file.Size(), 4));
  // A read the process's ending stopped tells nothing of the file: said as
  // the ending, not as a text past its bound.
  if (!start && io::EndingHasBegun()) {
    std::cerr << tool_messages::CannotRead(path, file.ReadFailure()) << "\n";
    return false;
  }
  // The text is read where it lies: in the file's bytes, or in what the
  // payload unpacked.
  std::vector<uint8_t> bytes;
  std::string unpacked_text;
  std::string_view text;
  std::string folder;
  bool pictures = false;
  if (start && circuit::IsBoundPlayer(*start)) {
    if (!tool_args::PrivateFolderToUnpackInto()) return false;
    folder = io::JoinPath(io::TempFolder(), "temp_data");
    const circuit::UnpackedExperiment unpacked = circuit::UnpackCircuitProgram(file, io::TempFolder(), folder, path);
    if (!unpacked.ok) {
      if (unwritten && !unpacked.unwritten.empty()) {
        *unwritten = unpacked.unwritten;
        return false;
      }
      if (unpacked.ends_early)
        std::cerr << tool_messages::CannotRead(path, text::CutShortWords(file.Size())) << "\n";
      else
        std::cerr << (unpacked.message.empty() ? circuit::kMsgNotAnExperiment : unpacked.message) << "\n";
      return false;
    }
    unpacked_text = unpacked.text;
    text = unpacked_text;
    pictures = !unpacked.pictures.empty();
  } else if (std::optional<std::vector<uint8_t>> read = ReadText(file, path)) {
    bytes = std::move(*read);
    text = TextOf(bytes);
  } else {
    return false;
  }
  circuit::TManager& m = *s.manager;
  m.columnCounter = &s.column_count;
  m.bmpInfo = &s.bmp;
  m.dataInfo = &s.data;
  m.frames = &s.frames;
  m.frameSource.folder = pictures ? folder : "";
  circuit::SetDeviceSoundFolder(folder);
  m.clock = &s.clock;
  m.AddVariable(new circuit::Variable(&s.clock));
  circuit::MessageMedia::Instance()->SetManager(&m);
  const circuit::LoadOutcome loaded = circuit::ReadExperimentFile(m, text, &s.id_count, &s.column_count);
  // A text file cut short, also one whose cut left what still reads as a
  // lesson, is said so, named, as is an empty one or one of bytes that are
  // no text; the text a player carries ends where its block does.
  if (const std::optional<std::string> refusal =
          folder.empty() ? circuit::TextFileRefusal(path, text, loaded.reading) : std::nullopt) {
    std::cerr << *refusal << "\n";
    return false;
  }
  if (!loaded.ok) {
    // A picture or a sound the ending stopped reading (one a bound player
    // unpacked) tells nothing of the lesson: said as the ending, with what
    // became of the output.
    if (io::detail::EndingBegun()) {
      std::cerr << tool_messages::EndedWords(path) << "\n";
      return false;
    }
    for (const std::string& message : loaded.messages) std::cerr << message << "\n";
    return false;
  }
  // The reader's boxes come before those of the computations it ran.
  shown = loaded.messages;
  for (const std::string& box : s.TakeBoxes()) shown.push_back(box);
  return true;
}

int Info(const std::string& path) {
  Session s;
  std::vector<std::string> shown;
  if (!Open(path, s, shown)) return 1;
  std::string elements;
  for (const circuit::Graphics_Impl* p : s.manager->entities) {
    const circuit::Circuit_Impl* model = p->GetModel();
    if (p->IsWirePicture() || model == nullptr || !circuit::IsCatalogueType(model->TypeCode())) continue;
    if (!elements.empty()) elements += ", ";
    elements += "{\"name\": " + JsonQuote(model->GetName()) +
                ", \"kind\": " + JsonQuote(circuit::ComponentTypeName(model->TypeCode())) + "}";
  }
  std::cout << "{\"elements\": [" << elements << "]}\n";
  return 0;
}

// What printf's "%.17g" writes, without its cost: a solve line prints three
// numbers for every part.
std::string Number(double v) {
  char digits[32];
  const char* end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 17).ptr;
  return std::string(digits, static_cast<size_t>(end - digits));
}

std::string SolveLine(int solve, const circuit::CircuitScene& scene, const std::vector<std::string>& messages) {
  std::string joints;
  for (const circuit::Circuit_Impl* model : scene.models) {
    if (circuit::IsWireElement(model)) continue;
    for (int k = 1; k <= model->PartCount(); ++k) {
      const circuit::Twain_Joint* part = model->Part(k);
      if (part == nullptr || circuit::IsWireElement(part)) continue;
      if (!joints.empty()) joints += ", ";
      joints += JsonQuote(part->GetName()) + ": {\"V1\": " + Number(part->Potential1()) +
                ", \"V2\": " + Number(part->Potential2()) + ", \"I\": " + Number(part->CurrentValue()) + "}";
    }
  }
  std::string shown;
  for (const std::string& m : messages) {
    if (!shown.empty()) shown += ", ";
    shown += JsonQuote(m);
  }
  return "{\"solve\": " + std::to_string(solve) +
         ", \"ok\": " + (scene.LastComputationSolved() ? "true" : "false") + ", \"joints\": {" + joints +
         "}, \"messages\": [" + shown + "]}";
}

struct SolveOptions {
  int solves = 1000;
  int every = 0;
  int repair_after = 0;
  std::string repair_name;
};

bool ParsePositive(const std::string& s, int& out) { return text::TryStrToInt(s, out) && out >= 1; }

std::optional<SolveOptions> ParseSolveOptions(const std::vector<std::string>& args) {
  SolveOptions o;
  for (size_t i = 2; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return std::nullopt;
    const std::string& value = args[i + 1];
    if (args[i] == "--solves") {
      if (!ParsePositive(value, o.solves)) return std::nullopt;
    } else if (args[i] == "--every") {
      if (!ParsePositive(value, o.every)) return std::nullopt;
    } else if (args[i] == "--repair-after") {
      const size_t colon = value.find(':');
      if (colon == std::string::npos || !ParsePositive(value.substr(0, colon), o.repair_after))
        return std::nullopt;
      o.repair_name = value.substr(colon + 1);
      if (o.repair_name.empty()) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return o;
}

int Solve(const std::string& path, const SolveOptions& options) {
  Session s;
  std::vector<std::string> pending;
  if (!Open(path, s, pending)) return 1;
  circuit::TManager& scene = *s.manager;
  circuit::Circuit_Impl* to_repair = nullptr;
  if (options.repair_after > 0) {
    to_repair = scene.FindModel(options.repair_name);
    if (to_repair == nullptr || circuit::IsWireElement(to_repair)) {
      std::cerr << "没有名为“" << options.repair_name << "”的元件。\n";
      return 1;
    }
  }

  int solve = 0;
  int counted = scene.ComputationCount();
  std::string last;
  bool last_printed = false;
  // Each computation makes one line: the values it leaves and the boxes
  // shown since the line printed before.
  const auto record = [&] {
    ++solve;
    counted = scene.ComputationCount();
    for (const std::string& box : s.TakeBoxes()) pending.push_back(box);
    // The idle step's warning about elements that blew.
    if (const std::string warning = scene.TakeOverloadWarning(); !warning.empty()) pending.push_back(warning);
    last = SolveLine(solve, scene, pending);
    last_printed = options.every > 0 && solve % options.every == 0;
    if (last_printed) {
      std::cout << last << "\n";
      pending.clear();
    }
  };

  scene.ComputeCircuit();  // the start-up computation
  record();
  for (;;) {
    if (solve == options.repair_after) {
      to_repair->Repair();
      if (scene.ComputationCount() != counted) record();
    }
    if (solve >= options.solves || !scene.dirty) break;
    scene.ComputePending();
    record();
  }
  if (!last_printed) std::cout << last << "\n";
  return 0;
}

// The board after the start-up computation and the idle passes, with the
// frames the bound player carries or, for a bare text, the player's own.
int Render(const std::string& path, const std::string& out) {
  gfx::EnsureGuiApplication();
  Session s;
  // The scene's time (its time variable, its curves, its signal sources) is
  // the time its computations stand for, a time step each as the player
  // paces them, from the moment the board is read: not how long this run
  // took to work them out, which a loaded machine stretches. The same board
  // draws the same picture every run.
  const circuit::TManager& scene = *s.manager;
  const sys::ScopedClockSource scene_time([&scene] {
    // Milliseconds wrap as the tick counter does, and a time step of any
    // size the text gives reads as some tick.
    const double ms = std::fmod(std::round(scene.ComputationCount() * scene.StepSeconds() * 1000), 4294967296.0);
    return static_cast<uint32_t>(1 + (std::isfinite(ms) ? static_cast<uint64_t>(ms) : 0));
  });
  std::vector<std::string> shown;
  if (!Open(path, s, shown)) return 1;
  // The start-up computation and then at most 999 idle passes: 1000 in all,
  // as solve counts them.
  const gfx::Bitmap board = circuit::RenderSettledBoard(*s.manager, 999);
  return tool_args::SavePicture(board, out) ? 0 : 1;
}

// The frame a file given to bind stands for: its name without ".bmp" in
// any letter case, as the player reads "<frame>.bmp".
std::string FrameNameOf(const std::string& file) {
  std::string name = io::NameOf(file);
  if (name.size() > 4 && text::EndsWithAnyCase(name, ".bmp")) name.resize(name.size() - 4);
  return name;
}

// A frame as bind's messages name it.
std::string FramePicture(const std::string& frame) { return "图片“" + frame + ".bmp”"; }

// A copy of the player beside this tool with TEXT bound to it: the given
// pictures (named after their files), or our own of the text's components.
// The text is read as the player will read it, and a text the player would
// refuse is not bound.
int Bind(const std::vector<std::string>& args) {
  // Two files for one frame would both be bound, the player showing the
  // one unpacked last without a word: a usage error, before anything is read.
  std::map<std::string, std::string> given;  // each frame's file
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string frame = FrameNameOf(args[i]);
    if (const auto [there, added] = given.emplace(frame, args[i]); !added) {
      std::cerr << tool_messages::GivenTwice(FramePicture(frame), there->second, args[i]) << "\n";
      return Usage();
    }
  }
  const std::string player_path = io::JoinPath(io::ProgramFolder(), "TorvaneCircuitPlayer");
  std::vector<std::string> inputs(args.begin() + 3, args.end());
  inputs.push_back(args[1]);
  inputs.push_back(player_path);
  if (!tool_args::LessonToBind(args[1], io::kCircuitLab) || !tool_args::OutputIsNoInput(args[2], inputs))
    return 1;
  const std::optional<std::vector<uint8_t>> bytes = ReadText(io::FileReader(args[1]), args[1]);
  if (!bytes) return 1;
  const std::string_view text_bytes = TextOf(*bytes);
  circuit::ExperimentText read;
  const circuit::ReadOutcome outcome = circuit::ReadExperimentText(text_bytes, read);
  if (const std::optional<std::string> refusal = circuit::TextFileRefusal(args[1], text_bytes, outcome)) {
    std::cerr << *refusal << "\n";
    return 1;
  }
  if (!outcome.ok) {
    for (const std::string& message : outcome.messages) std::cerr << message << "\n";
    return 1;
  }
  if (args.size() - 3 > circuit::kMaxPictures) {
    std::cerr << "图片多于 " << circuit::kMaxPictures << " 张，无法绑定。\n";
    return 1;
  }
  // A picture of a frame the player never reads for this text would be
  // bound for nothing, and the teacher would look for it in vain.
  const std::vector<std::string> read_frames = circuit::FrameNamesReadFor(read);
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string frame = FrameNameOf(args[i]);
    if (std::ranges::find(read_frames, frame) == read_frames.end()) {
      std::cerr << tool_messages::NotUsedByTheLesson(args[i], FramePicture(frame)) << "\n";
      return 1;
    }
  }
  std::vector<circuit::NamedPicture> pictures;
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string name = FrameNameOf(args[i]);
    const io::LimitedFile bytes = io::ReadFileAtMost(args[i], circuit::kMaxPayloadBytes);
    if (bytes.status != io::LimitedRead::kRead) {
      std::cerr << (bytes.status == io::LimitedRead::kTooLarge ? tool_messages::TooLargeToBind(args[i])
                                                               : tool_messages::CannotRead(args[i]))
                << "\n";
      return 1;
    }
    // An empty picture would bind an empty frame (as one caught empty while
    // it is being rewritten would): refused, as one that is no bitmap is.
    if (bytes.bytes.empty()) {
      std::cerr << tool_messages::EmptyNotABitmap(args[i]) << "\n";
      return 1;
    }
    // Refused here, by the name it was given: the player built to check it
    // would name only the file it unpacks it into, gone when the tool ends.
    if (!circuit::IsFrameBitmap(bytes.bytes)) {
      std::cerr << tool_messages::NotABitmap(args[i]) << "\n";
      return 1;
    }
    pictures.push_back({name, bytes.bytes});
  }
  // The frames the given pictures leave out are ours, as with none given: a
  // teacher's photos of a bulb replace our bulb and leave the cell as it was.
  gfx::EnsureGuiApplication();
  for (circuit::NamedPicture& ours : circuit::BuiltInPicturesFor(read))
    if (std::ranges::none_of(pictures, [&](const circuit::NamedPicture& p) { return p.name == ours.name; }))
      pictures.push_back(std::move(ours));
  const std::optional<std::vector<uint8_t>> player = io::ReadFile(player_path);
  if (!player) {
    tool_args::SayTemplateCannotBeOpened(player_path);
    return 1;
  }
  if (!tool_args::LabsTemplate(*player, player_path, io::kCircuitLab)) return 1;
  const std::vector<uint8_t> bound = circuit::BindCircuitPayload(
      *player, pictures, circuit::FuseSoundWav(), circuit::BellSoundWav(), text_bytes);
  if (bound.empty()) {
    std::cerr << "图片名不是单纯的文件名，无法绑定。\n";
    return 1;
  }
  // The player it makes is read as that player reads itself, so that what
  // it would refuse (a picture that is no bitmap, pictures past the budget)
  // is refused here, in its words, and nothing is written.
  {
    // The check's copies are ours, in the private folder, gone when the
    // tool ends: what cannot be written is that folder, named with the
    // cause, as the player names it; the output's disk may well have room.
    const std::string temp = io::TempFolder();
    if (temp.empty()) {
      std::cerr << tool_messages::CannotBind(io::TempFolderFailure()) << "\n";
      return 1;
    }
    const std::string check = io::JoinPath(temp, "bound-check");
    std::string error;
    if (!io::WriteFileAtomic(check, bound, &error)) {
      std::cerr << tool_messages::PrivateFolderFailed(
                       check, error, tool_messages::CannotBind(io::TempFolderWriteFailure("要检查的播放器", temp, error)))
                << "\n";
      return 1;
    }
    Session s;
    std::vector<std::string> shown;
    const bool read_back = Open(check, s, shown, &error);
    io::RemoveFile(check);
    if (!error.empty())
      std::cerr << tool_messages::PrivateFolderFailed(
                       check, error,
                       tool_messages::CannotBind(io::TempFolderWriteFailure("播放器带的图片、声音和实验", temp, error)))
                << "\n";
    if (!read_back) return 1;
  }
  std::string error;
  if (!io::WriteExecutable(args[2], bound, &error)) {
    std::cerr << tool_messages::CannotWrite(args[2], error) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Every start clears the private folders killed processes left, and a
  // signal then ends the tool with what it made removed.
  io::EndOnSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const int status = tool_args::Screen("circuit-tool", args, Usage); status >= 0) return status;
  if (args.size() < 2) return Usage();
  if (args[0] == "info" || args[0] == "solve") gfx::SetPaintingOff(true);
  if (args[0] == "info" && args.size() == 2) return Info(args[1]);
  if (!tool_args::RenderOutputIsNoInput(args)) return 1;
  if (args[0] == "render" && args.size() == 3) return Render(args[1], args[2]);
  if (args[0] == "bind" && args.size() >= 3) return Bind(args);
  if (args[0] == "solve") {
    const std::optional<SolveOptions> options = ParseSolveOptions(args);
    if (!options) return Usage();
    return Solve(args[1], *options);
  }
  return Usage();
}
