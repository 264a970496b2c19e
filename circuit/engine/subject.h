#pragma once
// The observer links between circuit elements and what shows them: an
// element (a Subject) tells its variables and pictures (Observers) that its
// values changed. A subject does not own its observers, except that when it
// goes away it takes with it those that depend on it.
#include <cstdint>
#include <vector>

namespace circuit {

class Subject;

class Observer {
 public:
  virtual ~Observer() = default;
  // Called by Subject::Notify with the subject whose values changed.
  virtual void Update(Subject* subject) = 0;
  // True when this observer cannot outlive the subject (a variable bound to
  // the element); such observers are destroyed with the subject.
  virtual bool Observes(const Subject* subject) const;
};

class Subject {
 public:
  Subject() = default;
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;
  // Destroys the observers that depend on this subject; the others stay.
  virtual ~Subject();

  // Appends the observer unless it is already in the list.
  virtual void Attach(Observer* observer);
  // Removes every entry of the observer; the others keep their order.
  virtual void Detach(Observer* observer);
  // Update on every observer, in the order they were attached.
  virtual void Notify();
  // Destroys and removes every observer whose Observes answers true for this
  // subject. An observer may detach itself from any subject while it is
  // destroyed.
  virtual void DropObservers();

  const std::vector<Observer*>& Observers() const { return observers_; }

 private:
  friend class Variable;

  std::vector<Observer*> observers_;
  // The binding of a formula that last met this subject: a formula merging
  // the subjects of many variables attaches to each once without a set of
  // those it has met.
  uint64_t binding_mark_ = 0;
};

}  // namespace circuit
