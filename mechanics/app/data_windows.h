#pragma once
// The windows of the variable editor (TBlForm), the program editor
// (TGcForm), the strobe-time data text (TDatatxt) and the experiment-data
// curve window (TForm29) with its object choice (TForm30): thin views over
// their models.
#include <functional>
#include <memory>
#include <vector>

#include "mechanics/app/curve_window_state.h"
#include "mechanics/app/program_editor_state.h"
#include "mechanics/app/variable_editor_state.h"
#include "mechanics/files/output_checks.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/memo.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/string_grid.h"

namespace mech {

class EngineHost;

// Fills a grid from rows of four texts.
void FillGrid(ui::StringGrid& grid, const std::vector<std::array<std::string, 4>>& rows);

class TBlForm : public ui::Form {
 public:
  TBlForm(ui::Form* owner, Model& model);

  VariableEditorState state;
  ui::Label Label1, Label2, Label3, Label4, Label5;
  ui::Edit Edit1, Edit2, Edit3, Edit4, Edit5;
  ui::SpeedButton SpeedButton1, SpeedButton2, SpeedButton4, SpeedButton3;
  ui::StringGrid StringGrid1;
  VariableEdit focused = VariableEdit::None;

  void FormShow();
  void StringGrid1SelectCell(int row);
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton4Click();

 private:
  void Gather();
  void Refused(const EditorRefusal& refusal);
};

class TGcForm : public ui::Form {
 public:
  TGcForm(ui::Form* owner, Model& model);

  ProgramEditorState state;
  ui::StringGrid StringGrid1;
  ui::SpeedButton SpeedButton1;  // 判断
  ui::ComboBox ComboBox1, ComboBox2;
  ui::BitBtn BitBtn1;  // 变量编辑器
  ui::Memo Memo1;
  ui::SpeedButton SpeedButton2, SpeedButton4, SpeedButton5;  // 停止, 确定, 取消
  // Shows the variable editor modally (tests answer it); ShowModal when empty.
  std::function<int(ui::Form&)> show_dialog;

  void FormShow();
  void SpeedButton4Click();
  void BitBtn1Click();

 private:
  Model& model_;
  // Runs an insertion of the model on the memo's text and selection.
  void Inserting(const std::function<void()>& insert);
};

class TDatatxt : public ui::Form {
 public:
  // `inputs`: the open lesson and what it reads, which 另存为 never writes
  // over; `folder`: where its box opens (SaveBoxFolder).
  TDatatxt(ui::Form* owner, std::vector<std::string>& lines, std::vector<CommandInput> inputs,
           std::string folder = ".");
  ui::Label Label1;
  ui::Memo Memo1;
  ui::BitBtn BitBtn1, BitBtn2;  // 另存为, 确定
  void FormShow();
  // 另存为: the lines as a text file in code page 936.
  void BitBtn1Click();

 private:
  std::vector<std::string>& lines_;
  std::vector<CommandInput> inputs_;
  std::string folder_;
};

class TForm30 : public ui::Form {
 public:
  TForm30(ui::Form* owner, CurveWindowState& state);
  ui::Label Label1;
  std::vector<std::unique_ptr<ui::CheckBox>> boxes;  // CheckListBox1
  ui::BitBtn BitBtn1, BitBtn2;
  void BitBtn1Click();

 private:
  CurveWindowState& state_;
};

// The main window's run, stop and pause, as the curve window calls them.
struct RunCommands {
  std::function<void()> run, stop, pause;
};

class TForm29 : public ui::Form {
 public:
  // `inputs`: the open lesson and what it reads, which 生成实验曲线图象 never
  // writes over.
  TForm29(ui::Form* owner, Model& model, EngineHost& host, RunCommands commands, std::vector<CommandInput> inputs);
  ~TForm29() override;

  CurveWindowState state;
  gfx::Bitmap picture;  // Image1's picture
  ui::Panel Panel1;
  ui::Label Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9;
  ui::Label Label_xo, Label_xs, Label_yo, Label_ys;  // unit captions
  ui::Edit Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7;
  ui::ComboBox ComboBox1, ComboBox2;
  ui::Panel Panel2;
  ui::Image Image1;
  ui::SpeedButton SpeedButton1, SpeedButton2, SpeedButton3;
  ui::BitBtn BitBtn1, BitBtn4, BitBtn5, Button1;
  int focused = 0;  // the edit the last refusal focused
  std::function<int(ui::Form&)> show_dialog;

  void FormActivate();
  void Draw_gra_kuang();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void BitBtn1Click();
  void BitBtn4Click();
  void Button1Click();
  void FormClose();
  // The engine's dot (the main window's host forwards it while open).
  void PlotDot(int px, int py, int color);

 private:
  EngineHost& host_;
  RunCommands commands_;
  std::vector<CommandInput> inputs_;
  bool activated_ = false;
  ui::Edit* EditOf(int number);
  void Refused(const CurveRefusal& refusal);
  void ShowUnits();
  void EnableSettings(bool enabled);
};

}  // namespace mech
