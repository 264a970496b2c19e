#pragma once
// The note dialogs without their windows: the one-line note (TForm27, 注释设置)
// with its text, frame and font and the program it owns, and the multi-line
// note (TF_zhu_shi_s, 多行注释筐) with its lines, font and box size.
#include <optional>
#include <string>
#include <vector>

#include "mechanics/model/model.h"
#include "mechanics/render/scene_view.h"
#include "platform/gfx/canvas.h"

namespace mech {

// A dialog's font into a record (all seven parts); RecordFont reads it.
void StoreRecordFont(const gfx::Font& font, FontFields& fields, std::string& name);

class OneLineNoteState {
 public:
  OneLineNoteState(Model& model, int slot) : m_(model), slot_(slot) {}

  std::string text;     // Edit1
  bool framed = false;  // CheckBox1 显示边框
  // Label2's font, chosen with the font dialog. The record keeps the font
  // it stores, field for field, unless another is chosen: one it stores
  // past what is drawn (a height of -2^31) is shown and drawn bounded.
  gfx::Font font;

  void FormActivate();
  // 确定: false with the message when the text is empty, or it or the
  // chosen font's name holds a character the lesson's file cannot keep.
  std::optional<std::string> BitBtn5Click();
  // 取消: nothing stored; a note that was just placed does not come into
  // being and keeps no program edited through 编辑程序.
  void BitBtn1Click();
  // The program the note owns (编辑程序 edits it).
  int ProgramIndex() const { return slot_ + 1; }

 private:
  Model& m_;
  int slot_;
  gfx::Font opened_font_;
  bool was_new_ = false;
  cx program_before_;
  int32_t program_count_before_ = 0;
};

class MultiLineNoteState {
 public:
  MultiLineNoteState(Model& model, int slot) : m_(model), slot_(slot) {}

  std::vector<std::string> lines;  // Memo1
  gfx::Font font;                  // Label2's font, kept in the record as OneLineNoteState's

  void FormActivate();
  // 确定: false with the message when there is no line with text, or a
  // line or the chosen font's name holds a character the lesson's file
  // cannot keep. The box is measured again, in the font as it is drawn.
  std::optional<std::string> BitBtn2Click();

  // The box: the widest line in the font, and trunc(|lines × height × 1.1|).
  static int BoxWidth(const std::vector<std::string>& lines, const gfx::Font& font);
  static int BoxHeight(int line_count, int font_height);

 private:
  Model& m_;
  int slot_;
  gfx::Font opened_font_;
};

}  // namespace mech
