#pragma once
// The window of every element dialog: one form class that lays out the
// controls an ElementDialogSpec describes and binds them to the headless
// ElementDialog by control id. It keeps no state of its own: every user
// action copies the controls into the model, runs the model's handler and
// shows the model again.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mechanics/dialogs/element_dialog.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/shape.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/track_bar.h"

namespace mech {

class ElementDialogForm : public ui::Form {
 public:
  ElementDialogForm(ui::Form* owner, ElementDialog& dialog);

  ElementDialog& dialog;
  ui::PageControl PageControl1;
  ui::TabSheet TabSheet1, TabSheet2, TabSheet3;
  ui::Label NameLabel;
  ui::Edit Edit1;
  ui::StringGrid StringGrid1;
  ui::CheckBox CheckBox1;  // 有效(enable)
  ui::CheckBox CheckBox2;  // 可见(visible)
  ui::BitBtn OkButton;     // 确定
  ui::BitBtn CancelButton; // 取消

  // Controls by their id in the description ("Edit2", "ComboBox1",
  // "Shape2", "TrackBar1", "Label4", the radio group "RadioButton1").
  ui::Edit& EditById(const std::string& id) { return *edits_.at(id); }
  ui::ComboBox& ListById(const std::string& id) { return *lists_.at(id); }
  ui::Shape& SwatchById(const std::string& id) { return *swatches_.at(id); }
  ui::TrackBar& SliderById(const std::string& id) { return *sliders_.at(id); }
  ui::Label& LabelById(const std::string& id) { return *name_labels_.at(id); }
  ui::RadioButton& Radio(int n) { return *radios_.at(n); }
  ui::PageControl* RegionPages() { return region_.get(); }
  // The control that has the focus in the model's terms ("" none).
  std::string FocusedId() const;

  // Handlers.
  void FormShow();
  void OkClick();
  void PageControl1Change();

 private:
  void AddCaption(ui::Control& parent, const std::string& text, int left, int top, int width);
  void Pull();
  void Push();
  void PushGrid();
  ui::Control* ControlById(const std::string& id) const;

  std::vector<std::unique_ptr<ui::Label>> captions_;
  std::unique_ptr<ui::PageControl> region_;
  std::vector<std::unique_ptr<ui::TabSheet>> region_pages_;
  std::unique_ptr<ui::Panel> radio_box_;
  std::vector<std::unique_ptr<ui::RadioButton>> radios_;
  std::map<std::string, std::unique_ptr<ui::Edit>> edits_;
  std::map<std::string, std::unique_ptr<ui::ComboBox>> lists_;
  std::map<std::string, std::unique_ptr<ui::Shape>> swatches_;
  std::map<std::string, std::unique_ptr<ui::TrackBar>> sliders_;
  std::map<std::string, std::unique_ptr<ui::Label>> name_labels_;
  bool pushing_ = false;
};

// Shows the dialog of element `slot` of `kind` modally (2, 3, 5, 6, 7,
// 12–21). is_new: the element was just made by the mouse (its questions
// are asked, a new arc is offered as a full circle, a cancelled new element
// is left for its creator to remove — for nails and pulleys the dialog
// removes the attribute record itself). True when 确定 stored the element.
bool RunElementDialog(ui::Form* owner, Model& model, int kind, int slot, bool is_new);

}  // namespace mech
