// The commands of the 编辑, 度量 and 运行 menus that are the main window's
// own: experiment settings, background colour and picture, the measuring
// tools and the real-time output choice.
#include "mechanics/app/main_form.h"
#include "mechanics/app/settings_dialog.h"
#include "mechanics/dialogs/background_picture.h"
#include "mechanics/dialogs/scene_dialogs.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"

namespace mech {

void TForm1::N8Click() {
  if (model->edit.scene_ready == 1) ShowSettingsDialog();
  prepar_obj();
}

void TForm1::ShowSettingsDialog() {
  {
    TForm6 dialog(this, model->settings);
    ShowDialog(dialog);
  }
  FormResize();
  for (int i = 0; i < kMaxFunGraphs && model->fun_graphs[i].used != 0; ++i)
    Renderer().DrawFunGraphFrame(surfaces.fun_bitmap[i], i);
}

void TForm1::N80Click() {
  ColorDialog1.color = static_cast<gfx::Color>(model->settings.back_color);
  if (ColorDialog1.Execute()) model->settings.back_color = static_cast<int32_t>(ColorDialog1.color);
  prepar_obj();
}

void TForm1::SetBackgroundMode(int mode) {
  background_mode = static_cast<uint8_t>(mode);
  surfaces.background_mode = static_cast<uint8_t>(mode);
  // What a save stores: the picture goes with the experiment while shown.
  media.background_mode = mode;
}

void TForm1::BackgroundNoLongerLeftOut() {
  // What the status line said of the objects' pictures as the lesson opened
  // still holds; of a background no longer shown, or drawn now, it does not.
  if (StatusBar1.Panels(1).Text() == left_out_said_.all) SetStatusText(left_out_said_.objects);
  left_out_said_.all = left_out_said_.objects;
  // A 2.00 lesson's picture that was not taken is no longer the background
  // a save leaves out.
  media.background_not_taken.clear();
}

void TForm1::N31Click() {
  if (OpenPictureDialog1.Execute()) {
    const std::string path = OpenPictureDialog1.FileName();
    // A picture that cannot be read, or that would make the experiment one
    // its reader refuses, is refused with the reason and changes nothing.
    if (std::optional<BackgroundPicture> chosen = ReadBackgroundPicture(path, *model, StoredMedia())) {
      background_picture_file = path;
      surfaces.background_picture = std::move(chosen->picture);
      media.background = std::move(chosen->bytes);
      SetBackgroundMode(kBackgroundTopLeft);
      BackgroundNoLongerLeftOut();
      // The placement dialog keeps its choice from one use to the next.
      if (!Form36) Form36 = std::make_unique<TForm36>(this);
      ShowDialog(*Form36);
      SetBackgroundMode(Form36->BackgroundMode());
    }
  }
  FormResize();
}

void TForm1::N32Click() {
  // The picture stays loaded; it is only no longer shown.
  SetBackgroundMode(kNoBackground);
  BackgroundNoLongerLeftOut();
  prepar_obj();
}

namespace {
void ChooseTool(TForm1& w, int tool, const std::string& prompt) {
  w.SetStatusText(prompt);
  w.model->edit.current_tool = tool;
  w.model->edit.selected_kind = 0;
}
}  // namespace

void TForm1::N71Click() { ChooseTool(*this, 101, sys::Tr(99, "请用鼠标点取需要度量的运动对象。")); }
void TForm1::N72Click() { ChooseTool(*this, 102, sys::Tr(100, "请用鼠标点取需要度量距离的一个对象。")); }
void TForm1::N73Click() { ChooseTool(*this, 103, sys::Tr(101, "请用鼠标点取需要度量角度的对象1。")); }
void TForm1::N79Click() { ChooseTool(*this, 104, sys::Tr(102, "请用鼠标点取需要度量参数的辅助点。")); }
void TForm1::N37Click() { ChooseTool(*this, 60, sys::Tr(35, "请用鼠标点取即时数据输出的对象。")); }

}  // namespace mech
