#pragma once
// A text annotation on the scene, drawn in its own font. A line may hold
// {name} fields: a field naming a variable shows the variable's current
// value at every drawing; any other field stays as written.
//
// A note keeps its lines laid out: a line is measured again only when its
// text changes (a value it shows reads differently) or the note's font does,
// so that a run whose values hold still lays nothing out.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/canvas.h"
#include "thermal/variables/variable.h"

namespace thermal {

// The largest size of a note's font in points, as the font dialog takes
// it: it lists sizes up to 72 and takes any typed in up to 512. A note is
// drawn in at most that size, 683 pixels high, however large its document
// or a script asks for; at 600 points a stack of notes took seconds to draw.
inline constexpr int kMaxNoteFontPoints = 512;

// The size as a note takes it: its points, or its pixels as the character
// height or (positive) the cell height, within kMaxNoteFontPoints.
int NoteFontPoints(int points);
void BoundNoteFont(gfx::Font& font);

class BText {
 public:
  BText() = default;
  // A copy of the source's font and lines, its fields bound against the
  // given variables; placed at (0, 0).
  static std::unique_ptr<BText> Clone(const BText& source, const std::vector<Variable*>& variables);

  bool selected = false;
  int x = 0, y = 0;
  gfx::Font font;
  // The extent the last drawing found; with the position it is the hit box.
  int right = 0, bottom = 0;

  // Lines and font are copied, the font's size bounded (BoundNoteFont); the
  // fields are bound against the variables (a name not among them stays as
  // written).
  void SetContent(const std::vector<std::string>& lines, const std::vector<Variable*>& variables,
                  const gfx::Font& text_font);
  void MoveBy(int dx, int dy) {
    x += dx;
    y += dy;
  }
  // The box from (x - 2, y - 2) to the extent; the selected flag takes the answer.
  bool HitTest(int px, int py);
  // The lines in the note's font with the values as they are now, and the
  // selection frame: what the notes' own layer draws too.
  void Draw(gfx::Canvas& canvas);
  const std::vector<std::string>& GetLines() const { return source_; }
  const gfx::Font& GetFont() const { return font; }
  // The lines as they show now, with the bound fields filled in.
  std::vector<std::string> DisplayLines() const;
  const std::vector<Variable*>& LinkedVariables() const { return linked_; }
  // How many fields of that line are bound to a variable, and the line
  // without them.
  size_t BoundFields(size_t line) const;
  const std::string& StrippedLine(size_t line) const { return lines_[line].stripped; }
  // The line's text before its first bound field: all of it when it has none.
  std::string_view TextBeforeValues(size_t line) const;

  // Puts the variables' values as they read now into the lines that show
  // them: a line whose text changes is laid out at the next Layout. Each
  // value's text is made once per change of the value (Variable::Shown).
  void Refresh();
  // Measures the lines that need it with the canvas, in the note's font, and
  // sets the extent. The canvas's own font is left as it was.
  void Layout(gfx::Canvas& canvas);
  // After Refresh and Layout: each line's text, its cell on the scene (the
  // text's top-left corner and size), a number that changes whenever its
  // text or cell may have, and the selection frame's rectangle.
  size_t LineCount() const { return lines_.size(); }
  const std::string& ShownLine(size_t line) const { return lines_[line].shown; }
  gfx::Rect LineCell(size_t line) const;
  uint64_t LineRevision(size_t line) const { return lines_[line].revision; }
  gfx::Rect Frame() const;
  // A number that changes whenever the lines are set anew or the font
  // changes: not when only a value shown changes.
  uint64_t ContentRevision() const { return content_revision_; }
  // Draws the frame with the canvas's brush as it is.
  void DrawFrame(gfx::Canvas& canvas) const;
  // How many times a line of this note was measured.
  uint64_t Layouts() const { return layouts_; }

 private:
  struct Line {
    std::string stripped;              // the line with its bound fields taken out
    std::vector<size_t> points;        // where each bound field's value goes
    std::vector<Variable*> variables;  // which variable fills it
    std::vector<std::string> values;   // what each showed when the text was last made
    std::string shown;                 // the text as it shows
    int width = 0, height = 0, top = 0;  // measured; top below the first line's
    bool laid_out = false;
    uint64_t revision = 0;
  };
  void LinkVariables(const std::vector<Variable*>& variables);
  // The line's text with values[k] in place of bound field k.
  static std::string Composed(const Line& line, const std::vector<std::string>& values);
  static void MakeShown(Line& line);

  std::vector<std::string> source_;
  std::vector<Line> lines_;
  std::vector<Variable*> linked_;
  // The font the lines were measured in; the widest line and the height of
  // all lines with their gaps, as the frame takes them.
  gfx::Font laid_font_;
  bool laid_any_ = false;
  int widest_ = 0, total_ = 0;
  uint64_t layouts_ = 0, content_revision_ = 0;
};

}  // namespace thermal
