#pragma once
// The observer pattern of the class-based players: gas bodies are subjects,
// variables observe them.
#include <cstddef>
#include <cstdint>
#include <ratio>
#include <vector>

#include "platform/base/open_table.h"

namespace thermal {

class Subject;

class Observer {
 public:
  virtual ~Observer() = default;
  virtual void Update(Subject* subject) = 0;
};

class Subject {
 public:
  using ObserverIndex = base::OpenTable<const Observer*, uint32_t, base::FibonacciHash, uint32_t, std::ratio<3, 4>>;
  virtual ~Subject() = default;  // observers are not told: they go first
  // An observer already attached is not added twice.
  virtual void Attach(Observer* observer);
  virtual void Detach(Observer* observer);
  // Every observer attached when the notification starts, in attach order,
  // each at most once; one detached meanwhile is not called (nor touched)
  // once detached, unless it was attached again before its turn came, and
  // one attached meanwhile waits for the next notification. A gas may have
  // a thousand observers and hear of a change several times a step, so a
  // notification costs what its observers do, not their square.
  virtual void Notify();
  // The observers attached now, in attach order.
  std::vector<Observer*> Observers() const;

 private:
  void Compact();

  // Attach order, with a hole where one was detached until the holes are
  // as many as the observers: a variable observing hundreds of gases
  // detaches from each when it goes, and none of them shifts its list.
  std::vector<Observer*> slots_;
  // Where each attached observer stands in slots_, so that attaching,
  // detaching and asking after one cost neither a search of the list nor an
  // allocation of their own (a document's variables attach some hundred
  // thousand times). Every gas keeps one for good: three quarters full at
  // most, in 16-byte entries (the list would take 32 GB before a position
  // passed 32 bits).
  ObserverIndex where_;
  size_t holes_ = 0;
  // Counts every detach, so that a notification knows whether any of those
  // it has still to call may have gone.
  uint64_t detaches_ = 0;
  // The list a notification walks, kept for the next one; a notification
  // started inside another takes a list of its own.
  std::vector<Observer*> spare_;
};

// How many observer entries the notifications of this thread have looked at
// so far, to call them or to see whether they had gone. A test or benchmark
// reads the difference over some work to check that each notification looks
// at each of its observers a bounded number of times.
uint64_t ObserverEntriesLookedAt();

}  // namespace thermal
