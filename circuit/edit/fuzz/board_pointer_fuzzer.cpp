// A circuit experiment text read onto the board as the player reads it,
// then worked as a user works the board: presses, moves with the button
// held and without, releases, double clicks, the Delete and arrow keys, the
// menu commands (zoom, rotate, view, labels, copy, paste, delete, repair,
// undo and redo, the properties dialog confirmed as it stands), each
// followed by the solving and painting the idle loop does. Whatever places,
// sizes, leads, fonts and values the text stores, nothing may crash,
// overflow, read out of bounds or hang. Last the board is written.
//
// Input: a pointer script (platform/base/pointer_script.h) over the
// experiment text. circuit/edit/tests/board_pointer_seed_test.cpp writes the
// seeds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "circuit/catalogue/catalogue.h"
#include "circuit/dialogs/annotation_editing.h"
#include "circuit/dialogs/properties_command.h"
#include "circuit/edit/board_input.h"
#include "circuit/edit/commands.h"
#include "circuit/engine/clock.h"
#include "circuit/engine/matrix.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/variable.h"
#include "circuit/frames/frame_cache.h"
#include "circuit/scene/experiment_file.h"
#include "circuit/scene/history.h"
#include "circuit/scene/idle.h"
#include "platform/base/pointer_script.h"
#include "platform/gfx/fonts.h"
#include "platform/sys/interaction.h"

namespace {

// Smaller than a window's board: every repaint clears it pixel by pixel, and a
// picture past its edges is drawn through the same clipping.
constexpr int kBoardWidth = 400, kBoardHeight = 300;

using circuit::BoardCommand;

// The menu commands a user reaches, in the popup and main menus.
constexpr BoardCommand kCommands[] = {
    BoardCommand::CurrentDirection,
    BoardCommand::View,
    BoardCommand::WireStyle,
    BoardCommand::Copy,
    BoardCommand::PasteHere,
    BoardCommand::DeleteHere,
    BoardCommand::ZoomIn,
    BoardCommand::ZoomOut,
    BoardCommand::Rotate,
    BoardCommand::Repair,
    BoardCommand::Labels,
    BoardCommand::Properties,
    BoardCommand::Paste,
    BoardCommand::Delete,
    BoardCommand::Undo,
    BoardCommand::Redo,
};
constexpr int kKeys[] = {circuit::kKeyDelete, circuit::kKeyLeft, circuit::kKeyUp, circuit::kKeyRight,
                         circuit::kKeyDown};

// A dialog shown and confirmed as it stands.
void Confirm(circuit::PropertyDialog& dialog) {
  dialog.FormShow();
  dialog.SpeedButton1Click();
}

// What every input's board shares: the catalogue's lines and the frames
// drawn for the component types, made once as the player makes them once.
struct Shared {
  text::StringList bmp = circuit::BmpInfoLines(), data = circuit::DataInfoLines();
  circuit::FrameCache frames;
};

struct Board {
  explicit Board(Shared& shared) {
    manager->bmpInfo = &shared.bmp;
    manager->dataInfo = &shared.data;
    manager->frames = &shared.frames;
    SetUp();
  }
  circuit::TClock clock;
  circuit::Matrix matrix;
  std::unique_ptr<circuit::CommandHistoryManager> history =
      std::make_unique<circuit::CommandHistoryManager>();
  circuit::PropertyDialogs dialogs;
  circuit::TextDialog text_dialog;
  circuit::CurveDialog curve_dialog;
  gfx::Bitmap picture{kBoardWidth, kBoardHeight}, back_buffer{kBoardWidth, kBoardHeight};
  int ids = 1, columns = 1;
  std::unique_ptr<circuit::TManager> manager = std::make_unique<circuit::TManager>();
  std::unique_ptr<circuit::BoardInput> input;

  void SetUp() {
    clock.stopped = true;  // no time passes between the events
    circuit::TManager& m = *manager;
    m.columnCounter = &columns;
    m.SetMatrix(&matrix);
    m.SetHistory(history.get());
    m.SetCanvas(&picture.Canvas());
    m.clock = &clock;
    m.AddVariable(new circuit::Variable(&clock));
    m.blackBoxPicture = std::make_unique<gfx::Bitmap>();
    m.showTextDialog = [this](circuit::BText& text, const std::vector<circuit::Variable*>& variables) {
      circuit::EditText(text, text_dialog, variables, Confirm);
    };
    m.showCurveDialog = [this](circuit::Curve& curve, const std::vector<circuit::Variable*>& variables) {
      circuit::EditCurve(curve, curve_dialog, variables, Confirm);
    };
    circuit::MessageMedia::Instance()->SetManager(&m);
    input = std::make_unique<circuit::BoardInput>(m, nullptr);
    input->repaint = [this] { Repaint(); };
    input->properties = [this] {
      circuit::PropertiesHooks hooks;
      hooks.show = [](circuit::PropertyDialog& d, const circuit::DialogPlacement&) { Confirm(d); };
      hooks.pick = [this] { manager->PickCurrentObject(); };
      hooks.record_undo = [this](circuit::Circuit_Impl* model, circuit::Graphics_Impl* picture) {
        history->AddCommand(new circuit::ChangeGiCommand(manager.get(), picture, model));
      };
      hooks.repaint = [this] { Repaint(); };
      circuit::RunPropertiesCommand(*manager, dialogs, input->lastUpX, input->lastUpY, hooks);
    };
  }
  ~Board() {
    // The commands hold copies of what the scene owns; they go first, as
    // the window lets them go.
    input.reset();
    manager->SetHistory(nullptr);
    history.reset();
    manager.reset();
    circuit::MessageMedia::Instance()->SetManager(nullptr);
  }
  void Repaint() { circuit::RepaintBoard(picture, kBoardWidth, kBoardHeight, back_buffer, *manager); }
  // What the idle loop does after an event: a few computations, a repaint.
  void Idle() {
    circuit::RunIdlePasses(*manager, 3);
    Repaint();
  }
};

void Event(Board& b, uint8_t what, int x, int y) {
  using circuit::MouseButton;
  circuit::BoardInput& in = *b.input;
  const MouseButton button = (what & 16) ? MouseButton::Right : MouseButton::Left;
  const unsigned shift = (what & 32) ? circuit::kShiftHeld : 0;
  switch (what & 15) {
    case 0:
    case 1:
      in.MouseDown(button, shift, x, y);
      break;
    case 2:
    case 3:
    case 4:
      in.MouseMove(shift, x, y);
      break;
    case 5:
    case 6:
      in.MouseUp(button, shift, x, y);
      break;
    case 7:
      in.DoubleClick();
      break;
    case 8:
      in.KeyDown(kKeys[static_cast<unsigned>(x) % std::size(kKeys)]);
      break;
    case 9:
    case 10:
      in.Run(kCommands[static_cast<unsigned>(x) % std::size(kCommands)]);
      break;
    default:
      break;
  }
  b.Idle();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gfx::EnsureGuiApplication();
  sys::ScriptedInteraction ui;  // every question is answered with its default
  sys::ScopedUi scoped(&ui);
  const base::PointerScript script = base::ReadPointerScript({data, size});
  const std::string text(script.document.begin(), script.document.end());
  static Shared shared;
  Board board(shared);
  if (!circuit::ReadExperimentFile(*board.manager, text, &board.ids, &board.columns).ok) return 0;
  // As the window shows the board: painted, solved, painted again.
  board.Repaint();
  board.manager->ComputeCircuit();
  board.Idle();
  for (const base::PointerEvent& e : script.events) Event(board, e.what, e.x, e.y);
  (void)circuit::WriteExperimentFile(*board.manager);
  return 0;
}
