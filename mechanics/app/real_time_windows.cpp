/*
 * Builds the two dialogs from controls and connects their events to the state objects, which do
 * the work on the model. After an event the window copies the result from its state back into the
 * controls: the item list, the pause button, the value boxes and the dials. Stopping takes one
 * path, FormClose, whether by the stop button or by closing the window, and stopped_ keeps the
 * main window's Stop from being called twice for one run.
 */
#include "mechanics/app/real_time_windows.h"

#include "mechanics/app/dialog_layout.h"

namespace mech {

// ---- real-time data window ---------------------------------------------------

ui::Label& TForm25::AddLabel(const std::string& caption, int left, int top, int width) {
  // Each label is held by pointer, so the returned reference stays valid when the vector grows.
  labels.push_back(std::make_unique<ui::Label>(*this));
  ui::Label& label = *labels.back();
  LabelAt(label, caption, left, top, width);
  return label;
}

TForm25::TForm25(ui::Form* owner, Model& model, EngineHost& host, std::function<void()> main_stop)
    : ui::Form(owner),
      state(model, host),
      SpeedButton1(*this),
      SpeedButton2(*this),
      SpeedButton3(*this),
      ComboBox1(*this),
      Image1(*this),
      Image2(*this),
      main_stop_(std::move(main_stop)) {
  SetCaption("实时数据");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(254, 371);
  int left = 8;
  for (auto [b, caption, hint] : {std::tuple{&SpeedButton1, "运行", "运行实验"}, {&SpeedButton2, "停止", "停止实验"},
                                  {&SpeedButton3, "暂停", "暂停/继续"}}) {
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetBounds(left, 4, 52, 26);
    left += 56;
  }
  // A group of its own that may be all up lets the button stay pressed while the run is paused and
  // come up again afterwards.
  SpeedButton3.SetGroupIndex(1);
  SpeedButton3.SetAllowAllUp(true);
  AddLabel("对象:", 8, 38, 40);
  ComboBox1.SetBounds(50, 38, 196, 22);
  // The boxes must exist before the rows are laid out, since Edit dereferences its slot. Slot 0
  // stays null, so Edit(0) must not be called.
  for (int n = 1; n <= 11; ++n) {
    edits[n] = std::make_unique<ui::Edit>(*this);
    edits[n]->SetReadOnly(true);
    edits[n]->SetColors(gfx::clWhite, gfx::clNavy);
  }
  // One row: caption, value box, unit; the rows stand clear of the
  // direction captions and dials on the left.
  auto row = [this](int number, const char* caption, const char* unit, int top) {
    AddLabel(caption, 92, top, 34);
    Edit(number).SetBounds(126, top, 86, 22);
    AddLabel(unit, 216, top, 36);
  };
  AddLabel("时刻", 8, 68, 40);
  // The number is the value's place in the engine's texts, not its place on the screen: the time
  // on the top row is box 7, filled from texts[6].
  row(7, "t:", "s", 68);
  AddLabel("位移", 8, 94, 40);
  row(1, "X:", "m", 94);
  row(2, "Y:", "m", 118);
  AddLabel("速度方向：", 8, 146, 90);
  Image1.SetBounds(8, 170, kDialSize, kDialSize);
  // The image is handed the address of the state's bitmap. The state is declared before the images
  // and so is destroyed after them; that order must stay.
  Image1.SetPicture(&state.velocity_dial);
  row(3, "vx:", "m/s", 146);
  row(4, "vy:", "m/s", 170);
  row(8, "|v|:", "m/s", 194);
  row(9, "θ:", "deg", 218);
  AddLabel("加速度方向：", 8, 250, 90);
  Image2.SetBounds(8, 274, kDialSize, kDialSize);
  Image2.SetPicture(&state.acceleration_dial);
  row(5, "ax:", "m/s²", 250);
  row(6, "ay:", "m/s²", 274);
  row(10, "|a|:", "m/s²", 298);
  row(11, "θ:", "deg", 322);

  on_activate = [this] { FormActivate(); };
  on_show = [this] { FormActivate(); };
  on_close = [this](ui::CloseAction&) { FormClose(); };
  ComboBox1.on_change = [this] { ComboBox1Change(); };
  SpeedButton1.on_click = [this] { SpeedButton1Click(); };
  SpeedButton2.on_click = [this] { SpeedButton2Click(); };
  SpeedButton3.on_click = [this] { SpeedButton3Click(); };
}

// Runs on show and on activation, so the list follows objects added, renamed or removed in the
// model since.
void TForm25::FormActivate() {
  state.FormActivate();
  ComboBox1.SetItems(state.objects);
  ComboBox1.SetItemIndex(state.object_item);
}

void TForm25::ComboBox1Change() { state.ComboBox1Change(ComboBox1.ItemIndex()); }

void TForm25::ShowData(const RealTimeSample& sample, const std::array<std::string, 11>& texts) {
  state.Show(sample, texts);
  for (int n = 1; n <= 11; ++n) Edit(n).SetText(state.edit[n]);
  // The dials were redrawn in the state's bitmaps, so the images are told to paint themselves
  // again.
  Image1.Invalidate();
  Image2.Invalidate();
}

void TForm25::SpeedButton1Click() {
  state.SpeedButton1Click();
  // This must follow the state's start, which may show the run appearance and with it turn the
  // main window's buttons on.
  if (main_run_buttons_off) main_run_buttons_off();
  // A new run may be stopped again, so FormClose is made ready for it.
  stopped_ = false;
  SpeedButton3.SetDown(state.pause_down);
}

void TForm25::SpeedButton2Click() {
  // The stop is done first; when the modal result then closes the window, the close event finds
  // stopped_ set and does nothing more.
  FormClose();
  SetModalResult(ui::kMrOk);
}

void TForm25::SpeedButton3Click() {
  state.SpeedButton3Click();
  SpeedButton3.SetDown(state.pause_down);
}

// Only shows the pause; the engine is not touched, so the main window can call it after pausing
// the run itself.
void TForm25::ShowPaused(bool paused) {
  state.pause_down = paused;
  SpeedButton3.SetDown(paused);
}

void TForm25::FormClose() {
  // The stop button closes the window, and closing stops: one Stop.
  if (stopped_) return;
  // Set before the call, so that a close arriving during the main window's Stop does not stop a
  // second time.
  stopped_ = true;
  if (main_stop_) main_stop_();
  // Comes after the main window's Stop, so the clock variable ends at 0 whatever that Stop put
  // back.
  state.AfterStop();
  SpeedButton3.SetDown(false);
}

// ---- output-object dialog ---------------------------------------------------------

TForm26::TForm26(ui::Form* owner, Model& model, int current_element)
    : ui::Form(owner),
      state(model),
      Label1(*this),
      Label2(*this),
      ComboBox1(*this),
      BitBtn1(*this, *this),
      BitBtn2(*this, *this),
      current_element_(current_element) {
  SetCaption("实时数据输出设置");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(312, 78);
  Label1.SetCaption("对运动对象");
  Label1.SetBounds(8, 13, 70, 18);
  ComboBox1.SetBounds(80, 10, 130, 22);
  Label2.SetCaption("输出实时数据。");
  Label2.SetBounds(216, 13, 92, 18);
  BitBtn1.SetCaption("确定");
  BitBtn1.SetModalResult(ui::kMrOk);
  BitBtn1.SetBounds(140, 44, 76, 26);
  BitBtn2.SetCaption("取消");
  // Cancel has no click handler: the choice stays in the dialog's state and the output object is
  // not changed.
  BitBtn2.SetModalResult(ui::kMrCancel);
  BitBtn2.SetBounds(226, 44, 76, 26);
  on_show = [this] { FormActivate(); };
  ComboBox1.on_change = [this] { state.item = ComboBox1.ItemIndex(); };
  BitBtn1.on_click = [this] { BitBtn1Click(); };
}

void TForm26::FormActivate() {
  state.FormActivate(current_element_);
  ComboBox1.SetItems(state.items);
  ComboBox1.SetItemIndex(state.item);
}

void TForm26::BitBtn1Click() {
  // The item is read again from the box, so what is stored is what the box shows even if no change
  // event came. With nothing selected the state's range check keeps the old setting.
  state.item = ComboBox1.ItemIndex();
  state.BitBtn1Click();
}

}  // namespace mech
