// circuit-tool: circuit experiments without a window, through the code
// TorvaneCircuitPlayer uses.
//   circuit-tool info  FILE                      the components (JSON)
//   circuit-tool solve FILE [--solves N] [--every K] [--repair-after K:NAME]
//                                                the computations as the idle loop runs them (JSON lines)
//   circuit-tool render FILE OUT.png             the board as the player draws it after solving
// FILE is a bare experiment text or a bound player. Exit 0 ok, 1 refused
// (the reader's message on stderr), 2 usage.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "circuit/documents/component_builder.h"
#include "circuit/documents/component_types.h"
#include "circuit/documents/experiment_text.h"
#include "circuit/engine/circuit_scene.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/engine/variable.h"
#include "circuit/scene/board_builder.h"
#include "circuit/scene/idle.h"
#include "platform/gfx/fonts.h"
#include "platform/gfx/png.h"
#include "platform/io/appended_payload.h"
#include "platform/io/files.h"
#include "platform/text/cp936.h"
#include "platform/text/json.h"
#include "platform/text/number.h"
#include "platform/sys/interaction.h"
#include "platform/text/string_list.h"

namespace {

using text::JsonQuote;

int Usage() {
  std::cerr << "usage: circuit-tool info FILE\n"
               "       circuit-tool solve FILE [--solves N] [--every K] [--repair-after K:NAME]\n"
               "       circuit-tool render FILE OUT.png\n";
  return 2;
}

// The experiment text of FILE: the file itself, or the last block of a bound
// player's payload (a name list, one block per name, two sounds, the text).
// With a folder, a bound player's pictures are written into it as
// "<name>.bmp" and *pictures says whether it carried any.
std::optional<std::string> ExperimentBytes(const std::vector<uint8_t>& file, const std::string* folder = nullptr,
                                           bool* pictures = nullptr) {
  const bool bound =
      file.size() >= 4 && file[0] == 0x7F && file[1] == 'E' && file[2] == 'L' && file[3] == 'F';
  if (!bound) return std::string(file.begin(), file.end());
  auto payload = io::PayloadReader::Open(file);
  if (!payload) return std::nullopt;
  const auto names_block = payload->Next();
  if (!names_block) return std::nullopt;
  text::StringList names;
  names.SetText(text::FromCp936(
      std::string_view(reinterpret_cast<const char*>(names_block->data()), names_block->size())));
  for (const std::string& name : names.Lines()) {
    if (!io::SafeName(name) || name.find(':') != std::string::npos) return std::nullopt;
  }
  for (size_t k = 0; k < names.Count() + 2; ++k) {
    const auto block = payload->Next();
    if (!block) return std::nullopt;
    if (folder != nullptr && k < names.Count() &&
        !io::WriteFileAtomic(io::JoinPath(*folder, names[k] + ".bmp"), *block)) {
      return std::nullopt;
    }
  }
  if (pictures != nullptr) *pictures = names.Count() > 0;
  const auto experiment = payload->Next();
  if (!experiment) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(experiment->data()), experiment->size());
}

bool Read(const std::string& path, circuit::ExperimentText& text, std::vector<std::string>& messages,
          const std::string* picture_folder = nullptr, bool* pictures = nullptr) {
  const std::optional<std::vector<uint8_t>> file = io::ReadFile(path);
  const std::optional<std::string> bytes = file ? ExperimentBytes(*file, picture_folder, pictures) : std::nullopt;
  if (!bytes) {
    std::cerr << circuit::kMsgNotAnExperiment << "\n";
    return false;
  }
  const circuit::ReadOutcome outcome = circuit::ReadExperimentText(*bytes, text);
  if (!outcome.ok) {
    for (const std::string& m : outcome.messages) std::cerr << m << "\n";
    return false;
  }
  if (text.classic_format != 0) {
    std::cerr << "classic circuit experiment (format " << text.classic_format
              << "): its conversion is not part of this tool yet\n";
    return false;
  }
  messages = outcome.messages;
  return true;
}

int Info(const std::string& path) {
  circuit::ExperimentText text;
  std::vector<std::string> messages;
  if (!Read(path, text, messages)) return 1;
  std::string elements;
  for (const circuit::CircuitRecord& record : text.records) {
    const auto* c = std::get_if<circuit::ComponentRecord>(&record);
    if (c == nullptr || !circuit::IsCatalogueType(c->type)) continue;
    if (!elements.empty()) elements += ", ";
    elements += "{\"name\": " + JsonQuote(c->name) +
                ", \"kind\": " + JsonQuote(circuit::ComponentTypeName(c->type)) + "}";
  }
  std::cout << "{\"elements\": [" << elements << "]}\n";
  return 0;
}

// The scene as the player's idle loop drives it; message boxes are collected.
class ToolScene : public circuit::CircuitScene {
 public:
  std::vector<std::string> messages;

 protected:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

std::string Number(double v) { return text::CFormat("%.17g", v); }

std::string SolveLine(int solve, const ToolScene& scene, const std::vector<std::string>& messages) {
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
  circuit::ExperimentText text;
  std::vector<std::string> pending;
  if (!Read(path, text, pending)) return 1;
  ToolScene scene;
  circuit::MessageMedia::Instance()->SetManager(&scene);
  int id_count = 1, column_count = 1;
  scene.columnCounter = &column_count;
  const circuit::BuildOutcome built = circuit::BuildCircuit(text, scene, &id_count, &column_count);
  if (!built.ok) {
    for (circuit::ComponentType type : built.unsupported) {
      std::cerr << circuit::ComponentTypeName(type) << ": this device is not modelled by the engine yet\n";
    }
    return 1;
  }
  circuit::Circuit_Impl* to_repair = nullptr;
  if (options.repair_after > 0) {
    to_repair = scene.FindModel(options.repair_name);
    if (to_repair == nullptr || circuit::IsWireElement(to_repair)) {
      std::cerr << "no component named " << options.repair_name << "\n";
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
    pending.insert(pending.end(), scene.messages.begin(), scene.messages.end());
    scene.messages.clear();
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
  circuit::MessageMedia::Instance()->SetManager(nullptr);
  return 0;
}

// The board after the start-up computation and the idle passes, with the
// frames the bound player carries or, for a bare text, the player's own.
int Render(const std::string& path, const std::string& out) {
  const std::string folder = io::JoinPath(io::TempFolder(), "pictures");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  circuit::ExperimentText text;
  std::vector<std::string> messages;
  bool pictures = false;
  if (!Read(path, text, messages, &folder, &pictures)) return 1;
  gfx::EnsureGuiApplication();
  const text::StringList bmp = circuit::BmpInfoLines(), data = circuit::DataInfoLines();
  circuit::FrameCache frames;
  circuit::TClock clock;
  circuit::TManager manager;
  int id_count = 1, column_count = 1;
  manager.columnCounter = &column_count;
  manager.bmpInfo = &bmp;
  manager.dataInfo = &data;
  manager.frames = &frames;
  manager.frameSource.folder = pictures ? folder : "";
  manager.clock = &clock;
  manager.AddVariable(new circuit::Variable(&clock));
  // The computations' message boxes are the tool's silence.
  sys::ScriptedInteraction quiet;
  sys::SetUi(&quiet);
  circuit::MessageMedia::Instance()->SetManager(&manager);
  try {
    const circuit::BoardOutcome built = circuit::BuildBoard(text, manager, &id_count, &column_count);
    if (!built.ok) {
      for (circuit::ComponentType type : built.unsupported) {
        std::cerr << circuit::ComponentTypeName(type) << ": this device is not modelled by the engine yet\n";
      }
      return 1;
    }
  } catch (const circuit::FrameLoadError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  // The start-up computation and then at most 999 idle passes: 1000 in all,
  // as solve counts them.
  const gfx::Bitmap board = circuit::RenderSettledBoard(manager, 999);
  circuit::MessageMedia::Instance()->SetManager(nullptr);
  if (!gfx::SavePngFile(board, out)) {
    std::cerr << "cannot write " << out << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) return Usage();
  if (args[0] == "info" && args.size() == 2) return Info(args[1]);
  if (args[0] == "render" && args.size() == 3) return Render(args[1], args[2]);
  if (args[0] == "solve") {
    const std::optional<SolveOptions> options = ParseSolveOptions(args);
    if (!options) return Usage();
    return Solve(args[1], *options);
  }
  return Usage();
}
