#include "circuit/pictures/graphics_line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "circuit/engine/twain_joint.h"
#include "circuit/pictures/drawing.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/region.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

// Straight wires and short curves show arrows above this current; curves of
// four points or more only above kCurveArrowCurrent.
constexpr double kArrowCurrent = 1e-6;
constexpr double kCurveArrowCurrent = 0.0001;
// A click grabs a bend point below this city-block distance, and hits a
// segment when it lies closer to it than kSegmentReach. (A reach measured as
// the two end distances against the length grows with the segment: beside a
// long straight run it took clicks half a finger away, so a click on one
// wire picked a neighbour too, and Delete took both.)
constexpr int64_t kGrabReach = 10;
constexpr double kSegmentReach = 6;
constexpr int64_t kBandPointReach = 5;
constexpr int kMaxWidth = 6;
constexpr int kDefaultWidth = 2;

int64_t CityBlock(const gfx::Point& p, int x, int y) {
  return std::llabs(int64_t{p.x} - x) + std::llabs(int64_t{p.y} - y);
}

// How far (x, y) lies from the segment from p to q.
double DistanceToSegment(const gfx::Point& p, const gfx::Point& q, int x, int y) {
  const double px = p.x, py = p.y;
  const double dx = q.x - px, dy = q.y - py;
  const double length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((x - px) * dx + (y - py) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(x - (px + t * dx), y - (py + t * dy));
}

// In double: the ends of a run may be a whole int range apart either way.
double Length2(const gfx::Point& a, const gfx::Point& b) {
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  return dx * dx + dy * dy;
}

std::string CurrentText(double magnitude) { return text::CFormat("%.6f", magnitude) + "A"; }

// A bend a text puts at either end of the int range stays there when dragged.
void MovePoint(gfx::Point& p, int dx, int dy) {
  p = {text::SaturatingPlus(p.x, dx), text::SaturatingPlus(p.y, dy)};
}

}  // namespace

Graphics_Line::Graphics_Line(Circuit_Impl* model) { SetModel(model); }

Graphics_Line::~Graphics_Line() = default;

void Graphics_Line::AddPoint(int x, int y) {
  points_.push_back({x, y});
  flags_.push_back(false);
}

gfx::Point Graphics_Line::FirstPoint() const { return points_.empty() ? gfx::Point{} : points_.front(); }

gfx::Point Graphics_Line::LastPoint() const { return points_.empty() ? gfx::Point{} : points_.back(); }

void Graphics_Line::SetFirstPoint(int x, int y) {
  if (!points_.empty()) points_.front() = {x, y};
}

void Graphics_Line::SetLastPoint(int x, int y) {
  if (!points_.empty()) points_.back() = {x, y};
}

void Graphics_Line::MoveInnerPoints(int dx, int dy) {
  for (size_t i = 1; i + 1 < points_.size(); ++i) MovePoint(points_[i], dx, dy);
}

void Graphics_Line::SetWidth(int width) {
  if (width <= 0) return;
  width_ = width > kMaxWidth ? kDefaultWidth : width;
}

void Graphics_Line::SetModel(Circuit_Impl* model) { model_ = dynamic_cast<Wire*>(model); }

Circuit_Impl* Graphics_Line::GetModel() const { return model_; }

std::vector<gfx::Point> Graphics_Line::CurvePoints() const {
  const size_t n = points_.size();
  if (n < 2) return {};
  if (n <= 3) return {points_[0], points_[1], points_[1], points_[n - 1]};
  std::vector<gfx::Point> padded = points_;
  const size_t copies = n % 3 == 0 ? 1 : (n % 3 == 2 ? 2 : 0);
  for (size_t i = 0; i < copies; ++i) padded.push_back(points_.back());
  return padded;
}

void Graphics_Line::DrawArrows(gfx::Canvas& canvas, double current) {
  const double magnitude = std::fabs(current);
  // The value is the same all along the wire: it is written once, at the
  // arrow of the longest run, rather than at every arrow where the values of
  // a wire's short runs piled up on each other and on their neighbours'.
  size_t labelled = 0;
  for (size_t i = 1; i + 1 < points_.size(); ++i) {
    if (Length2(points_[i], points_[i + 1]) > Length2(points_[labelled], points_[labelled + 1])) labelled = i;
  }
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    const gfx::Point& a = points_[i];
    const gfx::Point& b = points_[i + 1];
    if (a == b) continue;
    ArrowHead head{};
    // A negative current flows from the wire's first end towards its last.
    if (current < 0) {
      ArrowHeadPoints(a.x, a.y, b.x, b.y, head);
    } else {
      ArrowHeadPoints(b.x, b.y, a.x, a.y, head);
    }
    const gfx::BrushStyle style = canvas.brush.style;
    canvas.brush.color = gfx::clRed;
    canvas.brush.style = gfx::BrushStyle::Solid;
    canvas.FillRegion(gfx::Region::FromPolygon(head, gfx::FillMode::Winding));
    canvas.brush.style = style;
    if (selected && i == labelled && !texts_concealed_) {
      canvas.pen.color = gfx::clBlue;
      canvas.brush.color = gfx::clAqua;
      canvas.brush.style = gfx::BrushStyle::Solid;
      canvas.TextOut(head[1].x, head[1].y, CurrentText(magnitude));
      canvas.brush.style = style;
      canvas.pen.color = gfx::clBlack;
    }
  }
}

void Graphics_Line::Draw(gfx::Canvas& canvas) {
  const gfx::Pen pen = canvas.pen;
  const gfx::Brush brush = canvas.brush;
  canvas.pen.color = selected ? gfx::clRed : color_;
  canvas.pen.width = width_;
  canvas.pen.style = gfx::PenStyle::Solid;
  const double current = model_ != nullptr ? model_->CurrentValue() : 0.0;
  const bool arrows = direction && model_ != nullptr;
  if (!curve) {
    if (!points_.empty()) {
      canvas.MoveTo(points_[0].x, points_[0].y);
      for (size_t i = 1; i < points_.size(); ++i) canvas.LineTo(points_[i].x, points_[i].y);
    }
    if (arrows && std::fabs(current) > kArrowCurrent) DrawArrows(canvas, current);
  } else {
    const std::vector<gfx::Point> bezier = CurvePoints();
    if (!bezier.empty()) {
      canvas.PolyBezier(bezier);
      const double threshold = points_.size() > 3 ? kCurveArrowCurrent : kArrowCurrent;
      if (arrows && std::fabs(current) > threshold) {
        // The value once, at the first piece's arrow (as for straight wires).
        const auto value = static_cast<float>(std::fabs(current));
        DrawArrowLine(canvas, std::span(bezier).first(4), selected && !texts_concealed_, value, 4, current < 0);
        DrawArrowLine(canvas, std::span(bezier).subspan(3), false, value, static_cast<int>(bezier.size()) - 3,
                      current < 0);
      }
    }
  }
  canvas.brush.color = gfx::clBlue;
  canvas.brush.style = gfx::BrushStyle::Solid;
  for (size_t i = 1; i < points_.size(); ++i) {
    // Its mark drawn within gfx's far bound, as all drawing is.
    const gfx::Point p{gfx::Clip(points_[i].x), gfx::Clip(points_[i].y)};
    if (!curve) {
      canvas.Ellipse(p.x - 3, p.y - 3, p.x + 3, p.y + 3);
    } else if (selected) {
      canvas.Rectangle(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
    }
  }
  canvas.pen = pen;
  canvas.brush = brush;
}

bool Graphics_Line::HitTest(int x, int y) {
  selected = false;
  bool grabbed = false;
  for (size_t i = 1; i + 1 < points_.size(); ++i) {
    flags_[i] = CityBlock(points_[i], x, y) < kGrabReach;
    grabbed = grabbed || flags_[i];
  }
  if (grabbed) {
    selected = true;
    return true;
  }
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    if (DistanceToSegment(points_[i], points_[i + 1], x, y) < kSegmentReach) {
      selected = true;
      break;
    }
  }
  return selected;
}

bool Graphics_Line::IntersectsRect(int left, int top, int right, int bottom) {
  if (left == right && top == bottom) {
    for (size_t i = 1; i < points_.size(); ++i) {
      if (CityBlock(points_[i], left, top) < kBandPointReach) flags_[i] = false;
    }
    selected = false;
    return false;
  }
  for (size_t i = 1; i < points_.size(); ++i) {
    const gfx::Point& p = points_[i];
    flags_[i] = p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  selected = false;
  for (bool flag : flags_) selected = selected || flag;
  return selected;
}

void Graphics_Line::MoveBy(int dx, int dy) {
  for (size_t i = 1; i + 1 < points_.size(); ++i) {
    if (flags_[i]) MovePoint(points_[i], dx, dy);
  }
}

Graphics_Impl* Graphics_Line::Clone() const {
  auto* copy = new Graphics_Line(model_ != nullptr ? model_->Clone() : nullptr);
  copy->curve = curve;
  copy->direction = direction;
  copy->SetWidth(width_);
  copy->SetColor(color_);
  for (const gfx::Point& p : points_) copy->AddPoint(p.x, p.y);
  copy->name = name;
  return copy;
}

WireRecord Graphics_Line::Record() const {
  WireRecord r;
  r.picture_name = name;
  if (model_ != nullptr) {
    r.name1 = model_->End1Name();
    r.name2 = model_->End2Name();
    r.terminal1 = model_->End1Side();
    r.terminal2 = model_->End2Side();
  } else {
    r.terminal1 = r.terminal2 = 1;
  }
  r.curved = curve;
  r.direction_shown = direction;
  r.color = static_cast<int>(color_);
  r.width = width_;
  for (const gfx::Point& p : points_) r.points.push_back({p.x, p.y});
  return r;
}

void Graphics_Line::DumpState(text::StringList* list) const {
  if (list != nullptr) AppendWireRecord(Record(), *list);
}

}  // namespace circuit
