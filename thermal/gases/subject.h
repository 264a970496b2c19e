#pragma once
// The observer pattern of the class-based players: gas bodies are subjects,
// variables observe them.
#include <vector>

namespace thermal {

class Subject;

class Observer {
 public:
  virtual ~Observer() = default;
  virtual void Update(Subject* subject) = 0;
};

class Subject {
 public:
  virtual ~Subject() = default;  // observers are not told: they go first
  // An observer already attached is not added twice.
  virtual void Attach(Observer* observer);
  virtual void Detach(Observer* observer);
  // Every observer in attach order; one that detaches itself meanwhile is
  // still safe because the walk goes over a copy.
  virtual void Notify();
  const std::vector<Observer*>& Observers() const { return observers_; }

 private:
  std::vector<Observer*> observers_;
};

}  // namespace thermal
