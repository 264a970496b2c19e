/*
 * Builds a modal window from the constant description of one element kind and keeps its widgets in
 * step with the headless dialog model. The constructor lays the rows out from top to bottom and
 * stores the widgets in maps keyed by control id. Pull copies widget state into the model and Push
 * copies model state back, so OK and radio clicks run as Pull, a model call, then Push. While Push
 * writes, pushing_ is set and the change handlers return early, otherwise each programmatic change
 * would reach the model as a user action. RunElementDialog owns both objects and takes its result
 * from the model, not from the window.
 */
#include "mechanics/dialogs/element_dialog_view.h"

#include <algorithm>

#include "mechanics/model/tables.h"
#include "platform/sys/tr.h"
#include "platform/ui/form_placement.h"

namespace mech {
namespace {

constexpr int kWidth = 340;
constexpr int kRow = 28;
constexpr int kLabelLeft = 12;
constexpr int kFieldLeft = 100;  // edits and lists
constexpr int kGroupIndent = 16;
constexpr int kGroupCaptionRow = 22;
constexpr int kGroupCaptionWidth = 200;

bool Is(const char* id, const char* prefix) { return std::string_view(id).starts_with(prefix); }

// Counts the entries before the first nullptr; a full array stops at its size, so no terminator is
// needed.
int ItemCount(const std::array<const char*, 5>& items) {
  int n = 0;
  while (n < static_cast<int>(items.size()) && items[n]) ++n;
  return n;
}

}  // namespace

ElementDialogForm::ElementDialogForm(ui::Form* owner, ElementDialog& d)
    : ui::Form(owner),
      dialog(d),
      PageControl1(*this),
      TabSheet1(PageControl1, "物理属性"),
      TabSheet2(PageControl1, "外观属性"),
      TabSheet3(PageControl1, d.Spec().grid_tab),
      NameLabel(TabSheet1),
      Edit1(TabSheet1),
      StringGrid1(TabSheet3),
      CheckBox1(*this),
      CheckBox2(*this),
      OkButton(*this, *this),
      CancelButton(*this, *this) {
  const ElementDialogSpec& spec = d.Spec();
  SetCaption(spec.caption);
  SetBorderStyle(ui::BorderStyle::Dialog);
  // ---- 物理属性 -----------------------------------------------------------
  // Rows of a caption, a control and a unit. The rows of a group stand
  // indented under the group's caption, which takes a row of its own.
  NameLabel.SetCaption(spec.name_label);
  NameLabel.SetBounds(12, 14, 70, 18);
  Edit1.SetBounds(100, 10, 150, 22);
  int top = 10 + kRow + 4;
  // Tracks the group of the last row placed. With rows in groups A, A, none, A starting at 42, the
  // caption stands at 42, its rows at 64 and 92, the ungrouped row at 120, and A is captioned
  // again at 148 with its row at 170.
  struct GroupedRows {
    const char* open = nullptr;
    // The caption's left edge in the row; a new group's caption first.
    int Enter(const char* group, ElementDialogForm& form, ui::Control& parent, int& row_top) {
      // Groups are compared by text, since equal literals need not share an address. The null test
      // on open has to come first because a string_view cannot be built from nullptr.
      if (group && (!open || std::string_view(group) != open)) {
        form.AddCaption(parent, group, kLabelLeft, row_top, kGroupCaptionWidth);
        row_top += kGroupCaptionRow;
      }
      open = group;
      return group ? kLabelLeft + kGroupIndent : kLabelLeft;
    }
  };
  auto edit_row = [&](ui::Control& parent, const NumberField& f, int row_top, int left) {
    // The caption ends 2 pixels short of the edit whatever its indent: 86 wide for a plain row, 70
    // for a grouped one.
    AddCaption(parent, f.label, left, row_top, kFieldLeft - 2 - left);
    auto e = std::make_unique<ui::Edit>(parent);
    e->SetBounds(kFieldLeft, row_top, 150, 22);
    AddCaption(parent, f.unit, 256, row_top, 40);
    const std::string id = f.id;
    // The handler keeps its own copy of the id and finds the edit through edits_, because the
    // local pointer is moved into the map below.
    e->on_change = [this, id] {
      if (!pushing_) dialog.EditChanged(id, edits_.at(id)->Text());
    };
    edits_[id] = std::move(e);
  };
  GroupedRows rows;
  // Object labels and lists come first, above the number edits; region pages and radio groups are
  // left to the later passes.
  for (const ExtraControl& x : spec.extras) {
    if (x.type == ExtraType::ObjectLabel) {
      const int left = rows.Enter(x.group, *this, TabSheet1, top);
      AddCaption(TabSheet1, x.caption, left, top, kFieldLeft - 2 - left);
      auto l = std::make_unique<ui::Label>(TabSheet1);
      l->SetBounds(kFieldLeft, top + 4, 180, 18);
      name_labels_[x.id] = std::move(l);
      top += kRow;
    } else if (x.type == ExtraType::ObjectList) {
      const int left = rows.Enter(x.group, *this, TabSheet1, top);
      AddCaption(TabSheet1, x.caption, left, top, kFieldLeft - 2 - left);
      auto c = std::make_unique<ui::ComboBox>(TabSheet1);
      c->SetBounds(kFieldLeft, top, 150, 24);
      const std::string id = x.id;
      c->on_change = [this, id] {
        if (!pushing_) dialog.ListChanged(id, lists_.at(id)->ItemIndex());
      };
      lists_[id] = std::move(c);
      top += kRow;
    }
  }
  // The magnetic field's region pages stand where their first edit is listed.
  const ExtraControl* region_pages = nullptr;
  for (const ExtraControl& x : spec.extras)
    if (x.type == ExtraType::RegionPages) region_pages = &x;
  for (const NumberField& f : spec.fields) {
    if (f.page < 0) {
      // The caption of a new group moves the row down first.
      const int left = rows.Enter(f.group, *this, TabSheet1, top);
      edit_row(TabSheet1, f, top, left);
      top += kRow;
      continue;
    }
    // The first paged field builds both pages with all their edits, so later paged fields find
    // region_ set and are skipped.
    if (region_ || !region_pages) continue;
    region_ = std::make_unique<ui::PageControl>(TabSheet1);
    int height = 0;
    for (int p = 0; p < 2; ++p) {
      region_pages_.push_back(std::make_unique<ui::TabSheet>(*region_, region_pages->items[p]));
      ui::TabSheet& page = *region_pages_.back();
      // Each page tracks its groups separately, so a group present on both pages is captioned on
      // both.
      GroupedRows page_rows;
      int row_top = 6;
      for (const NumberField& g : spec.fields) {
        if (g.page != p) continue;
        const int left = page_rows.Enter(g.group, *this, page, row_top);
        edit_row(page, g, row_top, left);
        row_top += kRow;
      }
      // The pages share one control, which takes the height of the taller. Three ungrouped rows
      // give 6 + 84 = 90, a control 124 high and a step of 130.
      height = std::max(height, row_top);
    }
    region_->SetBounds(8, top, kWidth - 40, height + 34);
    top += height + 40;
    // Forgetting the open group makes a row after the region repeat its caption even if the same
    // group stood before it.
    rows.open = nullptr;
  }
  for (const ExtraControl& x : spec.extras) {
    if (x.type != ExtraType::Radios) continue;
    int n = 0;
    while (n < 3 && x.items[n]) ++n;
    if (x.caption[0]) {
      AddCaption(TabSheet1, x.caption, kLabelLeft, top, 200);
      top += 22;
    }
    // The view holds one radio group: the box is a single member, and the choice is kept under the
    // fixed key RadioButton1 rather than x.id.
    radio_box_ = std::make_unique<ui::Panel>(TabSheet1);
    radio_box_->SetBevelOuter(ui::Bevel::None);
    radio_box_->SetBounds(12, top, kWidth - 50, n * 24 + 4);
    for (int i = 0; i < n; ++i) {
      auto r = std::make_unique<ui::RadioButton>(*radio_box_);
      r->SetCaption(x.items[i]);
      r->SetBounds(4, 2 + 24 * i, kWidth - 70, 22);
      r->on_click = [this, i] {
        if (pushing_) return;
        // The click has checked the button already; the model decides from
        // the mode it was in (a refused switch keeps it).
        const int mode = dialog.choice["RadioButton1"];
        // Pull brings in the other entries but also overwrites the mode. With mode 0 and a click
        // on button 1 it stores 1, the next line puts 0 back, RadioClicked(1) then decides, and
        // Push shows the button the model settled on.
        Pull();
        dialog.choice["RadioButton1"] = mode;
        dialog.RadioClicked(i);
        Push();
      };
      radios_.push_back(std::move(r));
    }
    top += n * 24 + 8;
  }
  const int physical_height = top;

  // ---- 外观属性 -------------------------------------------------------------
  int look_top = 12;
  for (const AppearanceControl& a : spec.appearance) {
    AddCaption(TabSheet2, a.label, 12, look_top, 100);
    const std::string id = a.id;
    // The id prefix picks the widget: Shape a swatch, TrackBar a slider, anything else a list.
    if (Is(a.id, "Shape")) {
      auto s = std::make_unique<ui::Shape>(TabSheet2);
      s->SetBounds(120, look_top, 60, 22);
      s->on_mouse_up = [this, id] {
        dialog.ChooseColour(id);
        // Only this swatch is refreshed. A full Push without a Pull would overwrite a name typed
        // since the last Pull, as Edit1 has no change handler.
        swatches_.at(id)->SetBrushColor(dialog.swatch[id].color);
      };
      swatches_[id] = std::move(s);
    } else if (Is(a.id, "TrackBar")) {
      AddCaption(TabSheet2, a.low ? a.low : "", 112, look_top, 24);
      auto t = std::make_unique<ui::TrackBar>(TabSheet2);
      // Pull and Push exchange the raw position with the model; the view does not apply
      // a.inverted.
      t->SetRange(0, 20);
      t->SetBounds(136, look_top - 2, 140, 30);
      sliders_[id] = std::move(t);
      AddCaption(TabSheet2, a.high ? a.high : "", 280, look_top, 24);
      look_top += 6;
    } else {
      // These lists have no change handler; their choice reaches the model at the next Pull.
      auto c = std::make_unique<ui::ComboBox>(TabSheet2);
      for (int i = 0; i < ItemCount(a.items); ++i) c->AddItem(a.items[i]);
      c->SetBounds(120, look_top, 130, 24);
      lists_[id] = std::move(c);
    }
    look_top += 32;
  }

  // ---- the grid --------------------------------------------------------------
  StringGrid1.SetColCount(2);
  StringGrid1.SetColWidth(0, 130);
  StringGrid1.SetColWidth(1, 150);

  // The tallest tab sets the height, with a floor of 190: 154 and 108 give 190 + 40 = 230.
  const int page_height = std::max({physical_height, look_top, 190}) + 40;
  PageControl1.SetBounds(8, 8, kWidth - 16, page_height);
  StringGrid1.SetBounds(6, 6, kWidth - 36, page_height - 44);
  const int bottom = 8 + page_height;
  CheckBox1.SetCaption("有效(enable)");
  CheckBox1.SetBounds(16, bottom + 8, 120, 22);
  CheckBox2.SetCaption("可见(visible)");
  CheckBox2.SetBounds(150, bottom + 8, 120, 22);
  OkButton.SetCaption("确定");
  OkButton.SetBounds(kWidth - 190, bottom + 38, 80, 26);
  CancelButton.SetCaption("取消");
  // Cancel closes by its modal result alone, while OK has none because Confirm may refuse.
  CancelButton.SetModalResult(ui::kMrCancel);
  CancelButton.SetBounds(kWidth - 100, bottom + 38, 80, 26);
  SetClientSize(kWidth, bottom + 74);

  OkButton.on_click = [this] { OkClick(); };
  PageControl1.on_change = [this] { PageControl1Change(); };
  on_show = [this] { FormShow(); };
}

void ElementDialogForm::AddCaption(ui::Control& parent, const std::string& text, int left, int top, int width) {
  auto l = std::make_unique<ui::Label>(parent);
  l->SetCaption(text);
  l->SetBounds(left, top + 4, width, 18);
  captions_.push_back(std::move(l));
}

// The model must be loaded before Push, which would otherwise show empty texts and hide the edits.
void ElementDialogForm::FormShow() {
  dialog.FormShow();
  dialog.FormActivate();
  Push();
}

void ElementDialogForm::OkClick() {
  Pull();
  const bool stored = dialog.Confirm();
  // Push runs after a refusal too, so that the tab and focus chosen by the failed step appear.
  Push();
  if (!stored) return;
  // Nails and pulleys close their window; their callers read `used`.
  if (dialog.Kind() == kNail || dialog.Kind() == kPulley) {
    Close();
  } else {
    SetModalResult(ui::kMrOk);
  }
}

void ElementDialogForm::PageControl1Change() {
  if (pushing_) return;
  // The model gets the current entries before it handles the tab change; only the grid is written
  // back, leaving the edits untouched.
  Pull();
  dialog.PageChanged(PageControl1.ActivePageIndex());
  PushGrid();
}

void ElementDialogForm::Pull() {
  dialog.name = Edit1.Text();
  for (auto& [id, e] : edits_) dialog.text[id] = e->Text();
  for (auto& [id, c] : lists_) dialog.choice[id] = c->ItemIndex();
  for (auto& [id, t] : sliders_) dialog.choice[id] = t->Position();
  // Stays -1 when no button is checked, the model's value for no choice.
  int checked = -1;
  for (size_t i = 0; i < radios_.size(); ++i)
    if (radios_[i]->Checked()) checked = static_cast<int>(i);
  if (!radios_.empty()) dialog.choice["RadioButton1"] = checked;
  if (region_) dialog.choice["PageControl1"] = region_->ActivePageIndex();
  dialog.enabled = CheckBox1.Checked();
  dialog.visible = CheckBox2.Checked();
  dialog.tab = PageControl1.ActivePageIndex();
}

void ElementDialogForm::Push() {
  pushing_ = true;
  Edit1.SetText(dialog.name);
  for (auto& [id, e] : edits_) {
    e->SetText(dialog.text[id]);
    // An id missing from the map reads as false, so an edit stays hidden until the model marks it
    // shown.
    e->SetVisible(dialog.shown[id]);
  }
  for (const ExtraControl& x : dialog.Spec().extras) {
    if (x.type == ExtraType::ObjectList) {
      ui::ComboBox& c = *lists_.at(x.id);
      // Items go in before the loop below selects by index.
      if (c.Count() != static_cast<int>(dialog.object_names.size())) c.SetItems(dialog.object_names);
    }
  }
  for (auto& [id, c] : lists_) c->SetItemIndex(dialog.choice[id]);
  for (auto& [id, t] : sliders_) t->SetPosition(dialog.choice[id]);
  for (auto& [id, s] : swatches_) s->SetBrushColor(dialog.swatch[id].color);
  for (auto& [id, l] : name_labels_) l->SetCaption(dialog.label[id]);
  if (!radios_.empty()) {
    const int checked = dialog.choice["RadioButton1"];
    for (size_t i = 0; i < radios_.size(); ++i)
      if (static_cast<int>(i) == checked) radios_[i]->SetChecked(true);
    if (checked < 0)
      for (auto& r : radios_) r->SetChecked(false);
  }
  if (region_) region_->SetActivePageIndex(dialog.choice["PageControl1"]);
  CheckBox1.SetChecked(dialog.enabled);
  CheckBox2.SetChecked(dialog.visible);
  PageControl1.SetActivePageIndex(dialog.tab);
  PushGrid();
  // Focus comes after the tab switch, so the control's page is already in front. An id ControlById
  // does not know leaves the focus alone.
  if (ui::Control* c = ControlById(dialog.focus)) c->SetFocus();
  pushing_ = false;
}

void ElementDialogForm::PushGrid() {
  StringGrid1.SetRowCount(static_cast<int>(dialog.grid.size()));
  for (size_t r = 0; r < dialog.grid.size(); ++r)
    for (int c = 0; c < 2; ++c) StringGrid1.SetCell(c, static_cast<int>(r), dialog.grid[r][c]);
}

ui::Control* ElementDialogForm::ControlById(const std::string& id) const {
  if (id == "Edit1") return const_cast<ui::Edit*>(&Edit1);
  if (auto e = edits_.find(id); e != edits_.end()) return e->second.get();
  if (auto c = lists_.find(id); c != lists_.end()) return c->second.get();
  return nullptr;
}

// Looks at the same controls as ControlById; focus anywhere else, such as on a slider or button,
// gives an empty string.
std::string ElementDialogForm::FocusedId() const {
  if (Edit1.Focused()) return "Edit1";
  for (auto& [id, e] : edits_)
    if (e->Focused()) return id;
  for (auto& [id, c] : lists_)
    if (c->Focused()) return id;
  return "";
}

bool RunElementDialog(ui::Form* owner, Model& model, int kind, int slot, bool is_new) {
  // Tested here because the model's constructor throws for an unknown kind or a slot out of range.
  if (!ElementDialogSpecOf(kind) || slot < 0 || slot >= kMaxElements) return false;
  // Declared before the form so that it outlives it; the form's handlers work on this object.
  ElementDialog dialog(model, kind, slot, is_new);
  ElementDialogForm form(owner, dialog);
  if (owner) ui::CentreOn(form, *owner);
  form.ShowModal();
  // Covers every way of closing without a successful store, the close box included.
  if (!dialog.confirmed) dialog.Cancel();
  return dialog.confirmed;
}

}  // namespace mech
