#pragma once
// The measuring lines of the optics scene: the graduated ruler, which writes
// its total length at its middle and a mark with its distance every
// TickSpacing px, and the auxiliary line for constructions (solid or dotted,
// optionally with its length). Neither stops or deflects rays.
#include <array>
#include <string>
#include <vector>

#include "optics/scene/draw_object_unit.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/geometry.h"

namespace optics {

// A measured length or angle as the tools write it: the first six characters
// of its general text, taken to six significant digits, so the float noise
// of the angle arithmetic stays out of sight (45 degrees computed as
// 45.0000076 show as "45", not "45.000").
std::string MeasureText(float v);

// The two-point behaviour both share: hit test, band test, creation by
// mouse, moving and copying over the start and end of Segment.
class TwoPointTool : public DrawObjectUnit {
 public:
  TwoPointTool(gfx::Canvas* canvas, const char* class_name);
  DrawObjectLineDataStruct Segment;
  uint8_t SkipNextDraw = 1;
  int32_t SpareInt = 0;

  int HitTest(int x, int y) override;
  bool IntersectsRect(float x1, float y1, float x2, float y2) override;
  void CreateBegin(int x, int y) override;
  void CreateDrag(int x, int y) override;
  void CreateEnd(int x, int y) override;
  ObjectPtr CloneOffset(int dx, int dy) override;
  void MoveBy(int mode, int x, int y) override;
  float Length() const;
  // The first six characters of the length's general text ("141.42").
  std::string LengthText() const;
};

class Ruler : public TwoPointTool {
 public:
  explicit Ruler(gfx::Canvas* canvas);
  float TickSpacing = 50.0f;
  uint8_t SpareByte = 0;

  struct Tick {
    BaseDataStruct at;     // on the line
    BaseDataStruct mark;   // the mark's other end, 8 px to the left of the line's direction
    BaseDataStruct label;  // the text's top-left corner, 20 px out
    std::string text;
  };
  // The scale marks Draw writes. A spacing below 1 px (or not a number),
  // which a document can carry, counts as 50, and at most kMaxTicks marks
  // are made, so no stored value makes the scale endless.
  std::vector<Tick> Ticks() const;
  // How many there are, without making them.
  int TickCount() const;
  static constexpr int kMaxTicks = 10000;
  // Every how many marks a number is written, measured in `c`'s font: the
  // fewest of 1, 2, 5, 10, ... marks whose numbers keep gfx::kLabelGap
  // between them along the line (a mark still goes at every spacing).
  int NumberEvery(gfx::Canvas& c) const;
  // The box of the total length's text in `c`'s font: beside the middle of
  // the line, on the side away from the marks and their numbers, clear of
  // the line's width by gfx::kLabelGap.
  gfx::Rect TotalLengthBox(gfx::Canvas& c) const;
  std::string TotalLengthText() const { return "总长:" + LengthText(); }

  void Draw(int mode) override;
  void DrawHandles() override;
  void ShowProperties(PropertyList& list) override;
  bool ApplyProperties(PropertyList& list) override;
  ObjectPtr Clone() const override;
  bool Save(io::Writer& w) const override;
  bool Load(io::Reader& r) override;

 private:
  // Calls visit(t, at, a) for each mark at distance t, placed at `at` on the
  // line of direction angle a, as Ticks lists them.
  template <class Visit>
  void ForEachTick(Visit visit) const;
};

class OPticsLine : public TwoPointTool {
 public:
  explicit OPticsLine(gfx::Canvas* canvas);
  uint8_t Solid = 1;
  uint8_t ShowLength = 0;

  void Draw(int mode) override;
  void DrawHandles() override;
  void ShowProperties(PropertyList& list) override;
  bool ApplyProperties(PropertyList& list) override;
  ObjectPtr Clone() const override;
  bool Save(io::Writer& w) const override;
  bool Load(io::Reader& r) override;

 private:
  void DrawLengthText();
};

}  // namespace optics
