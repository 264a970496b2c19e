/*
 * Builds the player's four small windows in code, laying out their controls, drawing their
 * pictures and tying control events to short handlers. The warning and about pictures are painted
 * once, in the constructors, by the two helpers below, while the bulb window fills its images from
 * BulbPicture and serves them by number. The warning is opened through ShowOver; TForm1 makes the
 * password and about windows for each opening and centres them itself. A password entry goes from
 * Edit1 to lock_, whose answer decides whether the window ends or asks again.
 */
#include "classic/circuit/app/volt_dialogs.h"

#include "classic/circuit/pictures/artwork.h"
#include "platform/sys/interaction.h"
#include "platform/ui/form_placement.h"
#include "platform/ui/local_loop.h"

namespace volt {

namespace {

// The warning window's picture: a road sign's triangle with its mark, the
// message's room above it.
gfx::Bitmap WarningPicture(int width, int height) {
  gfx::Bitmap b;
  b.SetSize(width, height);
  gfx::Canvas& c = b.Canvas();
  // The pen has the fill's colour, so the background shows no border.
  c.pen = {gfx::Rgb(255, 240, 200), 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush.style = gfx::BrushStyle::Solid;
  c.brush.color = gfx::Rgb(255, 240, 200);
  c.Rectangle(0, 0, width, height);
  // For 360 by 240: cx 180, bottom 224, half 172 * 6 / 10 = 103, so the base runs from x 77 to
  // 283. A top of 52 leaves the message clear, as Label1 ends at 16 + 28 = 44.
  const int cx = width / 2, top = 52, bottom = height - 16, half = (bottom - top) * 6 / 10;
  c.pen = {gfx::clBlack, 4, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush.color = gfx::clYellow;
  const gfx::Point triangle[] = {{cx, top}, {cx + half, bottom}, {cx - half, bottom}};
  c.Polygon(triangle);
  // The 4-wide black pen is still set, so it outlines the bar and dot too and makes them slightly
  // larger than their bounds.
  c.brush.color = gfx::clBlack;
  c.Rectangle(cx - 4, top + 30, cx + 4, bottom - 30);
  c.Ellipse(cx - 5, bottom - 22, cx + 5, bottom - 12);
  return b;
}

// The about picture: the program's name and a circuit's lamp.
gfx::Bitmap AboutPicture() {
  gfx::Bitmap b;
  b.SetSize(480, 360);
  gfx::Canvas& c = b.Canvas();
  c.pen = {gfx::Rgb(20, 40, 90), 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush.style = gfx::BrushStyle::Solid;
  c.brush.color = gfx::Rgb(20, 40, 90);
  c.Rectangle(0, 0, 480, 360);
  // One before the last picture: the brightest bulb, as the last is the burnt-out one.
  c.Draw(220, 70, BulbPicture(kBulbPictures - 1));
  c.brush.style = gfx::BrushStyle::Clear;
  gfx::Font title;
  title.name = "Arial";
  title.SetHeight(-32);
  title.style = gfx::kFontBold;
  title.color = gfx::clWhite;
  // The font must be set before TextWidth measures, or the centring about x = 240, half the width,
  // would be off.
  c.font = title;
  c.TextOut(240 - c.TextWidth("TorvaneVoltPlayer") / 2, 150, "TorvaneVoltPlayer");
  gfx::Font line;
  line.name = "宋体";
  line.SetHeight(-16);
  line.color = gfx::Rgb(200, 210, 255);
  c.font = line;
  c.TextOut(240 - c.TextWidth("电学实验播放器") / 2, 200, "电学实验播放器");
  c.TextOut(240 - c.TextWidth("Quillmark") / 2, 230, "Quillmark");
  return b;
}

}  // namespace

// ---- TForm20 ------------------------------------------------------------------------

TForm20::TForm20(ui::Form* owner) : ui::Form(owner) {
  SetCaption("额定功率的视觉亮度");
  SetBorderStyle(ui::BorderStyle::None);
  // Pictures count from 1, so picture k starts at (k - 1) widths and the images form one row
  // without gaps.
  for (int k = 1; k <= kBulbPictures; ++k) {
    ui::Image& image = Bulb(k);
    image.Picture() = BulbPicture(k);
    image.SetBounds((k - 1) * kBulbPictureWidth, 0, kBulbPictureWidth, kBulbPictureHeight);
  }
  SetClientSize(kBulbPictures * kBulbPictureWidth, kBulbPictureHeight);
}

// Numbers out of range are clamped: 0 gives Image1, and one past kBulbPictures gives the last
// picture. The table must stay in number order and hold at least kBulbPictures entries.
ui::Image& TForm20::Bulb(int image) {
  ui::Image* images[] = {&Image1, &Image2, &Image3, &Image4, &Image5, &Image6,
                         &Image7, &Image8, &Image9, &Image10, &Image11};
  return *images[std::clamp(image, 1, kBulbPictures) - 1];
}

// ---- TForm4 -------------------------------------------------------------------------

TForm4::TForm4(ui::Form* owner) : ui::Form(owner) {
  SetCaption("警告");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(360, 240);
  Image1.SetBounds(0, 0, 360, 240);
  Image1.Picture() = WarningPicture(360, 240);
  gfx::Font f;
  f.name = "宋体";
  f.SetHeight(-20);
  f.style = gfx::kFontBold;
  f.color = gfx::clRed;
  Label1.SetFont(f);
  // A starting text only: TForm1::ShowWarning replaces it with the player's warning_text before
  // each ShowOver.
  Label1.SetCaption("您这样就让电池短路了！");
  Label1.SetBounds(20, 16, 320, 28);
  Image1.on_mouse_up = [this](ui::MouseButton, ui::ShiftState, int, int) { Image1Click(); };
  on_activate = [this] { FormActivate(); };
  on_close = [this](ui::CloseAction&) { FormClose(); };
}

int TForm4::ShowOver(const ui::Control& owner) {
  // Placed first, because ShowModal does not return until the window is closed.
  ui::CentreOn(*this, owner);
  return ShowModal();
}

// ---- TForm31 -----------------------------------------------------------------------

TForm31::TForm31(ui::Form* owner, VoltPlayer& player)
    : ui::Form(owner), lock_(player.Scene(), player.Scene().mouse.picked_index, player.password_failures) {
  SetCaption("输入开盒密码");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(300, 110);
  Label1.SetCaption("请输入开盒密码：");
  Label1.SetBounds(16, 14, 200, 18);
  Edit1.SetBounds(16, 36, 268, 24);
  Edit1.SetPasswordChar(true);
  BitBtn1.SetCaption("确定");
  BitBtn1.SetBounds(120, 72, 75, 26);
  BitBtn3.SetCaption("取消");
  BitBtn3.SetBounds(209, 72, 75, 26);
  BitBtn3.SetModalResult(ui::kMrCancel);
  BitBtn1.on_click = [this] { BitBtn1Click(); };
  // Goes through the button, so both ways of confirming end in BitBtn1Click.
  Edit1.on_enter = [this] { BitBtn1.Click(); };
  on_activate = [this] { FormActivate(); };
  // The wait after a wrong try: the window goes on being drawn, but takes
  // no further try until it is over.
  lock_.wait = [this](int ms) {
    BitBtn1.SetEnabled(false);
    Edit1.SetEnabled(false);
    ui::LocalLoop().Run(ms);
    BitBtn1.SetEnabled(true);
    Edit1.SetEnabled(true);
  };
  Edit1.SetText("");
}

// A right password ends the modal window with kMrOk; a wrong one leaves it open with the entry
// emptied for another try.
void TForm31::BitBtn1Click() {
  if (lock_.Try(Edit1.Text())) {
    SetModalResult(ui::kMrOk);
    return;
  }
  Edit1.SetText("");
}

// ---- TForm5 ------------------------------------------------------------------------

TForm5::TForm5(ui::Form* owner) : ui::Form(owner) {
  SetCaption("关于");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(480, 360);
  Image1.SetBounds(0, 0, 480, 360);
  Image1.Picture() = AboutPicture();
  gfx::Font f;
  f.name = "Arial";
  f.SetHeight(-14);
  f.style = gfx::kFontUnderline;
  f.color = gfx::clAqua;
  Label4.SetFont(f);
  Label4.SetCaption(kMakerSite);
  // Width depends on the font and caption, so both are set before the label is centred on 240.
  Label4.SetLeft(240 - Label4.Width() / 2);
  Label4.SetTop(300);
  Label4.SetOnMouseDown([this](ui::MouseButton, ui::ShiftState, int, int) { Label4MouseDown(); });
  Image1.on_mouse_up = [this](ui::MouseButton, ui::ShiftState, int, int) { Image1MouseUp(); };
}

void TForm5::Label4MouseDown() { sys::Ui().ShellOpen(kMakerSite); }

}  // namespace volt
