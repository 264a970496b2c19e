/*
 * Carries notes between the model's records and the dialogs' editable fields. Each FormActivate
 * copies a record out and remembers the font it was opened with; the confirming handler checks the
 * fields, then writes them back, storing the font only if it differs from the remembered one. The
 * one-line note also backs up the program it owns, so that cancelling a new note can undo edits to
 * it.
 */
#include "mechanics/app/note_dialog_state.h"

#include <cmath>

#include "mechanics/files/lesson_texts.h"
#include "platform/gfx/bitmap.h"
#include "platform/sys/tr.h"
#include "platform/text/cp936.h"

namespace mech {

void StoreRecordFont(const gfx::Font& font, FontFields& f, std::string& name) {
  f.font_charset = static_cast<uint8_t>(font.charset);
  f.font_color = static_cast<int32_t>(font.color);
  f.font_height = font.Height();
  f.font_pitch = static_cast<uint8_t>(font.pitch);
  f.font_size = font.Size();
  f.font_style = static_cast<uint8_t>(font.style);
  name = font.name;
}

void OneLineNoteState::FormActivate() {
  if (slot_ < 0 || slot_ >= kMaxNotes) return;
  const ZHU_SHI& note = m_.notes[slot_];
  text = note.text;
  framed = note.frame == 2;
  font = opened_font_ = RecordFont(note, note.font_name);
  // A frame of 0 marks a note not yet confirmed. BitBtn5Click stores 1 or 2, so the same note no
  // longer counts as new when it is opened again.
  was_new_ = note.frame == 0;
  if (ProgramIndex() < kMaxPrograms) program_before_ = m_.programs[ProgramIndex()];
  program_count_before_ = m_.programs.count;
}

std::optional<std::string> OneLineNoteState::BitBtn5Click() {
  if (text.empty()) return sys::Tr(287, "请输入注释。");
  if (auto refusal = UnkeptTextRefusal("注释", text)) return refusal;
  // An unchanged font skips the name check, so a note whose stored font name would be refused can
  // still have its text edited.
  if (font != opened_font_)
    if (auto refusal = UnkeptFontRefusal(font.name)) return refusal;
  if (slot_ < 0 || slot_ >= kMaxNotes) return std::nullopt;
  ZHU_SHI& note = m_.notes[slot_];
  note.text = text;
  note.frame = framed ? 2 : 1;
  if (font != opened_font_) StoreRecordFont(font, note, note.font_name);
  return std::nullopt;
}

void OneLineNoteState::BitBtn1Click() {
  // Program edits made from an existing note stay after a cancel. The upper bound matches the one
  // in FormActivate, without which there would be no backup to put back.
  if (!was_new_ || ProgramIndex() >= kMaxPrograms) return;
  m_.programs[ProgramIndex()] = program_before_;
  m_.programs.count = program_count_before_;
}

void MultiLineNoteState::FormActivate() {
  if (slot_ < 0 || slot_ >= kMaxMultiLineNotes) return;
  const ZHU_SHI_S& note = m_.multi_notes[slot_];
  font = opened_font_ = RecordFont(note, note.font_name);
  lines = note.lines;
}

int MultiLineNoteState::BoxWidth(const std::vector<std::string>& lines, const gfx::Font& font) {
  // The one-pixel bitmap only supplies a canvas to measure text on; nothing is drawn.
  gfx::Bitmap scratch(1, 1);
  gfx::Canvas& c = scratch.Canvas();
  c.font = font;
  int width = 0;
  for (const std::string& line : lines) width = std::max(width, c.TextWidth(line));
  return width;
}

int MultiLineNoteState::BoxHeight(int line_count, int font_height) {
  // Font heights can be negative, hence fabs: 3 lines at height -16 give -52.8, then 52.
  // Converting line_count to double first keeps the product out of int overflow.
  return gfx::Clip(static_cast<int64_t>(std::fabs(static_cast<double>(line_count) * font_height * 1.1)));
}

std::optional<std::string> MultiLineNoteState::BitBtn2Click() {
  bool any = false;
  for (const std::string& line : lines) any = any || !line.empty();
  if (!any) return sys::Tr(328, "请填入注释。");
  if (lines.size() > static_cast<size_t>(kMaxNoteLines))
    return sys::Tr(9617, "一个多行注释最多只能有" + std::to_string(kMaxNoteLines) + "行。");
  size_t bytes = 0;
  // Counts bytes in code page 936, where a Chinese character takes two, which is why the message
  // halves the limit; line breaks are not counted.
  for (const std::string& line : lines) bytes += text::Cp936Length(line);
  if (bytes > static_cast<size_t>(kMaxNoteBytes))
    return sys::Tr(9618, "一个多行注释的文字不能超过" + std::to_string(kMaxNoteBytes) + "个字节（" +
                             std::to_string(kMaxNoteBytes / 2) + "个汉字）。");
  if (auto refusal = UnkeptLinesRefusal("多行注释", lines)) return refusal->message;
  if (font != opened_font_)
    if (auto refusal = UnkeptFontRefusal(font.name)) return refusal;
  if (slot_ < 0 || slot_ >= kMaxMultiLineNotes) return std::nullopt;
  ZHU_SHI_S& note = m_.multi_notes[slot_];
  note.used = 1;
  if (font != opened_font_) StoreRecordFont(font, note, note.font_name);
  note.lines = lines;
  // The box of the lines as they are drawn, in the font as it is drawn.
  note.width = BoxWidth(lines, font);
  note.height = BoxHeight(static_cast<int>(lines.size()), font.Height());
  return std::nullopt;
}

}  // namespace mech
