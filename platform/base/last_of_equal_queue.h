#pragma once
// Items held back to be handed on together, of equal ones only the last,
// in the order of those last ones. A ray trapped between two mirrors sends
// the same few strokes at each of its hundreds of hits; held here, each is
// drawn once, and where every stroke paints over what was there before, each
// pixel still ends as drawing them all would leave it (the last stroke over
// it wins).
//
// The repeats are found at Flush, all at once, through an OpenTable of the
// first occurrences: the table entries of the items a little ahead are
// fetched while the current one is looked up, instead of each lookup
// waiting for its own. An entry holds 16 bits of the item's hash, so an item
// is compared only with those whose bits agree; the table keeps its size
// and starts a new generation at every flush, so nothing is cleared.
//
// Item needs ==; Hash gives 32 well-mixed bits of an item (base::HashWords).
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/base/open_table.h"

namespace base {

template <class Item, class Hash>
class LastOfEqualQueue {
 public:
  // At most `bound` items are held: a caller draws the queue (Flush) when it
  // is Full, which bounds the memory whatever it sends.
  explicit LastOfEqualQueue(size_t bound, Hash hash = {}) : bound_(bound), hash_(std::move(hash)) {
    assert(bound > 0 && bound <= UINT32_MAX);
  }

  size_t Size() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  bool Full() const { return items_.size() >= bound_; }
  size_t Bound() const { return bound_; }

  void Push(const Item& item) {
    assert(!Full());
    items_.push_back(item);
    hashes_.push_back(hash_(item));
  }

  // Hands `take` each item that no equal item followed, in the order they
  // came, and empties the queue. `take` must not push.
  template <class Take>
  void Flush(Take&& take) {
    const size_t n = items_.size();
    if (n == 0) return;
    table_.Clear();
    table_.Reserve(n);
    first_.resize(n);
    last_.resize(n);
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < n; ++i) {
      if (i + kAhead < n) table_.Prefetch(Spread(hashes_[i + kAhead]));
      const uint32_t hash = hashes_[i];
      const auto tag = static_cast<uint16_t>(hash);
      const Item& item = items_[i];
      auto& e = table_.Probe(Spread(hash), [&](const auto& x) { return x.value == tag && items_[x.key] == item; });
      if (table_.InUse(e)) {
        first_[i] = e.key;
      } else {
        table_.Fill(e, static_cast<uint32_t>(i), tag);
        first_[i] = static_cast<uint32_t>(i);
      }
      last_[first_[i]] = static_cast<uint32_t>(i);
    }
    for (size_t i = 0; i < n; ++i) {
      if (last_[first_[i]] == i) take(items_[i]);
    }
    items_.clear();
    hashes_.clear();
  }

 private:
  // The table's home comes from the hash's high half and the tag from its
  // low 16 bits: apart in any table of up to 65,536 entries.
  static uint64_t Spread(uint32_t hash) { return uint64_t{hash} << 32 | hash; }

  size_t bound_;
  [[no_unique_address]] Hash hash_;
  std::vector<Item> items_;
  std::vector<uint32_t> hashes_;
  std::vector<uint32_t> first_;  // per item: where its first equal one stands
  std::vector<uint32_t> last_;   // per first occurrence: where its last equal one stands
  // First occurrences by position, with 16 bits of their hashes.
  OpenTable<uint32_t, uint16_t, FibonacciHash, uint16_t> table_;
};

}  // namespace base
