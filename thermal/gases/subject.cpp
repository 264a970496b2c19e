#include "thermal/gases/subject.h"

#include <optional>

namespace thermal {

namespace {

thread_local uint64_t entries_looked_at = 0;

}  // namespace

uint64_t ObserverEntriesLookedAt() { return entries_looked_at; }

namespace {

// Whether the observer is still attached, asked only after a detach during a
// notification: kept out of the notification's loop, which otherwise carries
// the probe's registers around every call it makes (a tenth slower).
[[gnu::noinline]] bool StillAttached(const Subject::ObserverIndex& where, const Observer* o) {
  return where.Find(o) != nullptr;
}

}  // namespace

void Subject::Attach(Observer* observer) {
  if (!observer || !where_.Insert(observer, static_cast<uint32_t>(slots_.size())).second) return;
  slots_.push_back(observer);
}

void Subject::Detach(Observer* observer) {
  const std::optional<uint32_t> slot = where_.Erase(observer);
  if (!slot) return;
  slots_[*slot] = nullptr;
  ++detaches_;
  if (++holes_ > where_.Size()) Compact();
}

void Subject::Compact() {
  size_t kept = 0;
  for (Observer* o : slots_) {
    if (!o) continue;
    *where_.Find(o) = static_cast<uint32_t>(kept);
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
      if (!StillAttached(where_, o)) continue;
    }
    o->Update(this);
  }
  entries_looked_at += looked_at;
  if (walk.capacity() > spare_.capacity()) spare_ = std::move(walk);
}

}  // namespace thermal
