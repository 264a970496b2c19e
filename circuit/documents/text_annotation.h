#pragma once
// A text annotation on the circuit board: lines in their own font, in which
// a placeholder "{name}" of a variable of the scene shows that variable's
// value, refreshed at every repaint. Placeholders are resolved when the
// lines are given (SetContent) and when a text is copied; one whose name is
// nobody's, and a "{" without a "}", stay as written.
#include <cstdint>
#include <string>
#include <vector>

#include "circuit/documents/experiment_text.h"
#include "platform/gfx/canvas.h"
#include "platform/text/number.h"

namespace circuit {

// What a text shows where a variable was that is gone.
inline constexpr const char* kNoValue = "—";

class Variable;

// What one text holds at most: lines, resolved placeholders per line, and
// the bytes of a line searched for placeholders (longer lines are shown,
// the rest unsearched).
inline constexpr size_t kTextMaxLines = kTextRecordLines;
inline constexpr size_t kTextMaxPlaceholders = 30;
inline constexpr size_t kTextSearchedBytes = 1023;
// The bytes of a line that are drawn: the searched part, with its values.
inline constexpr size_t kTextShownBytes = kTextSearchedBytes;

// The exchange of the text dialog: the lines and font it edits, and the
// variables it offers ("name(description)").
struct TextDialogState {
  std::vector<std::string> lines;
  gfx::Font font;
  std::vector<std::string> variable_entries;
};

class BText {
 public:
  struct Line {
    std::string stripped;            // the line with every resolved placeholder taken out
    std::vector<size_t> points;      // where each value goes in it (bytes, ascending)
    std::vector<Variable*> links;    // the variable of each point
  };

  BText() = default;
  // A copy of `other`'s lines and font, its placeholders resolved against
  // `variables`.
  BText(const BText& other, const std::vector<Variable*>& variables);
  virtual ~BText() = default;
  BText& operator=(const BText&) = delete;

  // The copy made from the text's own linked variables, at the same place:
  // every placeholder that resolves here resolves in the copy.
  BText* Clone() const;

  // New lines and font; the placeholders are resolved against `variables`.
  // Lines beyond kTextMaxLines are not kept.
  void SetContent(const std::vector<std::string>& lines, const std::vector<Variable*>& variables,
                  const gfx::Font& font);
  // Resolves the placeholders of the lines anew.
  void LinkVariables(const std::vector<Variable*>& variables);

  // The lines with the present values, in the text's font; the extent (the
  // hit rectangle's right and bottom) comes from this drawing.
  virtual void Draw(gfx::Canvas& canvas);
  // The variable goes away (its element was deleted): each of its places
  // shows kNoValue, never the bare placeholder, which reads to a class as a
  // fault of the program. The lines themselves keep the placeholder.
  virtual void RemoveVariable(const Variable* variable);

  // Selection tests in board pixels against the hit rectangle: from two
  // pixels above and left of the position to the extent.
  bool HitTest(int x, int y);
  bool SelectByRect(int x1, int y1, int x2, int y2);
  // A text at either end of the int range stays there.
  void MoveBy(int dx, int dy) {
    x = text::SaturatingPlus(x, dx);
    y = text::SaturatingPlus(y, dy);
  }

  // The text dialog's side of editing the text.
  TextDialogState DialogState(const std::vector<Variable*>& variables) const;
  void ApplyDialog(const TextDialogState& state, const std::vector<Variable*>& variables);

  TextRecord Record() const;
  void SaveToStrings(text::StringList* list) const;

  const std::vector<std::string>& SourceLines() const { return source_; }
  const std::vector<std::string>& DisplayLines() const { return display_; }
  const std::vector<Line>& LineTable() const { return table_; }
  // Every link in reading order (line by line, left to right).
  std::vector<Variable*> LinkedVariables() const;
  const gfx::Font& GetFont() const { return font_; }

  bool selected = false;
  int x = 0, y = 0;
  int right = 0, bottom = 0;  // found by the last drawing
  std::string name;           // given to a pasted copy

 private:
  gfx::Font font_;
  std::vector<std::string> source_;
  std::vector<std::string> display_;
  std::vector<Line> table_;
};

// The font a text record describes.
gfx::Font FontOfRecord(const TextRecord& record);
// "name(description)", as the dialogs list a variable.
std::string VariableEntry(const Variable& variable);

}  // namespace circuit
