#include "thermal/gases/subject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace thermal {
namespace {

// An observer that writes its name into a shared log when called, and the
// first time runs what the case gives it. It detaches itself when it goes,
// as the variables do.
class Scripted : public Observer {
 public:
  Scripted(std::string name, Subject& subject, std::string& log) : name_(std::move(name)), subject_(subject), log_(log) {}
  ~Scripted() override { subject_.Detach(this); }
  void Update(Subject* from) override {
    EXPECT_EQ(from, &subject_);
    log_ += name_;
    if (auto act = std::exchange(action, nullptr)) act();
  }
  std::function<void()> action;

 private:
  std::string name_;
  Subject& subject_;
  std::string& log_;
};

// Observers a, b, c and d attached in that order (and e, not attached); one
// of them acts during the first notification. What each of two
// notifications calls, in order: the second shows who is attached after the
// first, in which order.
TEST(SubjectNotify, ObserversDetachedOrAttachedDuringANotification) {
  struct Case {
    const char* what;
    char actor;
    std::function<void(Subject&, std::map<char, std::unique_ptr<Scripted>>&)> act;
    const char *first, *second;
  };
  const auto detach = [](char o) {
    return [o](Subject& s, std::map<char, std::unique_ptr<Scripted>>& obs) { s.Detach(obs[o].get()); };
  };
  const Case cases[] = {
      {"a later one detached is not called", 'b', detach('c'), "abd", "abd"},
      {"one detaching itself is not called again", 'b', detach('b'), "abcd", "acd"},
      {"an earlier one detached was called already", 'c', detach('a'), "abcd", "bcd"},
      {"one attached waits for the next notification", 'b',
       [](Subject& s, auto& obs) { s.Attach(obs['e'].get()); }, "abcd", "abcde"},
      {"a later one detached and attached again is called in its turn, and goes last", 'b',
       [](Subject& s, auto& obs) {
         s.Detach(obs['c'].get());
         s.Attach(obs['c'].get());
       },
       "abcd", "abdc"},
      {"an earlier one detached and attached again is not called twice", 'c',
       [](Subject& s, auto& obs) {
         s.Detach(obs['a'].get());
         s.Attach(obs['a'].get());
       },
       "abcd", "bcda"},
      {"two detached, one of them attached again", 'a',
       [](Subject& s, auto& obs) {
         s.Detach(obs['c'].get());
         s.Detach(obs['d'].get());
         s.Attach(obs['d'].get());
       },
       "abd", "abd"},
      {"a later one destroyed is neither called nor touched", 'b', [](Subject&, auto& obs) { obs['c'].reset(); },
       "abd", "abd"},
      {"one destroying itself", 'b', [](Subject&, auto& obs) { obs['b'].reset(); }, "abcd", "acd"},
      {"a notification inside another calls those attached then; the outer goes on", 'b',
       [](Subject& s, auto& obs) {
         s.Detach(obs['c'].get());
         s.Attach(obs['e'].get());
         s.Notify();
       },
       "ababded", "abde"},
      {"one detached inside an inner notification is not called by the outer", 'c',
       [](Subject& s, auto& obs) {
         obs['a']->action = [&s, &obs] { s.Detach(obs['d'].get()); };
         s.Notify();
       },
       "abcabc", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Subject subject;
    std::string log;
    std::map<char, std::unique_ptr<Scripted>> obs;
    for (char name : std::string("abcde")) obs[name] = std::make_unique<Scripted>(std::string(1, name), subject, log);
    for (char name : std::string("abcd")) subject.Attach(obs[name].get());
    obs[c.actor]->action = [&] { c.act(subject, obs); };
    subject.Notify();
    EXPECT_EQ(log, c.first);
    log.clear();
    subject.Notify();
    EXPECT_EQ(log, c.second);
  }
}

// Attaching, detaching and notifying at random over a few hundred
// observers, against a plain list: the same observers in the same order,
// each attached once, however the holes left by detaching are filled.
TEST(SubjectNotify, ManyAttachesAndDetachesKeepAttachOrder) {
  struct Counter : Observer {
    int calls = 0;
    void Update(Subject*) override { ++calls; }
  };
  std::vector<Counter> pool(300);
  std::vector<Observer*> model;
  Subject subject;
  std::mt19937 random(7);
  for (int step = 0; step < 20000; ++step) {
    Counter& o = pool[random() % pool.size()];
    const unsigned what = random() % 10;
    if (what < 5) {
      subject.Attach(&o);
      if (std::find(model.begin(), model.end(), &o) == model.end()) model.push_back(&o);
    } else if (what < 9) {
      subject.Detach(&o);
      std::erase(model, &o);
    } else {
      for (Counter& c : pool) c.calls = 0;
      subject.Notify();
      for (const Counter& c : pool) {
        const bool attached = std::find(model.begin(), model.end(), &c) != model.end();
        ASSERT_EQ(c.calls, attached ? 1 : 0) << "step " << step;
      }
    }
    ASSERT_EQ(subject.Observers(), model) << "step " << step;
  }
  subject.Attach(nullptr);
  subject.Detach(nullptr);
  EXPECT_EQ(subject.Observers(), model);
}

}  // namespace
}  // namespace thermal
