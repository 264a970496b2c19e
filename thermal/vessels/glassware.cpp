/*
 * Turns outline text into slices and uses them both for the vessel's own region and for the
 * regions of the gases between its mercury columns. The constructor parses the lines and then
 * calls BuildOutline; later, Rebuild reads the slice span of each column and has SlicePolygon cut
 * out what lies between. Slices are kept relative to the vessel, and x1 and y1 are added only when
 * a polygon is made, so regions have to be made again after a move.
 */
#include "thermal/vessels/glassware.h"

#include <utility>

#include "platform/gfx/region_frame.h"
#include "platform/text/number.h"
#include "thermal/partitions/mercury.h"

namespace thermal {

using text::TruncToInt;

std::optional<Slice> ParseOutlineLine(const std::string& line) {
  // xa "," ya "-" xb "," yb; a sign may lead each number, so the hyphen
  // that separates the points is the first one after ya's first character.
  const size_t c1 = line.find(',');
  if (c1 == std::string::npos) return std::nullopt;
  // Starting two past the comma skips a sign on ya: in "10,-5--30,-5" the search begins at the 5
  // and finds the separator at index 5, leaving "-30" for xb.
  const size_t h = line.find('-', c1 + 2);
  if (h == std::string::npos) return std::nullopt;
  const size_t c2 = line.find(',', h + 1);
  if (c2 == std::string::npos) return std::nullopt;
  Slice s;
  if (!text::TryStrToInt(line.substr(0, c1), s.xa) ||
      !text::TryStrToInt(line.substr(c1 + 1, h - c1 - 1), s.ya) ||
      !text::TryStrToInt(line.substr(h + 1, c2 - h - 1), s.xb) ||
      !text::TryStrToInt(line.substr(c2 + 1), s.yb)) {
    return std::nullopt;
  }
  return Slice{WithinReach(s.xa), WithinReach(s.ya), WithinReach(s.xb), WithinReach(s.yb)};
}

GlassWare::GlassWare(const gfx::Bitmap& user_picture, const std::vector<std::string>& outline_lines, int x,
                     int y)
    : GlassWare(DeferredPicture(user_picture), outline_lines, x, y) {}

GlassWare::GlassWare(DeferredPicture user_picture, const std::vector<std::string>& outline_lines, int x, int y)
    : picture(std::move(user_picture)) {
  kind = "GlassWare";
  x1 = x2 = x;
  y1 = y2 = y;
  if (outline_lines.size() <= kMaxOutlineLines) {
    for (const std::string& line : outline_lines) {
      // Slices are addressed by index, so a line left out moves every later slice down by one.
      if (const std::optional<Slice> s = ParseOutlineLine(line)) outline.push_back(*s);
    }
  }
  BuildOutline();
}

std::unique_ptr<Cmpnt> GlassWare::Clone() const {
  auto copy = std::make_unique<GlassWare>(picture, std::vector<std::string>{}, 0, 0);
  copy->outline = outline;
  CopyContentsInto(*copy);
  return copy;
}

void GlassWare::LinkPartitions() {
  // Past the end of the list the entry is null, an open side: two columns with two gases leave
  // side B of the second column open.
  auto entry = [&](size_t i) { return i < gases.size() ? gases[i].get() : nullptr; };
  for (size_t i = 0; i < partitions.size(); ++i) {
    partitions[i]->SetGasA(entry(i));
    partitions[i]->SetGasB(entry(i + 1));
    if (i >= 2) {
      partitions[i]->SetNeighbourA(partitions[i - 1].get());
      partitions[i - 1]->SetNeighbourB(partitions[i].get());
    }
  }
}

std::vector<gfx::Point> GlassWare::SlicePolygon(size_t first, size_t last) const {
  std::vector<gfx::Point> points;
  // This also covers an empty outline, where even a last index of 0 is out of range.
  if (first > last || last >= outline.size()) return points;
  for (size_t i = first; i <= last; ++i) {
    points.push_back({TruncToInt(outline[i].xa + x1), TruncToInt(outline[i].ya + y1)});
  }
  // The test comes before the decrement, so the unsigned index can count down to slice 0: for
  // slices 0 to 2 the body sees 2, 1, 0.
  for (size_t i = last + 1; i-- > first;) {
    points.push_back({TruncToInt(outline[i].xb + x1), TruncToInt(outline[i].yb + y1)});
  }
  return points;
}

void GlassWare::BuildOutline() {
  // The first points of every slice, then the second points back to the
  // second slice.
  std::vector<gfx::Point> points = SlicePolygon(0, outline.empty() ? 0 : outline.size() - 1);
  // Drops the second point of slice 0, so three slices give five points and the polygon closes
  // straight from slice 1 to the start.
  if (!points.empty()) points.pop_back();
  region = gfx::Region::FromPolygon(points);
}

const gfx::Bitmap& GlassWare::Picture() const {
  gfx::Bitmap& b = picture.Get();
  b.SetPixelFormat(24);
  b.transparent = true;
  b.transparent_color = gfx::clWhite;
  return b;
}

void GlassWare::Draw(gfx::Canvas& canvas) {
  shown.Draw(canvas, TruncToInt(x1), TruncToInt(y1), Picture());
  const gfx::Pen pen = canvas.pen;
  const gfx::Brush brush = canvas.brush;
  if (selected) gfx::FrameRegion(canvas, region, gfx::clRed, 2, 2);
  DrawContents(canvas);
  canvas.pen = pen;
  canvas.brush = brush;
}

void GlassWare::Rebuild() {
  if (outline.empty()) return;
  const size_t last_slice = outline.size() - 1;
  std::vector<const Mercury*> columns;
  for (const auto& p : partitions) {
    if (const auto* m = dynamic_cast<const Mercury*>(p.get())) columns.push_back(m);
  }
  // n columns bound at most n + 1 spaces, so gases beyond that keep the region they have.
  for (size_t g = 0; g < gases.size() && g <= columns.size(); ++g) {
    if (!gases[g]) continue;
    // A gas shares the border slice with its column: in a tube of 100 slices with a column on 40
    // to 59, gas 0 takes 0 to 40 and gas 1 takes 59 to 99. A negative span index becomes huge in
    // the cast, and SlicePolygon then answers with no points.
    const size_t from = g == 0 ? 0 : static_cast<size_t>(columns[g - 1]->spanLast);
    const size_t to = g == columns.size() ? last_slice : static_cast<size_t>(columns[g]->spanFirst);
    gases[g]->SetRegion(gfx::Region::FromPolygon(SlicePolygon(from, to)));
  }
}

}  // namespace thermal
