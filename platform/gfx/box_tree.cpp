/*
 * Builds the box tree as a flat array of nodes over a reordered list of item numbers. Build copies
 * the boxes, puts down the root and lets Split halve the list in place. A leaf is then a run of
 * positions in order_, and an inner node's two children stand side by side.
 */
#include "platform/gfx/box_tree.h"

#include <algorithm>
#include <limits>

namespace gfx {

namespace {

constexpr uint32_t kLeafSize = 4;

}  // namespace

void BoxTree::Build(std::span<const SearchBox> boxes, std::vector<uint32_t> items) {
  boxes_.assign(boxes.begin(), boxes.end());
  order_ = std::move(items);
  nodes_.clear();
  if (order_.empty()) return;
  // Every split leaves at least two items on each side: fewer nodes than items.
  nodes_.reserve(2 * order_.size());
  nodes_.push_back({});
  Split(0, 0, static_cast<uint32_t>(order_.size()));
}

void BoxTree::Split(uint32_t node, uint32_t first, uint32_t count) {
  SearchBox box = boxes_[order_[first]];
  double cx0 = std::numeric_limits<double>::infinity(), cx1 = -cx0, cy0 = cx0, cy1 = -cx0;
  for (uint32_t k = first; k < first + count; ++k) {
    const SearchBox& b = boxes_[order_[k]];
    box = {std::min(box.x0, b.x0), std::min(box.y0, b.y0), std::max(box.x1, b.x1), std::max(box.y1, b.y1),
           std::max(box.margin, b.margin)};
    const double cx = (b.x0 + b.x1) * 0.5, cy = (b.y0 + b.y1) * 0.5;
    cx0 = std::min(cx0, cx);
    cx1 = std::max(cx1, cx);
    cy0 = std::min(cy0, cy);
    cy1 = std::max(cy1, cy);
  }
  nodes_[node].box = box;
  if (count <= kLeafSize) {
    nodes_[node].first = first;
    nodes_[node].count = count;
    return;
  }
  // Halved at the median centre along the wider spread, the tree stays
  // balanced whatever the order of the items.
  const bool by_x = cx1 - cx0 >= cy1 - cy0;
  // A count of 9 gives 4 and 5; the 5 splits again into 2 and 3.
  const uint32_t half = count / 2;
  auto centre = [&](uint32_t i) {
    const SearchBox& b = boxes_[i];
    return by_x ? b.x0 + b.x1 : b.y0 + b.y1;
  };
  std::nth_element(order_.begin() + first, order_.begin() + first + half, order_.begin() + first + count,
                   [&](uint32_t a, uint32_t b) { return centre(a) < centre(b); });
  // Nodes are named by index, since push_back may move the array and would leave a reference to
  // the parent dangling.
  const auto children = static_cast<uint32_t>(nodes_.size());
  nodes_.push_back({});
  nodes_.push_back({});
  nodes_[node].first = children;
  nodes_[node].count = 0;
  Split(children, first, half);
  Split(children + 1, first + half, count - half);
}

}  // namespace gfx
