// The commands of the 文件 menu and their toolbar twins.
#include <algorithm>
#include <filesystem>
#include <utility>

#include "mechanics/app/compile_dialogs.h"
#include "mechanics/app/component_box.h"
#include "mechanics/app/main_form.h"
#include "mechanics/files/experiment_file.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/files/lesson_inputs.h"
#include "mechanics/files/output_checks.h"
#include "mechanics/model/run_control.h"
#include "mechanics/render/scene_media.h"
#include "platform/gfx/picture.h"
#include "platform/io/files.h"
#include "platform/io/process_ending.h"
#include "platform/sys/interaction.h"
#include "platform/sys/shell_open.h"
#include "platform/sys/tr.h"
#include "platform/text/ascii.h"
#include "platform/text/cp936.h"
#include "platform/ui/form_placement.h"

namespace mech {

namespace {

// Only a name's first 1000 bytes are looked at, as the lab's other name checks do.
std::string First1000(const std::string& name) { return name.substr(0, std::min<size_t>(name.size(), 1000)); }

// What a run would write is not the experiment: saving, compiling and the
// courseware wait for Stop.
bool RefusedDuringRun(const Model& model) {
  if (model.engine.snapshot_held == 0 && model.engine.engine_running == 0) return false;
  sys::Ui().MessageBox(sys::Tr(9602, "实验正在运行，请先停止实验。"), sys::Tr(2, "提示"), sys::Buttons::Ok);
  return true;
}

// A box that saves something of the lesson opens in the lesson's folder,
// as 另存为's does; a name it was given before, wherever that was (a name
// refused in the program's own folder), is proposed there.
void OpenBesideLesson(ui::SaveDialog& box, const std::string& lesson) {
  const std::string folder = SaveBoxFolder(lesson);
  box.settings.initial_dir = folder;
  if (!box.FileName().empty()) box.SetFileName(io::JoinPath(folder, io::NameOf(box.FileName())));
}

}  // namespace

int TForm1::ShowDialog(ui::Form& dialog) { return ui::ShowModalOver(dialog, *this, show_dialog); }

// ---------------------------------------------------------------------------
// Unsaved changes
// ---------------------------------------------------------------------------

// The experiment as its file would hold it; anything a save would keep is a
// change, wherever it was made (mouse, dialogs, programs, settings).
ExperimentMedia& TForm1::StoredMedia() {
  TakeFunGraphSizes(*model, surfaces, media);
  return media;
}

void TForm1::MarkSaved() { saved_.MarkSaved(*model, StoredMedia()); }

bool TForm1::Modified() { return saved_.Modified(*model, StoredMedia()); }

bool TForm1::AskToSaveChanges() {
  // A run's moving state is not the experiment: the design state is what
  // is asked about and saved.
  if (model->engine.snapshot_held == 1 || model->engine.engine_running == 1) SpeedButton2Click();
  if (!Modified()) return true;
  const int answer = sys::Ui().MessageBox(sys::Tr(9601, "当前实验已被修改，是否保存？"), sys::Tr(2, "提示"),
                                          sys::Buttons::YesNoCancel, sys::Icon::Question);
  if (answer == sys::kNo) return true;
  if (answer != sys::kYes) return false;
  N4Click();
  return !Modified();
}

// ---------------------------------------------------------------------------
// New, open, browse
// ---------------------------------------------------------------------------

void TForm1::AbandonScene() {
  file_name.clear();
  ShowFileName();
  scene_commands_on_ = false;
  ApplyCommandAvailability(Phase());
}

void TForm1::N2Click() {
  if (model->edit.scene_ready != 1) {
    sys::Ui().MessageBox("set_ok_key=0", "", sys::Buttons::Ok);
    return;
  }
  if (!AskToSaveChanges()) return;
  CloseAndClearDrawingBoard();
  model->edit.current_tool = 0;
  if (Form31) Form31->FormActivate();
  file_name.clear();
  ShowFileName();
  model->ResetExperiment();
  media.background.clear();
  media.background_not_taken.clear();
  SetBackgroundMode(kNoBackground);
  // Nothing of the lesson given up is left out of an empty one.
  left_out_said_ = {};
  SetStatusText("");
  gfx::Canvas& c = surfaces.back_buffer.Canvas();
  c.pen.color = gfx::clBlack;
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.mode = gfx::PenMode::Copy;
  c.brush.color = gfx::clBlack;
  c.brush.style = gfx::BrushStyle::Solid;
  c.Rectangle(0, 0, surfaces.back_buffer.Width(), surfaces.back_buffer.Height());
  model->settings.origin_x = 100;
  model->settings.origin_y = 100;
  model->edit.scene_mode = 1;
  Renderer().Draw_Cross(1);
  Image1.Invalidate();
  MarkSaved();
  ApplyCommandAvailability(Phase());
}

bool TForm1::AutoOpen(OpenResult* refused) {
  OpenResult result = LoadExperiment(file_name, model.get(), model, media);
  // A file that cannot be read says nothing here; the caller decides. A
  // refused one is named, as the command line's is. A read the process's
  // ending cut says nothing at all: the window is on its way out.
  if (!result.Ok() && io::EndingHasBegun()) result.status = OpenStatus::kCannotOpen;
  if (result.status != OpenStatus::kCannotOpen) ShowOpenFailure(result, text::WellFormedUtf8(file_name));
  if (refused) *refused = result;
  if (!result.Ok()) return false;
  BindModel();
  EnableSceneCommands();
  model->edit.toolbox_shown = 1;
  N94.SetChecked(true);
  PreparePictures();
  model->edit.scene_mode = 0;
  model->edit.scene_ready = 1;
  model->edit.current_tool = 0;
  // The programs' rewriting and the update cycle.
  AfterExperimentLoaded();
  prepar_obj();
  MarkSaved();
  return true;
}

void TForm1::N3Click() {
  OpenDialog1.settings.initial_dir = io::JoinPath(program_folder, "examples");
  if (!AskToSaveChanges()) return;
  if (!OpenDialog1.Execute()) return;
  // A refused file leaves the experiment and its name as they were, so a
  // later save cannot write over a file that was refused.
  const std::string kept = file_name;
  file_name = OpenDialog1.FileName();
  OpenResult result;
  if (!AutoOpen(&result)) {
    // Said once, from the one read: why it was not read, naming it.
    if (result.status == OpenStatus::kCannotOpen && !io::EndingHasBegun()) ShowOpenFailure(result);
    file_name = kept;
    return;
  }
  FormResize();
  CloseAndClearDrawingBoard();
}

void TForm1::OpenDialog2SelectionChange(const std::string& name) {
  const std::string chosen = First1000(name);
  if (!text::EndsWithAnyCase(chosen, ".exp")) return;
  // The first preview puts the experiment that was open aside, whole, for
  // a cancelled browse to give back.
  if (!browse_kept_) {
    browse_kept_ = std::make_unique<BrowseKept>();
    browse_kept_->model = std::move(model);
    browse_kept_->media = media;
    browse_kept_->file_name = file_name;
    browse_kept_->saved = saved_;
    model = NewModel();
    model->engine.tick_enabled = browse_kept_->model->engine.tick_enabled;
    model->slot_listener = &media;
    BindModel();
  }
  file_name = chosen;
  AutoOpen();
}

void TForm1::N10Click() {
  model->edit.toolbox_shown = 0;
  N94.SetChecked(false);
  OpenDialog2.settings.initial_dir = io::JoinPath(program_folder, "examples");
  OpenDialog2.settings.on_selection_change = [this](const std::string& name) { OpenDialog2SelectionChange(name); };
  bool open_it = OpenDialog2.Execute();
  OpenDialog2.settings.on_selection_change = nullptr;
  std::unique_ptr<BrowseKept> kept = std::move(browse_kept_);
  auto swap_kept = [&] {
    std::swap(kept->model, model);
    std::swap(kept->media, media);
    std::swap(kept->file_name, file_name);
    std::swap(kept->saved, saved_);
    BindModel();
  };
  if (open_it) {
    // The experiment that was open before browsing is given up only with
    // the user's word, whatever the previews showed.
    if (kept) swap_kept();
    open_it = AskToSaveChanges();
    if (kept) swap_kept();
  }
  if (open_it) {
    const std::string previous = file_name;
    file_name = OpenDialog2.FileName();
    OpenResult result;
    if (AutoOpen(&result)) {
      model->edit.toolbox_shown = 1;
      N94.SetChecked(true);
      FormResize();
      CloseAndClearDrawingBoard();
      return;
    }
    // Said as 打开 says it: the file, and why it was not read. The
    // previews said nothing of it.
    if (result.status == OpenStatus::kCannotOpen && !io::EndingHasBegun()) ShowOpenFailure(result);
    file_name = previous;
  }
  // Cancelled: the experiment that was open comes back as it was, edits
  // and all, instead of being read again from its file.
  if (kept) {
    model = std::move(kept->model);
    media = std::move(kept->media);
    file_name = std::move(kept->file_name);
    saved_ = std::move(kept->saved);
    BindModel();
    PreparePictures();
  }
  if (model->edit.scene_ready == 1) {
    model->edit.toolbox_shown = 1;
    N94.SetChecked(true);
  }
  FormResize();
  prepar_obj();
}

// ---------------------------------------------------------------------------
// Save, save as, picture
// ---------------------------------------------------------------------------

bool TForm1::Save_Write(const std::string& path) {
  if (!SaveExperiment(*model, StoredMedia(), path)) return false;
  MarkSaved();
  return true;
}

void TForm1::N4Click() {
  if (RefusedDuringRun(*model)) return;
  const std::string name = First1000(file_name);
  if (name.empty() || name.back() == 'm') {
    N5Click();
    return;
  }
  Save_Write(file_name);
}

void TForm1::N5Click() {
  if (RefusedDuringRun(*model)) return;
  // The dialog proposes this experiment's own name, never the name of the
  // file saved last: confirming that would write over another lesson. It
  // opens in the lesson's folder, where that name is.
  const std::string folder = SaveBoxFolder(file_name);
  SaveDialog1.settings.initial_dir = folder;
  SaveDialog1.SetFileName(file_name.empty() ? "" : io::JoinPath(folder, io::NameOf(file_name)));
  if (!SaveDialog1.Execute()) return;
  const std::string path = SaveDialog1.FileName();
  // Saved over its own file the lesson is saved; over what else it reads
  // (a 2.00 lesson's background beside it, its sounds) it would take the
  // place of what it is made from.
  std::vector<CommandInput> inputs = LessonInputs(*model, file_name);
  if (!file_name.empty()) inputs.erase(inputs.begin());
  if (ReportRefusedOutput({path}, inputs)) return;
  // The window names the file only once the experiment is in it.
  if (!Save_Write(path)) return;
  file_name = path;
  ShowFileName();
}

void TForm1::N86Click() {
  OpenBesideLesson(SavePictureDialog1, file_name);
  if (!SavePictureDialog1.Execute()) return;
  const std::string path = SavePictureDialog1.FileName();
  // A 2.00 lesson's background is the bitmap beside it: the scene saved
  // there would take its place. What the lesson's commands read is refused
  // first, in the words every command refuses it in, whatever its name.
  if (ReportRefusedOutput({path}, LessonInputs(*model, file_name))) return;
  // By the name's extension: a name merely ending in "p" or "g" (".png")
  // is no bitmap or JPEG name.
  const std::string ext = text::LowerAscii(std::filesystem::path(First1000(path)).extension().string());
  if (ext != ".bmp" && ext != ".jpg" && ext != ".jpeg") {
    sys::Ui().MessageBox(sys::Tr(9603, "只能保存为 .bmp 或 .jpg 格式的图片。"), sys::Tr(2, "提示"), sys::Buttons::Ok);
    return;
  }
  std::string reason;
  const bool saved = ext == ".bmp" ? surfaces.back_buffer.SaveToFile(path, &reason)
                                   : gfx::SaveJpegFile(surfaces.back_buffer, path, &reason);
  if (!saved) sys::Ui().MessageBox(PictureSaveFailureWords(path, reason), sys::Tr(2, "提示"), sys::Buttons::Ok);
}

// ---------------------------------------------------------------------------
// Printing
// ---------------------------------------------------------------------------

void TForm1::N88Click() { ui::Printer::Current().SetupDialog(); }

void TForm1::StretchBltBitmap(ui::Printer& printer, int x, const gfx::Bitmap& bitmap, int height, int width,
                              int y) {
  printer.StretchDraw(x, y, width, height, bitmap);
}

void TForm1::N89Click() {
  ui::Printer& printer = ui::Printer::Current();
  if (!printer.PrintDialog()) return;
  if (!printer.BeginDoc(sys::Tr(87, "Torvane"))) {
    sys::Ui().MessageBox(sys::Tr(9606, "不能打印，请检查打印机。"), sys::Tr(2, "提示"), sys::Buttons::Ok);
    return;
  }
  const gfx::Bitmap& scene = surfaces.back_buffer;
  const int w = printer.PageWidth();
  const int h = scene.Width() > 0
                    ? static_cast<int>(static_cast<int64_t>(w) * scene.Height() / scene.Width())
                    : 0;
  StretchBltBitmap(printer, 0, scene, h, w, 0);
  printer.EndDoc();
}

// ---------------------------------------------------------------------------
// Compile, courseware, help, exit
// ---------------------------------------------------------------------------

void TForm1::N46Click() {
  if (RefusedDuringRun(*model)) return;
  Tbianyi_set dialog(this, bianyi_set);
  dialog.confirmed = [this](const CompileOptions& options) {
    // Beside the lesson, as 另存为 opens: a player goes with its lesson.
    OpenBesideLesson(SaveDialog2, file_name);
    if (!SaveDialog2.Execute()) return;
    CompileExperiment(*model, StoredMedia(), options, Host().timer_mode, PlayerTemplatePath(), SaveDialog2.FileName(),
                      file_name);
  };
  ShowDialog(dialog);
}

void TForm1::N28Click() {
  if (RefusedDuringRun(*model)) return;
  Tnetbuilder_set dialog(this, netbuilder_set);
  dialog.confirmed = [this] {
    // Beside the lesson, as 另存为 opens: a courseware goes with its lesson.
    OpenBesideLesson(SaveDialog3, file_name);
    if (!SaveDialog3.Execute()) return;
    const std::string nxp = SaveDialog3.FileName();
    if (!ExportCourseware(*model, StoredMedia(), netbuilder_set, nxp, file_name)) return;
    sys::Ui().MessageBox(
        sys::Tr(9614, "网络课件已生成：") + nxp + "\n" + sys::Tr(9615, "网页：") + CoursewarePagePath(nxp),
        sys::Tr(2, "提示"), sys::Buttons::Ok);
  };
  ShowDialog(dialog);
}

void TForm1::N54Click() {
  // Our manual is a page of its own beside the program, for the desktop's
  // browser.
  const std::string manual = io::JoinPath(program_folder, kHelpFile);
  std::error_code ec;
  if (std::filesystem::is_regular_file(manual, ec)) {
    // A desktop without a browser for it says so instead of nothing.
    sys::OpenOrSay(manual, sys::Tr(2, "提示"));
    return;
  }
  sys::Ui().MessageBox(sys::Tr(9604, "没有找到帮助文件：") + manual, sys::Tr(2, "提示"), sys::Buttons::Ok);
}

}  // namespace mech
