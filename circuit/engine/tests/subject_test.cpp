// The observer links: attaching, detaching, notification order, and which
// observers go away with their subject.
#include "circuit/engine/subject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace circuit {
namespace {

// Records updates into a shared log; depends on `master` when given; may
// detach itself from another subject when destroyed, as a variable does.
class Probe : public Observer {
 public:
  Probe(std::string name, std::vector<std::string>* log, const Subject* master = nullptr,
        Subject* also_attached = nullptr)
      : name_(std::move(name)), log_(log), master_(master), also_(also_attached) {}
  ~Probe() override {
    log_->push_back("~" + name_);
    if (also_ != nullptr) also_->Detach(this);
  }
  void Update(Subject*) override { log_->push_back(name_); }
  bool Observes(const Subject* s) const override { return master_ != nullptr && s == master_; }

 private:
  std::string name_;
  std::vector<std::string>* log_;
  const Subject* master_;
  Subject* also_;
};

TEST(Subject, AttachIsOncePerObserverAndNotifyKeepsAttachOrder) {
  std::vector<std::string> log;
  Probe a("a", &log), b("b", &log), c("c", &log), stranger("x", &log);
  Subject s;
  s.Attach(&b);
  s.Attach(&a);
  s.Attach(&b);
  s.Attach(&c);
  s.Attach(nullptr);
  ASSERT_EQ(s.Observers().size(), 3u);
  s.Notify();
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c"}));

  s.Detach(&a);
  s.Detach(&stranger);  // never attached: nothing changes
  log.clear();
  s.Notify();
  EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));
}

TEST(Subject, GoingAwayDestroysOnlyTheObserversThatDependOnIt) {
  std::vector<std::string> log;
  Probe picture("picture", &log);
  Subject other;
  auto* element = new Subject;
  // Two variables bound to the element (one also watching another subject
  // and detaching from it when destroyed), and a picture that outlives it.
  auto* current = new Probe("current", &log, element, &other);
  auto* potential = new Probe("potential", &log, element);
  element->Attach(current);
  element->Attach(&picture);
  element->Attach(potential);
  other.Attach(current);

  delete element;
  EXPECT_EQ(log, (std::vector<std::string>{"~current", "~potential"}));
  EXPECT_TRUE(other.Observers().empty());  // the destroyed variable left it too
  log.clear();
  other.Notify();
  EXPECT_TRUE(log.empty());
}

TEST(Subject, DropObserversSurvivesAnObserverThatDetachesItselfFromThisSubject) {
  std::vector<std::string> log;
  Probe keep("keep", &log);
  Subject s;
  auto* first = new Probe("first", &log, &s, &s);
  auto* second = new Probe("second", &log, &s, &s);
  s.Attach(first);
  s.Attach(&keep);
  s.Attach(second);
  s.DropObservers();
  ASSERT_EQ(s.Observers().size(), 1u);
  EXPECT_EQ(s.Observers()[0], &keep);
  EXPECT_EQ(log, (std::vector<std::string>{"~first", "~second"}));
}

}  // namespace
}  // namespace circuit
