#pragma once
// Boxes of items in a tree halved at the median, searched along a ray with
// the nearer boxes first. Both optics labs find the nearest surface a ray
// meets through one: testing every surface at every hit of a ray trapped
// between mirrors costs rays x hits x surfaces. The tree knows nothing of
// rays: the search asks its caller where the ray enters a box, whether a
// box entered there can still hold something nearer than the best found,
// and to test an item.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

namespace gfx {

// A box already grown by its margin: how far what an item's test reports
// may lie from the item's own box. A node's box holds its items' boxes and
// has the largest of their margins.
struct SearchBox {
  double x0, y0, x1, y1;
  double margin;
};

// A ray's line as a search sees it: through (ox, oy) along the unit vector
// (ux, uy), with the reciprocals of its components (0 for a component of 0).
struct RayLine {
  double ox, oy, ux, uy, inv_x, inv_y;
};

// Where along the line, no further back than `behind`, it enters the box
// grown on every side by `grow`; false when it misses that box.
inline bool EnterBox(const RayLine& r, const SearchBox& b, double grow, double behind, double& entry) {
  double lo = -behind, hi = std::numeric_limits<double>::infinity();
  const double x0 = b.x0 - grow, x1 = b.x1 + grow, y0 = b.y0 - grow, y1 = b.y1 + grow;
  if (r.ux == 0) {
    if (r.ox < x0 || r.ox > x1) return false;
  } else {
    const double t0 = (x0 - r.ox) * r.inv_x, t1 = (x1 - r.ox) * r.inv_x;
    lo = std::max(lo, std::min(t0, t1));
    hi = std::max(t0, t1);
  }
  if (r.uy == 0) {
    if (r.oy < y0 || r.oy > y1) return false;
  } else {
    const double t0 = (y0 - r.oy) * r.inv_y, t1 = (y1 - r.oy) * r.inv_y;
    lo = std::max(lo, std::min(t0, t1));
    hi = std::min(hi, std::max(t0, t1));
  }
  if (lo > hi) return false;
  entry = lo;
  return true;
}

class BoxTree {
 public:
  // The items (numbers into `boxes`) in a tree; the boxes are copied.
  void Build(std::span<const SearchBox> boxes, std::vector<uint32_t> items);
  bool Empty() const { return nodes_.empty(); }
  const SearchBox& BoxOf(uint32_t item) const { return boxes_[item]; }

  // entry(box, double& at): false when the ray misses the box, else where
  // along the ray it enters; beyond(box, at): whether nothing in a box the
  // ray enters at `at` can be nearer than what was found so far;
  // test(item) tests one item, or test(item, at) told where the ray enters
  // the item's box. Items come nearer boxes first, so that their hits rule
  // out the farther boxes.
  template <class Entry, class Beyond, class Test>
  void Search(Entry&& entry, Beyond&& beyond, Test&& test) const {
    Search(entry, beyond, test, [](const SearchBox&, double) {});
  }
  // The same, with reached(box, at) told of each box before it is looked
  // into: a caller that holds items back until the search comes as near as
  // they are tests those nearer than the box first.
  template <class Entry, class Beyond, class Test, class Reached>
  void Search(Entry&& entry, Beyond&& beyond, Test&& test, Reached&& reached) const {
    if (nodes_.empty()) return;
    struct Item {
      uint32_t node;
      double at;
    };
    // Two entries per level of a tree halved at every level.
    Item stack[130];
    int top = 0;
    double at = 0;
    if (entry(nodes_[0].box, at)) stack[top++] = {0, at};
    while (top > 0) {
      const Item item = stack[--top];
      const Node& n = nodes_[item.node];
      reached(n.box, item.at);
      if (beyond(n.box, item.at)) continue;
      if (n.count > 0) {
        for (uint32_t k = 0; k < n.count; ++k) {
          const uint32_t i = order_[n.first + k];
          if (!entry(boxes_[i], at) || beyond(boxes_[i], at)) continue;
          if constexpr (std::is_invocable_v<Test&, uint32_t, double>) {
            test(i, at);
          } else {
            test(i);
          }
        }
        continue;
      }
      double a0 = 0, a1 = 0;
      const bool in0 = entry(nodes_[n.first].box, a0);
      const bool in1 = entry(nodes_[n.first + 1].box, a1);
      if (in0 && in1) {
        if (a0 <= a1) {
          stack[top++] = {n.first + 1, a1};
          stack[top++] = {n.first, a0};
        } else {
          stack[top++] = {n.first, a0};
          stack[top++] = {n.first + 1, a1};
        }
      } else if (in0) {
        stack[top++] = {n.first, a0};
      } else if (in1) {
        stack[top++] = {n.first + 1, a1};
      }
    }
  }

 private:
  struct Node {
    SearchBox box;
    uint32_t first;  // leaf: first position in order_; inner: the first child (the second follows it)
    uint32_t count;  // leaf: the number of items; inner: 0
  };
  void Split(uint32_t node, uint32_t first, uint32_t count);

  std::vector<SearchBox> boxes_;  // by item number
  std::vector<uint32_t> order_;   // the items, grouped by leaf
  std::vector<Node> nodes_;       // nodes_[0] is the root
};

}  // namespace gfx
