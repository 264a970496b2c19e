// The terminal side of a component picture: reading leads from terminal
// texts, hit tests, dragging, zoom and quarter turns of the leads, and the
// wire ends that rest on them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "circuit/engine/circuit_impl.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/pictures/graphics_entity.h"
#include "circuit/pictures/graphics_line.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

// A terminal is hit below this city-block distance; a wire end attaches
// below it on both axes.
constexpr int64_t kTerminalReach = 5;
// A stretched lead stays strictly shorter than this.
constexpr int kMaxLead = 100;

// The numbers of segment k (1-based): the text between the k-th and the
// (k + 1)-th asterisk, split at commas. Empty when there is no such segment.
std::vector<int> SegmentNumbers(const std::string& text, int k) {
  // For "*26,100,26,113*" and k = 1, from is 1 and the closing asterisk is at 14, which gives 26,
  // 100, 26, 113.
  if (k < 1) return {};
  size_t from = std::string::npos;
  int seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '*') continue;
    ++seen;
    if (seen == k) {
      from = i + 1;
    } else if (seen == k + 1) {
      std::vector<int> numbers;
      size_t start = from;
      // With <=, an empty piece before the closing asterisk still counts: "**" yields a single 0.
      while (start <= i) {
        size_t comma = text.find(',', start);
        // A comma past the closing asterisk belongs to the next segment, so the piece ends at the
        // asterisk.
        if (comma == std::string::npos || comma > i) comma = i;
        numbers.push_back(text::StrToIntDef(std::string_view(text).substr(start, comma - start), 0));
        start = comma + 1;
      }
      return numbers;
    }
  }
  return {};
}

int SegmentCount(const std::string& text) {
  // Neighbouring segments share an asterisk: four asterisks bound three segments.
  const auto stars = std::count(text.begin(), text.end(), '*');
  return stars > 1 ? static_cast<int>(stars - 1) : 0;
}

int64_t CityBlock(const gfx::Point& p, int px, int py, int x, int y) {
  // Summed in 64 bits, so coordinates near the int limits cannot overflow.
  return std::llabs(int64_t{p.x} + px - x) + std::llabs(int64_t{p.y} + py - y);
}

bool Near(const gfx::Point& p, int px, int py, const gfx::Point& q) {
  return std::llabs(int64_t{p.x} + px - q.x) < kTerminalReach && std::llabs(int64_t{p.y} + py - q.y) < kTerminalReach;
}

int Scale(int v, float factor) { return text::TruncToInt(v * static_cast<double>(factor)); }

}  // namespace

gfx::Point Graphics_Entity::TerminalStartPoint(const std::string& text, int k) {
  const std::vector<int> n = SegmentNumbers(text, k);
  // A segment with fewer than two numbers gives the point (0, 0).
  if (n.size() < 2) return {};
  return {n[0], n[1]};
}

gfx::Point Graphics_Entity::TerminalEndPoint(const std::string& text, int k) {
  const std::vector<int> n = SegmentNumbers(text, k);
  if (n.size() < 2) return {};
  // The last pair, whatever stands between; with just two numbers the tip equals the start.
  return {n[n.size() - 2], n[n.size() - 1]};
}

void Graphics_Entity::ParseTerminals(const std::string& text) {
  terminals_.clear();
  const int count = SegmentCount(text);
  for (int k = 1; k <= count; ++k) {
    Terminal t;
    t.start = TerminalStartPoint(text, k);
    t.tip = TerminalEndPoint(text, k);
    // A newly read lead is unstretched: its movable end lies on the tip. A malformed segment still
    // gets its entry, which keeps the terminal numbers in step with the text.
    t.end = t.tip;
    terminals_.push_back(t);
  }
}

// Moves the existing terminals to another text's positions but keeps how far each lead was
// stretched. Terminals beyond the text's segments keep their geometry; all marks are cleared.
void Graphics_Entity::LoadTerminals(const std::string& text) {
  const int count = std::min(TerminalCount(), SegmentCount(text));
  for (Terminal& t : terminals_) t.mark = false;
  for (int k = 1; k <= count; ++k) {
    Terminal& t = terminals_[static_cast<size_t>(k - 1)];
    const gfx::Point s = TerminalStartPoint(text, k);
    const gfx::Point tip = TerminalEndPoint(text, k);
    t.start = s;
    if (t.end.x == t.tip.x) {
      // The end shifts by as much as the tip does: tip 113, end 130 and a new tip at 100 give 117.
      t.end = {tip.x, text::SaturatingPlus(t.end.y, int64_t{tip.y} - t.tip.y)};
    } else if (t.end.y == t.tip.y) {
      t.end = {text::SaturatingPlus(t.end.x, int64_t{tip.x} - t.tip.x), tip.y};
    }
    // Set last, because the tests and differences above need the old tip.
    t.tip = tip;
  }
}

// Lengths are signed and count from the tip: tip 113 and length 17 put the end at 130. The
// direction from start to tip chooses the axis; a slanted lead is left as it is.
void Graphics_Entity::OffsetTerminals(std::span<const int> lengths) {
  for (size_t i = 0; i < terminals_.size() && i < lengths.size(); ++i) {
    Terminal& t = terminals_[i];
    if (t.start.x == t.tip.x) {
      t.end.y = text::SaturatingPlus(t.tip.y, lengths[i]);
    } else if (t.start.y == t.tip.y) {
      t.end.x = text::SaturatingPlus(t.tip.x, lengths[i]);
    }
  }
}

void Graphics_Entity::SetTerminalPoints(std::span<const int> values) {
  for (size_t i = 0; i < terminals_.size() && i < values.size(); ++i) {
    // Values here are coordinates in the picture, not lengths, and 0 means "leave this lead
    // alone".
    if (values[i] == 0) continue;
    Terminal& t = terminals_[i];
    if (t.start.x == t.tip.x) {
      t.end.y = values[i];
    } else if (t.start.y == t.tip.y) {
      t.end.x = values[i];
    }
  }
}

// The signed stretch beyond the tip, negative for a lead drawn out upwards or to the left; 0 for
// an unstretched lead or a number out of range.
int Graphics_Entity::LeadLength(int k) const {
  if (k < 1 || k > TerminalCount()) return 0;
  const Terminal& t = terminals_[static_cast<size_t>(k - 1)];
  if (t.end.x == t.tip.x) return text::SaturatingPlus(t.end.y, -int64_t{t.tip.y});
  if (t.end.y == t.tip.y) return text::SaturatingPlus(t.end.x, -int64_t{t.tip.x});
  return 0;
}

gfx::Point Graphics_Entity::OnBoard(const gfx::Point& p) const {
  return {text::SaturatingPlus(x_, p.x), text::SaturatingPlus(y_, p.y)};
}

gfx::Point Graphics_Entity::OnPicture(int x, int y) const {
  return {text::SaturatingPlus(x, -int64_t{x_}), text::SaturatingPlus(y, -int64_t{y_})};
}

gfx::Point Graphics_Entity::TerminalPoint(int k) const {
  // An unknown terminal number yields the picture's own corner.
  if (k < 1 || k > TerminalCount()) return {x_, y_};
  return OnBoard(terminals_[static_cast<size_t>(k - 1)].end);
}

bool Graphics_Entity::HitTest(int x, int y) {
  bool any = false;
  for (Terminal& t : terminals_) {
    // No early exit, so every old mark is renewed. An offset of (2, 2) is a hit, (3, 2) is not.
    t.mark = CityBlock(t.end, x_, y_, x, y) < kTerminalReach || CityBlock(t.tip, x_, y_, x, y) < kTerminalReach;
    any = any || t.mark;
  }
  terminal_hit_ = false;
  if (any) {
    terminal_hit_ = true;
    // Terminals go before the body: MoveBy then stretches a lead instead of moving the picture.
    selected_ = false;
    return true;
  }
  selected_ = x >= x_ && y >= y_ && int64_t{x} < int64_t{x_} + width_ && int64_t{y} < int64_t{y_} + height_;
  return selected_;
}

void Graphics_Entity::ClickAt(MouseButton, int x, int y) { HitTest(x, y); }

// The lowest number wins when several terminals are marked; 0 means none.
int Graphics_Entity::MarkedTerminal() const {
  for (size_t k = 0; k < terminals_.size(); ++k) {
    if (terminals_[k].mark) return static_cast<int>(k + 1);
  }
  return 0;
}

void Graphics_Entity::ClearTerminalMarks() {
  for (Terminal& t : terminals_) t.mark = false;
}

bool Graphics_Entity::IntersectsRect(int left, int top, int right, int bottom) {
  // A rectangle of no size, as from a plain click, leaves the selection untouched; any other sets
  // or clears it.
  if (left == right && top == bottom) return false;
  const int64_t r = int64_t{x_} + width_, b = int64_t{y_} + height_;
  selected_ = left < right && top < bottom && left < r && x_ < right && top < b && y_ < bottom;
  return selected_;
}

void Graphics_Entity::MoveBy(int dx, int dy) {
  if (selected_ && !terminal_hit_) {
    x_ = text::SaturatingPlus(x_, dx);
    y_ = text::SaturatingPlus(y_, dy);
    FollowTerminals();
    return;
  }
  if (!terminal_hit_) return;
  const int k = MarkedTerminal();
  if (k == 0) return;
  Terminal& t = terminals_[static_cast<size_t>(k - 1)];
  const gfx::Point s = t.start;
  // A step that would reach the start, cross it or make the lead 100 long is dropped whole, not
  // clamped. From start 100 and end 113, -12 gives 101, while -13 and +87 do nothing.
  auto stretch = [](int& e, int s0, int d) {
    const int64_t moved = int64_t{e} + d;
    if (s0 < e) {
      if (s0 < moved && moved < int64_t{s0} + kMaxLead) e = static_cast<int>(moved);
    } else if (e < s0) {
      if (int64_t{s0} - kMaxLead < moved && moved < s0) e = static_cast<int>(moved);
    }
  };
  if (s.x == t.tip.x) {
    stretch(t.end.y, s.y, dy);
  } else if (s.y == t.tip.y) {
    stretch(t.end.x, s.x, dx);
  }
}

void Graphics_Entity::ScaleTerminals(float factor) {
  for (Terminal& t : terminals_) {
    // Equal coordinates stay equal after scaling, so upright and level leads still pass the axis
    // tests elsewhere.
    for (gfx::Point* p : {&t.start, &t.tip, &t.end}) *p = {Scale(p->x, factor), Scale(p->y, factor)};
  }
}

void Graphics_Entity::ZoomNoFollow(float factor) {
  const double z = zoom_ * static_cast<double>(factor);
  // The factor multiplies the present zoom; a result outside 0.5 to 4 changes nothing.
  if (z < 0.5 || z > 4) return;
  zoom_ = z;
  RenderImage();
  ScaleTerminals(factor);
}

void Graphics_Entity::Zoom(float factor) {
  const double z = zoom_ * static_cast<double>(factor);
  // Checked here as well, so a refused zoom does not touch the wires either.
  if (z < 0.5 || z > 4) return;
  ZoomNoFollow(factor);
  FollowTerminals();
}

void Graphics_Entity::TurnTerminals() {
  const int w = work_.Width();
  for (Terminal& t : terminals_) {
    // A clockwise quarter turn, (x, y) to (w - y, x). w must be the width of the already turned
    // image, which is the old height: at w = 135, (26, 113) becomes (22, 26).
    for (gfx::Point* p : {&t.start, &t.tip, &t.end}) *p = {text::SaturatingPlus(w, -int64_t{p->y}), p->x};
  }
}

void Graphics_Entity::TurnAsCounted(double turns) {
  // Written this way, NaN is turned away too.
  if (!(turns > 0)) return;
  for (int i = 0; i < static_cast<int>(std::fmod(turns, 4.0)); ++i) Rotate90();
  // Rotate90 has been counting as well, so the full number is stored last: 6 turns the picture
  // twice but is kept as 6.
  quarter_turns_ = turns;
}

void Graphics_Entity::Rotate90() {
  ++quarter_turns_;
  // The image is rendered before the terminals turn, since TurnTerminals reads its width; the
  // wires follow last, to the final positions.
  RenderImage();
  TurnTerminals();
  FollowTerminals();
}

// One call records at most one end of the wire. The first call takes the lowest terminal that
// either end touches; a second call for the same wire looks only at its other end.
void Graphics_Entity::AttachLine(Graphics_Line* wire) {
  if (wire == nullptr) return;
  const gfx::Point f = wire->FirstPoint();
  const gfx::Point l = wire->LastPoint();
  auto near_terminal = [&](const Terminal& t, const gfx::Point& p) {
    return Near(t.tip, x_, y_, p) || Near(t.end, x_, y_, p);
  };
  // 2 stands for the tip and 1 for the stretched end, as FollowTerminals reads them. The tip wins
  // when both are near, as on an unstretched lead.
  auto point_kind = [&](const Terminal& t, const gfx::Point& p) { return Near(t.tip, x_, y_, p) ? 2 : 1; };
  const auto first = std::find_if(attached_.begin(), attached_.end(),
                                  [wire](const AttachedLine& a) { return a.wire == wire; });
  if (first == attached_.end()) {
    for (size_t k = 0; k < terminals_.size(); ++k) {
      const Terminal& t = terminals_[k];
      const int number = static_cast<int>(k + 1);
      if (near_terminal(t, f)) {
        attached_.push_back({wire, 1, number, point_kind(t, f)});
        return;
      }
      if (near_terminal(t, l)) {
        attached_.push_back({wire, 2, number, point_kind(t, l)});
        return;
      }
    }
    return;
  }
  // The wire's other end rests on this component too.
  const int other_end = first->end == 1 ? 2 : 1;
  const gfx::Point p = other_end == 1 ? f : l;
  for (size_t k = 0; k < terminals_.size(); ++k) {
    if (near_terminal(terminals_[k], p)) {
      attached_.push_back({wire, other_end, static_cast<int>(k + 1), point_kind(terminals_[k], p)});
      return;
    }
  }
}

// Drops the records of both ends, then has the part behind each of the model's terminals let go of
// the engine's wire. Without a model only the picture's records go.
void Graphics_Entity::DetachLine(Graphics_Line* wire) {
  std::erase_if(attached_, [wire](const AttachedLine& a) { return a.wire == wire; });
  if (model_ == nullptr || wire == nullptr || wire->GetWire() == nullptr) return;
  for (int k = 1; k <= model_->TerminalCount(); ++k) {
    if (Twain_Joint* part = model_->TerminalPart(k)) part->DetachWire(wire->GetWire());
  }
}

void Graphics_Entity::FollowTerminals() {
  for (const AttachedLine& a : attached_) {
    // A record may name a terminal that a later ParseTerminals no longer has; it is passed over.
    if (a.wire == nullptr || a.terminal < 1 || a.terminal > TerminalCount()) continue;
    const Terminal& t = terminals_[static_cast<size_t>(a.terminal - 1)];
    const gfx::Point p = OnBoard(a.point == 1 ? t.end : t.tip);
    if (a.end == 1) {
      a.wire->SetFirstPoint(p.x, p.y);
    } else {
      a.wire->SetLastPoint(p.x, p.y);
    }
  }
}

}  // namespace circuit
