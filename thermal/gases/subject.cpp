#include "thermal/gases/subject.h"

#include <bit>

namespace thermal {

namespace {

thread_local uint64_t entries_looked_at = 0;

}  // namespace

uint64_t ObserverEntriesLookedAt() { return entries_looked_at; }

size_t ObserverSlots::Home(const Observer* observer) const {
  // Fibonacci hashing: the high bits of the product depend on every bit of
  // the address, the low ones (zero for aligned objects) on few.
  const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(observer)) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h >> shift_);
}

size_t ObserverSlots::Locate(const Observer* observer) const {
  const size_t mask = entries_.size() - 1;
  size_t i = Home(observer);
  while (entries_[i].observer && entries_[i].observer != observer) i = (i + 1) & mask;
  return i;
}

void ObserverSlots::Grow() {
  std::vector<Entry> old = std::move(entries_);
  const size_t size = old.empty() ? 8 : 2 * old.size();
  entries_.assign(size, Entry{});
  shift_ = 64 - std::countr_zero(size);
  for (const Entry& e : old) {
    if (e.observer) entries_[Locate(e.observer)] = e;
  }
}

bool ObserverSlots::Insert(const Observer* observer, size_t slot) {
  if (4 * (size_ + 1) > 3 * entries_.size()) Grow();
  Entry& e = entries_[Locate(observer)];
  if (e.observer) return false;
  e = {observer, slot};
  ++size_;
  return true;
}

size_t ObserverSlots::Find(const Observer* observer) const {
  if (entries_.empty()) return kNone;
  const Entry& e = entries_[Locate(observer)];
  return e.observer ? e.slot : kNone;
}

void ObserverSlots::Move(const Observer* observer, size_t slot) {
  if (entries_.empty()) return;
  Entry& e = entries_[Locate(observer)];
  if (e.observer) e.slot = slot;
}

size_t ObserverSlots::Erase(const Observer* observer) {
  if (entries_.empty()) return kNone;
  size_t hole = Locate(observer);
  if (!entries_[hole].observer) return kNone;
  const size_t slot = entries_[hole].slot;
  // The entries after it up to the next free one move back into the hole
  // where their probe from home would otherwise stop at it, so that a
  // search never needs to pass over a removed entry.
  const size_t mask = entries_.size() - 1;
  for (size_t j = (hole + 1) & mask; entries_[j].observer; j = (j + 1) & mask) {
    const size_t home = Home(entries_[j].observer);
    const bool stays = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
    if (stays) continue;
    entries_[hole] = entries_[j];
    hole = j;
  }
  entries_[hole] = Entry{};
  --size_;
  return slot;
}

void Subject::Attach(Observer* observer) {
  if (!observer || !where_.Insert(observer, slots_.size())) return;
  slots_.push_back(observer);
}

void Subject::Detach(Observer* observer) {
  const size_t slot = where_.Erase(observer);
  if (slot == ObserverSlots::kNone) return;
  slots_[slot] = nullptr;
  ++detaches_;
  if (++holes_ > where_.Size()) Compact();
}

void Subject::Compact() {
  size_t kept = 0;
  for (Observer* o : slots_) {
    if (!o) continue;
    where_.Move(o, kept);
    slots_[kept++] = o;
  }
  slots_.resize(kept);
  holes_ = 0;
}

std::vector<Observer*> Subject::Observers() const {
  std::vector<Observer*> out;
  out.reserve(where_.Size());
  for (Observer* o : slots_) {
    if (o) out.push_back(o);
  }
  return out;
}

void Subject::Notify() {
  if (where_.Size() == 0) return;
  // The walk goes over a copy: the list itself may change under it. While
  // nothing has been detached since the walk began, everyone on the copy is
  // still attached (attaching only adds); after that each is looked up.
  std::vector<Observer*> walk = std::move(spare_);
  spare_.clear();
  walk.assign(slots_.begin(), slots_.end());
  const uint64_t detaches = detaches_;
  uint64_t looked_at = walk.size();
  for (Observer* o : walk) {
    if (!o) continue;
    if (detaches_ != detaches) {
      ++looked_at;
      if (where_.Find(o) == ObserverSlots::kNone) continue;
    }
    o->Update(this);
  }
  entries_looked_at += looked_at;
  if (walk.capacity() > spare_.capacity()) spare_ = std::move(walk);
}

}  // namespace thermal
