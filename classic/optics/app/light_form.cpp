/*
 * Builds the player's window and carries events between its controls and `player`, which holds the
 * state of the experiment. A handler passes the event on, with a toggle's new position where there
 * is one, and then in most cases calls ShowState, which copies the player's state back to the
 * buttons, timer, status bar and picture. The constructor wires the handlers and the hooks through
 * which a running player call can process messages, wait and repaint. FormShow loads the
 * experiment the first time the window appears.
 */
#include "classic/optics/app/light_form.h"

#include <span>

#include "platform/gfx/canvas.h"
#include "platform/io/files.h"
#include "platform/text/cp936.h"
#include "platform/ui/application.h"
#include "platform/ui/scroll_box.h"

namespace light {

namespace {

constexpr int kButtonWidth = 25;
constexpr int kButtonHeight = 21;
constexpr int kSeparator = 8;

enum class GlyphKind { DynamicRun, Run, Stop, Pause, SlowRun, Web, Leave };

// The tool bar's pictures, drawn on a 16 x 16 face.
gfx::Bitmap Glyph(GlyphKind kind) {
  // The face is filled first, so a kind without a case of its own would come out as a plain silver
  // square. A new GlyphKind needs its drawing added to the switch.
  gfx::Bitmap b(16, 16);
  b.Fill(gfx::clSilver);
  gfx::Canvas& c = b.Canvas();
  auto polygon = [&](std::initializer_list<gfx::Point> pts) {
    c.Polygon(std::span<const gfx::Point>(pts.begin(), pts.size()));
  };
  switch (kind) {
    case GlyphKind::DynamicRun:
      c.pen.color = gfx::clGreen;
      c.brush.color = gfx::clLime;
      polygon({{6, 2}, {14, 8}, {6, 14}});
      c.MoveTo(1, 5);
      c.LineTo(5, 5);
      c.MoveTo(1, 11);
      c.LineTo(5, 11);
      break;
    case GlyphKind::Run:
      c.pen.color = gfx::clGreen;
      c.brush.color = gfx::clLime;
      polygon({{4, 2}, {13, 8}, {4, 14}});
      break;
    case GlyphKind::Stop:
      c.pen.color = gfx::clMaroon;
      c.brush.color = gfx::clRed;
      c.Rectangle(3, 3, 13, 13);
      break;
    case GlyphKind::Pause:
      c.pen.color = gfx::clNavy;
      c.brush.color = gfx::clBlue;
      c.Rectangle(3, 3, 7, 13);
      c.Rectangle(9, 3, 13, 13);
      break;
    case GlyphKind::SlowRun:
      c.pen.color = gfx::clOlive;
      c.brush.color = gfx::clYellow;
      polygon({{4, 4}, {11, 8}, {4, 12}});
      c.MoveTo(12, 4);
      c.LineTo(12, 13);
      break;
    case GlyphKind::Web:
      c.pen.color = gfx::clNavy;
      c.brush.color = gfx::clAqua;
      c.Ellipse(2, 2, 14, 14);
      c.MoveTo(2, 8);
      c.LineTo(14, 8);
      c.MoveTo(8, 2);
      c.LineTo(8, 14);
      break;
    case GlyphKind::Leave:
      c.pen.color = gfx::clMaroon;
      c.pen.width = 2;
      c.MoveTo(3, 3);
      c.LineTo(13, 13);
      c.MoveTo(13, 3);
      c.LineTo(3, 13);
      break;
  }
  return b;
}

}  // namespace

TForm1::TForm1() {
  SetCaption(kFormCaption);
  SetClientSize(630, 395);
  SetBorderStyle(ui::BorderStyle::None);
  CoolBar1.SetAlign(ui::Align::Top);
  CoolBar1.SetHeight(kButtonHeight);
  CoolBar1.SetBevelOuter(ui::Bevel::None);
  // This comes to 8 * 25 + 6 * 8 = 248 pixels. The seven buttons below stand 33 pixels apart, so
  // the last begins at 198 and ends at 223, inside the bar.
  ToolBar1.SetBounds(0, 0, 8 * kButtonWidth + 6 * kSeparator, kButtonHeight);
  ToolBar1.SetBevelOuter(ui::Bevel::None);
  struct Button {
    ui::SpeedButton& button;
    GlyphKind glyph;
    const char* hint;
    bool toggle;
  };
  // The order of this list is the order on the bar, from left to right.
  const Button buttons[] = {
      {SpeedButton30, GlyphKind::DynamicRun, "动态运行", true},
      {SpeedButton8, GlyphKind::Run, "运行", false},
      {SpeedButton20, GlyphKind::Stop, "停止", false},
      {SpeedButton29, GlyphKind::Pause, "暂停", true},
      {SpeedButton16, GlyphKind::SlowRun, "慢速运行", true},
      {SpeedButton9, GlyphKind::Web, "更多课件请访问 Torvane 教育网站", false},
      {SpeedButton10, GlyphKind::Leave, "退出本实验", false},
  };
  // Each toggle takes the next group number, so the three toggles get 1, 2 and 3 and pressing one
  // does not release another.
  int x = 0, group = 1;
  for (const Button& b : buttons) {
    b.button.SetBounds(x, 0, kButtonWidth, kButtonHeight);
    b.button.SetFlat(true);
    b.button.SetGlyph(Glyph(b.glyph));
    b.button.SetHint(b.hint);
    if (b.toggle) {
      // A toggle alone in its group: down or up, released by a second click.
      b.button.SetGroupIndex(group++);
      b.button.SetAllowAllUp(true);
    }
    x += kButtonWidth + kSeparator;
  }
  // Set before the click handlers are attached, so nothing reaches the player from here.
  SpeedButton30.SetDown(true);
  SpeedButton30.on_click = [this] { SpeedButton30Click(); };
  SpeedButton8.on_click = [this] { SpeedButton8Click(); };
  SpeedButton20.on_click = [this] { SpeedButton20Click(); };
  SpeedButton29.on_click = [this] { SpeedButton29Click(); };
  SpeedButton16.on_click = [this] { SpeedButton16Click(); };
  SpeedButton9.on_click = [this] { SpeedButton9Click(); };
  SpeedButton10.on_click = [this] { SpeedButton10Click(); };
  StatusBar1.SetAlign(ui::Align::Bottom);
  // ShowState fills panels 0 to 2 from player.status, so these three must be added before the one
  // with the fixed text.
  StatusBar1.AddPanel(50);
  StatusBar1.AddPanel(50);
  StatusBar1.AddPanel(150);
  StatusBar1.AddPanel(50, "Torvane 物理实验室");
  Memo1.SetReadOnly(true);
  Memo1.Hide();
  Image1.SetPicture(&player.Picture());
  Image1.on_mouse_down = [this](ui::MouseButton b, ui::ShiftState shift, int x, int y) {
    Image1MouseDown(b, shift, x, y);
  };
  Image1.on_mouse_move = [this](ui::ShiftState shift, int x, int y) { Image1MouseMove(shift, x, y); };
  Image1.on_mouse_up = [this](ui::MouseButton b, ui::ShiftState shift, int x, int y) {
    Image1MouseUp(b, shift, x, y);
  };
  Timer1.SetInterval(kAnimationInterval);
  Timer1.SetEnabled(player.timer1_enabled);
  Timer1.on_timer = [this] { Timer1Timer(); };
  // The slow run's wait after each hit runs on this window's events.
  player.message_loop.process_messages = [] {
    ui::Application* app = ui::Application::Instance();
    if (app) app->ProcessMessages();
    return !(app && app->Terminated());
  };
  player.message_loop.wait_for_wake = [this] {
    // Holds the player's call here in a loop of its own, where the window's events can still
    // arrive, until `wake` quits it.
    pause_loop_.Run(-1);
    const ui::Application* app = ui::Application::Instance();
    return !(app && app->Terminated());
  };
  player.message_loop.wake = [this] {
    // A wake may come while nothing is waiting, and then there is no loop to quit.
    if (pause_loop_.Running()) pause_loop_.Quit();
  };
  // Lets the player show its picture in the middle of a call, before the handler gets as far as
  // ShowState.
  player.message_loop.repaint = [this] { Image1.Repaint(); };
  on_show = [this] { FormShow(); };
  on_close = [this](ui::CloseAction& action) { FormClose(action); };
  FormCreate();
  SetWindowState(ui::WindowState::Maximized);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
  // The player and Image1 get the same size, so the mouse positions passed on below need no
  // scaling. The image begins just under the tool bar.
  const PictureSize size = PictureSizeForScreen(ui::ScreenWidth(), ui::ScreenHeight());
  player.SetPictureSize(size.width, size.height);
  Image1.SetBounds(0, kButtonHeight, size.width, size.height);
}

// Brings the controls in line with the player after an event. The toggles are written back as
// well, so the player may change or undo what the user pressed.
void TForm1::ShowState() {
  SpeedButton30.SetDown(player.dynamic_run_down);
  SpeedButton16.SetDown(player.slow_run_down);
  SpeedButton29.SetDown(player.pause_down);
  // Switching the timer on again starts its interval afresh.
  if (player.timer1_starts != timer1_starts_) {
    timer1_starts_ = player.timer1_starts;
    Timer1.SetEnabled(false);
  }
  Timer1.SetEnabled(player.timer1_enabled);
  for (int i = 0; i < 3; ++i) {
    // This runs on each timer tick and mouse move, so a text that has not changed is not set
    // again.
    if (StatusBar1.Panels(i).Text() != player.status[static_cast<size_t>(i)])
      StatusBar1.Panels(i).SetText(player.status[static_cast<size_t>(i)]);
  }
  // A whole-screen picture is shown again only when something drew on it.
  if (player.PictureVersion() != shown_picture_) {
    shown_picture_ = player.PictureVersion();
    Image1.Invalidate();
  }
}

void TForm1::FormShow() {
  // The window can be shown more than once, but the experiment is loaded only the first time. The
  // flag is set before loading, so a refused experiment is not tried again.
  if (shown_) return;
  shown_ = true;
  // Named by its file name, as every other player names itself: the
  // folder it was started from says nothing to the class reading the box.
  ExperimentBytes own = ReadAppendedText(io::OwnExecutable());
  own.path = io::NameOf(own.path);
  if (!player.ShowOwnExperiment(own)) {
    ui::Application::CloseRefusing(*this);
    return;
  }
  // The player keeps its lines in code page 936, so each is converted before the memo takes it.
  std::vector<std::string> lines;
  lines.reserve(player.memo_lines.size());
  for (const std::string& line : player.memo_lines) lines.push_back(text::FromCp936(line));
  Memo1.SetLines(lines);
  ShowState();
}

// The leave button only calls Close, so the player's own closing work is done here.
void TForm1::FormClose(ui::CloseAction& action) {
  action = ui::CloseAction::Free;
  player.FormClose();
}

void TForm1::SpeedButton30Click() {
  // The button has already changed when this runs. The player reads its own copy of the state, so
  // the copy must be renewed before its handler is called; the other two toggles do the same.
  player.dynamic_run_down = SpeedButton30.Down();
  player.SpeedButton30Click();
  ShowState();
}

void TForm1::SpeedButton8Click() {
  player.SpeedButton8Click();
  ShowState();
}

void TForm1::SpeedButton20Click() {
  player.SpeedButton20Click();
  ShowState();
}

void TForm1::SpeedButton29Click() {
  player.pause_down = SpeedButton29.Down();
  player.SpeedButton29Click();
  ShowState();
}

void TForm1::SpeedButton16Click() {
  player.slow_run_down = SpeedButton16.Down();
  player.SpeedButton16Click();
  ShowState();
}

void TForm1::SpeedButton9Click() { player.SpeedButton9Click(); }

// Nothing touches the form after Close, since FormClose asks for it to be freed.
void TForm1::SpeedButton10Click() { Close(); }

void TForm1::Image1MouseDown(ui::MouseButton button, ui::ShiftState, int x, int y) {
  player.Image1MouseDown(button == ui::MouseButton::Left, x, y);
  ShowState();
}

void TForm1::Image1MouseMove(ui::ShiftState, int x, int y) {
  player.Image1MouseMove(x, y);
  ShowState();
}

// The release of any button is passed on, while a press tells the player whether it was the left
// one.
void TForm1::Image1MouseUp(ui::MouseButton, ui::ShiftState, int x, int y) {
  player.Image1MouseUp(x, y);
  ShowState();
}

void TForm1::Timer1Timer() {
  // A tick may stop or restart the timer; the ShowState that follows applies this to Timer1.
  player.Timer1Timer();
  ShowState();
}

}  // namespace light
