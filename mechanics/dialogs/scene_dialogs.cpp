/*
 * Runs four modal dialogs: vector scales and colours, the plot of a function object, background
 * placement, and the seating of an object on a track. The first two split into a model, which
 * holds texts, colours and checks, and a form, which copies between its controls and that model.
 * They store differently: the vector model writes to the settings only when confirmed, while the
 * plot model edits the live record so that its preview can show the change, and restores a copy on
 * cancel. The last two are plain radio button choices read back as a number.
 */
#include "mechanics/dialogs/scene_dialogs.h"

#include <cmath>

#include "mechanics/render/scene_transform.h"
#include "platform/sys/tr.h"
#include "platform/ui/form_placement.h"

namespace mech {

// ---- vector display settings ------------------------------------------------

namespace {
// The force colour each of Shape12..Shape20 shows.
constexpr ForceIndex kForceOfSwatch[] = {kForceSpring,   kForceStringRod, kForceSupport,
                                         kForceFriction, kForceGravity,   kForceApplied,
                                         kForceResultant, kForceElectric, kForceLorentz};
}  // namespace

VectorSettings::VectorSettings(ExperimentSettings& settings, MessageSink& sink)
    : settings_(settings), sink_(sink) {}

// Loads working copies, so nothing chosen later touches the settings before Confirm. Entries 0 and
// 1 are velocity and acceleration; entry 2 + i is the force named by kForceOfSwatch[i], and
// Confirm uses the same mapping in reverse.
void VectorSettings::FormActivate() {
  colour[0] = static_cast<gfx::Color>(settings_.v_color);
  colour[1] = static_cast<gfx::Color>(settings_.a_color);
  for (int i = 0; i < 9; ++i) colour[2 + i] = static_cast<gfx::Color>(settings_.force_colors[kForceOfSwatch[i]]);
  scale_text = {ShowNumber(settings_.v_scale), ShowNumber(settings_.a_scale), ShowNumber(settings_.f_scale)};
}

// Swatch numbers are offset by kFirstSwatch: swatch 14 is colour[4], which is kForceOfSwatch[2],
// the support force. A number out of range or a cancelled colour dialog changes nothing.
void VectorSettings::ChooseColour(int swatch) {
  if (swatch < kFirstSwatch || swatch > kLastSwatch) return;
  if (colour_dialog.Execute()) colour[swatch - kFirstSwatch] = colour_dialog.color;
}

// Parses all three texts into a local array before storing any. The first bad one shows its
// message, names its edit in focus and returns false, so a good first scale is not stored when the
// second fails.
bool VectorSettings::Confirm() {
  static constexpr int kPositiveKey[] = {308, 310, 308};
  std::array<double, 3> scale{};
  for (int i = 0; i < 3; ++i) {
    const std::string id = "Edit" + std::to_string(i + 1);
    if (!ParseNumber(scale_text[i], scale[i])) {
      last_message = InvalidNumberMessage(scale_text[i], 309);
    } else if (!(scale[i] > 0)) {
      // Written as a negated comparison so that a NaN would be refused along with zero and
      // negative values.
      last_message = KeyedMessage(kPositiveKey[i], "矢量的比例必须是大于零的实数。", MessageBoxKind::Plain);
    } else {
      continue;
    }
    sink_.Show(last_message);
    focus = id;
    return false;
  }
  // Everything passed: the scales and every colour together.
  settings_.v_scale = scale[0];
  settings_.a_scale = scale[1];
  settings_.f_scale = scale[2];
  settings_.v_color = static_cast<int32_t>(colour[0]);
  settings_.a_color = static_cast<int32_t>(colour[1]);
  for (int i = 0; i < 9; ++i) settings_.force_colors[kForceOfSwatch[i]] = static_cast<int32_t>(colour[2 + i]);
  return true;
}

// Builds the controls in code. The eleven swatches are made in a loop and kept in the order of the
// model's colour array, so one index serves both.
TForm6_sl_set::TForm6_sl_set(ui::Form* owner, ExperimentSettings& settings)
    : ui::Form(owner),
      model(settings),
      Label1(*this),
      Label2(*this),
      Label3(*this),
      Label4(*this),
      Label5(*this),
      Label6(*this),
      Shape1(*this),
      Shape4(*this),
      Shape7(*this),
      Edit1(*this),
      Edit2(*this),
      Edit3(*this),
      BitBtn1(*this, *this),
      BitBtn2(*this, *this) {
  SetCaption("矢量显示设置");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(340, 330);
  struct Row {
    ui::Label& label;
    const char* caption;
    ui::Shape& arrow;
    ui::Edit& edit;
  } rows[] = {{Label1, "速度：", Shape1, Edit1}, {Label2, "加速度：", Shape4, Edit2}, {Label3, "力：", Shape7, Edit3}};
  // The rows land at 12, 44 and 76, which leaves top at 108 for the two headings and the swatch
  // columns below them.
  int top = 12;
  for (Row& r : rows) {
    r.label.SetCaption(r.caption);
    r.label.SetBounds(12, top + 4, 60, 18);
    r.arrow.SetBounds(76, top + 8, 50, 4);
    r.edit.SetBounds(136, top, 90, 22);
    top += 32;
  }
  // PushColours recolours the other two sample arrows but not this one, so it stays black whatever
  // the force colours are.
  Shape7.SetBrushColor(gfx::clBlack);
  Label4.SetCaption("(值)");
  Label4.SetBounds(232, 16, 40, 18);
  Label5.SetCaption("被动力：");
  Label5.SetBounds(12, top, 120, 18);
  Label6.SetCaption("其它力矢量：");
  Label6.SetBounds(176, top, 120, 18);
  static constexpr const char* kNames[] = {"", "", "弹簧弹力：", "绳子和刚杆的力：", "支持力：", "摩擦力：",
                                           "重力：", "人为外力：", "合力：", "电场力：", "洛仑兹力："};
  // Swatches 0 and 1 sit to the right of the first two edits. Swatches 2 to 5 form the left column
  // from y 130 down to 214, and 6 to 10 the right one from 130 down to 242, clear of the buttons
  // at 292.
  for (int i = 0; i < 11; ++i) {
    auto s = std::make_unique<ui::Shape>(*this);
    int left = 0, y = 0;
    if (i < 2) {
      left = 280;
      y = 12 + 32 * i;
    } else if (i < 6) {
      left = 12;
      y = top + 22 + 28 * (i - 2);
    } else {
      left = 176;
      y = top + 22 + 28 * (i - 6);
    }
    if (i >= 2) {
      auto l = std::make_unique<ui::Label>(*this);
      l->SetCaption(kNames[i]);
      l->SetBounds(left, y + 2, 110, 18);
      captions.push_back(std::move(l));
      left += 112;
    }
    s->SetBounds(left, y, 40, 20);
    // Copied into a local so that each handler captures its own swatch number.
    const int n = VectorSettings::kFirstSwatch + i;
    s->on_mouse_up = [this, n] {
      model.ChooseColour(n);
      PushColours();  // the scales typed and not yet stored stay
    };
    swatches[i] = std::move(s);
  }
  BitBtn1.SetCaption("确定");
  BitBtn1.SetBounds(150, 292, 80, 26);
  BitBtn2.SetCaption("取消");
  // Closing needs no handler here, because the model has not written to the settings before
  // Confirm succeeds.
  BitBtn2.SetModalResult(ui::kMrCancel);
  BitBtn2.SetBounds(244, 292, 80, 26);
  // This button gets no modal result of its own: BitBtn1Click sets one only after the checks pass,
  // so a refusal leaves the dialog open.
  BitBtn1.on_click = [this] { BitBtn1Click(); };
  // Loaded once: a refused 确定 keeps everything the user typed and chose.
  on_show = [this] { FormActivate(); };
}

void TForm6_sl_set::FormActivate() {
  model.FormActivate();
  Push();
}

void TForm6_sl_set::Push() {
  Edit1.SetText(model.scale_text[0]);
  Edit2.SetText(model.scale_text[1]);
  Edit3.SetText(model.scale_text[2]);
  PushColours();
}

void TForm6_sl_set::PushColours() {
  Shape1.SetBrushColor(model.colour[0]);
  Shape4.SetBrushColor(model.colour[1]);
  for (int i = 0; i < 11; ++i) swatches[i]->SetBrushColor(model.colour[i]);
}

// Hands the typed texts to the model first, since Confirm reads only the model and not the edits.
void TForm6_sl_set::BitBtn1Click() {
  model.scale_text = {Edit1.Text(), Edit2.Text(), Edit3.Text()};
  if (model.Confirm()) {
    SetModalResult(ui::kMrOk);
    return;
  }
  ui::Edit* edits[] = {&Edit1, &Edit2, &Edit3};
  // The last character of the name gives the index: "Edit2" ends in '2', and '2' - '1' is 1, the
  // second edit.
  edits[model.focus.back() - '1']->SetFocus();
}

// ---- function object ------------------------------------------------------------

FunGraphSettings::FunGraphSettings(Model& model, SceneRenderer& renderer, RenderSurfaces& surfaces, int slot,
                                   bool is_new, MessageSink& sink)
    : model_(model), renderer_(renderer), surfaces_(surfaces), slot_(slot), is_new_(is_new), sink_(sink) {}

// Must run before FormActivate and before any edit: the copy is what Cancel restores, and
// FormActivate already draws into the preview sized here.
void FunGraphSettings::FormShow() {
  copy_ = Record();
  preview.SetSize(kPreviewSize, kPreviewSize);
}

// The renderer gets the slot number, not this class's fields, so a change shows in the preview
// only once it is in the record.
void FunGraphSettings::Redraw() { renderer_.DrawFunGraphFrame(preview, slot_); }

// Fills the working fields from the record and builds the list of names offered for both axes of
// each curve.
void FunGraphSettings::FormActivate() {
  const FUN_GRAPH& f = Record();
  scale_text = {ShowNumber(f.x_scale), ShowNumber(f.y_scale)};
  for (int k = 0; k < 5; ++k) curve_colour[k] = static_cast<gfx::Color>(f.series_colors[k]);
  back_colour = static_cast<gfx::Color>(f.back_color);
  axis_colour = static_cast<gfx::Color>(f.axis_color);
  transparent = f.transparent != 0;
  items = {"NULL"};
  for (int i = 0; i < model_.variables.count; ++i) items.push_back(model_.variables[i].name);
  // Item 0 is "NULL", so variable index n becomes item n + 1: the variable at index 2 is item 3. A
  // name no longer found falls back to item 0.
  auto item_of = [&](const std::string& name) {
    const int n = model_.variables.find_bl(name);
    return n >= 0 ? n + 1 : 0;
  };
  for (int k = 0; k < 5; ++k) {
    x_item[k] = item_of(f.x_vars[k]);
    y_item[k] = item_of(f.y_vars[k]);
  }
  Redraw();
  dragging_ = false;
}

// The text is kept even when it is not taken, so that Confirm judges what was really typed.
void FunGraphSettings::ScaleEdited(int axis, const std::string& text) {
  scale_text[axis] = text;
  double v = 0;
  // A scale the plot can divide by, or nothing: the preview stays drawable.
  if (!ParseNumber(text, v) || !(v > 0)) return;
  (axis == 0 ? Record().x_scale : Record().y_scale) = v;
  Redraw();
}

void FunGraphSettings::MouseDown(int x, int y) {
  dragging_ = true;
  last_x_ = x;
  last_y_ = y;
}

// Each move adds only the step since the last one. Pressing at (10, 10) and moving to (14, 13)
// adds 4 to origin_px and takes 3 from origin_py; a further move to (15, 13) adds just 1 to
// origin_px. The vertical sign is reversed because screen y grows downwards while origin_py grows
// upwards.
void FunGraphSettings::MouseMove(int x, int y) {
  if (!dragging_) return;
  Record().origin_px += x - last_x_;
  Record().origin_py -= y - last_y_;
  last_x_ = x;
  last_y_ = y;
  Redraw();
}

// Curve colours wait in curve_colour until Confirm. Background and axis colours also go into the
// record at once, because the preview is drawn from it; Cancel takes them back with the rest of
// the record.
void FunGraphSettings::ChooseColour(int swatch) {
  ui::ColorDialog dialog;  // not preset to the swatch's colour
  if (!dialog.Execute()) return;
  if (swatch >= 1 && swatch <= 5) curve_colour[swatch - 1] = dialog.color;
  if (swatch == 6) {
    back_colour = dialog.color;
    Record().back_color = static_cast<int32_t>(dialog.color);
    Redraw();
  }
  if (swatch == 7) {
    axis_colour = dialog.color;
    Record().axis_color = static_cast<int32_t>(dialog.color);
    Redraw();
  }
}

// Checks both scales before storing either. A refusal leaves the working fields, and the live
// edits already in the record, as they are, so the user can go on.
bool FunGraphSettings::Confirm() {
  static constexpr int kKeys[] = {115, 116};
  static constexpr const char* kTexts[] = {"横坐标的比例必须是个实数，请输入一个实数。",
                                           "纵坐标的比例必须是个实数，请输入一个实数。"};
  std::array<double, 2> scale{};
  for (int axis = 0; axis < 2; ++axis) {
    if (!ParseNumber(scale_text[axis], scale[axis])) {
      last_message = KeyedMessage(kKeys[axis], kTexts[axis], MessageBoxKind::Plain);
    } else if (!(scale[axis] > 0)) {
      last_message = KeyedMessage(0, "坐标的比例必须大于零。", MessageBoxKind::Plain);
    } else {
      continue;
    }
    sink_.Show(last_message);
    focus = axis == 0 ? "Edit3" : "Edit4";
    return false;
  }
  FUN_GRAPH& f = Record();
  f.x_scale = scale[0];
  f.y_scale = scale[1];
  for (int k = 0; k < 5; ++k) f.series_colors[k] = static_cast<int32_t>(curve_colour[k]);
  f.back_color = static_cast<int32_t>(back_colour);
  f.axis_color = static_cast<int32_t>(axis_colour);
  // The reverse of item_of in FormActivate. Item 0, a list with no selection (-1) or an index past
  // the end all give "NULL".
  auto name_of = [&](int item) {
    return item > 0 && item < static_cast<int>(items.size()) ? items[item] : std::string("NULL");
  };
  for (int k = 0; k < 5; ++k) {
    f.x_vars[k] = name_of(x_item[k]);
    f.y_vars[k] = name_of(y_item[k]);
  }
  f.transparent = transparent ? 1 : 0;
  gfx::Bitmap& picture = surfaces_.fun_bitmap[slot_];
  // A new object takes over the preview as its picture, redrawn first so that it includes the
  // values just stored. An existing object is drawn again into the bitmap it already has.
  if (is_new_) {
    Redraw();
    picture = preview;
  } else {
    renderer_.DrawFunGraphFrame(picture, slot_);
  }
  // RunFunGraphDialog reads this flag; without it the stored values would be rolled back as a
  // cancel.
  confirmed = true;
  return true;
}

// Also serves the close box, through RunFunGraphDialog. Setting cancelled first keeps that
// function from calling it a second time after the button did.
void FunGraphSettings::Cancel() {
  cancelled = true;
  // The live edits go in both cases; a new object also frees its slot.
  Record() = copy_;
  // Freeing the slot has to follow the restore, since the copy brings its own value of used with
  // it.
  if (is_new_) {
    Record().used = 0;
    return;
  }
  // The picture may show an earlier state of the record, so it is drawn again from the restored
  // one, but only if there is a picture at all.
  if (!surfaces_.fun_bitmap[slot_].Empty()) renderer_.DrawFunGraphFrame(surfaces_.fun_bitmap[slot_], slot_);
}

TF_fun_graph::TF_fun_graph(ui::Form* owner, Model& m, SceneRenderer& renderer, RenderSurfaces& surfaces,
                           int slot, bool is_new)
    : ui::Form(owner),
      model(m, renderer, surfaces, slot, is_new),
      Image1(*this),
      Label1(*this),
      Label2(*this),
      Label3(*this),
      Label4(*this),
      Edit3(*this),
      Edit4(*this),
      Label5(*this),
      Label6(*this),
      Label7(*this),
      Shape6(*this),
      Shape7(*this),
      CheckBox1(*this),
      BitBtn1(*this, *this),
      BitBtn2(*this, *this) {
  SetCaption("变量曲线设置");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(647, 330);
  Image1.SetBounds(8, 8, FunGraphSettings::kPreviewSize, FunGraphSettings::kPreviewSize);
  Image1.SetCursor(ui::Cursor::HandPoint);
  Label1.SetCaption("坐标底色：");
  Label1.SetBounds(8, 256, 70, 18);
  Shape6.SetBounds(80, 254, 40, 20);
  Label2.SetCaption("坐标轴颜色：");
  Label2.SetBounds(128, 256, 80, 18);
  Shape7.SetBounds(208, 254, 40, 20);
  CheckBox1.SetCaption("坐标底色透明：");
  CheckBox1.SetBounds(8, 282, 160, 22);
  Label3.SetCaption("横坐标比例：");
  Label3.SetBounds(264, 12, 90, 18);
  Edit3.SetBounds(356, 8, 90, 22);
  Label5.SetCaption("值/格");
  Label5.SetBounds(452, 12, 50, 18);
  Label4.SetCaption("纵坐标比例：");
  Label4.SetBounds(264, 42, 90, 18);
  Edit4.SetBounds(356, 38, 90, 22);
  Label6.SetCaption("值/格");
  Label6.SetBounds(452, 42, 50, 18);
  Label7.SetCaption("关联变量：");
  Label7.SetBounds(264, 76, 120, 18);
  for (int k = 0; k < 5; ++k) {
    // Five rows 36 apart, from 100 for the first curve to 244 for the last.
    const int top = 100 + 36 * k;
    curve_labels[k] = std::make_unique<ui::Label>(*this);
    curve_labels[k]->SetCaption("曲线" + std::to_string(k + 1) + "：");
    curve_labels[k]->SetBounds(264, top + 4, 50, 18);
    curve_swatches[k] = std::make_unique<ui::Shape>(*this);
    curve_swatches[k]->SetBounds(316, top, 30, 22);
    curve_swatches[k]->on_mouse_up = [this, k] { ChooseColour(k + 1); };
    for (int axis = 0; axis < 2; ++axis) {
      const int left = 352 + 146 * axis;
      // Labels and lists are stored in pairs, X before Y: the third curve (k = 2) has its X list
      // at 4 and its Y list at 5. Pull and Push use the same formula.
      auto& label = list_labels[2 * k + axis];
      label = std::make_unique<ui::Label>(*this);
      label->SetCaption(axis == 0 ? "X:" : "Y:");
      label->SetBounds(left, top + 4, 20, 18);
      auto& list = lists[2 * k + axis];
      list = std::make_unique<ui::ComboBox>(*this);
      list->SetBounds(left + 22, top, 120, 24);
    }
  }
  Shape6.on_mouse_up = [this] { ChooseColour(6); };
  Shape7.on_mouse_up = [this] { ChooseColour(7); };
  Edit3.on_change = [this] {
    model.ScaleEdited(0, Edit3.Text());
    Image1.SetPicture(&model.preview);
  };
  Edit4.on_change = [this] {
    model.ScaleEdited(1, Edit4.Text());
    Image1.SetPicture(&model.preview);
  };
  Image1.on_mouse_down = [this](ui::MouseButton, ui::ShiftState, int x, int y) { model.MouseDown(x, y); };
  // The model redraws into the very bitmap Image1 was given, so repainting the control is enough
  // here.
  Image1.on_mouse_move = [this](ui::ShiftState, int x, int y) {
    model.MouseMove(x, y);
    Image1.Invalidate();
  };
  Image1.on_mouse_up = [this](ui::MouseButton, ui::ShiftState, int, int) { model.MouseUp(); };
  BitBtn1.SetCaption("确定");
  BitBtn1.SetBounds(440, 292, 80, 26);
  BitBtn2.SetCaption("取消");
  // The modal result closes the form, and the click handler set below undoes the live edits.
  BitBtn2.SetModalResult(ui::kMrCancel);
  BitBtn2.SetBounds(540, 292, 80, 26);
  BitBtn1.on_click = [this] { BitBtn1Click(); };
  BitBtn2.on_click = [this] { BitBtn2Click(); };
  on_show = [this] { FormShow(); };
}

// The order matters: the model takes its copy and sizes the preview, then loads and draws, and
// only then are the controls filled.
void TF_fun_graph::FormShow() {
  model.FormShow();
  model.FormActivate();
  Push();
}

// Collects what the model has not been told yet. Colours are left out because ChooseColour puts
// them into the model directly.
void TF_fun_graph::Pull() {
  model.scale_text = {Edit3.Text(), Edit4.Text()};
  model.transparent = CheckBox1.Checked();
  for (int k = 0; k < 5; ++k) {
    model.x_item[k] = lists[2 * k]->ItemIndex();
    model.y_item[k] = lists[2 * k + 1]->ItemIndex();
  }
}

// Only the swatches and the preview take a colour: the lists, the edits and
// the check box keep what the user has chosen and not yet stored.
void TF_fun_graph::ChooseColour(int swatch) {
  model.ChooseColour(swatch);
  PushColours();
}

void TF_fun_graph::PushColours() {
  Shape6.SetBrushColor(model.back_colour);
  Shape7.SetBrushColor(model.axis_colour);
  for (int k = 0; k < 5; ++k) curve_swatches[k]->SetBrushColor(model.curve_colour[k]);
  Image1.SetPicture(&model.preview);
}

void TF_fun_graph::Push() {
  Edit3.SetText(model.scale_text[0]);
  Edit4.SetText(model.scale_text[1]);
  CheckBox1.SetChecked(model.transparent);
  PushColours();
  for (int k = 0; k < 5; ++k) {
    for (int axis = 0; axis < 2; ++axis) {
      ui::ComboBox& list = *lists[2 * k + axis];
      // The items go in before the index, which refers to them. Lists that already have the right
      // number of entries are not refilled.
      if (list.Count() != static_cast<int>(model.items.size())) list.SetItems(model.items);
      list.SetItemIndex(axis == 0 ? model.x_item[k] : model.y_item[k]);
    }
  }
}

// Only a successful Confirm sets the modal result. After a refusal the form stays open with the
// focus on the scale that failed.
void TF_fun_graph::BitBtn1Click() {
  Pull();
  if (model.Confirm()) {
    SetModalResult(ui::kMrOk);
    return;
  }
  (model.focus == "Edit3" ? Edit3 : Edit4).SetFocus();
}

void TF_fun_graph::BitBtn2Click() { model.Cancel(); }

// The result comes from the model's flags, so the return value of show or ShowModal is ignored. A
// caller can pass show to drive the dialog without opening it modally.
bool RunFunGraphDialog(ui::Form* owner, Model& model, SceneRenderer& renderer, RenderSurfaces& surfaces, int slot,
                       bool is_new, const std::function<int(TF_fun_graph&)>& show) {
  TF_fun_graph dialog(owner, model, renderer, surfaces, slot, is_new);
  if (owner) ui::CentreOn(dialog, *owner);
  if (show)
    show(dialog);
  else
    dialog.ShowModal();
  // Any way out but 确定 (the close box, a system key) counts as 取消.
  if (!dialog.model.confirmed && !dialog.model.cancelled) dialog.model.Cancel();
  return dialog.model.confirmed;
}

// ---- background placement and track position -------------------------------------

TForm36::TForm36(ui::Form* owner)
    : ui::Form(owner), RadioButton1(*this), RadioButton2(*this), RadioButton3(*this), BitBtn1(*this, *this) {
  SetCaption("底图设置");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(149, 112);
  const char* captions[] = {"左上对齐", "居中", "拉伸"};
  ui::RadioButton* buttons[] = {&RadioButton1, &RadioButton2, &RadioButton3};
  for (int i = 0; i < 3; ++i) {
    buttons[i]->SetCaption(captions[i]);
    buttons[i]->SetBounds(16, 8 + 22 * i, 120, 20);
  }
  // The preselected button agrees with BackgroundMode, which returns 2 when neither of the others
  // is checked.
  RadioButton2.SetChecked(true);
  BitBtn1.SetCaption("确定");
  BitBtn1.SetModalResult(ui::kMrOk);
  BitBtn1.SetBounds(36, 78, 76, 26);
}

int TForm36::BackgroundMode() const {
  if (RadioButton1.Checked()) return 1;
  if (RadioButton3.Checked()) return 3;
  return 2;
}

// The radio buttons are built on GroupBox1, so it has to be declared, and thereby constructed,
// before them.
TForm38::TForm38(ui::Form* owner)
    : ui::Form(owner),
      GroupBox1(*this),
      RadioButton1(GroupBox1),
      RadioButton2(GroupBox1),
      RadioButton3(GroupBox1),
      BitBtn1(*this, *this) {
  SetCaption("位置设定");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(169, 111);
  GroupBox1.SetCaption("");
  GroupBox1.SetBounds(6, 4, 157, 70);
  const char* captions[] = {"自定义位置", "紧贴在轨道上", "穿在轨道中间"};
  ui::RadioButton* buttons[] = {&RadioButton1, &RadioButton2, &RadioButton3};
  for (int i = 0; i < 3; ++i) {
    buttons[i]->SetCaption(captions[i]);
    buttons[i]->SetBounds(8, 4 + 21 * i, 140, 20);
  }
  RadioButton1.SetChecked(true);
  BitBtn1.SetCaption("确定");
  BitBtn1.SetModalResult(ui::kMrOk);
  BitBtn1.SetBounds(46, 80, 76, 26);
  // At every showing, not at every activation: coming back to the dialog
  // from another window keeps what the user checked.
  on_show = [this] { FormActivate(); };
  SetHint("运动对象与轨道的位置设定");
}

void TForm38::FormActivate() { RadioButton1.SetChecked(true); }

// With neither of the last two buttons checked the answer is 0, which is also the state each
// showing starts from.
int TForm38::Choice() const {
  if (RadioButton2.Checked()) return 1;
  if (RadioButton3.Checked()) return 2;
  return 0;
}

void ScenePointOnScreen(const ExperimentSettings& settings, int scene_left, int scene_top, double x, double y,
                        int& screen_x, int& screen_y) {
  // PlainScreenX and PlainScreenY give the place inside the scene picture; adding the picture's
  // corner turns it into a screen position.
  screen_x = scene_left + PlainScreenX(settings, x);
  screen_y = scene_top + PlainScreenY(settings, y);
}

int AskTrackPosition(TForm38& dialog, const ExperimentSettings& settings, int scene_left, int scene_top, double x,
                     double y) {
  int sx = 0, sy = 0;
  ScenePointOnScreen(settings, scene_left, scene_top, x, y, sx, sy);
  // Placed before ShowModal, which returns only after the dialog has closed.
  dialog.SetLeft(sx);
  dialog.SetTop(sy);
  dialog.ShowModal();
  // The modal result is not looked at, so closing the window by other means than the button also
  // returns whatever is checked at that moment.
  return dialog.Choice();
}

}  // namespace mech
