/*
 * Builds five modal dialogs in code and joins their controls to what they edit. In the variable,
 * program and curve windows a handler copies the control texts into the form's state object, calls
 * the state's method of the same event, and then either shows the refusal it returned or copies
 * the result back into the controls. The state objects hold the rules; the forms hold layout,
 * focus and message boxes. The text window works straight on a list of lines it is given, and the
 * object choice works on the curve window's own state. The curve window also owns a bitmap which
 * both its settings handlers and the engine's dots draw into, so each drawing step ends by
 * invalidating the image.
 */
#include "mechanics/app/data_windows.h"

#include "mechanics/app/dialog_layout.h"
#include "mechanics/model/tick.h"
#include "platform/io/line_files.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/text/string_list.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/form_placement.h"

namespace mech {

// Sizes the grid before writing, so rows left from a longer earlier list do not stay behind. Each
// row is taken as given, a heading row included; nothing is added here.
void FillGrid(ui::StringGrid& grid, const std::vector<std::array<std::string, 4>>& rows) {
  grid.SetColCount(4);
  grid.SetRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < 4; ++c) grid.SetCell(c, r, rows[r][c]);
}

namespace {
void Place(ui::Control& c, int left, int top, int width, int height) { c.SetBounds(left, top, width, height); }
}  // namespace

// ---- variable editor ---------------------------------------------------------

TBlForm::TBlForm(ui::Form* owner, Model& model)
    : ui::Form(owner),
      state(model),
      Label1(*this), Label2(*this), Label3(*this), Label4(*this), Label5(*this),
      Edit1(*this), Edit2(*this), Edit3(*this), Edit4(*this), Edit5(*this),
      SpeedButton1(*this), SpeedButton2(*this), SpeedButton4(*this), SpeedButton3(*this),
      StringGrid1(*this) {
  SetCaption("变量编辑器");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(628, 319);
  LabelAt(Label1, "变量名称:", 8, 8);
  Place(Edit1, 80, 8, 120, 22);
  LabelAt(Label2, "初始值:", 210, 8);
  Place(Edit2, 270, 8, 120, 22);
  SpeedButton1.SetCaption("添加");
  Place(SpeedButton1, 400, 6, 70, 26);
  SpeedButton2.SetCaption("删除");
  Place(SpeedButton2, 480, 6, 70, 26);
  Place(StringGrid1, 8, 40, 612, 230);
  for (auto [col, width] : {std::pair{0, 120}, {1, 124}, {2, 136}, {3, 127}}) StringGrid1.SetColWidth(col, width);
  LabelAt(Label3, "变量名称:", 8, 284);
  Place(Edit3, 80, 284, 100, 22);
  LabelAt(Label4, "初始值:", 186, 284, 50);
  Place(Edit4, 236, 284, 90, 22);
  LabelAt(Label5, "说明:", 332, 284, 40);
  Place(Edit5, 372, 284, 100, 22);
  SpeedButton4.SetCaption("修改");
  Place(SpeedButton4, 480, 282, 66, 26);
  SpeedButton3.SetCaption("关闭");
  Place(SpeedButton3, 552, 282, 66, 26);
  on_show = [this] { FormShow(); };
  SpeedButton1.on_click = [this] { SpeedButton1Click(); };
  SpeedButton2.on_click = [this] { SpeedButton2Click(); };
  SpeedButton4.on_click = [this] { SpeedButton4Click(); };
  // 关闭 only ends the dialog. Additions, deletions and changes went through the state when their
  // buttons were pressed, and nothing here takes them back.
  SpeedButton3.on_click = [this] { SetModalResult(ui::kMrCancel); };
  StringGrid1.on_select = [this](int row) { StringGrid1SelectCell(row); };
}

// Calls the selection handler directly, so the lower edits and 修改 are set even if filling the grid
// raises no selection event. With two or more rows it takes row 1, otherwise row 0.
void TBlForm::FormShow() {
  FillGrid(StringGrid1, state.Grid());
  StringGrid1SelectCell(StringGrid1.RowCount() > 1 ? 1 : 0);
}

// The state decides what the row gives: the handler hands it the row, then shows edit[3] to
// edit[5] and whether 修改 may be used.
void TBlForm::StringGrid1SelectCell(int row) {
  state.SelectCell(row);
  Edit3.SetText(state.edit[3]);
  Edit4.SetText(state.edit[4]);
  Edit5.SetText(state.edit[5]);
  SpeedButton4.SetEnabled(state.modify_enabled);
}

// Copies all five edits to the same numbers in state.edit. Slot 0 of the table is a null filler
// that keeps index and edit number equal, so the loop has to start at 1.
void TBlForm::Gather() {
  ui::Edit* edits[] = {nullptr, &Edit1, &Edit2, &Edit3, &Edit4, &Edit5};
  for (int i = 1; i <= 5; ++i) state.edit[i] = edits[i]->Text();
}

// The focus value is used as an index into the table, so each VariableEdit other than None must
// equal an edit number from 1 to 5. None leaves the focus where it is, and `focused` records the
// choice either way.
void TBlForm::Refused(const EditorRefusal& refusal) {
  sys::Ui().MessageBox(refusal.text, "", sys::Buttons::Ok);
  focused = refusal.focus;
  ui::Edit* edits[] = {nullptr, &Edit1, &Edit2, &Edit3, &Edit4, &Edit5};
  if (focused != VariableEdit::None) edits[static_cast<int>(focused)]->SetFocus();
}

// The texts are gathered first because the state reads its own copies, not the controls. A refusal
// returns before the grid is refilled, so the grid and the typed texts stay as they were.
void TBlForm::SpeedButton1Click() {
  Gather();
  if (auto refusal = state.SpeedButton1Click()) return Refused(*refusal);
  FillGrid(StringGrid1, state.Grid());
}

// No texts are gathered here: the state deletes by what it already knows, such as the row last
// passed to SelectCell.
void TBlForm::SpeedButton2Click() {
  state.SpeedButton2Click();
  FillGrid(StringGrid1, state.Grid());
}

void TBlForm::SpeedButton4Click() {
  Gather();
  if (auto refusal = state.SpeedButton4Click()) return Refused(*refusal);
  FillGrid(StringGrid1, state.Grid());
}

// ---- program editor ----------------------------------------------------------

TGcForm::TGcForm(ui::Form* owner, Model& model)
    : ui::Form(owner),
      state(model),
      StringGrid1(*this),
      SpeedButton1(*this),
      ComboBox1(*this),
      ComboBox2(*this),
      BitBtn1(*this, *this),
      Memo1(*this),
      SpeedButton2(*this),
      SpeedButton4(*this),
      SpeedButton5(*this),
      model_(model) {
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(615, 411);
  Place(StringGrid1, 0, 0, 615, 147);
  for (auto [col, width] : {std::pair{0, 72}, {1, 202}, {2, 218}, {3, 107}}) StringGrid1.SetColWidth(col, width);
  SpeedButton1.SetCaption("判断");
  Place(SpeedButton1, 4, 152, 60, 24);
  std::vector<std::string> items;
  for (const char* f : ProgramEditorState::kMathFunctions) items.push_back(f);
  ComboBox1.SetItems(items);
  Place(ComboBox1, 70, 152, 150, 24);
  // The list is reused for the second box; without the clear, ComboBox2 would begin with the
  // mathematical functions and its item indexes would no longer match kOtherFunctions.
  items.clear();
  for (const char* f : ProgramEditorState::kOtherFunctions) items.push_back(f);
  ComboBox2.SetItems(items);
  Place(ComboBox2, 226, 152, 230, 24);
  BitBtn1.SetCaption("变量编辑器");
  Place(BitBtn1, 462, 152, 100, 24);
  Place(Memo1, 0, 180, 615, 195);
  SpeedButton2.SetCaption("停止");
  Place(SpeedButton2, 4, 381, 70, 26);
  SpeedButton4.SetCaption("确定");
  Place(SpeedButton4, 465, 381, 70, 26);
  SpeedButton5.SetCaption("取消");
  Place(SpeedButton5, 541, 381, 70, 26);
  on_show = [this] { FormShow(); };
  on_close = [this](ui::CloseAction&) { state.FormClose(); };
  // The four sources of inserted text, namely this button, both lists and a double click in the
  // grid, all go through Inserting, so the state works on the memo's current text and caret.
  SpeedButton1.on_click = [this] { Inserting([this] { state.SpeedButton1Click(); }); };
  ComboBox1.on_change = [this] { Inserting([this] { state.ComboBox1Click(ComboBox1.ItemIndex()); }); };
  ComboBox2.on_change = [this] { Inserting([this] { state.ComboBox2Click(ComboBox2.ItemIndex()); }); };
  StringGrid1.on_dbl_click = [this] { Inserting([this] { state.StringGrid1DblClick(StringGrid1.Row()); }); };
  BitBtn1.on_click = [this] { BitBtn1Click(); };
  SpeedButton4.on_click = [this] { SpeedButton4Click(); };
  SpeedButton5.on_click = [this] {
    state.SpeedButton5Click();
    SetModalResult(ui::kMrCancel);
  };
  // 停止 and 取消 both close with kMrCancel, so the modal result cannot tell them apart.
  // ShowProgramEditor reads state.stop_requested after the dialog instead, which is why the state
  // is told before the form closes.
  SpeedButton2.on_click = [this] {
    state.SpeedButton2Click();
    SetModalResult(ui::kMrCancel);
  };
}

// The program index, error line and caption suffix must be set in the state before the form is
// shown, since state.FormShow prepares the text and selection from there. The text goes into the
// memo before the selection, which counts positions in that text.
void TGcForm::FormShow() {
  FillGrid(StringGrid1, state.Grid());
  state.FormShow();
  Memo1.SetText(state.text);
  Memo1.SetSelection(state.sel_start, state.sel_length);
  SetCaption(state.Caption());
}

// A round trip: text and selection go from the memo to the state, `insert` changes them there, and
// the result comes back. Skipping the first half would lose whatever was typed since the last
// exchange.
void TGcForm::Inserting(const std::function<void()>& insert) {
  state.text = Memo1.Text();
  state.sel_start = Memo1.SelStart();
  state.sel_length = Memo1.SelLength();
  insert();
  Memo1.SetText(state.text);
  // Length 0 leaves a bare caret at the state's position, so the next key typed does not replace a
  // selection. The focus then returns to the memo, as the click or list choice may have taken it.
  Memo1.SetSelection(state.sel_start, 0);
  Memo1.SetFocus();
}

// On a refusal the state's selection is applied to the memo after the message, which lets the
// state point at the offending place; the dialog stays open. Only an accepted program closes it
// with kMrOk.
void TGcForm::SpeedButton4Click() {
  state.text = Memo1.Text();
  state.sel_start = Memo1.SelStart();
  state.sel_length = Memo1.SelLength();
  if (auto refusal = state.SpeedButton4Click()) {
    sys::Ui().MessageBox(*refusal, "", sys::Buttons::Ok);
    Memo1.SetSelection(state.sel_start, state.sel_length);
    Memo1.SetFocus();
    return;
  }
  SetModalResult(ui::kMrOk);
}

// The variable editor works on the same model, so the grid is refilled once it closes, however it
// was closed. The program text in the memo is not touched.
void TGcForm::BitBtn1Click() {
  TBlForm editor(this, model_);
  ui::ShowModalOver(editor, *this, show_dialog);
  FillGrid(StringGrid1, state.Grid());
}

// ---- strobe-time data text ---------------------------------------------------

TDatatxt::TDatatxt(ui::Form* owner, std::vector<std::string>& lines, std::vector<CommandInput> inputs,
                   std::string folder)
    : ui::Form(owner),
      Label1(*this),
      Memo1(*this),
      BitBtn1(*this, *this),
      BitBtn2(*this, *this),
      lines_(lines),
      inputs_(std::move(inputs)),
      folder_(std::move(folder)) {
  SetCaption("实验闪照数据输出");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(269, 440);
  LabelAt(Label1, "闪照时刻数据：", 8, 6, 120);
  Place(Memo1, 8, 30, 253, 364);
  Memo1.SetReadOnly(true);
  BitBtn1.SetCaption("另存为");
  Place(BitBtn1, 60, 404, 90, 28);
  BitBtn2.SetCaption("确定");
  BitBtn2.SetModalResult(ui::kMrOk);
  Place(BitBtn2, 160, 404, 90, 28);
  on_show = [this] { FormShow(); };
  BitBtn1.on_click = [this] { BitBtn1Click(); };
}

void TDatatxt::FormShow() { Memo1.SetLines(lines_); }

// Cancelling the box ends quietly. The chosen name is checked against the lesson's input files
// before anything is written, and ReportRefusedOutput returning true means no save. What is saved
// is `lines_`, which the read-only memo merely displays.
void TDatatxt::BitBtn1Click() {
  ui::SaveDialog dialog("另存为", "文本文件|*.txt", "txt");
  dialog.settings.initial_dir = folder_;
  if (!dialog.Execute()) return;
  if (ReportRefusedOutput({dialog.FileName()}, inputs_)) return;
  // Which file and why: a full disk is not a read-only file.
  std::string reason;
  if (!io::SaveLines(dialog.FileName(), text::StringList(lines_), &reason))
    sys::Ui().MessageBox(SaveFailureWords(dialog.FileName(), reason), sys::Tr(2, "提示"), sys::Buttons::Ok);
}

// ---- curve objects -----------------------------------------------------------

TForm30::TForm30(ui::Form* owner, CurveWindowState& state)
    : ui::Form(owner), Label1(*this), BitBtn1(*this, *this), BitBtn2(*this, *this), state_(state) {
  SetCaption("曲线对象");
  SetBorderStyle(ui::BorderStyle::Dialog);
  const std::vector<std::string> names = state.CurveObjects();
  const std::vector<bool> flags = state.CurveFlags();
  const int rows = static_cast<int>(names.size());
  // Each object takes 22 pixels and the rest of the form 90, with 185 as the least height. Four
  // objects need 178 and get 185; five need 200 and get 200.
  SetClientSize(166, std::max(185, 90 + 22 * rows));
  LabelAt(Label1, "曲线对象选择:", 8, 6, 140);
  // Box i stands for object i, so names and flags must have the same length and order.
  // BitBtn1Click relies on that order when it reads the boxes back.
  for (int i = 0; i < rows; ++i) {
    auto box = std::make_unique<ui::CheckBox>(*this);
    box->SetCaption(names[i]);
    box->SetChecked(flags[i]);
    Place(*box, 12, 30 + 22 * i, 140, 20);
    boxes.push_back(std::move(box));
  }
  // The same height less 36 for the button row. With five objects the last box ends at 30 + 88 +
  // 20 = 138 and the buttons start at 164.
  const int bottom = std::max(185, 90 + 22 * rows) - 36;
  BitBtn1.SetCaption("确定");
  BitBtn1.SetModalResult(ui::kMrOk);
  Place(BitBtn1, 8, bottom, 70, 28);
  BitBtn2.SetCaption("取消");
  BitBtn2.SetModalResult(ui::kMrCancel);
  Place(BitBtn2, 88, bottom, 70, 28);
  BitBtn1.on_click = [this] { BitBtn1Click(); };
}

// Runs only for 确定; 取消 has no click handler, so the flags in the state keep their old values.
void TForm30::BitBtn1Click() {
  std::vector<bool> flags;
  for (const auto& box : boxes) flags.push_back(box->Checked());
  state_.SetCurveFlags(flags);
}

// ---- curve window ------------------------------------------------------------

TForm29::TForm29(ui::Form* owner, Model& model, EngineHost& host, RunCommands commands,
                 std::vector<CommandInput> inputs)
    : ui::Form(owner),
      state(model),
      Panel1(*this),
      Label1(Panel1), Label2(Panel1), Label3(Panel1), Label4(Panel1), Label5(Panel1), Label6(Panel1),
      Label7(Panel1), Label8(Panel1), Label9(Panel1),
      Label_xo(Panel1), Label_xs(Panel1), Label_yo(Panel1), Label_ys(Panel1),
      Edit1(Panel1), Edit2(Panel1), Edit3(Panel1), Edit4(Panel1), Edit5(Panel1), Edit6(Panel1), Edit7(Panel1),
      ComboBox1(Panel1), ComboBox2(Panel1),
      Panel2(*this),
      Image1(Panel2),
      SpeedButton1(Panel2), SpeedButton2(Panel2), SpeedButton3(Panel2),
      BitBtn1(Panel2, *this), BitBtn4(Panel2, *this), BitBtn5(Panel2, *this), Button1(Panel2, *this),
      host_(host),
      commands_(std::move(commands)),
      inputs_(std::move(inputs)) {
  SetCaption("实验数据曲线");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(411, 501);
  Place(Panel1, 0, 0, 411, 184);
  LabelAt(Label1, "名称", 8, 8, 60);
  Place(Edit1, 80, 8, 200, 22);
  LabelAt(Label2, "起始时刻", 8, 36, 60);
  Place(Edit2, 80, 36, 80, 22);
  LabelAt(Label3, "终止时刻", 200, 36, 60);
  Place(Edit3, 270, 36, 80, 22);
  LabelAt(Label4, "横坐标变量", 8, 66, 70);
  Place(ComboBox1, 80, 66, 110, 22);
  LabelAt(Label5, "起点值", 200, 66, 50);
  Place(Edit4, 250, 66, 60, 22);
  Label_xo.SetBounds(314, 69, 90, 18);
  LabelAt(Label6, "比例", 200, 94, 50);
  Place(Edit5, 250, 94, 60, 22);
  Label_xs.SetBounds(314, 97, 90, 18);
  LabelAt(Label7, "纵坐标变量", 8, 124, 70);
  Place(ComboBox2, 80, 124, 110, 22);
  LabelAt(Label8, "起点值", 200, 124, 50);
  Place(Edit6, 250, 124, 60, 22);
  Label_yo.SetBounds(314, 127, 90, 18);
  LabelAt(Label9, "比例", 200, 152, 50);
  Place(Edit7, 250, 152, 60, 22);
  Label_ys.SetBounds(314, 155, 90, 18);
  std::vector<std::string> items(kCurveQuantityItems.begin(), kCurveQuantityItems.end());
  ComboBox1.SetItems(items);
  ComboBox2.SetItems(items);

  Place(Panel2, 0, 184, 411, 317);
  Place(Image1, 8, 8, kCurvePictureSize, kCurvePictureSize);
  picture.SetSize(kCurvePictureSize, kCurvePictureSize);
  // The image is given the address of the member bitmap, so drawing into `picture` needs no new
  // SetPicture, only an Invalidate. `picture` is declared before Image1 and therefore outlives it
  // when the form is destroyed.
  Image1.SetPicture(&picture);
  int top = 8;
  for (auto [b, caption, hint] : {std::tuple{&SpeedButton1, "运行", "运行实验"}, {&SpeedButton2, "停止", "停止实验"},
                                  {&SpeedButton3, "暂停", "暂停/继续"}}) {
    b->SetCaption(caption);
    b->SetHint(hint);
    Place(*b, 270, top, 60, 26);
    top += 32;
  }
  // A group of its own with all-up allowed makes 暂停 a toggle that can be pressed in and released
  // again. It stays disabled until 运行 or 停止 has been used.
  SpeedButton3.SetGroupIndex(1);
  SpeedButton3.SetAllowAllUp(true);
  SpeedButton3.SetEnabled(false);
  top = 120;
  for (auto [b, caption] : {std::pair{&BitBtn1, "对象设置"}, {&BitBtn4, "保存图片"}, {&BitBtn5, "关闭"}}) {
    b->SetCaption(caption);
    Place(*b, 270, top, 130, 28);
    top += 34;
  }
  BitBtn5.SetModalResult(ui::kMrCancel);
  Button1.SetCaption("隐藏\\显示 曲线设置");
  Place(Button1, 8, 270, 252, 28);

  // Both events lead to the same method, whichever comes first; `activated_` keeps the second from
  // filling the fields again.
  on_activate = [this] { FormActivate(); };
  on_show = [this] { FormActivate(); };
  on_close = [this](ui::CloseAction&) { FormClose(); };
  // The name kept by the state goes back into the box before the message appears. The redraw is
  // skipped then, as the settings have not changed.
  Edit1.on_change = [this] {
    state.edit[1] = Edit1.Text();
    if (auto refusal = state.Edit1Change()) {
      Edit1.SetText(state.edit[1]);
      return Refused(*refusal);
    }
    Draw_gra_kuang();
  };
  // Only the four number fields react while typing. Edit2 and Edit3, the start and end times, have
  // no handler and are read on 运行 and on closing. `n` is captured by value because the loop
  // variable is gone when a handler runs.
  for (int n = 4; n <= 7; ++n) {
    EditOf(n)->on_change = [this, n] {
      state.edit[n] = EditOf(n)->Text();
      if (auto refusal = state.EditChange(n)) return Refused(*refusal);
      Draw_gra_kuang();
    };
  }
  ComboBox1.on_change = [this] {
    state.ComboBoxChange(true, ComboBox1.ItemIndex());
    ShowUnits();
    Draw_gra_kuang();
  };
  ComboBox2.on_change = [this] {
    state.ComboBoxChange(false, ComboBox2.ItemIndex());
    ShowUnits();
    Draw_gra_kuang();
  };
  SpeedButton1.on_click = [this] { SpeedButton1Click(); };
  SpeedButton2.on_click = [this] { SpeedButton2Click(); };
  SpeedButton3.on_click = [this] {
    if (commands_.pause) commands_.pause();
  };
  BitBtn1.on_click = [this] { BitBtn1Click(); };
  BitBtn4.on_click = [this] { BitBtn4Click(); };
  // 关闭 also runs the stop handler, so leaving by this button stops the experiment as well.
  BitBtn5.on_click = [this] { SpeedButton2Click(); };
  Button1.on_click = [this] { Button1Click(); };
}

// Lowers the flag even when the form is destroyed without FormClose having run, so the host, which
// must outlive the form, is not left believing the window is open.
TForm29::~TForm29() { host_.curve_window_open = 0; }

// Gives null outside 1 to 7. Refused depends on this: a refusal with focus 0 finds no edit and
// leaves the focus alone.
ui::Edit* TForm29::EditOf(int number) {
  ui::Edit* edits[] = {nullptr, &Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7};
  return number >= 1 && number <= 7 ? edits[number] : nullptr;
}

void TForm29::Refused(const CurveRefusal& refusal) {
  sys::Ui().MessageBox(refusal.text, sys::Tr(201, "提示"), sys::Buttons::OkCancel);
  focused = refusal.focus;
  if (ui::Edit* edit = EditOf(focused)) edit->SetFocus();
}

void TForm29::ShowUnits() {
  const CurveUnits x = CurveUnitsOf(state.x_item), y = CurveUnitsOf(state.y_item);
  // The raised "2" follows 秒 in each caption of an acceleration.
  auto squared = [](const std::string& text, bool on) {
    if (!on) return text;
    std::string out = text;
    // Positions count bytes, so the insertion point is the start of 秒 plus its own size. In UTF-8,
    // 米/秒 has 秒 at byte 4, and ² goes in at byte 7. A text without 秒 is returned unchanged.
    const size_t at = out.find("秒");
    if (at != std::string::npos) out.insert(at + std::string("秒").size(), "²");
    return out;
  };
  Label_xo.SetCaption(squared(x.origin, x.squared));
  Label_xs.SetCaption(squared(x.scale, x.squared));
  Label_yo.SetCaption(squared(y.origin, y.squared));
  Label_ys.SetCaption(squared(y.scale, y.squared));
}

// The host's flag is raised on every activation, but the fields are filled only on the first one
// of a showing. Without that guard, coming back to the window would overwrite start and end times
// typed but not yet read.
void TForm29::FormActivate() {
  host_.curve_window_open = 1;
  if (activated_) return;
  activated_ = true;
  state.FormActivate();
  for (int n = 1; n <= 7; ++n) EditOf(n)->SetText(state.edit[n]);
  ComboBox1.SetItemIndex(state.x_item);
  ComboBox2.SetItemIndex(state.y_item);
  ShowUnits();
  Draw_gra_kuang();
}

// Draws the frame anew from the stored settings, not from the texts in the edits, so a refused
// entry never reaches the graph.
void TForm29::Draw_gra_kuang() {
  gfx::Font font;
  font.name = "宋体";
  font.SetHeight(-12);
  DrawCurveFrame(picture, state.Graph(), font);
  Image1.Invalidate();
}

// Locks everything that could redraw or change the graph's settings during a run, along with 对象设置
// and 保存图片. 运行, 停止 and the button that hides the settings are left alone.
void TForm29::EnableSettings(bool enabled) {
  for (int n = 1; n <= 7; ++n) EditOf(n)->SetEnabled(enabled);
  ComboBox1.SetEnabled(enabled);
  ComboBox2.SetEnabled(enabled);
  BitBtn1.SetEnabled(enabled);
  BitBtn4.SetEnabled(enabled);
}

// All seven edits are read again because the start and end times have not reached the state
// before. After the checks the settings are locked and the frame drawn, and only then does the run
// start: dots go into the same bitmap, so a frame drawn later would paint over them.
void TForm29::SpeedButton1Click() {
  for (int n = 1; n <= 7; ++n) state.edit[n] = EditOf(n)->Text();
  if (auto refusal = state.CheckRun()) return Refused(*refusal);
  // Only the four number fields are written back, showing the values as the checks accepted them;
  // an entry such as "-" counts as 0.
  for (int n : {7, 5, 6, 4}) EditOf(n)->SetText(state.edit[n]);
  EnableSettings(false);
  Draw_gra_kuang();
  if (commands_.run) commands_.run();
  SpeedButton3.SetEnabled(true);
  SpeedButton3.SetDown(false);
}

// Unlocks the settings whether or not a stop command was supplied, and lets 暂停 up so that the next
// run does not begin with it pressed.
void TForm29::SpeedButton2Click() {
  EnableSettings(true);
  if (commands_.stop) commands_.stop();
  SpeedButton3.SetEnabled(true);
  SpeedButton3.SetDown(false);
}

void TForm29::BitBtn1Click() {
  TForm30 objects(this, state);
  ui::ShowModalOver(objects, *this, show_dialog);
}

// Saves the bitmap as it stands, frame and plotted dots together. As with the data text, the name
// is checked against the lesson's inputs before writing.
void TForm29::BitBtn4Click() {
  ui::SaveDialog dialog("生成实验曲线图象", "(图象 *.Bmp)|*.bmp", "bmp");
  if (!dialog.Execute()) return;
  if (ReportRefusedOutput({dialog.FileName()}, inputs_)) return;
  std::string reason;
  if (!picture.SaveToFile(dialog.FileName(), &reason))
    sys::Ui().MessageBox(PictureSaveFailureWords(dialog.FileName(), reason), sys::Tr(201, "提示"),
                         sys::Buttons::Ok);
}

// Panel2's top is the only record of which layout is in use: 184 with the settings, 0 without.
// Panel1 is not hidden; Panel2 moves over its place. The client height follows from Panel2's 317
// pixels: 348 - 31 = 317 alone, and 184 + 317 = 501 with the settings. Changing the 184 in one
// place only would break the toggle.
void TForm29::Button1Click() {
  if (Panel2.Top() == 184) {
    Panel2.SetBounds(0, 0, Panel2.Width(), Panel2.Height());
    SetClientSize(411, 348 - 31);
  } else {
    Panel2.SetBounds(0, 184, Panel2.Width(), Panel2.Height());
    SetClientSize(411, 501);
  }
}

void TForm29::FormClose() {
  host_.curve_window_open = 0;
  activated_ = false;
  EnableSettings(true);
  state.edit[2] = Edit2.Text();
  state.edit[3] = Edit3.Text();
  state.FormClose();
}

// Takes pixel positions on the picture, not quantities. TForm1::CurveDot calls this only while its
// pointer to the window is set.
void TForm29::PlotDot(int px, int py, int color) {
  PlotCurveDot(picture, px, py, color);
  Image1.Invalidate();
}

}  // namespace mech
