/*
 * Reads animation commands out of button texts, stores them as animation records, and moves or
 * turns the target objects one step at a time. RunButtonCommand splits a text into arguments,
 * finds the target and path by name and keeps their indexes, so StepAnimation needs no text. All
 * lasting state lives in ObjectTables. AnimationTick ties the two halves together: adding a record
 * sets it to 0, and a move stepped at tick 0 first places its point on the path. StartTrails must
 * run before ExtendTrails has anything to extend. CarryMovePaths reads the same commands again to
 * shift paths after a move by hand.
 */
#include "classic/optics/animations.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <span>
#include <type_traits>
#include <vector>

#include "classic/optics/experiment_text.h"
#include "classic/optics/geometry.h"
#include "classic/optics/object_motion.h"
#include "classic/optics/record_visit.h"
#include "platform/text/conversion_message.h"
#include "platform/text/cp936.h"
#include "platform/text/number.h"

namespace light {

namespace {

constexpr size_t kArgumentBytes = 99;
// Expand and CarryMovePaths both cut a text to this length before searching it, so they see the
// same commands. A marker past the limit is not found, and a command that crosses it loses its
// last arguments.
constexpr size_t kCommandTextBytes = 1023;
// Line objects are not in this list: they serve as paths and cannot be targets of a move.
constexpr int32_t kMoveTargets[] = {kLightRay,       kGlassBlock,  kPrism,       kArcBlock,
                                    kArcSlab,        kConvexLens,  kConcaveLens, kConvexMirror,
                                    kConcaveMirror,  kPlaneMirror, kTextObject,  kAngleTool,
                                    kLuminousObject, kImageLink,   kLightSource, kRodMarker};
constexpr int32_t kRotateTargets[] = {kArcBlock, kArcSlab, kConvexMirror, kConcaveMirror};

// Every argument of a command text at once: the pieces between its commas,
// each cut at its first ')'. Arguments beyond the list are empty.
std::vector<std::string> CommandArguments(std::string_view command) {
  // The ')' ends a piece, not the list: "a,b)c,d" gives "a", "b" and "d". The result holds at
  // least one piece, even for an empty command, so callers may read args[0] without a check.
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = command.find(',', start);
    std::string_view piece =
        command.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    piece = piece.substr(0, piece.find(')'));
    out.push_back(text::TruncateCp936(piece, kArgumentBytes));
    if (comma == std::string_view::npos) return out;
    start = comma + 1;
  }
}

// Returns the index of the first record with this name, so of two objects with one name only the
// earlier is found, and -1 when none matches. The return inside the visitor leaves only the
// visitor, which is why the result travels through `found`.
int FindByName(const ObjectTables& t, int32_t kind, const std::string& name) {
  int found = -1;
  VisitTable(t, kind, [&](const auto& table) {
    for (int i = 0; i < CountOf(t, kind); ++i) {
      if (table.records[static_cast<size_t>(i)].name == name) {
        found = i;
        return;
      }
    }
  });
  return found;
}

bool Among(int32_t kind, std::span<const int32_t> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Carries out one click. The outcome, the set of buttons being expanded and the expansion count
// belong to that click, so each click needs a fresh reader.
class CommandReader {
 public:
  explicit CommandReader(ObjectTables& t) : t_(t) {}

  CommandOutcome Run(int index) {
    Expand(index);
    return outcome_;
  }

 private:
  // Counts from 1, as the commands do, so the command word itself is argument 1. A missing
  // argument gives the static empty string, which keeps the returned reference valid.
  const std::string& Argument(const std::vector<std::string>& args, size_t n) {
    static const std::string kEmpty;
    return n >= 1 && n <= args.size() ? args[n - 1] : kEmpty;
  }

  // Returns false so that a caller can record the message and stop in one statement; that false
  // then travels up through Expand and ends the click.
  bool Fail(std::string message) {
    outcome_.failed = true;
    outcome_.message = std::move(message);
    return false;
  }

  bool Integer(const std::string& arg, int32_t& out) {
    int v = 0;
    if (!text::TryStrToInt(arg, v)) return Fail(text::NotANumberMessage(arg, text::NumberKind::Integer));
    out = v;
    return true;
  }

  bool Decimal(const std::string& arg, float& out) {
    double v = 0;
    // The range is tested after narrowing: 1e39 is finite as a double but too large for a float,
    // so it is refused like a text that is no number.
    if (!text::TryStrToFloat(arg, v) || !std::isfinite(static_cast<float>(v)))
      return Fail(text::NotANumberMessage(arg, text::NumberKind::Real));
    out = static_cast<float>(v);
    return true;
  }

  void Add(AnimationRecord& a) {
    // When the table takes no more records the command is dropped without an error, and neither
    // the tick nor `started` changes, so running moves are not placed afresh for nothing.
    if (!t_.AnimationTable.Append(a)) return;
    t_.AnimationTick = 0;
    outcome_.started = true;
  }

  // Arguments 2 to 7 are the target's kind, its name, the anchor, the path's name, the mode and a
  // whole-number step. The numbers are read before any name is looked up, so a bad number fails
  // the click even if the objects do not exist. An unknown name is no failure: nothing is added
  // and the click goes on.
  bool Move(const std::vector<std::string>& args) {
    AnimationRecord a;
    a.type = 0;
    if (!Integer(Argument(args, 2), a.target_kind)) return false;
    a.target_name = Argument(args, 3);
    if (!Integer(Argument(args, 4), a.anchor)) return false;
    a.path_name = Argument(args, 5);
    a.mode = Argument(args, 6);
    int32_t step = 0;
    if (!Integer(Argument(args, 7), step)) return false;
    a.step = static_cast<float>(step);
    a.path_index = FindByName(t_, kLineObject, a.path_name);
    if (Among(a.target_kind, kMoveTargets)) a.target_index = FindByName(t_, a.target_kind, a.target_name);
    if (a.path_index >= 0 && a.target_index >= 0) Add(a);
    return true;
  }

  // Arguments 2 to 7 are the target's kind, its name, the start and end angles, the mode and the
  // step. A bad number ends the click; an unknown target only adds nothing.
  bool Rotate(const std::vector<std::string>& args) {
    AnimationRecord a;
    a.type = 1;
    if (!Integer(Argument(args, 2), a.target_kind)) return false;
    a.target_name = Argument(args, 3);
    float start = 0, end = 0;
    if (!Decimal(Argument(args, 4), start) || !Decimal(Argument(args, 5), end)) return false;
    // The text gives these angles in degrees and the record keeps radians, so 90 becomes about
    // 1.571. The step below is stored as written, and StepRotation adds it to the radians.
    a.start_angle = static_cast<float>(start * kPi / 180);
    a.end_angle = static_cast<float>(end * kPi / 180);
    a.current_angle = a.start_angle;
    a.mode = Argument(args, 6);
    if (!Decimal(Argument(args, 7), a.step)) return false;
    if (Among(a.target_kind, kRotateTargets)) a.target_index = FindByName(t_, a.target_kind, a.target_name);
    if (a.target_index >= 0) Add(a);
    return true;
  }

  // False once a number failed: the whole click ends.
  bool Expand(int index) {
    if (index < 0 || index >= CountOf(t_, kTextObject)) return true;
    // The bit stops a button from being expanded inside itself, as when A presses B and B presses
    // A. The count bounds the whole click, since it never goes down. Both cases return true: they
    // skip the button without failing the click.
    if (expanding_[static_cast<size_t>(index)] || expansions_ >= kMaxButtonExpansions) return true;
    ++expansions_;
    expanding_.set(static_cast<size_t>(index));
    const std::string text =
        text::TruncateCp936(t_.TextObjectTable.records[static_cast<size_t>(index)].text, kCommandTextBytes);
    const std::string_view marker = kCommandMarker;
    bool go_on = true;
    // Only unknown commands and "同时动画" let the search go on to the next marker. The first move or
    // rotation ends it, so a text starts at most one animation of its own.
    for (size_t at = text.find(marker); at != std::string::npos && go_on; at = text.find(marker, at + 1)) {
      const std::vector<std::string> args =
          CommandArguments(std::string_view(text).substr(at + marker.size()));
      const std::string& command = args[0];
      if (command == kMoveCommand) {
        go_on = Move(args);
        break;
      }
      if (command == kRotateCommand) {
        go_on = Rotate(args);
        break;
      }
      if (command != kTogetherCommand) continue;
      // Button names run from argument 2 to the first empty one. A name that matches no text
      // object is skipped, and a failed number in a pressed button stops the remaining ones.
      for (size_t n = 2; go_on && !Argument(args, n).empty(); ++n) {
        const int button = FindByName(t_, kTextObject, Argument(args, n));
        if (button >= 0) go_on = Expand(button);
      }
    }
    // Reached after a failure as well, because the branches above leave by break. Clearing the bit
    // lets the same button be pressed again later in this click, once its own expansion is over.
    expanding_.reset(static_cast<size_t>(index));
    return go_on;
  }

  ObjectTables& t_;
  CommandOutcome outcome_;
  std::bitset<decltype(ObjectTables::TextObjectTable)::kCapacity> expanding_;
  int expansions_ = 0;
};

// ---- moves ----

struct Pt {
  // Positions are worked out in double and rounded to the records' float only when SetPoint stores
  // them.
  double x, y;
};

// The point of the target that the anchor makes follow the path.
template <class R>
bool AnchorPoint(const R& r, int32_t anchor, Pt& out) {
  auto pick = [&](std::initializer_list<Pt> points) {
    // Anchor 0 measures the first point, 1..n the n-th.
    const int i = anchor == 0 ? 0 : anchor - 1;
    // For a glass block, anchor 3 gives i = 2 and so the corner (x2, y1); anchor 5 gives i = 4,
    // past the four points, and is refused. On false `out` is left as it was.
    if (anchor < 0 || i >= static_cast<int>(points.size())) return false;
    out = points.begin()[i];
    return true;
  };
  if constexpr (kIsArcRecord<R>) {
    // An arc is followed by its centre whatever the anchor says, which matches ApplyAnchor, where
    // the anchor is ignored for arcs too.
    out = {r.cx, r.cy};
    return true;
  } else if constexpr (std::is_same_v<R, TextObjectRecord> || std::is_same_v<R, ImageLinkRecord> ||
                       std::is_same_v<R, RodMarkerRecord>) {
    out = {r.x1, r.y1};
    return true;
  } else if constexpr (std::is_same_v<R, GlassBlockRecord>) {
    return pick({{r.x1, r.y1}, {r.x1, r.y2}, {r.x2, r.y1}, {r.x2, r.y2}});
  } else if constexpr (kHasThirdPoint<R>) {
    return pick({{r.x1, r.y1}, {r.x2, r.y2}, {r.x3, r.y3}});
  } else if constexpr (std::is_same_v<R, LuminousObjectRecord>) {
    if (anchor == 0 || anchor == 1) {
      out = {r.x, r.y};
      return true;
    }
    const int k = anchor - 2;
    if (k < 0 || k >= r.ray_count || k >= kLuminousRayCapacity) return false;
    out = {r.rays[static_cast<size_t>(k)].x1, r.rays[static_cast<size_t>(k)].y1};
    return true;
  } else if constexpr (std::is_same_v<R, LineObjectRecord>) {
    return false;
  } else {
    return pick({{r.x1, r.y1}, {r.x2, r.y2}});
  }
}

void SetPoint(float& x, float& y, Pt p) {
  x = static_cast<float>(p.x);
  y = static_cast<float>(p.y);
}

// Every point of the record moved so that its first point lands on p.
template <class R>
void TranslateTo(R& r, Pt p) {
  if constexpr (kIsArcRecord<R>) {
    // The offset is taken before any point is written; taken after the centre is set it would be
    // zero. With the centre at (10, 20) and p at (13, 18) it is (3, -2), and each end shifts by
    // that, so the shape is kept.
    const double dx = p.x - r.cx, dy = p.y - r.cy;
    SetPoint(r.cx, r.cy, p);
    SetPoint(r.x1, r.y1, {r.x1 + dx, r.y1 + dy});
    SetPoint(r.x2, r.y2, {r.x2 + dx, r.y2 + dy});
    if constexpr (std::is_same_v<R, ArcSlabRecord>) {
      SetPoint(r.x3, r.y3, {r.x3 + dx, r.y3 + dy});
      SetPoint(r.x4, r.y4, {r.x4 + dx, r.y4 + dy});
    }
  } else {
    const double dx = p.x - r.x1, dy = p.y - r.y1;
    SetPoint(r.x2, r.y2, {r.x2 + dx, r.y2 + dy});
    if constexpr (kHasThirdPoint<R>) SetPoint(r.x3, r.y3, {r.x3 + dx, r.y3 + dy});
    SetPoint(r.x1, r.y1, p);
  }
}

// Puts the anchored point of the target at p. For most shapes anchor 0 shifts the whole object,
// while anchor n moves the n-th point alone and so changes the shape. An anchor beyond the
// object's points moves nothing, but the dependent values at the end are still renewed.
template <class R>
void ApplyAnchor(ObjectTables& t, R& r, int32_t anchor, Pt p) {
  if constexpr (std::is_same_v<R, LuminousObjectRecord>) {
    if (anchor == 0) {
      MoveLuminousTo(r, static_cast<float>(p.x), static_cast<float>(p.y));
    } else if (anchor == 1) {
      // Anchor 1 moves the object and the starts of its rays but leaves the ray ends in place, so
      // the rays change direction.
      SetPoint(r.x, r.y, p);
      for (int k = 0; k < r.ray_count && k < kLuminousRayCapacity; ++k)
        SetPoint(r.rays[static_cast<size_t>(k)].x1, r.rays[static_cast<size_t>(k)].y1, p);
    } else if (anchor >= 2 && anchor - 2 < r.ray_count && anchor - 2 < kLuminousRayCapacity) {
      SetPoint(r.rays[static_cast<size_t>(anchor - 2)].x2, r.rays[static_cast<size_t>(anchor - 2)].y2, p);
    }
  } else if constexpr (kIsArcRecord<R> || std::is_same_v<R, TextObjectRecord> ||
                       std::is_same_v<R, ImageLinkRecord> || std::is_same_v<R, RodMarkerRecord>) {
    TranslateTo(r, p);
    if constexpr (std::is_same_v<R, ImageLinkRecord>) {
      // The luminous objects named by the link must stay on its two points, so they are moved
      // after the link has its new position. Each object with a matching name moves, not just the
      // first.
      for (LuminousObjectRecord& o : t.LuminousObjectTable) {
        if (o.name == r.first_name) {
          MoveLuminousTo(o, r.x1, r.y1);
        } else if (o.name == r.second_name) {
          MoveLuminousTo(o, r.x2, r.y2);
        }
      }
    }
  } else if constexpr (!std::is_same_v<R, LineObjectRecord>) {
    if (anchor == 0) {
      TranslateTo(r, p);
    } else if constexpr (std::is_same_v<R, GlassBlockRecord>) {
      // The corners share coordinates and are listed in the order AnchorPoint uses. Anchor 2
      // writes x1 and y2, which also shifts the two neighbouring corners, so the block stays a
      // rectangle.
      float* const xs[4] = {&r.x1, &r.x1, &r.x2, &r.x2};
      float* const ys[4] = {&r.y1, &r.y2, &r.y1, &r.y2};
      if (anchor >= 1 && anchor <= 4) SetPoint(*xs[anchor - 1], *ys[anchor - 1], p);
    } else if constexpr (kHasThirdPoint<R>) {
      float* const xs[3] = {&r.x1, &r.x2, &r.x3};
      float* const ys[3] = {&r.y1, &r.y2, &r.y3};
      if (anchor >= 1 && anchor <= 3) SetPoint(*xs[anchor - 1], *ys[anchor - 1], p);
    } else {
      if (anchor == 1) SetPoint(r.x1, r.y1, p);
      if (anchor == 2) SetPoint(r.x2, r.y2, p);
    }
  }
  // Whatever the anchor, what depends on the points follows.
  if constexpr (std::is_same_v<R, GlassBlockRecord>) {
    OrderGlassBlock(r);
  } else if constexpr (std::is_same_v<R, AngleToolRecord>) {
    UpdateAngleTool(r);
  } else if constexpr (std::is_same_v<R, LightSourceRecord>) {
    RebuildSourceRays(r);
  }
}

double Distance(Pt a, float x, float y) {
  return PointDistance(static_cast<float>(a.x), static_cast<float>(a.y), x, y);
}

void StepMove(ObjectTables& t, AnimationRecord& a) {
  if (a.path_index < 0 || a.path_index >= t.LineObjectTable.count) return;
  const LineObjectRecord& path = t.LineObjectTable.records[static_cast<size_t>(a.path_index)];
  const double theta = VectorAngle(path.x1, path.y1, path.x2, path.y2);
  const double length = PointDistance(path.x1, path.y1, path.x2, path.y2);
  // (ux, uy) points along the path from its first end to its second with length 1. The sine is
  // negated because y grows downwards in the picture.
  const double ux = std::cos(theta), uy = -std::sin(theta);
  if (a.finished) return;
  if (t.AnimationTick == 0) {
    VisitRecord(t, a.target_kind, a.target_index, [&](const auto& r) {
      Pt anchor{};
      if (!AnchorPoint(r, a.anchor, anchor)) return;
      // The point's distance from the path's start is laid off along the path; it is not a
      // projection. On a path from (0, 0) to (100, 0), an anchor at (30, 40) is 50 away and starts
      // at (50, 0). A distance of the whole length or more starts at the beginning.
      double d = Distance(anchor, path.x1, path.y1);
      if (d >= length) d = 0;
      SetPoint(a.x, a.y, {path.x1 + d * ux, path.y1 + d * uy});
    });
  }
  const double s = a.step;
  // Must be read after the placing above, or the first step would set out from the old position.
  const Pt p{a.x, a.y};
  auto advance = [&](double by) { SetPoint(a.x, a.y, {p.x + by * ux, p.y + by * uy}); };
  if (a.mode == kModeOneWay) {
    // The comparison is strict. On a path of length 100 with step 10 the point goes up to 90, has
    // exactly 10 left and jumps to the start, so a one-way run does not show the far end.
    if (Distance(p, path.x2, path.y2) > s) {
      advance(s);
    } else {
      SetPoint(a.x, a.y, {path.x1, path.y1});
    }
  } else if (a.mode == kModeBothWays) {
    if (a.direction == 0) {
      if (Distance(p, path.x2, path.y2) > s) {
        advance(s);
      } else {
        // The point is set exactly on the end, however short the last stretch is, before it turns
        // back.
        SetPoint(a.x, a.y, {path.x2, path.y2});
        a.direction = 1;
      }
    } else if (Distance(p, path.x1, path.y1) > s) {
      advance(-s);
    } else {
      SetPoint(a.x, a.y, {path.x1, path.y1});
      a.direction = 0;
    }
  } else if (a.mode == kModeOnce) {
    if (Distance(p, path.x2, path.y2) > s) {
      advance(s);
    } else {
      SetPoint(a.x, a.y, {path.x2, path.y2});
      a.finished = 1;
    }
  }
  // Runs in the finishing step too, so the target really reaches the end point. A mode that is
  // none of the three leaves the point where it is.
  VisitRecord(t, a.target_kind, a.target_index, [&](auto& r) { ApplyAnchor(t, r, a.anchor, {a.x, a.y}); });
}

// The current angle is advanced first and then given to the arc, so the first step already shows
// the start angle plus one step. The differences are signed: a one-way or single turn advances
// only while the end angle lies more than a step above the current one.
void StepRotation(ObjectTables& t, AnimationRecord& a) {
  if (a.finished) return;
  const double c = a.current_angle, from = a.start_angle, to = a.end_angle, s = a.step;
  if (a.mode == kModeOneWay) {
    a.current_angle = to - c > s ? static_cast<float>(c + s) : a.start_angle;
  } else if (a.mode == kModeBothWays) {
    if (a.direction == 0) {
      if (to - c > s) {
        a.current_angle = static_cast<float>(c + s);
      } else {
        a.current_angle = a.end_angle;
        a.direction = 1;
      }
    } else if (c - from > s) {
      a.current_angle = static_cast<float>(c - s);
    } else {
      a.current_angle = a.start_angle;
      a.direction = 0;
    }
  } else if (a.mode == kModeOnce) {
    if (to - c > s) {
      a.current_angle = static_cast<float>(c + s);
    } else {
      a.current_angle = a.start_angle;
      a.finished = 1;
    }
  }
  VisitRecord(t, a.target_kind, a.target_index, [&](auto& r) {
    using R = RecordOf<decltype(r)>;
    if constexpr (kIsArcRecord<R>) {
      // The arc keeps its extent: one from 0.5 to 1.5 with a current angle of 2 becomes 2 to 3.
      // The span must be read before either angle is overwritten, and the ends are recomputed once
      // both are set.
      const double span = static_cast<double>(r.end_angle) - r.start_angle;
      r.end_angle = static_cast<float>(a.current_angle + span);
      r.start_angle = a.current_angle;
      ArcEndsFromAngles(r);
      if constexpr (std::is_same_v<R, ArcSlabRecord>) UpdateSlabCorners(r, FrameOf(t));
    }
  });
}

}  // namespace

void CarryMovePaths(ObjectTables& t, int index, double dx, double dy) {
  if (index < 0 || index >= CountOf(t, kLuminousObject)) return;
  const std::string& name = t.LuminousObjectTable.records[static_cast<size_t>(index)].name;
  // Each path named by a move command, and whether every such command moves
  // this object's point along it: a path shared with anything else stays.
  std::vector<std::pair<std::string, bool>> paths;
  const std::string_view marker = kCommandMarker;
  for (int b = 0; b < CountOf(t, kTextObject); ++b) {
    const std::string text =
        text::TruncateCp936(t.TextObjectTable.records[static_cast<size_t>(b)].text, kCommandTextBytes);
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
      const std::vector<std::string> args =
          CommandArguments(std::string_view(text).substr(at + marker.size()));
      // The path's name is the fifth argument, so a shorter command names none. Every marker
      // counts here, even one after the move at which Expand would stop.
      if (args[0] != kMoveCommand || args.size() < 5) continue;
      int kind = 0, anchor = -1;
      const bool ours = text::TryStrToInt(args[1], kind) && kind == kLuminousObject && args[2] == name &&
                        text::TryStrToInt(args[3], anchor) && (anchor == 0 || anchor == 1);
      const auto known =
          std::find_if(paths.begin(), paths.end(), [&](const auto& p) { return p.first == args[4]; });
      if (known == paths.end()) {
        paths.emplace_back(args[4], ours);
      } else {
        // One command with another target or anchor is enough to hold the path in place for good.
        // The lines are shifted only after all texts are read, so each named path moves at most
        // once.
        known->second = known->second && ours;
      }
    }
  }
  for (const auto& [path_name, ours] : paths) {
    const int path = FindByName(t, kLineObject, path_name);
    if (!ours || path < 0) continue;
    LineObjectRecord& r = t.LineObjectTable.records[static_cast<size_t>(path)];
    r.x1 = static_cast<float>(r.x1 + dx);
    r.y1 = static_cast<float>(r.y1 + dy);
    r.x2 = static_cast<float>(r.x2 + dx);
    r.y2 = static_cast<float>(r.y2 + dy);
  }
}

std::string GetCommandArgument(std::string_view command, int n) {
  if (n < 1) return {};
  const std::vector<std::string> args = CommandArguments(command);
  return static_cast<size_t>(n) <= args.size() ? args[static_cast<size_t>(n) - 1] : std::string();
}

CommandOutcome RunButtonCommand(ObjectTables& t, int index) { return CommandReader(t).Run(index); }

void StartTrails(ObjectTables& t) {
  // Trails already in the table count against its room. Each new trail keeps both the image's
  // index and its luminous object, which ExtendTrails compares later.
  for (int k = 0; k < t.ImagePointTable.count && t.ImageTrailTable.count < t.ImageTrailTable.kCapacity; ++k) {
    const int32_t source = t.ImagePointTable.records[static_cast<size_t>(k)].luminousIndex;
    if (source < 0 || source >= t.LuminousObjectTable.count) continue;
    if (t.LuminousObjectTable.records[static_cast<size_t>(source)].trail != 1) continue;
    ImageTrailRecord trail;
    trail.active = 1;
    trail.source = source;
    trail.image_index = k;
    trail.point_count = 0;
    t.ImageTrailTable.Append(trail);
  }
}

bool AllAnimationsFinished(const ObjectTables& t) {
  // An empty table also counts as finished.
  return std::all_of(t.AnimationTable.begin(), t.AnimationTable.end(),
                     [](const AnimationRecord& a) { return a.finished != 0; });
}

void StepAnimation(ObjectTables& t, int i) {
  if (i < 0 || i >= t.AnimationTable.count) return;
  AnimationRecord& a = t.AnimationTable.records[static_cast<size_t>(i)];
  if (a.type == 0) {
    StepMove(t, a);
  } else if (a.type == 1) {
    StepRotation(t, a);
  }
}

void ExtendTrails(ObjectTables& t) {
  for (ImageTrailRecord& trail : t.ImageTrailTable) {
    if (trail.active != 1) continue;
    if (trail.image_index < 0 || trail.image_index >= t.ImagePointTable.count) continue;
    const ImagePointRecord& image = t.ImagePointTable.records[static_cast<size_t>(trail.image_index)];
    // An image index may come to stand for another object's image; comparing the source keeps a
    // trail from jumping over to it.
    if (image.luminousIndex != trail.source) continue;
    // A full trail keeps the points it has and takes no more.
    if (trail.point_count < 0 || trail.point_count >= kTrailPointCapacity) continue;
    trail.points[static_cast<size_t>(trail.point_count++)] = {trunc32(image.x), trunc32(image.y)};
  }
}

}  // namespace light
