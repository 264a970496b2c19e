#pragma once
// A hash table of keys and values in one array (open addressing, linear
// probing), for the indexes the hot paths keep: where each observer stands
// in its subject's list, the rays of a generation by source and surface,
// the strokes a drawing holds back.
//
// - At most MaxLoad of the entries are in use (half unless the table says),
//   so a probe stays short; the table doubles before an insert would pass
//   that. A table kept for long, one per object, may rather save memory.
// - Each entry carries the generation it was filled in. Only those of the
//   table's current generation are in use, so Clear starts a new generation
//   instead of touching the array: a table emptied and filled again at every
//   flush or every ray generation costs what is put in, not its size.
// - Erase moves the entries after the one it takes out back towards their
//   home entries (backward shift), so no search ever has to step over a
//   removed entry and a table that sees millions of inserts and erases stays
//   as fast as a fresh one.
// - An entry's home is the top bits of its key's 64-bit hash: the hash must
//   spread its keys over those bits (FibonacciHash does, for integers and
//   addresses).
//
// Probe and Fill let a caller whose keys are compared through something
// else (an index into its own list, say) use the table without a Key of
// that kind; Insert, Find and Erase hash and compare the keys themselves.
// The hash such a caller probes with is the table's own hash of the key it
// fills in (a Hash may read the caller's list: SetHash), since growing and
// Erase place the entries again by the table's hash.
//
// Where the standard library checks its indexes (_GLIBCXX_ASSERTIONS, as
// platform/base's tests build) or assertions are on, the table checks what
// its callers promise, and a broken promise ends the program with its name.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ratio>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/hash.h"

namespace base {

#if !defined(NDEBUG) || defined(_GLIBCXX_ASSERTIONS)
inline constexpr bool kCheckedTables = true;
#else
inline constexpr bool kCheckedTables = false;
#endif

[[noreturn]] inline void BrokenTablePromise(const char* what) {
  std::fprintf(stderr, "OpenTable: %s\n", what);
  std::abort();
}

template <class Key, class Value, class Hash = FibonacciHash, class Generation = uint32_t,
          class MaxLoad = std::ratio<1, 2>>
class OpenTable {
 public:
  static_assert(std::is_unsigned_v<Generation>);
  static_assert(MaxLoad::num > 0 && MaxLoad::num < MaxLoad::den, "a free entry ends every probe");
  struct Entry {
    Key key{};
    Value value{};
    Generation generation = 0;  // in use while it is the table's
  };
  static constexpr size_t kMinCapacity = 8;

  OpenTable() = default;
  explicit OpenTable(Hash hash) : hash_(std::move(hash)) {}
  OpenTable(const OpenTable&) = default;
  OpenTable& operator=(const OpenTable&) = default;
  // What is moved from is left empty and ready for use.
  OpenTable(OpenTable&& other) noexcept
      : hash_(std::move(other.hash_)), entries_(std::exchange(other.entries_, {})),
        size_(std::exchange(other.size_, 0)), shift_(std::exchange(other.shift_, 64)),
        generation_(std::exchange(other.generation_, 1)) {}
  OpenTable& operator=(OpenTable&& other) noexcept {
    if (this != &other) {
      hash_ = std::move(other.hash_);
      entries_ = std::exchange(other.entries_, {});
      size_ = std::exchange(other.size_, 0);
      shift_ = std::exchange(other.shift_, 64);
      generation_ = std::exchange(other.generation_, 1);
    }
    return *this;
  }

  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  // Entries in the array (used or not): a power of two, or none.
  size_t Capacity() const { return entries_.size(); }

  // Adds the key with its value unless it is there already. Its value
  // either way, and whether it was added.
  std::pair<Value*, bool> Insert(const Key& key, const Value& value) {
    if (!Fits(size_ + 1, entries_.size())) Rebuild(entries_.empty() ? kMinCapacity : 2 * entries_.size());
    Entry& e = Probe(hash_(key), [&](const Entry& x) { return x.key == key; });
    if (InUse(e)) return {&e.value, false};
    Fill(e, key, value);
    return {&e.value, true};
  }

  // The key's value, or null. Valid until the next Insert, Erase, Reserve
  // or Clear.
  Value* Find(const Key& key) {
    if (size_ == 0) return nullptr;
    Entry& e = Probe(hash_(key), [&](const Entry& x) { return x.key == key; });
    return InUse(e) ? &e.value : nullptr;
  }
  const Value* Find(const Key& key) const { return const_cast<OpenTable*>(this)->Find(key); }

  // Takes the key out; its value, or nothing when it was not there.
  std::optional<Value> Erase(const Key& key) {
    if (size_ == 0) return std::nullopt;
    Entry* hole = &Probe(hash_(key), [&](const Entry& x) { return x.key == key; });
    if (!InUse(*hole)) return std::nullopt;
    std::optional<Value> erased(std::move(hole->value));
    // An entry after the hole moves back into it unless its home lies
    // after the hole (cyclically, up to the entry itself): then a probe
    // from its home never passes the hole and finds it where it is.
    const size_t mask = entries_.size() - 1;
    size_t at = static_cast<size_t>(hole - entries_.data());
    for (size_t j = (at + 1) & mask; InUse(entries_[j]); j = (j + 1) & mask) {
      const size_t home = Home(hash_(entries_[j].key));
      const bool stays = at <= j ? (home > at && home <= j) : (home > at || home <= j);
      if (stays) continue;
      entries_[at] = std::move(entries_[j]);
      at = j;
    }
    entries_[at].generation = 0;
    --size_;
    return erased;
  }

  // Empties the table without touching its entries (but once in every
  // 2^bits of Generation clears, when the generations start over).
  void Clear() {
    if (size_ == 0) return;
    size_ = 0;
    if (++generation_ == 0) {
      for (Entry& e : entries_) e.generation = 0;
      generation_ = 1;
    }
  }

  // Room for n keys without growing.
  void Reserve(size_t n) {
    size_t capacity = std::max(kMinCapacity, entries_.size());
    while (!Fits(n, capacity)) capacity *= 2;
    if (capacity > entries_.size()) Rebuild(capacity);
  }

  // --- Probing with the caller's own comparison ---------------------------

  // The entry in use from `hash`'s home on that `match` accepts, or the
  // free entry where the probe stopped (where such a key would go). The
  // table must have an entry (Reserve). The caller may change the value of
  // an entry in use, and its key for one that hashes and compares alike.
  template <class Match>
  Entry& Probe(uint64_t hash, Match&& match) {
    if constexpr (kCheckedTables) {
      if (entries_.empty()) BrokenTablePromise("probed before it had entries (Reserve first)");
    }
    const size_t mask = entries_.size() - 1;
    for (size_t i = Home(hash);; i = (i + 1) & mask) {
      Entry& e = entries_[i];
      if (!InUse(e) || match(static_cast<const Entry&>(e))) return e;
    }
  }
  bool InUse(const Entry& e) const { return e.generation == generation_; }
  // Puts a key in the free entry Probe gave for the table's hash of it. The
  // caller has made room for it (Reserve); nothing grows here.
  void Fill(Entry& e, const Key& key, const Value& value) {
    if constexpr (kCheckedTables) {
      if (InUse(e) || !Fits(size_ + 1, entries_.size())) BrokenTablePromise("filled an entry in use or past its load");
      // The entry lies where a probe for the key stops: from the home of the
      // table's hash of it, over entries in use only.
      const size_t mask = entries_.size() - 1;
      for (size_t i = Home(hash_(key)); &entries_[i] != &e; i = (i + 1) & mask) {
        if (!InUse(entries_[i])) BrokenTablePromise("filled an entry the table's hash of its key does not lead to");
      }
    }
    e.key = key;
    e.value = value;
    e.generation = generation_;
    ++size_;
  }
  // Starts fetching the home entry of a hash probed soon; nothing while the
  // table has no entries.
  void Prefetch(uint64_t hash) const {
    if (!entries_.empty()) __builtin_prefetch(&entries_[Home(hash)]);
  }

  // Replaces the hash of the keys. It must hash every key in use as the
  // one it replaces did: a hash that reads its caller's data is given again
  // when that data has moved.
  void SetHash(Hash hash) { hash_ = std::move(hash); }

 private:
  static bool Fits(size_t keys, size_t capacity) { return MaxLoad::den * keys <= MaxLoad::num * capacity; }
  size_t Home(uint64_t hash) const { return static_cast<size_t>(hash >> shift_); }

  void Rebuild(size_t capacity) {
    std::vector<Entry> old = std::exchange(entries_, std::vector<Entry>(capacity));
    const Generation used = generation_;
    shift_ = 64 - std::countr_zero(capacity);
    generation_ = 1;
    const size_t mask = capacity - 1;
    for (Entry& e : old) {
      if (e.generation != used) continue;
      size_t i = Home(hash_(e.key));
      while (InUse(entries_[i])) i = (i + 1) & mask;
      entries_[i] = std::move(e);
      entries_[i].generation = generation_;
    }
  }

  [[no_unique_address]] Hash hash_{};
  std::vector<Entry> entries_;
  size_t size_ = 0;
  int shift_ = 64;  // 64 less the bits of an entry's index
  Generation generation_ = 1;
};

}  // namespace base
