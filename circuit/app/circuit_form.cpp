#include "circuit/app/circuit_form.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "circuit/app/own_payload.h"
#include "circuit/catalogue/catalogue.h"
#include "circuit/dialog_forms/properties_binding.h"
#include "circuit/documents/payload.h"
#include "circuit/engine/variable.h"
#include "circuit/pictures/device_sounds.h"
#include "circuit/scene/experiment_file.h"
#include "platform/sys/interaction.h"
#include "platform/sys/refusal_box.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/player_folder.h"
#include "platform/ui/application.h"
#include "platform/ui/modal_state.h"

namespace circuit {

namespace {

// Empties the private unpack folder (only what this run wrote can be in it)
// and removes it; failures are ignored, as nothing depends on them.
void RemoveUnpackFolder(const std::string& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file(ec)) std::filesystem::remove(entry.path(), ec);
  }
  std::filesystem::remove(folder, ec);
}

std::string& UnpackFolderPath() {
  static std::string path;
  return path;
}

}  // namespace

std::string PlayerCaption(const std::string& program_path) {
  std::string name = io::NameOf(program_path);
  constexpr std::string_view kExe = ".exe";
  if (name.size() >= kExe.size() && name.compare(name.size() - kExe.size(), kExe.size(), kExe) == 0)
    name.resize(name.size() - kExe.size());
  if (name.empty()) return kPlayerCaption;
  return std::string(kPlayerCaption) + "---" + name;
}

std::string UnpackFolder() {
  std::string& path = UnpackFolderPath();
  if (!path.empty() && io::FolderExists(path)) return path;
  const std::string temp = io::TempFolder();
  if (temp.empty()) return "";
  path = io::JoinPath(temp, "temp_data");
  std::error_code ec;
  std::filesystem::create_directory(path, ec);
  if (!io::FolderExists(path)) path.clear();
  return path;
}

void LoadFromOwnExecutable(TForm1& form) {
  if (!form.manager) return;
  const io::FileReader program(io::OwnExecutable());
  if (program.IsOpen() && NothingBound(program)) {
    sys::ShowRefusal(kMsgNothingBound);
    ui::Application::CloseRefusing(form);
    return;
  }
  // Without a private folder there is nowhere to unpack into: the folders
  // tried are named, with their causes, rather than a file of one.
  const std::string temp = program.IsOpen() ? io::TempFolder() : "";
  if (program.IsOpen() && temp.empty()) {
    sys::ShowRefusal(io::CannotPlayWithoutTempFolder());
    ui::Application::CloseRefusing(form);
    return;
  }
  // A program that cannot be opened gets the unpacking's own message.
  const UnpackedExperiment unpacked = program.IsOpen()
                                          ? UnpackCircuitProgram(program, temp, UnpackFolder(), io::OwnExecutable())
                                          : UnpackCircuitProgram(io::OwnExecutable(), temp, UnpackFolder());
  // A payload or a lesson refused leaves nothing to play: said, and the
  // player ends.
  if (!unpacked.ok) {
    sys::ShowRefusal(unpacked.message);
    ui::Application::CloseRefusing(form);
    return;
  }
  // The pictures it carries, or our own when it carries none.
  form.manager->frameSource.folder = unpacked.pictures.empty() ? "" : unpacked.folder;
  SetDeviceSoundFolder(unpacked.folder);
  const LoadOutcome loaded = ReadExperimentFile(*form.manager, unpacked.text, &form.idCount, &form.columnCount);
  // A lesson refused is said as every refusal is; what a lesson read
  // whole still says keeps the player's own box.
  for (const std::string& m : loaded.messages) {
    if (loaded.ok) {
      sys::Ui().MessageBox(m, "TorvaneCircuitPlayer", sys::Buttons::Ok);
    } else {
      sys::ShowRefusal(m);
    }
  }
  if (!loaded.ok) ui::Application::CloseRefusing(form);
}

TForm1::TForm1() {
  SetCaption(kPlayerCaption);
  SetClientSize(1024, 700);
  Image1.SetAlign(ui::Align::Client);
  Label1.Hide();
  BuildMenus();
  SetMenu(&MainMenu1);
  auto button = [](ui::MouseButton b) {
    return b == ui::MouseButton::Right ? MouseButton::Right
           : b == ui::MouseButton::Middle ? MouseButton::Middle
                                          : MouseButton::Left;
  };
  Image1.on_mouse_down = [this, button](ui::MouseButton b, ui::ShiftState s, int x, int y) {
    if (board) board->MouseDown(button(b), s, x, y);
  };
  Image1.on_mouse_move = [this](ui::ShiftState s, int x, int y) {
    if (board) board->MouseMove(s, x, y);
  };
  Image1.on_mouse_up = [this, button](ui::MouseButton b, ui::ShiftState s, int x, int y) {
    if (board) board->MouseUp(button(b), s, x, y);
  };
  Image1.on_dbl_click = [this] {
    if (board) board->DoubleClick();
  };
  on_show = [this] { FormShow(); };
  on_resize = [this] { FormResize(); };
  on_close = [this](ui::CloseAction&) { FormClose(); };
  if (ui::Application* app = ui::Application::Instance()) {
    app->on_idle = [this](bool& done) { IdleStep(done); };
    app->on_key_down = [this](int key) { KeyDown(key); };
  }
  FormCreate();
  SetWindowState(ui::WindowState::Maximized);
}

TForm1::~TForm1() {
  if (ui::Application* app = ui::Application::Instance()) {
    app->on_idle = nullptr;
    app->on_key_down = nullptr;
  }
  FormClose();
}

void TForm1::FormCreate() {
  backBuffer = std::make_unique<gfx::Bitmap>();
  const int w = Image1.Width(), h = Image1.Height();
  gfx::Bitmap& picture = Image1.Picture();
  picture.SetSize(w, h);
  picture.Canvas().Rectangle(-1, -1, w, h);
  backBuffer->SetSize(w, h);
  backBuffer->Canvas().CopyRect({0, 0, w, h}, picture.Canvas(), {0, 0, w, h});
  SetCaption(PlayerCaption(io::OwnExecutable()));
  idCount = 1;
  columnCount = 1;
  bmpInfoLines = BmpInfoLines();
  dataInfoLines = DataInfoLines();
  manager = std::make_unique<TManager>();
  manager->columnCounter = &columnCount;
  matrix = Matrix::Instance();
  mediator = MessageMedia::Instance();
  manager->SetMatrix(matrix);
  history = std::make_unique<CommandHistoryManager>();
  manager->SetHistory(history.get());
  manager->SetCanvas(&picture.Canvas());
  manager->dataInfo = &dataInfoLines;
  manager->bmpInfo = &bmpInfoLines;
  mediator->SetManager(manager.get());
  manager->frames = &frameCache;
  clock = std::make_unique<TClock>();
  manager->clock = clock.get();
  manager->AddVariable(new Variable(clock.get()));
  manager->blackBoxPicture = std::make_unique<gfx::Bitmap>();

  idle = std::make_unique<PlayerIdle>(*manager);
  idle->repaint = [this] { Repaint(); };
  idle->notice_visible = [this] { return Label1.Visible(); };
  idle->modal_open = [] { return ui::ModalWindowOpen(); };
  // Its tick is an event like any other: the idle step runs after it.
  wake_.SetEnabled(false);
  wake_.on_timer = [this] { wake_.SetEnabled(false); };
  idle->wake_after = [this](int ms) {
    if (wake_.Enabled()) return;
    wake_.SetInterval(std::max(ms, 1));
    wake_.SetEnabled(true);
  };
  idle->enable_edit_commands = [this](bool paste, bool remove) {
    N34.SetEnabled(paste);
    N17.SetEnabled(paste);
    N36.SetEnabled(remove);
    N19.SetEnabled(remove);
  };
  board = std::make_unique<BoardInput>(*manager, idle.get());
  board->repaint = [this] { Repaint(); };
  board->refresh = [this] { Image1.Invalidate(); };
  board->open_popup = [this] { PopupMenu1.PopupAtCursor(); };
  board->close = [this] { Close(); };
  board->create_at = [this](ComponentType type, int x, int y) {
    CreateComponentAt(*manager, type, x, y, &idCount, &columnCount, createHooks);
  };
  propertyWindows = std::make_unique<PropertiesWindows>(this);
  propertyWindows->board_origin = {Image1.Left(), Image1.Top()};
  BindProperties(*propertyWindows, *manager, *board);
  createHooks = AnnotationCreation(*propertyWindows, *manager);
}

void TForm1::FormShow() {
  if (shown_ || !manager) return;
  shown_ = true;
  if (load_experiment) load_experiment(*this);
  // A box the loading showed may have seen the window closed meanwhile.
  if (!manager) return;
  gfx::Bitmap& picture = Image1.Picture();
  picture.Canvas().Rectangle(0, 0, Image1.Width(), Image1.Height());
  picture.SetSize(Image1.Width(), Image1.Height());
  // The first drawing of the board's texts loads their fonts, which takes a
  // good part of a second: done before the time starts, it does not leave a
  // capacitor's charging that much behind the time on its curve.
  Repaint();
  // The experiment's time starts with its first computation on the shown
  // board, not while it was being unpacked and read: a curve over the time
  // starts at 0 rather than after a flat stretch as long as the start-up.
  if (clock) clock->restart_requested = true;
  for (Curve* c : manager->curves) c->SampleValues();
  manager->ComputeCircuit();
  Repaint();
}

void TForm1::FormResize() {
  gfx::Bitmap& picture = Image1.Picture();
  picture.SetSize(Image1.Width(), Image1.Height());
  picture.Canvas().Rectangle(0, 0, Image1.Width(), Image1.Height());
  if (manager) manager->PaintScene();
  Image1.Invalidate();
}

void TForm1::Repaint() {
  if (!manager || !backBuffer) return;
  RepaintBoard(Image1.Picture(), Image1.Width(), Image1.Height(), *backBuffer, *manager);
  Image1.Invalidate();
}

void TForm1::IdleStep(bool& done) {
  done = true;
  if (idle) idle->IdleStep(done);
}

void TForm1::BuildMenus() {
  auto make = [this](const std::string& name, const std::string& caption) -> ui::MenuItem& {
    if (name == "N17") return N17;
    if (name == "N19") return N19;
    if (name == "N34") return N34;
    if (name == "N36") return N36;
    items_.emplace_back(name, std::make_unique<ui::MenuItem>(caption));
    return *items_.back().second;
  };
  auto bind = [this, &make](const MenuEntry& e) -> ui::MenuItem& {
    ui::MenuItem& item = make(e.item, e.caption);
    if (*e.shortcut != '\0') item.SetShortCut(e.shortcut);
    if (e.command != BoardCommand::None) {
      const BoardCommand command = e.command;
      item.on_click = [this, command] {
        if (board) board->Run(command);
      };
    }
    return item;
  };
  for (const MenuEntry& e : PopupMenuEntries()) PopupMenu1.Add(bind(e));
  for (const char* title : MainMenuTitles()) {
    ui::MenuItem& top = make(title, title);
    for (const MenuEntry& e : MainMenuEntries()) {
      if (std::string(e.menu) == title) top.Add(bind(e));
    }
    MainMenu1.Add(top);
  }
}

ui::MenuItem* TForm1::Item(const std::string& name) {
  if (name == "N17") return &N17;
  if (name == "N19") return &N19;
  if (name == "N34") return &N34;
  if (name == "N36") return &N36;
  for (auto& [n, item] : items_) {
    if (n == name) return item.get();
  }
  return nullptr;
}

void TForm1::KeyDown(int key) {
  // While the edit menu's delete is enabled, its Delete shortcut does the
  // deleting; the key itself must not do it a second time. Keys typed into
  // a dialog are the dialog's: an arrow in a field must not move the board.
  if (!board || ui::ModalWindowOpen() || (key == kKeyDelete && N19.Enabled())) return;
  board->KeyDown(key);
}

void TForm1::FormClose() {
  if (closed_) return;
  closed_ = true;
  board.reset();
  idle.reset();
  backBuffer.reset();
  history.reset();
  if (mediator != nullptr && mediator->Manager() == manager.get()) mediator->SetManager(nullptr);
  manager.reset();
  dataInfoLines.Clear();
  bmpInfoLines.Clear();
  frameCache = FrameCache();
  clock.reset();
  RemoveUnpackFolder(UnpackFolderPath());
}

}  // namespace circuit
