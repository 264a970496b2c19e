#pragma once
// A text annotation on the scene, drawn in its own font. A line may hold
// {name} fields: a field naming a variable shows the variable's current
// value at every drawing; any other field stays as written.
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/canvas.h"
#include "thermal/variables/variable.h"

namespace thermal {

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

  // Lines and font are copied; the fields are bound against the variables
  // (a name not among them stays as written).
  void SetContent(const std::vector<std::string>& lines, const std::vector<Variable*>& variables,
                  const gfx::Font& text_font);
  void MoveBy(int dx, int dy) {
    x += dx;
    y += dy;
  }
  // The box from (x - 2, y - 2) to the extent; the selected flag takes the answer.
  bool HitTest(int px, int py);
  void Draw(gfx::Canvas& canvas);
  const std::vector<std::string>& GetLines() const { return source_; }
  const gfx::Font& GetFont() const { return font; }
  // The lines as they show now, with the bound fields filled in.
  std::vector<std::string> DisplayLines() const;
  const std::vector<Variable*>& LinkedVariables() const { return linked_; }
  // How many fields of that line are bound to a variable.
  size_t BoundFields(size_t line) const;

 private:
  struct Line {
    std::string stripped;             // the line with its bound fields taken out
    std::vector<size_t> points;       // where each bound field's value goes
    std::vector<Variable*> variables;  // which variable fills it
  };
  void LinkVariables(const std::vector<Variable*>& variables);

  std::vector<std::string> source_;
  std::vector<Line> lines_;
  std::vector<Variable*> linked_;
};

}  // namespace thermal
