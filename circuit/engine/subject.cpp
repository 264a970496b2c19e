#include "circuit/engine/subject.h"

#include <algorithm>

namespace circuit {

bool Observer::Observes(const Subject*) const { return false; }

Subject::~Subject() { DropObservers(); }

void Subject::Attach(Observer* observer) {
  if (observer == nullptr) return;
  if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end()) return;
  observers_.push_back(observer);
}

void Subject::Detach(Observer* observer) { std::erase(observers_, observer); }

void Subject::Notify() {
  // Indexed: an observer may detach itself (or others) while it updates.
  for (size_t i = 0; i < observers_.size(); ++i) {
    if (observers_[i] != nullptr) observers_[i]->Update(this);
  }
}

void Subject::DropObservers() {
  // A destroyed observer may detach itself from this or other subjects, so
  // the entry is emptied before the destruction and the walk starts over.
  bool again = true;
  while (again) {
    again = false;
    for (size_t i = 0; i < observers_.size(); ++i) {
      Observer* observer = observers_[i];
      if (observer != nullptr && observer->Observes(this)) {
        observers_[i] = nullptr;
        delete observer;
        again = true;
        break;
      }
    }
    std::erase(observers_, nullptr);
    if (observers_.empty()) return;
  }
}

}  // namespace circuit
