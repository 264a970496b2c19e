#include "circuit/app/circuit_form.h"

#include <filesystem>
#include <system_error>

#include "circuit/catalogue/catalogue.h"
#include "circuit/engine/variable.h"
#include "platform/io/files.h"
#include "platform/ui/application.h"
#include "platform/ui/modal_state.h"

namespace circuit {

namespace {

// Characters (not bytes) of a UTF-8 text, so a Chinese file name is cut
// between its characters.
std::vector<size_t> CharacterStarts(const std::string& s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  return starts;
}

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
  const std::string name = io::NameOf(program_path);
  const std::vector<size_t> starts = CharacterStarts(name);
  if (starts.size() <= 3) return kPlayerCaption;
  return std::string(kPlayerCaption) + "---" + name.substr(0, starts[starts.size() - 4]);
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

TForm1::TForm1() {
  SetCaption(kPlayerCaption);
  SetClientSize(1024, 700);
  Image1.SetAlign(ui::Align::Client);
  Label1.Hide();
  N15.SetShortCut("Ctrl+Q");
  N15.on_click = [this] { Close(); };
  N53.on_click = [this] { Close(); };
  N14.Add(N15);
  MainMenu1.Add(N14);
  PopupMenu1.Add(N53);
  SetMenu(&MainMenu1);
  Image1.on_mouse_down = [this](ui::MouseButton, ui::ShiftState, int x, int y) { BoardMouseDown(x, y); };
  Image1.on_mouse_up = [this](ui::MouseButton, ui::ShiftState, int, int) { BoardMouseUp(); };
  on_show = [this] { FormShow(); };
  on_resize = [this] { FormResize(); };
  on_close = [this](ui::CloseAction&) { FormClose(); };
  if (ui::Application* app = ui::Application::Instance()) {
    app->on_idle = [this](bool& done) { IdleStep(done); };
  }
  FormCreate();
  SetWindowState(ui::WindowState::Maximized);
}

TForm1::~TForm1() {
  if (ui::Application* app = ui::Application::Instance()) app->on_idle = nullptr;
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
  manager->SetHistory(history.get());
  manager->SetCanvas(&picture.Canvas());
  manager->dataInfo = &dataInfoLines;
  manager->bmpInfo = &bmpInfoLines;
  mediator->SetManager(manager.get());
  pendingType = 0;
  manager->frames = &frameCache;
  clock = std::make_unique<TClock>();
  manager->clock = clock.get();
  manager->AddVariable(new Variable(clock.get()));
  manager->blackBoxPicture = std::make_unique<gfx::Bitmap>();

  idle = std::make_unique<PlayerIdle>(*manager);
  idle->repaint = [this] { Repaint(); };
  idle->notice_visible = [this] { return Label1.Visible(); };
  idle->modal_open = [] { return ui::ModalWindowOpen(); };
  idle->enable_edit_commands = [this](bool paste, bool remove) {
    N34.SetEnabled(paste);
    N17.SetEnabled(paste);
    N36.SetEnabled(remove);
    N19.SetEnabled(remove);
  };
}

void TForm1::FormShow() {
  if (shown_ || !manager) return;
  shown_ = true;
  if (load_experiment) load_experiment(*this);
  gfx::Bitmap& picture = Image1.Picture();
  picture.Canvas().Rectangle(0, 0, Image1.Width(), Image1.Height());
  picture.SetSize(Image1.Width(), Image1.Height());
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

void TForm1::BoardMouseDown(int x, int y) {
  // Nothing on the board takes a press yet, so every press starts a band;
  // the idle step waits until it is let go.
  bandX1 = bandX2 = lastMouseX = x;
  bandY1 = bandY2 = lastMouseY = y;
  rubberBand = true;
  if (idle) idle->mouseHeld = true;
}

void TForm1::BoardMouseUp() {
  rubberBand = false;
  if (idle) idle->mouseHeld = false;
  Repaint();
}

void TForm1::FormClose() {
  if (closed_) return;
  closed_ = true;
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
