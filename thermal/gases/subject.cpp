#include "thermal/gases/subject.h"

#include <algorithm>

namespace thermal {

void Subject::Attach(Observer* observer) {
  if (!observer || std::find(observers_.begin(), observers_.end(), observer) != observers_.end()) return;
  observers_.push_back(observer);
}

void Subject::Detach(Observer* observer) { std::erase(observers_, observer); }

void Subject::Notify() {
  const std::vector<Observer*> copy = observers_;
  for (Observer* o : copy) {
    if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) o->Update(this);
  }
}

}  // namespace thermal
