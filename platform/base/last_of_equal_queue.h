#pragma once
// Items held back to be handed on together, of equal ones only the last,
// in the order of those last ones. A ray trapped between two mirrors sends
// the same few strokes at each of its hundreds of hits; held here, each is
// drawn once, and where every stroke paints over what was there before, each
// pixel still ends as drawing them all would leave it (the last stroke over
// it wins).
//
// The repeats are found at Flush, all at once, through an OpenTable of the
// latest occurrence of each item: the table entries of the items a little
// ahead are fetched while the current one is looked up, instead of each
// lookup waiting for its own. An entry holds 16 bits of the item's hash, so
// an item is compared only with those whose bits agree; the table keeps its
// size and starts a new generation at every flush, so nothing is cleared.
// Besides the items the queue keeps a byte for each and its table, two to
// four 8-byte entries for each.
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
  }

  // Hands `take` each item that no equal item followed, in the order they
  // came, and empties the queue. `take` must not push.
  template <class Take>
  void Flush(Take&& take) {
    const size_t n = items_.size();
    if (n == 0) return;
    // The queue may have moved since its last flush.
    table_.SetHash(PositionHash{&items_, &hash_});
    table_.Clear();
    table_.Reserve(n);
    superseded_.assign(n, 0);
    // The hashes of the next items, whose home entries are on their way.
    constexpr size_t kAhead = 16;
    uint32_t ahead[kAhead];
    for (size_t i = 0; i < n && i < kAhead; ++i) {
      ahead[i] = hash_(items_[i]);
      table_.Prefetch(Spread(ahead[i]));
    }
    for (size_t i = 0; i < n; ++i) {
      const uint32_t hash = ahead[i % kAhead];
      if (i + kAhead < n) {
        ahead[i % kAhead] = hash_(items_[i + kAhead]);
        table_.Prefetch(Spread(ahead[i % kAhead]));
      }
      const auto tag = static_cast<uint16_t>(hash);
      const Item& item = items_[i];
      auto& e = table_.Probe(Spread(hash), [&](const auto& x) { return x.value == tag && items_[x.key] == item; });
      if (table_.InUse(e)) {
        superseded_[e.key] = 1;
        e.key = static_cast<uint32_t>(i);  // an equal item: it hashes and compares alike
      } else {
        table_.Fill(e, static_cast<uint32_t>(i), tag);
      }
    }
    for (size_t i = 0; i < n; ++i) {
      if (!superseded_[i]) take(items_[i]);
    }
    items_.clear();
  }

 private:
  // The table's home comes from the hash's high half and the tag from its
  // low 16 bits: apart in any table of up to 65,536 entries.
  static uint64_t Spread(uint32_t hash) { return uint64_t{hash} << 32 | hash; }

  // The table's own hash of a position is the one the flush probes with for
  // it, so that growing the table or erasing from it would find each entry
  // where the flush put it. The flush never calls it: it has the hashes.
  struct PositionHash {
    const std::vector<Item>* items = nullptr;
    const Hash* hash = nullptr;
    uint64_t operator()(uint32_t position) const { return Spread((*hash)((*items)[position])); }
  };

  size_t bound_;
  [[no_unique_address]] Hash hash_;
  std::vector<Item> items_;
  std::vector<uint8_t> superseded_;  // per item at a flush: an equal one came later
  // Latest occurrences by position, with 16 bits of their hashes.
  OpenTable<uint32_t, uint16_t, PositionHash, uint16_t> table_;
};

}  // namespace base
