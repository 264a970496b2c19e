#include "platform/gfx/polygon_rows.h"

#include <algorithm>

namespace gfx::raster {

namespace {

struct Edge {
  int first_row, end_row;  // the rows whose centres it spans: [first, end)
  Point p, q;              // as the polygon runs, for the same crossing
  int dir;
};

}  // namespace

void PolygonRows(std::span<const Point> points, FillMode mode, int top, int bottom, SpanSet& out) {
  const size_t n = points.size();
  if (n < 3 || top >= bottom) return;
  // A row's centre y + 0.5 lies in [min y, max y) of an edge exactly when
  // min y <= row < max y, the points being whole pixels.
  std::vector<Edge> edges;
  edges.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const Point& p = points[i];
    const Point& q = points[(i + 1) % n];
    if (p.y == q.y) continue;
    const int low = std::min(p.y, q.y), high = std::max(p.y, q.y);
    if (high <= top || low >= bottom) continue;
    edges.push_back({low, high, p, q, p.y < q.y ? 1 : -1});
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.first_row < b.first_row; });
  std::vector<const Edge*> active;
  std::vector<std::pair<double, int>> crossings;
  size_t next = 0;
  for (int y = top; y < bottom; ++y) {
    while (next < edges.size() && edges[next].first_row <= y) active.push_back(&edges[next++]);
    std::erase_if(active, [y](const Edge* e) { return e->end_row <= y; });
    if (active.empty()) {
      if (next == edges.size()) break;
      continue;
    }
    crossings.clear();
    const double yc = y + 0.5;
    for (const Edge* e : active) crossings.emplace_back(EdgeCrossing(e->p, e->q, yc), e->dir);
    SpansFromCrossings(crossings, mode, y, out);
  }
}

}  // namespace gfx::raster
