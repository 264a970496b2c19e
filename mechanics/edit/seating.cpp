// Seating a dropped ball on plates, slopes and tracks.
#include <algorithm>
#include <cmath>

#include "mechanics/edit/scene_editor.h"

namespace mech::edit {

namespace {

// Moves a dropped ball so that it touches or sits on nearby surfaces, in three stages that share
// the drop point p0x, p0y. Plates and slopes are applied first without asking; then the first near
// straight track asks the host and ends the work; only if none is near do arcs ask, one after
// another. Near decides whether a straight surface is in reach, and AgainstFoot does the push-out
// from slanted ones. Only x0 and y0 of the ball are written.
constexpr double kReach = 1.5;
// Seats the ball a hair outside exact contact with a slanted line, so rounding does not leave it
// overlapping.
constexpr double kContact = 1.0000001;
constexpr double kInner = 0.999999999;

bool Near(double px0, double py0, double px, double py, double r, double x1, double y1, double x2, double y2,
          double distance) {
  (void)px, (void)py;
  // The drop point must lie within the segment's x range or its y range; either is enough, so
  // level and upright segments pass as well.
  const bool spans = (std::min(x1, x2) <= px0 && px0 <= std::max(x1, x2)) ||
                     (std::min(y1, y2) <= py0 && py0 <= std::max(y1, y2));
  if (!spans) return false;
  // For a slanted segment the ball's bounding box must also overlap the segment's. The check is
  // skipped along an axis where both ends agree, leaving that to the distance test.
  if (y1 != y2 && !(py0 - r <= std::max(y1, y2) && py0 + r >= std::min(y1, y2))) return false;
  if (x1 != x2 && !(px0 - r <= std::max(x1, x2) && px0 + r >= std::min(x1, x2))) return false;
  return distance < kReach * r;
}

bool Level(double a) { return std::fabs(a) < 1e-20 || std::fabs(a - M_PI) < 1e-20; }
bool Upright(double a) {
  return std::fabs(std::fabs(a) - M_PI / 2) < 1e-20 || std::fabs(std::fabs(a) - 3 * M_PI / 2) < 1e-20;
}

// P moved to r (times the contact factor) from the foot F on the side it
// came from; a centre exactly on the line goes to the side at angle + π/2.
void AgainstFoot(double& px, double& py, double p0x, double p0y, double fx, double fy, double angle, double r) {
  // L is the distance from foot to drop point; below 1e-12 it gives no usable direction and
  // dividing by it would blow up.
  const double L = std::hypot(p0x - fx, p0y - fy);
  if (L > 1e-12) {
    px = fx + (p0x - fx) * (r * kContact) / L;
    py = fy + (p0y - fy) * (r * kContact) / L;
  } else {
    px = fx + std::cos(angle + M_PI / 2) * r * kContact;
    py = fy + std::sin(angle + M_PI / 2) * r * kContact;
  }
}

}  // namespace

void SceneEditor::SeatOnTracks(int i) {
  if (i < 0 || i >= kMaxMovingObjects) return;
  S_OBJ& o = model_.objects[i];
  if (o.kind != kBall) return;
  const double p0x = o.x0, p0y = o.y0, r = o.r;
  // Stage 1: plate tops and slope faces, without a question.
  for (int k = 0; k < kMaxMovingObjects && model_.objects[k].kind != 0; ++k) {
    const S_OBJ& s = model_.objects[k];
    if (s.kind != kPlate && s.kind != kSlope) continue;
    double x1, y1, x2, y2;
    const double w = s.width, h = s.height;
    if (s.kind == kPlate) {
      // A plate's line is its top edge, half a height above its centre.
      x1 = s.x - w / 2, y1 = s.y + h / 2, x2 = s.x + w / 2, y2 = s.y + h / 2;
    } else if (s.side == 0) {
      // The slope's x, y is the triangle's centroid, so the face ends lie at thirds. With w = h =
      // 3 around (0, 0), side 0 runs from (-2, -1) to (1, 2), and the other side from (-1, 2) to
      // (2, -1).
      x1 = s.x - 2 * w / 3, y1 = s.y - h / 3, x2 = s.x + w / 3, y2 = s.y + 2 * h / 3;
    } else {
      x1 = s.x - w / 3, y1 = s.y + 2 * h / 3, x2 = s.x + 2 * w / 3, y2 = s.y - h / 3;
    }
    double dx = x1 - x2, dy = y1 - y2;
    // Keeps the divisions below finite. On a plate dy becomes 1e-70, A becomes huge, and theta
    // comes out below the 1e-20 limit of Level.
    if (std::fabs(dx) < 1e-70) dx = 1e-70;
    if (std::fabs(dy) < 1e-70) dy = 1e-70;
    // The line is written as x + A*y + C = 0, which the distance and the foot of the perpendicular
    // below both use.
    const double A = -dx / dy;
    const double C = A * ((y1 - y2) / dx * x1 - y1);
    const double theta = std::atan(-1 / A);
    // Uses the ball's current centre, which an earlier plate or slope may have moved, while Near
    // takes its ranges from the drop point.
    const double dist = std::fabs(o.x0 + A * o.y0 + C) / std::sqrt(1 + A * A);
    if (!Near(p0x, p0y, o.x0, o.y0, r, x1, y1, x2, y2, dist)) continue;
    if (Level(theta)) {
      // The ball stays on the side it is on; a centre exactly on the line goes above.
      o.y0 = o.y0 >= y1 ? y1 + r : y1 - r;
    } else if (Upright(theta)) {
      o.x0 = o.x0 >= x1 ? x1 + r : x1 - r;
    } else {
      const double fx = (A * A * o.x0 - A * o.y0 - C) / (A * A + 1);
      const double fy = A * (fx - o.x0) + o.y0;
      AgainstFoot(o.x0, o.y0, p0x, p0y, fx, fy, theta, r);
    }
  }
  // Stage 2: the first near straight track asks, and ends the seating.
  for (int k = 0; k < kMaxElements; ++k) {
    const StraightTrack& t = model_.straight_tracks.rec[k];
    // A line with a and b both 0 has no direction; it marks the end of the used records and would
    // divide by zero below.
    if (t.a == 0 && t.b == 0) break;
    const double dist = std::fabs(t.a * o.x0 + t.b * o.y0 + t.c) / std::sqrt(t.a * t.a + t.b * t.b);
    if (!Near(p0x, p0y, o.x0, o.y0, r, t.x1, t.y1, t.x2, t.y2, dist)) continue;
    const TrackSeat choice = host_.AskTrackSeat(E().mouse_x, E().mouse_y + 10);
    if (choice == TrackSeat::Against) {
      if (Level(t.angle)) {
        o.y0 = o.y0 >= t.y1 ? t.y1 + r : t.y1 - r;
      } else if (Upright(t.angle)) {
        o.x0 = o.x0 >= t.x1 ? t.x1 + r : t.x1 - r;
      } else {
        // Foot of the perpendicular on a*x + b*y + c = 0. It divides by a, which is 0 on a
        // horizontal line, so the level case has to be taken first.
        const double fx = (t.b * t.b / t.a * o.x0 - t.b * o.y0 - t.c) / (t.a + t.b * t.b / t.a);
        const double fy = t.b / t.a * (fx - o.x0) + o.y0;
        AgainstFoot(o.x0, o.y0, p0x, p0y, fx, fy, t.angle, r);
      }
    } else if (choice == TrackSeat::Threaded) {
      if (Level(t.angle)) {
        o.y0 = t.y1;
      } else if (Upright(t.angle)) {
        o.x0 = t.x1;
      } else {
        const double fx = (t.b * t.b / t.a * o.x0 - t.b * o.y0 - t.c) / (t.a + t.b * t.b / t.a);
        // Uses the old o.x0, so x0 may only be overwritten afterwards.
        o.y0 = t.b / t.a * (fx - o.x0) + o.y0;
        o.x0 = fx;
      }
    }
    // Returns whatever the answer was, so a ball left as dropped is not asked about further tracks
    // or arcs.
    return;
  }
  // Stage 3: every near arc asks.
  for (int k = 0; k < kMaxElements; ++k) {
    const ArcTrack& a = model_.arc_tracks.rec[k];
    if (a.r == 0) break;
    const double d = std::hypot(p0x - a.x, p0y - a.y);
    if (!(std::fabs(d - a.r) < kReach * r)) continue;
    const double theta = VectorAngle(p0x - a.x, p0y - a.y);
    // Despite their names, s_deg and e_deg are compared with the angle that std::cos takes below,
    // so they are in radians.
    if (!(a.s_deg <= theta && theta <= a.e_deg)) continue;
    const TrackSeat choice = host_.AskTrackSeat(-1, -1);
    const double ux = std::cos(theta), uy = std::sin(theta);
    double k2 = 0;
    if (choice == TrackSeat::Against) {
      // A centre on the arc itself goes to the inside. For an arc of radius 5 and a ball of 1, a
      // drop at 4.8 gives 3.999999996 and one at 5.2 gives 6.
      if (std::fabs(d - a.r) < 1e-12)
        k2 = a.r - r;
      else if (d < a.r)
        k2 = (a.r - r) * kInner;
      else
        k2 = a.r + r;
    } else if (choice == TrackSeat::Threaded) {
      k2 = a.r;
    } else {
      continue;
    }
    // Measured from the arc's centre along the drop direction, not from the current place, so when
    // several arcs are near, the last one accepted decides.
    o.x0 = a.x + ux * k2;
    o.y0 = a.y + uy * k2;
  }
}

}  // namespace mech::edit
