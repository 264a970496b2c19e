/*
 * Stateless helpers for angles, track lines, centroids and names. A track's line coefficients are
 * derived from its two end points and stored in its record, so they go stale when an end point
 * changes until UpdateTrackLine runs again.
 */
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "mechanics/model/model.h"

namespace mech {

// The result lies from 0 up to 2 pi, and the zero vector gives 0. For (-1, -1) atan yields pi/4
// and the negative x adds pi, giving 5 pi/4.
double VectorAngle(double x, double y) {
  double a;
  if (std::fabs(x) >= 1e-100) {
    a = std::atan(y / x);
    if (x < 0) a += std::numbers::pi;
  } else if (std::fabs(y) >= 1e-100) {
    a = y > 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
  } else {
    a = 0;
  }
  if (a < 0) a += 2 * std::numbers::pi;
  return a;
}

int TriangleCentroid(double x1, double y1, double x2, double y2, double x3, double y3, double& cx,
                     double& cy) {
  const double mx = (x1 + x2) / 2;
  const double my = (y1 + y2) / 2;
  cx = mx + (x3 - mx) / 3;
  cy = my + (y3 - my) / 3;
  return 0;
}

void UpdateTrackLine(StraightTrack& t) {
  // Tiny substitutes keep a horizontal or vertical track from dividing by zero;
  // the contact routines work with the huge or tiny slope that results.
  double dx = t.x1 - t.x2;
  if (std::fabs(dx) < 1e-70) dx = 1e-70;
  double dy = t.y1 - t.y2;
  if (std::fabs(dy) < 1e-70) dy = 1e-70;
  // The line is a*x + b*y + c = 0 with a = 1. From (2, 1) to (0, 0), b = -2, c = 0 and the angle
  // is atan(0.5).
  t.b = -dx / dy;
  t.c = ((t.y1 - t.y2) / dx * t.x1 - t.y1) * t.b;
  t.a = 1;
  t.norm = std::sqrt(t.b * t.b + 1);
  t.angle = std::atan(-1 / t.b);
}

std::string SplitVarName(std::string_view full_name, int part) {
  const size_t dot = full_name.find('.');
  // A name without a dot has no parts; "a.b.c" splits at its first dot.
  if (dot == std::string_view::npos) return {};
  if (part == 0) return std::string(full_name.substr(0, dot));
  if (part == 1) return std::string(full_name.substr(dot + 1));
  return {};
}

std::string PictureFileType(std::string_view file_name) {
  // Only the first 1000 characters of a name are looked at.
  if (file_name.size() > 1000) file_name = file_name.substr(0, 1000);
  if (file_name.empty()) return {};
  switch (file_name.back()) {
    case 'p':
    case 'P':
      return "bmp";
    case 'g':
    case 'G':
      return "jpg";
    case 'f':
    case 'F':
      return "gif";
    default:
      return {};
  }
}

void Model::UpdateTrackLine(int i) {
  if (i < 0 || i >= kMaxElements) return;
  mech::UpdateTrackLine(straight_tracks.rec[i]);
}

}  // namespace mech
