#include "classic/circuit/app/volt_form.h"

#include <algorithm>

#include "classic/circuit/model/payload.h"
#include "platform/io/files.h"
#include "platform/sys/interaction.h"
#include "platform/sys/refusal_box.h"
#include "platform/sys/random.h"
#include "platform/ui/application.h"
#include "platform/ui/form_placement.h"

namespace volt {

TForm1::TForm1() {
  SetCaption("TorvaneVoltPlayer");
  SetClientSize(800, 600);
  Image1.SetAlign(ui::Align::Client);
  BitBtn1.SetCaption("BitBtn1");
  BitBtn1.SetBounds(0, 0, 75, 25);
  BitBtn1.Hide();
  for (ui::Label* label : {&Label1, &Label2, &Label3, &Label5, &Label6}) label->Hide();
  // The hidden labels carry the fonts the drawing pass writes with.
  Label1.SetFont(Label1Font());
  Label2.SetFont(Label2Font());
  Label5.SetFont(Label5Font());
  Label6.SetFont(Label6Font());
  for (ui::MenuItem* item : {&N1, &N2, &N9, &N3, &N4, &N5, &N6, &N7, &N8, &N11}) PopupMenu1.Add(*item);
  N11.SetVisible(false);
  N8.on_click = [this] { N8Click(); };
  N4.on_click = [this] { N4Click(); };
  N5.on_click = [this] { N5Click(); };
  N6.on_click = [this] { N6Click(); };
  N11.on_click = [this] { N11Click(); };
  N68.on_click = [this] { N68Click(); };
  BitBtn1.on_click = [this] { BitBtn1Click(); };
  Image1.on_mouse_down = [this](ui::MouseButton b, ui::ShiftState s, int x, int y) { Image1MouseDown(b, s, x, y); };
  Image1.on_mouse_move = [this](ui::ShiftState s, int x, int y) { Image1MouseMove(s, x, y); };
  Image1.on_mouse_up = [this](ui::MouseButton b, ui::ShiftState s, int x, int y) { Image1MouseUp(b, s, x, y); };
  Image1.on_dbl_click = [this] { Image1DblClick(); };
  N1.on_click = [this] { N1Click(); };
  N2.on_click = [this] { N2Click(); };
  N9.on_click = [this] { N9Click(); };
  PopupMenu2.Add(N68);
  Timer1.SetInterval(1);
  // Started once the experiment is read, and then only while needed.
  Timer1.SetEnabled(false);
  Timer1.on_timer = [this] { Timer1Timer(); };
  on_show = [this] { FormShow(); };
  on_activate = [this] { FormActivate(); };
  on_resize = [this] { FormResize(); };
  on_close = [this](ui::CloseAction&) { FormClose(); };
  FormCreate();
  SetWindowState(ui::WindowState::Maximized);
}

TForm1::~TForm1() {
  Timer1.SetEnabled(false);
  on_resize = nullptr;
}

void TForm1::FormCreate() {
  sys::SeedRandom();
  closing = false;
  program_folder = io::FolderOf(io::OwnExecutable());
  OpenDialog1_InitialDir = io::JoinPath(program_folder, "电学例子");
  // The scene and its pictures; the empty scene's view is the picture view.
  player = std::make_unique<VoltPlayer>(*this, picture_maker);
  AttachPainter(*player, &Surface());
  mouse = std::make_unique<SceneMouse>(*player, Painter(), *this);
  player->Programs().program_folder = program_folder;
  Scene().view_mode = 0;
}

void TForm1::Timer1Timer() {
  player->Timer1Timer();
  UpdateTimer();
}

void TForm1::UpdateTimer() { Timer1.SetEnabled(shown_ && !closing && player->NeedsTicks()); }

void TForm1::FitSurface() { Surface().SetSize(std::max(Image1.Width(), 1), std::max(Image1.Height(), 1)); }

void TForm1::PlaceCloseButton(int right) { BitBtn1.SetBounds(right - BitBtn1.Width(), 0, BitBtn1.Width(), 25); }

void TForm1::FormShow() {
  // A window is shown more than once (restored, re-activated); the
  // experiment is read at the first showing only.
  if (shown_) return;
  shown_ = true;
  SetCaption(io::NameOf(io::OwnExecutable()));
  FitSurface();
  Scene().mouse.graph_origin_drag = false;
  // Only the payload is read, a block at a time, and only when its size is
  // one a player can carry; the program's own bytes stay on disk.
  const ProgramPayload program = ReadProgramPayload(io::OwnExecutable());
  if (program.status == ProgramPayload::Status::kNothingBound) {
    // The player as built: nothing to play, and nothing wrong with the files.
    sys::ShowRefusal(kMsgNothingBound);
    ui::Application::CloseRefusing(*this);
    return;
  }
  FilePayloadBlocks blocks(program);
  const VoltPlayer::Start start = program.status == ProgramPayload::Status::kBound
                                      ? player->StartFromProgram(blocks)
                                      : VoltPlayer::Start::kProgramUnreadable;
  if (start == VoltPlayer::Start::kProgramUnreadable) {
    sys::ShowRefusal(UnreadableMessage(program, *player));
    ui::Application::CloseRefusing(*this);
    return;
  }
  if (start == VoltPlayer::Start::kPicturesTooLarge) {
    const auto& said = player->last_read.messages;
    sys::ShowRefusal(said.empty() ? kMsgPicturesTooLarge : said.back());
    ui::Application::CloseRefusing(*this);
    return;
  }
  // A lesson whose text was refused (its header, a line, a picture's digit
  // or size) leaves nothing to play, whatever was read before the refusal:
  // its message was shown as it was read, and the window closes as it does
  // for pictures past the budget.
  if (start == VoltPlayer::Start::kExperimentRefused || !player->last_read.header_ok) {
    ui::Application::CloseRefusing(*this);
    return;
  }
  UpdateTimer();
}

void TForm1::FormActivate() {
  PlaceCloseButton(Image1.Width());
  FitSurface();
}

void TForm1::FormResize() {
  FitSurface();
  PlaceCloseButton(Width() - 8);
  if (!closing && shown_) doing();
  UpdateTimer();
}

void TForm1::FormClose() {
  for (PicturePtr& p : Scene().picture_slots) p = picture_maker.Blank(0, 0);
  for (PicturePtr& p : Scene().part_bitmaps) p = picture_maker.Blank(0, 0);
  closing = true;
  Timer1.SetEnabled(false);
}

void TForm1::DrawScene() {
  PaintingHost::DrawScene();
  Image1.Invalidate();
}

void TForm1::N1Click() {
  Painter().N1Click();
  Image1.Invalidate();
  UpdateTimer();
}

void TForm1::N2Click() {
  Painter().N2Click();
  Image1.Invalidate();
  UpdateTimer();
}

void TForm1::ShowWarning() {
  Form4.Label1.SetCaption(player->warning_text);
  Form4.ShowOver(*this);
}

namespace {

SceneButton ButtonOf(ui::MouseButton button) {
  switch (button) {
    case ui::MouseButton::Left:
      return SceneButton::kLeft;
    case ui::MouseButton::Right:
      return SceneButton::kRight;
    default:
      return SceneButton::kMiddle;
  }
}

}  // namespace

void TForm1::Image1MouseDown(ui::MouseButton button, ui::ShiftState, int x, int y) {
  // The clock went on while the timer was stopped; it catches up before a
  // press may restart it (a graph window's 记录).
  if (!Timer1.Enabled()) player->update_v();
  mouse->Image1MouseDown(ButtonOf(button), x, y);
  UpdateTimer();
}

void TForm1::Image1MouseMove(ui::ShiftState shift, int x, int y) {
  mouse->Image1MouseMove((shift & ui::kLeft) != 0, x, y);
  UpdateTimer();
}

void TForm1::Image1MouseUp(ui::MouseButton button, ui::ShiftState, int x, int y) {
  mouse->Image1MouseUp(ButtonOf(button), x, y);
  UpdateTimer();
}

void TForm1::SetCursor(SceneCursor cursor) {
  switch (cursor) {
    case SceneCursor::kCross:
      Image1.SetCursor(ui::Cursor::Cross);
      break;
    case SceneCursor::kHandPoint:
      Image1.SetCursor(ui::Cursor::HandPoint);
      break;
    case SceneCursor::kSizeNS:
      Image1.SetCursor(ui::Cursor::SizeNS);
      break;
    default:
      Image1.SetCursor(ui::Cursor::Default);
      break;
  }
}

void TForm1::N4Click() {
  Painter().N4Click();
  Image1.Invalidate();
  UpdateTimer();
}

void TForm1::N68Click() {
  if (!OpenPickedBoxWithoutPassword(Scene()) && Scene().mouse.picked_kind == kSelectBlackBox) {
    TForm31 password(this, *player);
    ui::CentreOn(password, *this);
    password.ShowModal();
  }
  DrawScene();
  Scene().mouse.left_down = 0;
  UpdateTimer();
}

void TForm1::N11Click() {
  TForm5 about(this);
  ui::CentreOn(about, *this);
  about.ShowModal();
}

void TForm1::BitBtn1Click() { sys::Ui().ShellOpen(kMakerSite); }

}  // namespace volt
