/*
 * Repaints the whole scene on every call: a white ground, then wires, parts and devices, so later
 * shapes cover earlier ones. The helpers set pen and brush on the shared canvas as they go, and
 * their colours and styles stay set afterwards.
 */
#include "classic/circuit/app/plain_view.h"

#include <string>
#include <vector>

#include "platform/text/number.h"

namespace volt {

namespace {

void Caption(gfx::Canvas& c, int x, int y, const std::string& text) {
  c.brush.style = gfx::BrushStyle::Clear;
  c.font.color = gfx::clBlack;
  c.TextOut(x, y, text);
}

void Frame(gfx::Canvas& c, int x, int y, int hx, int hy) {
  c.pen.color = gfx::clGray;
  c.pen.width = 1;
  c.brush.style = gfx::BrushStyle::Clear;
  c.Rectangle(x - hx, y - hy, x + hx, y + hy);
}

std::string Amperes(double i) { return "I = " + text::FormatGeneral(i, 4) + " A"; }

template <class Record, size_t N>
void DrawDevices(const std::array<Record, N>& table, gfx::Canvas& c) {
  for (int i = 0; i < UsedCount(table); ++i) {
    const Record& r = table[size_t(i)];
    Frame(c, r.x, r.y, 50, 30);
    // The text starts 4 right of and 2 below the frame's top left corner, since the frame reaches
    // 50 and 30 out from the centre.
    Caption(c, r.x - 46, r.y - 28, r.name);
  }
}

}  // namespace

void DrawPlainView(const VoltScene& s, gfx::Canvas& c, int width, int height) {
  c.pen.mode = gfx::PenMode::Copy;
  // The rectangle is outlined with the pen, so without white here a border in the last pen colour
  // would remain.
  c.pen.color = gfx::clWhite;
  c.brush.color = gfx::clWhite;
  c.brush.style = gfx::BrushStyle::Solid;
  c.Rectangle(0, 0, width, height);

  c.pen.width = 2;
  for (int w = 0; w < UsedCount(s.wire_table); ++w) {
    const WIRE_REC& wire = s.wire_table[size_t(w)];
    WirePoint a, b;
    // A wire is skipped whole unless both its ends resolve to terminals.
    if (!TerminalPosition(s, wire.end_a_id, a) || !TerminalPosition(s, wire.end_b_id, b)) continue;
    std::vector<gfx::Point> line = {{a.x, a.y}};
    // The clamp keeps a count larger than the array from reading past its end; zero leaves a
    // straight line.
    for (int k = 0; k < std::min(wire.point_count, kWirePoints); ++k)
      line.push_back({wire.points[size_t(k)].x, wire.points[size_t(k)].y});
    line.push_back({b.x, b.y});
    c.pen.color = gfx::Color(wire.colour);
    c.Polyline(line);
  }

  for (int i = 0; i < UsedCount(s.part_table); ++i) {
    const PART_REC& p = s.part_table[size_t(i)];
    // Orientations count from 1, so 8 reads index 7; others get a zero half size and the defaults
    // below.
    const bool entry = p.orientation >= 1 && p.orientation <= 8;
    const Offset half = entry ? p.half_size[size_t(p.orientation - 1)] : Offset{};
    // Each half falls back separately: 40 by 0 becomes 40 by 15.
    const int hx = half.dx > 0 ? half.dx : 30, hy = half.dy > 0 ? half.dy : 15;
    Frame(c, p.x, p.y, hx, hy);
    Caption(c, p.x - hx, p.y - hy - 16, p.name);
    Caption(c, p.x - hx, p.y + hy + 2, Amperes(p.current));
    for (int32_t id : {p.node_a, p.node_b}) {
      WirePoint at;
      if (!TerminalPosition(s, id, at)) continue;
      c.pen.color = gfx::clNavy;
      c.brush.color = gfx::clYellow;
      c.brush.style = gfx::BrushStyle::Solid;
      c.Ellipse(at.x - 3, at.y - 3, at.x + 4, at.y + 4);
    }
  }
  DrawDevices(s.rheostat_table, c);
  DrawDevices(s.dual_voltmeter_table, c);
  DrawDevices(s.dual_ammeter_table, c);
  DrawDevices(s.spdt_table, c);
  DrawDevices(s.relay_table, c);
  // With no frame drawn, the wires' width of 2 would otherwise remain.
  c.pen.width = 1;
}

}  // namespace volt
