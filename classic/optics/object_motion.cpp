/*
 * Recomputes the derived coordinates and angles of optics records in place after an object is
 * moved, turned or reshaped. Angles are radians with y up while stored y grows downward, so sines
 * are subtracted from y. Sums run in double and are rounded to float when stored. Turning an arc
 * chains several steps: new angles, then end points, then a slab's far corners, and only then the
 * angles' return to their usual range.
 */
#include "classic/optics/object_motion.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace light {

namespace {

constexpr double kDegreesPerRadian = 180 * (1 / kPi);

// Whole turns taken off one at a time, as a user's drags produce them; a
// span read from a damaged text can be far beyond any turn count, and a
// float32 that large no longer changes by 2pi, so past this many turns the
// remainder is taken at once.
constexpr int kTurnSteps = 64;

// Exactly 2pi stays as it is, so a full turn does not collapse to 0.
float TurnsDown(float a) {
  for (int i = 0; a > kTwoPi; ++i) {
    if (i == kTurnSteps) return static_cast<float>(std::fmod(static_cast<double>(a), kTwoPi));
    a = static_cast<float>(a - kTwoPi);
  }
  return a;
}

float TurnsUp(float a) {
  for (int i = 0; a < 0; ++i) {
    if (i == kTurnSteps) {
      // fmod keeps the sign of a, so a negative remainder needs one more turn to land in range.
      const double r = std::fmod(static_cast<double>(a), kTwoPi);
      return static_cast<float>(r < 0 ? r + kTwoPi : r);
    }
    a = static_cast<float>(a + kTwoPi);
  }
  return a;
}

float NormalisedAngle(float a) {
  // An infinite or NaN angle has no remainder to take, so it becomes 0.
  if (!std::isfinite(a)) return 0;
  return TurnsUp(TurnsDown(a));
}

}  // namespace

double ArmsAngleDegrees(float alpha, float beta) {
  const double gap = std::abs(static_cast<double>(alpha) - beta);
  const double d = gap * kDegreesPerRadian;
  if (d <= 180) return d;
  // Past a half turn the angle is measured the other way round: directions of 350 and 10 degrees
  // differ by 340, and 10 - 350 + 360 gives 20.
  return (alpha >= beta ? std::abs(beta - static_cast<double>(alpha) + kTwoPi)
                        : std::abs(alpha - static_cast<double>(beta) + kTwoPi)) *
         kDegreesPerRadian;
}

void UpdateAngleTool(AngleToolRecord& r) {
  r.angle = static_cast<float>(
      ArmsAngleDegrees(VectorAngle(r.x2, r.y2, r.x1, r.y1), VectorAngle(r.x2, r.y2, r.x3, r.y3)));
}

void RebuildSourceRays(LightSourceRecord& r) {
  const double psi = static_cast<double>(VectorAngle(r.x1, r.y1, r.x2, r.y2)) + kHalfPi;
  const double c = std::cos(psi), s = std::sin(psi);
  // The count comes from the record, so the array's capacity bounds the loop too.
  for (int k = 0; k < r.ray_count && k < kSourceRayCapacity; ++k) {
    const double o = (k + 1) * static_cast<double>(r.spacing);
    LightRayRecord& ray = r.rays[static_cast<size_t>(k)];
    ray.x1 = static_cast<float>(r.x1 + o * c);
    ray.y1 = static_cast<float>(r.y1 - o * s);
    ray.x2 = static_cast<float>(r.x2 + o * c);
    ray.y2 = static_cast<float>(r.y2 - o * s);
  }
}

template <class Arc>
void ArcEndsFromAngles(Arc& r) {
  const double radius = r.radius;
  r.x1 = static_cast<float>(r.cx + radius * std::cos(r.start_angle));
  r.y1 = static_cast<float>(r.cy - radius * std::sin(r.start_angle));
  r.x2 = static_cast<float>(r.cx + radius * std::cos(r.end_angle));
  r.y2 = static_cast<float>(r.cy - radius * std::sin(r.end_angle));
}
// The template's body is visible only in this source file, so each arc type used elsewhere needs
// its instantiation here to link.
template void ArcEndsFromAngles(ArcBlockRecord&);
template void ArcEndsFromAngles(ArcSlabRecord&);
template void ArcEndsFromAngles(SphericalMirrorRecord&);

void UpdateSlabCorners(ArcSlabRecord& r, const ModelFrame& f) {
  const float mx = static_cast<float>((static_cast<double>(r.x1) + r.x2) * 0.5);
  const float my = static_cast<float>((static_cast<double>(r.y1) + r.y2) * 0.5);
  const double phi = VectorAngle(r.cx, r.cy, mx, my);
  const double radius = r.radius;
  // The apex lies radius * (1 - cos(half span)) beyond the chord's midpoint, and the thickness is
  // added to that. Radius 100 and a span of 120 degrees give 50 plus the scaled thickness. The arc
  // ends must already be up to date.
  const double t = r.thickness / f.Divisor() + radius -
                   radius * std::cos((static_cast<double>(r.end_angle) - r.start_angle) * 0.5);
  const double dx = t * std::cos(phi), dy = t * std::sin(phi);
  r.x3 = static_cast<float>(r.x1 + dx);
  r.y3 = static_cast<float>(r.y1 - dy);
  r.x4 = static_cast<float>(r.x2 + dx);
  r.y4 = static_cast<float>(r.y2 - dy);
}

template <class Arc>
void TurnArcEnd(Arc& r, int handle, float theta, const ModelFrame& f) {
  if (handle == 1) {
    // Uses the old start angle to keep the span, so it must come before start_angle is
    // overwritten.
    r.end_angle = static_cast<float>(static_cast<double>(theta) + r.end_angle - r.start_angle);
    r.start_angle = theta;
  } else if (handle == 2) {
    r.start_angle = static_cast<float>(static_cast<double>(theta) + r.start_angle - r.end_angle);
    r.end_angle = theta;
  } else {
    return;
  }
  ArcEndsFromAngles(r);
  // Runs before the angles are normalised, since the corners need the true span: 300 to 400
  // degrees would become 300 to 40, and the cosine of its half would change sign.
  if constexpr (std::is_same_v<Arc, ArcSlabRecord>) UpdateSlabCorners(r, f);
  r.start_angle = NormalisedAngle(r.start_angle);
  r.end_angle = NormalisedAngle(r.end_angle);
  // Restores the order by lowering the start: 300 and 40 degrees become -60 and 40, a span of 100
  // again.
  if (r.end_angle < r.start_angle) r.start_angle = static_cast<float>(r.start_angle - kTwoPi);
}
template void TurnArcEnd(ArcBlockRecord&, int, float, const ModelFrame&);
template void TurnArcEnd(ArcSlabRecord&, int, float, const ModelFrame&);
template void TurnArcEnd(SphericalMirrorRecord&, int, float, const ModelFrame&);

void OrderGlassBlock(GlassBlockRecord& r) {
  auto order = [](float& lo, float& hi) {
    // Both values are taken before either is written, because lo and hi refer to the record
    // itself.
    const float a = std::min(lo, hi), b = std::max(lo, hi);
    lo = static_cast<float>(trunc32(a));
    hi = static_cast<float>(trunc32(b));
  };
  order(r.x1, r.x2);
  order(r.y1, r.y2);
}

void ShiftLuminous(LuminousObjectRecord& r, double dx, double dy) {
  // The point moves first, as the loop copies it into every ray's start.
  r.x = static_cast<float>(r.x + dx);
  r.y = static_cast<float>(r.y + dy);
  for (int k = 0; k < r.ray_count && k < kLuminousRayCapacity; ++k) {
    LightRayRecord& ray = r.rays[static_cast<size_t>(k)];
    ray.x1 = r.x;
    ray.y1 = r.y;
    ray.x2 = static_cast<float>(ray.x2 + dx);
    ray.y2 = static_cast<float>(ray.y2 + dy);
  }
}

void MoveLuminousTo(LuminousObjectRecord& r, float x, float y) {
  const double dx = static_cast<double>(x) - r.x, dy = static_cast<double>(y) - r.y;
  for (int k = 0; k < r.ray_count && k < kLuminousRayCapacity; ++k) {
    LightRayRecord& ray = r.rays[static_cast<size_t>(k)];
    ray.x1 = x;
    ray.y1 = y;
    ray.x2 = static_cast<float>(ray.x2 + dx);
    ray.y2 = static_cast<float>(ray.y2 + dy);
  }
  // Stores the target itself rather than old point plus shift, so no rounding creeps in.
  r.x = x;
  r.y = y;
}

}  // namespace light
