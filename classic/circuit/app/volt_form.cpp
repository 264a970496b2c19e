#include "classic/circuit/app/volt_form.h"

#include <algorithm>

#include "classic/circuit/model/payload.h"
#include "platform/io/files.h"
#include "platform/sys/interaction.h"
#include "platform/sys/random.h"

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
  N1.on_click = [this] { N1Click(); };
  N2.on_click = [this] { N2Click(); };
  N9.on_click = [this] { N9Click(); };
  PopupMenu2.Add(N68);
  Timer1.SetInterval(1);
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
  Scene().view_mode = 0;
}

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
  const std::optional<std::vector<uint8_t>> program = io::ReadFile(io::OwnExecutable());
  const VoltPlayer::Start start =
      program ? player->StartFromProgram(*program) : VoltPlayer::Start::kProgramUnreadable;
  if (start == VoltPlayer::Start::kProgramUnreadable) {
    sys::Ui().MessageBox(kMsgCannotOpenProgram, "提示", sys::Buttons::OkCancel);
    Close();
  }
}

void TForm1::FormActivate() {
  PlaceCloseButton(Image1.Width());
  FitSurface();
}

void TForm1::FormResize() {
  FitSurface();
  PlaceCloseButton(Width() - 8);
  if (!closing && shown_) doing();
}

void TForm1::FormClose() {
  for (PicturePtr& p : Scene().picture_slots) p = picture_maker.Blank(0, 0);
  for (PicturePtr& p : Scene().part_bitmaps) p = picture_maker.Blank(0, 0);
  closing = true;
}

void TForm1::DrawScene() {
  PaintingHost::DrawScene();
  Image1.Invalidate();
}

void TForm1::N1Click() {
  Painter().N1Click();
  Image1.Invalidate();
}

void TForm1::N2Click() {
  Painter().N2Click();
  Image1.Invalidate();
}

void TForm1::ShowWarning() {
  // The warning window comes with the player's small dialogs; until then a
  // message box carries its text, modal just the same.
  sys::Ui().MessageBox(player->warning_text, "", sys::Buttons::Ok, sys::Icon::Warning);
}

}  // namespace volt
