/*
 * Builds the player's window and turns its start-up, button and mouse events into work on one
 * OpticsScene. The constructor sets up the controls, then FormCreate makes the scene, gives it a
 * new document and tries to open the one appended to the running executable. Handlers let the
 * scene or a tool change and paint the scene's bitmap, then call ShowDrawing so that the image
 * control shows it. Mouse events pass through BindMouseTool's lambdas, which pick the default or
 * the creation tool by scene->BoundTool.
 */
#include "optics/app/lumora_form.h"

#include <algorithm>

#include "optics/app/pointer_position.h"
#include "optics/document/document.h"
#include "optics/edit/mouse_tools.h"
#include "optics/scene/factory.h"
#include "optics/scene/imaging_system.h"
#include "optics/scene/reference_frame.h"
#include "optics/tracer/tracer.h"
#include "platform/gfx/picture.h"
#include "platform/io/files.h"
#include "platform/sys/interaction.h"
#include "platform/sys/refusal_box.h"
#include "platform/text/cp936.h"
#include "platform/ui/application.h"

namespace optics {

namespace {

// Looks at the file name alone, so a dot in a folder's name does not count. The dot stays in the
// result: "shot.BMP" gives ".bmp", and a name without a dot gives "".
std::string LowerExtension(const std::string& path) {
  const std::string name = io::NameOf(path);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  std::string ext = name.substr(dot);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // non-ASCII bytes would be where char is signed.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return ext;
}

}  // namespace

TLumoraNetworkFrm::TLumoraNetworkFrm() {
  SetCaption("Torvane-光学 V5.0");
  SetClientSize(927, 497);
  Panel2.SetAlign(ui::Align::Top);
  Panel2.SetHeight(33);
  Panel2.SetBevelInner(ui::Bevel::Lowered);
  Panel2.SetBevelOuter(ui::Bevel::None);
  runbtn.SetBounds(8, 4, 25, 25);
  runbtn.SetFlat(true);
  runbtn.SetGlyph(ToolImageList.Image(1));
  runbtn.SetHint("运行");
  runbtn.on_click = [this] { RunMenuClick(); };
  stopbtn.SetBounds(33, 4, 25, 25);
  stopbtn.SetFlat(true);
  stopbtn.SetGlyph(ToolImageList.Image(2));
  stopbtn.SetHint("停止");
  stopbtn.SetEnabled(false);
  stopbtn.on_click = [this] { StopMenuClick(); };
  LumoraStatusBar.SetAlign(ui::Align::Bottom);
  LumoraStatusBar.AddPanel(50, "X:");
  LumoraStatusBar.AddPanel(50, "Y:");
  LumoraStatusBar.AddPanel(80);
  LumoraStatusBar.AddPanel(50, "Quillmark  www.quillmark.cn");
  DrawUintWorkAroundImage.SetCursor(ui::Cursor::Cross);
  ImageRes.Picture() = ImagingResourcePicture();
  ImageRes.SetBounds(0, 0, ImageRes.Picture().Width(), ImageRes.Picture().Height());
  ImageRes.Hide();
  FileMenu.Add(N10);
  N10.SetShortCut("Ctrl+O");
  N10.on_click = [this] { OpenPageClick(); };
  MainMenu.Add(FileMenu);
  // The click handlers above dereference scene, which is null until this call makes it.
  FormCreate();
  SetWindowState(ui::WindowState::Maximized);
}

TLumoraNetworkFrm::~TLumoraNetworkFrm() = default;

void TLumoraNetworkFrm::ShowMessage(const std::string& text) {
  const ui::Application* app = ui::Application::Instance();
  sys::Ui().MessageBox(text, app ? app->Title() : "Torvane", sys::Buttons::Ok);
}

// The order is fixed: the layout makes the scene that NewScene fills, and opening comes last so
// that a refused document leaves the new scene in place.
void TLumoraNetworkFrm::FormCreate() {
  LayoutDrawingArea();
  NewScene();
  OpenPageClick();
}

void TLumoraNetworkFrm::LayoutDrawingArea() {
  ImageNetworkBox.SetAlign(ui::Align::Client);
  ImageNetworkBox.SetDoubleBuffered(true);
  const int w = ui::ScreenWidth(), h = ui::ScreenHeight();
  // The drawing keeps the screen's size; the box scrolls over it.
  scene = std::make_unique<OpticsScene>(w, h);
  DrawUintWorkAroundImage.SetBounds(0, 0, w, h);
  ImageNetworkBox.SetContentSize(w, h);
  // The control is given a pointer into the scene, so code that replaces scene must call
  // SetPicture again.
  DrawUintWorkAroundImage.SetPicture(&scene->drawing);
}

void TLumoraNetworkFrm::ResetScene() {
  scene->ResetScene();
  BindMouseTool();
  runbtn.SetEnabled(true);
  stopbtn.SetEnabled(false);
}

// The axes come in through ToolButton2Click, so a ReferenceFrame still in the scene after the
// reset would bring up its message box.
void TLumoraNetworkFrm::NewScene() {
  FillNewDocumentHeader(scene->DocumentHeader);
  ResetScene();
  ToolButton2Click();
  scene->RedrawScene();
  ShowDrawing();
}

void TLumoraNetworkFrm::ShowDrawing() { DrawUintWorkAroundImage.Invalidate(); }

// Keeps the scene to one ReferenceFrame: an index of 0 or more means it is already there, and the
// scene is left as it was.
void TLumoraNetworkFrm::ToolButton2Click() {
  if (scene->FindObjectByClassName("ReferenceFrame") >= 0) {
    ShowMessage("坐标已经加入!");
    return;
  }
  scene->SelectionList.clear();
  ObjectPtr axes = CreateObjectByClassName(*scene, "ReferenceFrame");
  axes->Draw(2);
  // Ownership passes to the scene here, so axes has to be drawn before this line.
  scene->Append(std::move(axes));
  ShowDrawing();
}

void TLumoraNetworkFrm::ToolButton8Click() {
  scene->DrawAllObjects();
  ShowDrawing();
}

// A call during a run traces nothing again and just sets the buttons. The rays are painted into
// the scene's own bitmap, so StopMenuClick has to repaint the scene to end the run.
void TLumoraNetworkFrm::RunMenuClick() {
  if (!scene->Running) {
    // The rays go over the picture as it is.
    CanvasTraceOutput out(scene->DrawingCanvas(), *scene->Page);
    TraceScene(*scene, out);
    scene->Running = true;
    ShowDrawing();
  }
  runbtn.SetEnabled(false);
  stopbtn.SetEnabled(true);
}

void TLumoraNetworkFrm::StopMenuClick() {
  scene->Running = false;
  scene->RedrawScene();
  ShowDrawing();
  runbtn.SetEnabled(true);
  stopbtn.SetEnabled(false);
}

void TLumoraNetworkFrm::OpenPageClick() {
  const std::string own = io::OwnExecutable();
  ReadResult result = OpenDocumentPath(*scene, own, true);
  if (result.unreadable) {
    // A player cut short is named, as a class copies players by name.
    sys::ShowRefusal(Because(kMsgOpenFailed, result.cut_short ? "“" + text::WellFormedUtf8(io::NameOf(own)) + "”：" +
                                                                     result.unreadable_reason
                                                               : result.unreadable_reason));
    refused = true;
    return;
  }
  if (result.opened) {
    runbtn.SetEnabled(true);
    stopbtn.SetEnabled(false);
  }
  // What the reader says is why it refused the document or stopped in it.
  for (const std::string& m : result.messages) sys::ShowRefusal(m);
  // Messages alone do not mean a refusal: a document that stops at a drawing limit is opened with
  // a message, and the objects before that point are shown.
  refused = !result.opened;
  if (result.opened) {
    scene->RedrawScene();
    ShowDrawing();
  }
}

namespace {
MouseButton ToButton(ui::MouseButton b) {
  if (b == ui::MouseButton::Left) return MouseButton::Left;
  return b == ui::MouseButton::Right ? MouseButton::Right : MouseButton::Middle;
}
}  // namespace

// The optics:: prefix is needed here and in the handlers below, as the member of the same name
// hides the free function.
void TLumoraNetworkFrm::DefaultMouseDown(ui::MouseButton button, ui::ShiftState, int x, int y) {
  optics::DefaultMouseDown(*scene, ToButton(button), x, y);
  ShowDrawing();
}

void TLumoraNetworkFrm::ShowMousePosition(int x, int y) {
  optics::ShowPointerPosition(LumoraStatusBar, x, y);
}

void TLumoraNetworkFrm::DefaultMouseMove(ui::ShiftState shift, int x, int y) {
  optics::DefaultMouseMove(*scene, (shift & ui::kLeft) != 0, x, y);
  ShowMousePosition(x, y);
  ShowDrawing();
}

void TLumoraNetworkFrm::DefaultMouseUp(ui::MouseButton button, ui::ShiftState, int x, int y) {
  optics::DefaultMouseUp(*scene, ToButton(button), x, y);
  ShowDrawing();
}

// False means the class cannot be drawn this way: "ImagingSystem" gives false, "FlatMirror" true.
bool TLumoraNetworkFrm::BeginCreation(const std::string& class_name) {
  return StartCreation(*scene, class_name);
}

void TLumoraNetworkFrm::DrawSelectToolMouseDown(ui::MouseButton button, ui::ShiftState, int x, int y) {
  optics::DrawSelectToolMouseDown(*scene, ToButton(button), x, y);
  ShowDrawing();
}

void TLumoraNetworkFrm::DrawSelectToolMouseMove(ui::ShiftState shift, int x, int y) {
  optics::DrawSelectToolMouseMove(*scene, (shift & ui::kLeft) != 0, x, y);
  ShowMousePosition(x, y);
  ShowDrawing();
}

// Pressing at (300, 400) and releasing at (500, 400) leaves a FlatMirror with those two end
// points, and the next press goes to the default tool.
void TLumoraNetworkFrm::DrawSelectToolMouseUp(ui::MouseButton button, ui::ShiftState, int x, int y) {
  optics::DrawSelectToolMouseUp(*scene, ToButton(button), x, y);
  ShowDrawing();
}

void TLumoraNetworkFrm::BindMouseTool() {
  // The handlers ask the scene which tool is bound at each event: a handler
  // that rebinds must not replace itself while it runs.
  ui::Image& image = DrawUintWorkAroundImage;
  image.on_mouse_down = [this](ui::MouseButton b, ui::ShiftState s, int x, int y) {
    if (scene->BoundTool == MouseTool::Creation) {
      DrawSelectToolMouseDown(b, s, x, y);
    } else {
      DefaultMouseDown(b, s, x, y);
    }
  };
  image.on_mouse_move = [this](ui::ShiftState s, int x, int y) {
    if (scene->BoundTool == MouseTool::Creation) {
      DrawSelectToolMouseMove(s, x, y);
    } else {
      DefaultMouseMove(s, x, y);
    }
  };
  image.on_mouse_up = [this](ui::MouseButton b, ui::ShiftState s, int x, int y) {
    if (scene->BoundTool == MouseTool::Creation) {
      DrawSelectToolMouseUp(b, s, x, y);
    } else {
      DefaultMouseUp(b, s, x, y);
    }
  };
}

// Saves the whole screen-sized drawing, with the rays if a run is on. The extension alone picks
// the format: "shot.BMP" is written as BMP, "shot.jpeg" as JPEG, and "shot.png" writes no file. An
// empty path ends the command.
void TLumoraNetworkFrm::N7Click() {
  sys::FileDialogRequest request;
  request.default_ext = "bmp";
  request.filter = "*.bmp|*.bmp|*.jpg|*.jpg";
  const std::string path = sys::Ui().SaveFileDialog(request);
  if (path.empty()) return;
  const std::string ext = LowerExtension(path);
  if (ext == ".bmp") {
    scene->drawing.SaveToFile(path);
  } else if (ext == ".jpg" || ext == ".jpeg") {
    gfx::SaveJpegFile(scene->drawing, path);
  }
}

}  // namespace optics
