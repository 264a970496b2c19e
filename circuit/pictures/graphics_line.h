#pragma once
// The picture of one wire: a chain of board points from a terminal of one
// component to a terminal of another, straight from point to point or a
// Bezier curve through them as control points, bound to its Wire element
// whose current it can show as arrows. Component pictures move its two end
// points; the line itself only moves its inner (bend) points.
#include <string>
#include <vector>

#include "circuit/documents/experiment_text.h"
#include "circuit/pictures/graphics_impl.h"

namespace circuit {

class Wire;

class Graphics_Line : public Graphics_Impl {
 public:
  // No points, width 2, black, straight, no arrows. The model is kept only
  // when it is a Wire.
  explicit Graphics_Line(Circuit_Impl* model = nullptr);
  ~Graphics_Line() override;

  // Appends a point (with a cleared grab flag); a wire is built from its
  // first element's terminal to its second's.
  void AddPoint(int x, int y);
  // (0, 0) when the line has no points.
  gfx::Point FirstPoint() const;
  gfx::Point LastPoint() const;
  // Nothing when the line has no points.
  void SetFirstPoint(int x, int y);
  void SetLastPoint(int x, int y);
  // Every point but the first and the last, whatever their flags.
  void MoveInnerPoints(int dx, int dy);
  // 0 or less is ignored, 1 to 6 taken, 7 or more gives 2.
  void SetWidth(int width);
  int GetWidth() const { return width_; }
  gfx::Color GetColor() const { return color_; }
  void SetColor(gfx::Color color) { color_ = color; }
  // A width as a record stores it, taken as read.
  void SetStoredWidth(int width) { width_ = width; }

  void Draw(gfx::Canvas& canvas) override;
  bool HitTest(int x, int y) override;
  bool IntersectsRect(int left, int top, int right, int bottom) override;
  void MoveBy(int dx, int dy) override;
  void SetModel(Circuit_Impl* model) override;
  Circuit_Impl* GetModel() const override;
  Wire* GetWire() const { return model_; }
  Graphics_Impl* Clone() const override;
  std::string GetName() const override { return kWirePictureName; }
  // The wire's record: the names and terminals its element joins, its look
  // and its points.
  WireRecord Record() const;
  void DumpState(text::StringList* list) const override;

  // The points a curved line is drawn through: padded to 3k + 1 points by
  // repeating the last one, or, for three points or fewer, the first point,
  // the second twice and the last.
  std::vector<gfx::Point> CurvePoints() const;

  const std::vector<gfx::Point>& Points() const { return points_; }
  const std::vector<bool>& PointFlags() const { return flags_; }
  bool curve = false;      // Bezier through the points as control points
  bool direction = false;  // show the current's direction (and, selected, its value)
  std::string name;        // "导线" and a running number for a wire drawn on the board
  bool selected = false;

 private:
  void DrawArrows(gfx::Canvas& canvas, double current);

  gfx::Color color_ = 0;
  int width_ = 2;
  Wire* model_ = nullptr;
  std::vector<gfx::Point> points_;
  std::vector<bool> flags_;
};

}  // namespace circuit
