/*
 * Builds the player's main window, loads the experiment appended to the program when the window is
 * first shown, and then turns clicks, timer ticks and mouse events into calls on PlayerControl.
 * The control and the dialogs work on one shared TManager, so FormCreate has to make it before any
 * dialog is built. After an event the handlers copy the control's state to the widgets with
 * SyncRunState, redraw with Repaint, or do both. Repaint composes the picture in scene, the bitmap
 * Image1 shows. What FormShow unpacks is recorded in unpacked_, and FormClose removes it.
 */
#include "thermal/app/heat_form.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/player_folder.h"
#include "platform/io/program_image.h"
#include "platform/sys/interaction.h"
#include "platform/sys/refusal_box.h"
#include "platform/text/file_errors.h"
#include "platform/ui/application.h"
#include "platform/ui/form_placement.h"
#include "platform/ui/scroll_box.h"
#include "thermal/document/experiment_file.h"
#include "thermal/document/pictures.h"
#include "thermal/document/reader.h"

namespace thermal {

namespace {

enum class Glyph { Environment, Properties, Run, Stop, Pause, Site, Mail, Help };

// The tool buttons' pictures, 20 x 20 on the button face colour (their
// bottom-left pixel, which the button leaves out).
gfx::Bitmap DrawGlyph(Glyph g) {
  gfx::Bitmap b(20, 20);
  // The shapes below start at x = 2 or further right, so the bottom-left pixel (0, 19) keeps this
  // silver and the button leaves out the right colour. A new glyph must keep off that pixel too.
  b.Fill(gfx::clSilver);
  gfx::Canvas& c = b.Canvas();
  c.pen = {gfx::clBlack, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush = {gfx::clWhite, gfx::BrushStyle::Solid};
  switch (g) {
    case Glyph::Environment:  // a thermometer
      c.brush.color = gfx::clWhite;
      c.Rectangle(8, 2, 12, 14);
      c.brush.color = gfx::clRed;
      c.Ellipse(6, 12, 14, 19);
      // Filled after the bulb, so the red column covers the bulb's outline where the two meet,
      // from y = 12 down.
      c.FillRect({9, 7, 11, 14});
      break;
    case Glyph::Properties:  // a sheet with lines
      c.Rectangle(4, 2, 16, 18);
      // Three lines, at y = 6, 10 and 14.
      for (int y = 6; y <= 14; y += 4) {
        c.MoveTo(6, y);
        c.LineTo(14, y);
      }
      break;
    case Glyph::Run: {
      c.pen.color = gfx::clGreen;
      c.brush.color = gfx::clLime;
      const gfx::Point tri[] = {{5, 3}, {16, 10}, {5, 17}};
      c.Polygon(tri);
      break;
    }
    case Glyph::Stop:
      c.pen.color = gfx::clMaroon;
      c.brush.color = gfx::clRed;
      c.Rectangle(4, 4, 16, 16);
      break;
    case Glyph::Pause:
      c.pen.color = gfx::clNavy;
      c.brush.color = gfx::clBlue;
      c.Rectangle(4, 4, 9, 16);
      c.Rectangle(11, 4, 16, 16);
      break;
    case Glyph::Site: {  // a house
      c.brush.color = gfx::clYellow;
      const gfx::Point roof[] = {{2, 10}, {10, 2}, {18, 10}};
      c.Polygon(roof);
      c.Rectangle(5, 10, 15, 18);
      break;
    }
    case Glyph::Mail:  // an envelope
      c.Rectangle(2, 5, 18, 16);
      c.MoveTo(2, 5);
      c.LineTo(10, 11);
      c.LineTo(18, 5);
      break;
    case Glyph::Help:
      c.brush.color = gfx::clBlue;
      c.pen.color = gfx::clNavy;
      c.Ellipse(2, 2, 18, 18);
      c.font.color = gfx::clWhite;
      c.font.style = gfx::kFontBold;
      // With a clear brush only the question mark itself is painted, not a box behind it.
      c.brush.style = gfx::BrushStyle::Clear;
      c.TextOut(7, 3, "?");
      break;
  }
  return b;
}

// Gives a button its place, look and hint; the click handler is set by the caller. Buttons are 28
// wide and the callers step left by 30, which leaves a gap of 2 pixels.
void SetButton(ui::SpeedButton& b, int left, Glyph glyph, const std::string& hint) {
  b.SetBounds(left, 2, 28, 28);
  b.SetFlat(true);
  b.SetGlyph(DrawGlyph(glyph));
  b.SetHint(hint);
}

}  // namespace

TForm1::TForm1() {
  SetCaption("Torvane-热学");
  SetClientSize(1000, 700);
  ControlBar1.SetAlign(ui::Align::Top);
  ControlBar1.SetHeight(34);
  ControlBar1.SetBevelOuter(ui::Bevel::None);
  ToolBar2.SetAlign(ui::Align::Left);
  // A slot of 30 pixels for each button plus 6 for the margins: 6 * 30 + 6 = 186, which counts the
  // hidden SpeedButton26. ToolBar3 has three, so 96, and its last button spans 63 to 91.
  ToolBar2.SetWidth(6 * 30 + 6);
  ToolBar3.SetAlign(ui::Align::Left);
  ToolBar3.SetWidth(3 * 30 + 6);
  SetButton(SpeedButton10, 3, Glyph::Environment, "环境设置");
  SetButton(SpeedButton20, 33, Glyph::Properties, "属性");
  SetButton(SpeedButton21, 63, Glyph::Run, "运行");
  SetButton(SpeedButton22, 93, Glyph::Stop, "停止");
  SetButton(SpeedButton25, 123, Glyph::Pause, "暂停");
  // A button of its own group, so that it can stay down while the run waits.
  SpeedButton25.SetGroupIndex(25);
  // Lets a second click raise the button again although it is the only one in its group.
  SpeedButton25.SetAllowAllUp(true);
  SpeedButton26.SetHint("模拟显示压强");
  SpeedButton26.SetFlat(true);
  SpeedButton26.Hide();
  SetButton(SpeedButton7, 3, Glyph::Site, "Quillmark主页");
  SetButton(SpeedButton8, 33, Glyph::Mail, "邮件");
  SetButton(SpeedButton9, 63, Glyph::Help, "帮助");
  SpeedButton21.on_click = [this] { SpeedButton21Click(); };
  SpeedButton22.on_click = [this] { SpeedButton22Click(); };
  SpeedButton25.on_click = [this] { SpeedButton25Click(); };
  SpeedButton7.on_click = [this] { SpeedButton7Click(); };
  SpeedButton8.on_click = [this] { SpeedButton8Click(); };
  SpeedButton9.on_click = [this] { SpeedButton9Click(); };
  SpeedButton10.on_click = [this] { SpeedButton10Click(); };
  SpeedButton20.on_click = [this] { N25Click(); };

  Image1.SetAlign(ui::Align::Client);
  Image1.SetHint("工作区");
  Image1.on_mouse_down = [this](ui::MouseButton b, ui::ShiftState s, int x, int y) {
    Image1MouseDown(b, s, x, y);
  };
  Image1.on_mouse_move = [this](ui::ShiftState s, int x, int y) { Image1MouseMove(s, x, y); };
  Image1.on_mouse_up = [this](ui::MouseButton b, ui::ShiftState s, int x, int y) {
    Image1MouseUp(b, s, x, y);
  };

  FileMenu.Add(N6);
  N6.SetShortCut("Ctrl+Q");
  N6.on_click = [this] { Close(); };
  EditMenu.Add(N40);
  EditMenu.Add(N38);
  N40.SetShortCut("Ctrl+E");
  N38.SetShortCut("Ctrl+P");
  N40.on_click = [this] { SpeedButton10Click(); };
  N38.on_click = [this] { N25Click(); };
  ViewMenu.Add(N18);
  ViewMenu.Add(N21);
  N18.SetShortCut("Ctrl+B");
  N18.on_click = [this] { N18Click(); };
  N21.SetShortCut("Ctrl+T");
  // Must agree with the bar being visible at the start, since N21Click takes this check mark as
  // the bar's state.
  N21.SetChecked(true);
  N21.on_click = [this] { N21Click(); };
  WebMenu.Add(N16);
  WebMenu.Add(N28);
  N16.SetShortCut("Ctrl+W");
  N16.on_click = [this] { SpeedButton7Click(); };
  N28.SetShortCut("Ctrl+M");
  N28.on_click = [this] { SpeedButton8Click(); };
  HelpMenu.Add(N13);
  HelpMenu.Add(HelpSeparator);
  HelpMenu.Add(N15);
  N13.SetShortCut("Ctrl+H");
  N13.on_click = [this] { SpeedButton9Click(); };
  N15.SetShortCut("Ctrl+A");
  N15.SetEnabled(false);
  for (ui::MenuItem* m : {&FileMenu, &EditMenu, &ViewMenu, &WebMenu, &HelpMenu}) MainMenu1.Add(*m);
  SetMenu(&MainMenu1);
  PopupMenu1.Add(N30);
  N30.on_click = [this] { N30Click(); };
  N25.on_click = [this] { N25Click(); };
  PopupMenu2.Add(N25);
  PopupMenu2.Add(N27);
  PopupMenu2.Add(N31);
  PopupMenu2.Add(N36);
  N27.on_click = [this] { N27Click(); };
  N36.on_click = [this] { Close(); };
  // These belong to full screen only; ToggleFullScreen shows and hides them. In the normal window
  // the popup offers just N25.
  for (ui::MenuItem* m : {&N27, &N31, &N36}) m->SetVisible(false);

  Timer1.SetEnabled(false);
  Timer1.SetInterval(50);
  Timer1.on_timer = [this] { Timer1Timer(); };
  on_show = [this] { FormShow(); };
  on_close = [this](ui::CloseAction&) { FormClose(); };
  // Has to come before the dialogs below, which are built from *manager and manager->environment.
  FormCreate();
  SetWindowState(ui::WindowState::Maximized);
  Form5 = std::make_unique<TForm5>(this, *manager, variable_names);
  Form7 = std::make_unique<TForm7>(this, *manager, variable_names);
  Form8 = std::make_unique<TForm8>(this);
  Form9 = std::make_unique<TForm9>(this, *manager, variable_names);
  // A plain pointer: Form9 stays owned by this window and must exist before this line.
  Form8->variables = Form9.get();
  Form10 = std::make_unique<TForm10>(this, manager->environment);
  Form4 = std::make_unique<TForm4>(this, *manager);
}

TForm1::~TForm1() {
  // Covers a window destroyed without being closed. After an ordinary close unpacked_ is already
  // empty.
  FormClose();
  Image1.SetPicture(nullptr);  // the scene goes before the control that shows it
}

void TForm1::FormCreate() {
  manager = std::make_unique<TManager>();
  // The control works on the manager by reference, so the manager is made first; it is also
  // declared first, so it is destroyed after the control.
  control = std::make_unique<PlayerControl>(*manager);
  // The drawing keeps the screen's size, whatever the window's.
  const int w = ui::ScreenWidth(), h = ui::ScreenHeight();
  back_buffer = gfx::Bitmap(w, h);
  back_buffer.Fill(gfx::clWhite);
  // Starts as a copy of the blank page, so both have the same size and Repaint copies one pixel to
  // one pixel.
  scene = back_buffer;
  Image1.SetPicture(&scene);
  SyncRunState();
}

void TForm1::ShowText(const std::string& text, const std::string& caption) {
  sys::Ui().MessageBox(text, caption, sys::Buttons::Ok, sys::Icon::None);
}

void TForm1::FormShow() {
  if (shown_) return;
  // Set before any work, so a further show event returns at once, even one that arrives while a
  // refusal box is up.
  shown_ = true;
  // The player as built: nothing to play, and nothing wrong with the files.
  // A copy that lost the end of the program itself is cut, not bare
  // (io::NothingAppended is false for it).
  if (const io::FileReader program(io::OwnExecutable()); program.IsOpen() && io::NothingAppended(program)) {
    sys::ShowRefusal(kMsgNothingBound);
    ui::Application::CloseRefusing(*this);
    return;
  }
  // The payload alone is read, and only once its size is known to be sane.
  const ExperimentFile file = ReadPlayerPayload(io::OwnExecutable());
  if (file.status == ExperimentFile::Status::kCannotOpen) {
    // The reason for a cut file is shown as it stands; any other is put behind
    // kMsgCannotOpenProgram.
    sys::ShowRefusal(file.cut_short ? file.reason : WithReason(kMsgCannotOpenProgram, file.reason));
    ui::Application::CloseRefusing(*this);
    return;
  }
  // A private folder of this process: nothing of the installation is
  // written to, nothing of anybody else's is deleted. Without one the
  // folders tried are named, with their causes.
  const std::string temp = io::TempFolder();
  if (temp.empty()) {
    sys::ShowRefusal(io::CannotPlayWithoutTempFolder());
    ui::Application::CloseRefusing(*this);
    return;
  }
  const std::string folder = io::JoinPath(temp, "payload");
  // A folder that is already there is used as it is. Mode 0700 gives access to the owner alone.
  if (!io::FolderExists(folder) && mkdir(folder.c_str(), 0700) != 0) {
    // Read errno before the message is put together, as later calls may change it.
    const std::string why = text::FileErrorWords(errno);
    sys::ShowRefusal(WithReason(kMsgOpenError, "无法建立文件夹" + QuotedName(folder) + "（" + why + "）"));
    ui::Application::CloseRefusing(*this);
    return;
  }
  // Kept for N30Click, which looks for the rod pictures here long after this function has
  // returned.
  picture_root_ = folder;
  OpenedExperiment opened = OpenExperiment(file, folder, folder, *manager, variable_names);
  // Taken over before the refusal is checked, because FormClose removes only what unpacked_
  // records. The move leaves opened.read, used below, untouched.
  unpacked_ = std::move(opened.unpacked);
  // What a refused payload unpacked goes before its refusal is said: a
  // folder that filled part way holds none of it while the box is up.
  if (!opened.refusal.empty()) {
    FormClose();
    sys::ShowRefusal(opened.refusal);
    ui::Application::CloseRefusing(*this);
    return;
  }
  const ReadResult& r = opened.read;
  // Reading stopped after any of these: each is a refusal of the lesson.
  for (const ReadMessage& m : r.messages) sys::ShowRefusal(m.Shown());
  if (!r.error.empty()) sys::ShowRefusal(r.error);
  // A refused lesson leaves nothing to play, whatever was read before the
  // refusal: once its message is shown the window closes, as a player with
  // nothing bound does.
  if (!opened.Complete()) {
    ui::Application::CloseRefusing(*this);
    return;
  }
  Repaint();
}

void TForm1::FormClose() {
  RemoveUnpacked(unpacked_);
  // Emptied so that a repeated call, from a refusal, the close event and then the destructor, does
  // not remove the same things twice.
  unpacked_ = {};
}

void TForm1::Repaint() {
  // The blank page goes in first and wipes the last frame; without it, things that moved would
  // leave traces. Only then does the manager draw, and Invalidate asks Image1 to show the result.
  scene.Canvas().CopyRect({0, 0, scene.Width(), scene.Height()}, back_buffer.Canvas(),
                          {0, 0, back_buffer.Width(), back_buffer.Height()});
  manager->Draw(scene.Canvas());
  Image1.Invalidate();
}

// State flows one way, from the control to the widgets. Call it after Run, Stop or Pause, or the
// timer and buttons keep showing the earlier state.
void TForm1::SyncRunState() {
  Timer1.SetEnabled(control->timer_enabled);
  SpeedButton21.SetEnabled(control->run_enabled);
  SpeedButton25.SetDown(control->Paused());
}

void TForm1::SpeedButton21Click() {
  control->Run();
  SyncRunState();
}

void TForm1::Timer1Timer() {
  control->Tick();
  Repaint();
}

void TForm1::SpeedButton22Click() {
  // When Stop answers false, the buttons and the drawing are left as they are.
  if (!control->Stop()) return;
  SyncRunState();
  Repaint();
}

void TForm1::SpeedButton25Click() {
  control->Pause();
  // Sets the button down or up from control->Paused(), so the control's answer decides, not the
  // click's own toggling.
  SyncRunState();
}

void TForm1::Image1MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
  const PlayerControl::Reply r =
      control->MouseDown(button == ui::MouseButton::Right, (shift & ui::kCtrl) != 0, x, y);
  // Redrawn before a menu opens, so the drawing under the menu already shows what the press
  // changed.
  if (r.redraw) Repaint();
  if (r.menu == PlayerControl::Menu::Connect) PopupMenu1.PopupAtCursor();
  if (r.menu == PlayerControl::Menu::Properties) PopupMenu2.PopupAtCursor();
}

void TForm1::Image1MouseMove(ui::ShiftState, int x, int y) {
  // Moves come in great numbers, so the whole scene is redrawn only when the control asks for it.
  if (control->MouseMove(x, y)) Repaint();
}

void TForm1::Image1MouseUp(ui::MouseButton, ui::ShiftState, int, int) {
  if (control->MouseUp()) Repaint();
}

void TForm1::N21Click() {
  // The check mark is the state: it is read, then flipped together with the bar.
  if (!N21.Checked()) {
    N21.SetChecked(true);
    ControlBar1.Show();
  } else {
    N21.SetChecked(false);
    ControlBar1.Hide();
  }
  Repaint();
}

// The callers pass their item's check mark as it was before the click. From a normal window N18 is
// unchecked, so leaving is false: the border goes, N18 and N27 are both checked and the popup's
// extra entries appear. Setting both marks here keeps the two items in step, so either can undo
// the other.
void TForm1::ToggleFullScreen(bool leaving) {
  N21Click();
  SetBorderStyle(leaving ? ui::BorderStyle::Sizeable : ui::BorderStyle::None);
  N18.SetChecked(!leaving);
  N27.SetChecked(!leaving);
  for (ui::MenuItem* m : {&N27, &N31, &N36}) m->SetVisible(!leaving);
  SetWindowState(ui::WindowState::Maximized);
  Repaint();
}

void TForm1::N18Click() { ToggleFullScreen(N18.Checked()); }

void TForm1::N27Click() { ToggleFullScreen(N27.Checked()); }

void TForm1::ShowDialog(ui::Form& dialog) {
  // Over the scene, not at the screen's corner over the menu.
  ui::CentreOn(dialog, *this);
  // Returns only once the dialog is closed, which is why N25Click can clear the model's pointer
  // straight afterwards.
  dialog.ShowModal();
}

void TForm1::N25Click() {
  // One dialog at most: a vessel comes before a curve, and a curve before a text. The pointer is
  // lent for the time of the dialog and cleared after it, so the dialog keeps none to an object
  // that may later be deleted.
  if (manager->selected_vessel) {
    Form8->model.vessel = manager->selected_vessel;
    ShowDialog(*Form8);
    Form8->model.vessel = nullptr;
  } else if (manager->selected_curve) {
    Form5->model.edit = true;
    Form5->model.curve = manager->selected_curve;
    ShowDialog(*Form5);
    Form5->model.curve = nullptr;
  } else if (manager->selected_text) {
    Form4->model.edit = true;
    Form4->model.text = manager->selected_text;
    ShowDialog(*Form4);
    Form4->model.text = nullptr;
  }
  // The point (-1, -1) lies outside the drawing, whose pixels start at (0, 0). This runs even if
  // nothing was selected and no dialog opened.
  manager->SelectAt(-1, -1);
  Repaint();
}

void TForm1::SpeedButton10Click() { ShowDialog(*Form10); }

void TForm1::N30Click() {
  const std::string error = manager->ConnectSelectedPistons(rod_counter, RodCommandPictures(PictureSource(picture_root_)));
  // Comes before the error is looked at, so the scene is up to date on success and also behind an
  // error box. An empty string means success.
  Repaint();
  if (error.empty()) return;
  // Without an application object to report through, the message falls back to a plain box.
  if (ui::Application* app = ui::Application::Instance()) {
    app->ShowException(error);
  } else {
    ShowText(error, "");
  }
}

void TForm1::SpeedButton9Click() {
  // Built from the program's own folder, so the help is found whatever the working folder is.
  sys::Ui().ShellOpen(io::JoinPath(io::ProgramFolder(), "c_help/index.htm"));
}

void TForm1::SpeedButton7Click() { sys::Ui().ShellOpen(kMakerSite); }

void TForm1::SpeedButton8Click() { sys::Ui().ShellOpen(kMakerMail); }

}  // namespace thermal
