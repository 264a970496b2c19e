/*
 * Two dialogs: one asks what real distance a 100-pixel bar stands for, the other picks an element
 * by kind and name and hands it over for adjusting. The rules stay with the editor: the first
 * passes its text to edit::ApplyScaleText, the second fills its lists from edit::AdjustRows and
 * edit::AdjustableNames. In the second, choosing a kind refills the element list, choosing an
 * element enables the button, and pressing it writes the choice into model_.edit before adjust_
 * runs.
 */
#include "mechanics/app/scale_dialogs.h"

#include <algorithm>

#include "mechanics/edit/adjust_list.h"
#include "mechanics/edit/scene_editor.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"

namespace mech {

namespace {
// The 100-pixel bar: red and yellow segments between two dark end marks.
void DrawScaleBar(gfx::Bitmap& b) {
  b.SetSize(100, 18);
  b.Fill(gfx::Rgb(240, 240, 240));
  gfx::Canvas& c = b.Canvas();
  c.pen.style = gfx::PenStyle::Clear;
  // Segment k covers x from k * 10 to k * 10 + 10, so k = 3 is a yellow one from 30 to 40 and the
  // ten together fill the width of 100.
  for (int k = 0; k < 10; ++k) {
    c.brush.color = k % 2 ? gfx::clYellow : gfx::clRed;
    c.FillRect({k * 10, 6, k * 10 + 10, 12});
  }
  // The end marks come last because they cover the outer two pixels of the first and last
  // segments.
  c.brush.color = gfx::clNavy;
  c.FillRect({0, 0, 2, 18});
  c.FillRect({98, 0, 100, 18});
}
}  // namespace

TForm3::TForm3(ui::Form* owner, Model& model)
    : ui::Form(owner),
      Label1(*this),
      Label3(*this),
      Image1(*this),
      Label4(*this),
      Edit1(*this),
      Label2(*this),
      BitBtn1(*this, *this),
      BitBtn2(*this, *this),
      model_(model) {
  SetCaption("坐标比例设置");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(281, 168);
  Label1.SetCaption("请为新的实验设置恰当的坐标比例.");
  Label1.SetBounds(16, 12, 250, 16);
  Label3.SetCaption("屏幕距离:");
  Label3.SetBounds(16, 48, 100, 16);
  DrawScaleBar(Image1.Picture());
  Image1.SetBounds(130, 46, 100, 18);
  Label4.SetCaption("相当于真实距离:");
  Label4.SetBounds(16, 84, 110, 16);
  Edit1.SetBounds(130, 80, 100, 22);
  Label2.SetCaption("m");
  Label2.SetBounds(236, 84, 20, 16);
  BitBtn1.SetCaption("确定");
  BitBtn1.SetBounds(100, 124, 80, 28);
  BitBtn1.on_click = [this] { BitBtn1Click(); };
  BitBtn2.SetCaption("取消");
  // Hidden, disabled and given no handler, which leaves 确定 as the button to press.
  BitBtn2.Hide();
  BitBtn2.SetEnabled(false);
  on_activate = [this] { FormActivate(); };
  FormActivate();
}

void TForm3::FormActivate() { Edit1.SetText("10"); }

void TForm3::BitBtn1Click() {
  // ApplyScaleText answers with an empty string when it accepts the text, otherwise with the
  // message to show. A refusal returns before the modal result is set, so the dialog stays open
  // with the focus back in the edit.
  const std::string refused = edit::ApplyScaleText(model_, Edit1.Text());
  if (!refused.empty()) {
    sys::Ui().MessageBox(refused, sys::Tr(201, "提示"), sys::Buttons::OkCancel);
    Edit1.SetFocus();
    return;
  }
  SetModalResult(ui::kMrOk);
}

TForm32::TForm32(ui::Form* owner, Model& model, std::function<void()> adjust)
    : ui::Form(owner),
      Label1(*this),
      Label2(*this),
      Label3(*this),
      ListBox1(*this),
      ListBox2(*this),
      Label4(*this),
      BitBtn1(*this, *this),
      BitBtn2(*this, *this),
      model_(model),
      adjust_(std::move(adjust)) {
  SetCaption("调整参数");
  SetBorderStyle(ui::BorderStyle::Dialog);
  // The rows must be in the list before WidthForRows measures them below.
  for (const edit::AdjustRow& row : edit::AdjustRows()) ListBox1.Add(row.text);
  // The kinds' list as wide as its longest row ("运动对象、滑块、平板、斜面")
  // needs in the desktop's font; the dialog grows with it.
  const int kinds = std::max(121, ListBox1.WidthForRows());
  // With the minimum of 121 for kinds, elements_left is 142 and width 271; the buttons then start
  // at 40 and 150.
  const int elements_left = 8 + kinds + 13, width = elements_left + 121 + 8;
  SetClientSize(width, 225);
  Label1.SetCaption("请选择需要调整的对象:");
  Label1.SetBounds(8, 6, 250, 16);
  Label2.SetCaption("对象类型:");
  Label2.SetColor(gfx::clSilver);
  Label2.SetBounds(8, 26, kinds, 16);
  Label3.SetCaption("相关元素:");
  Label3.SetBounds(elements_left, 26, 121, 16);
  ListBox1.SetBounds(8, 44, kinds, 117);
  ListBox2.SetBounds(elements_left, 44, 121, 117);
  Label4.SetBounds(8, 166, width - 16, 16);
  BitBtn1.SetCaption("调整");
  BitBtn1.SetBounds(width / 2 - 95, 190, 80, 28);
  BitBtn2.SetCaption("关闭");
  BitBtn2.SetModalResult(ui::kMrCancel);
  BitBtn2.SetBounds(width / 2 + 15, 190, 80, 28);
  ListBox1.on_click = [this] { ListBox1Click(); };
  ListBox2.on_click = [this] { ListBox2Click(); };
  ListBox2.on_dbl_click = [this] { ListBox2DblClick(); };
  BitBtn1.on_click = [this] { BitBtn1Click(); };
  on_activate = [this] { FormActivate(); };
  FormActivate();
}

void TForm32::FormActivate() {
  Label4.SetCaption("");
  ListBox1.SetItemIndex(0);
  // Called directly so that the element list matches row 0 whatever SetItemIndex does about
  // events.
  ListBox1Click();
}

void TForm32::ListBox1Click() {
  ListBox2.Clear();
  for (const std::string& name : edit::AdjustableNames(model_, ListBox1.ItemIndex())) ListBox2.Add(name);
  // A refilled list starts with no choice, so the button stays off until ListBox2Click finds a
  // row.
  ListBox2.SetItemIndex(-1);
  BitBtn1.SetEnabled(false);
}

void TForm32::ListBox2Click() {
  const int row = ListBox2.ItemIndex();
  if (row < 0) {
    BitBtn1.SetEnabled(false);
    return;
  }
  Label4.SetCaption("选择:" + ListBox1.Item(ListBox1.ItemIndex()) + "中的" + ListBox2.Item(row));
  BitBtn1.SetEnabled(true);
}

void TForm32::ListBox2DblClick() {
  // Run first so that the label and button agree with the row before it is adjusted.
  ListBox2Click();
  if (ListBox2.ItemIndex() >= 0) BitBtn1Click();
}

void TForm32::BitBtn1Click() {
  const int row = ListBox1.ItemIndex(), element = ListBox2.ItemIndex();
  if (row < 0 || element < 0) return;
  model_.edit.new_element = 0;
  // The list row itself serves as the element's index, so AdjustableNames has to keep the
  // elements' own order and leave none out. All three fields are set before adjust_, which takes
  // no arguments.
  model_.edit.current_element = element;
  model_.edit.selected_kind = edit::AdjustRows()[row].kind;
  if (adjust_) adjust_();
  // Starts the lists over from the model, since the adjustment may have changed what they show.
  FormActivate();
}

}  // namespace mech
