#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "thermal/document/reader.h"
#include "thermal/document/tests/document_fixture.h"

namespace thermal {
namespace {

struct UpdateCounter : Observer {
  long updates = 0;
  void Update(Subject*) override { ++updates; }
};

// A cylinder of forty gases under moving pistons, each gas observed by its
// variable, their sum, its mean and eighty formulas naming the sum: every
// notification of a step looks at each observer of its gas a bounded number
// of times, not once for each observer before it, and the formulas still
// follow the gases.
TEST(ManyObservers, ANotificationLooksAtEachObserverOfItsGasOnly) {
  constexpr int kGases = 40, kFormulas = 80;
  TManager m;
  VariableNames names;
  ASSERT_TRUE(LoadFromText(m, testing::ManyObserversScene(kGases, kFormulas).Text(), PictureSource(""), names)
                  .Complete());
  ASSERT_EQ(m.vessels.size(), 1u);
  const auto& gases = m.vessels[0]->gases;
  ASSERT_EQ(gases.size(), size_t{kGases});
  // One more observer on each gas counts its notifications.
  std::vector<UpdateCounter> counters(kGases);
  for (int k = 0; k < kGases; ++k) gases[k]->Attach(&counters[k]);
  for (const auto& gas : gases) ASSERT_EQ(gas->Observers().size(), size_t{4 + kFormulas});

  m.Run();
  for (int tick = 0; tick < 5; ++tick) {
    SCOPED_TRACE(tick);
    for (UpdateCounter& c : counters) c.updates = 0;
    const uint64_t before = ObserverEntriesLookedAt();
    m.Step();
    const uint64_t looked_at = ObserverEntriesLookedAt() - before;
    uint64_t called = 0;
    for (int k = 0; k < kGases; ++k) called += counters[k].updates * gases[k]->Observers().size();
    EXPECT_GE(looked_at, called);
    EXPECT_LE(looked_at, 2 * called);
    // Every piston moved its two gases, each of which told its observers.
    for (const UpdateCounter& c : counters) EXPECT_GT(c.updates, 0);
  }

  double sum = 0;
  for (const auto& gas : gases) sum += gas->GetPressure();
  EXPECT_NE(sum, kGases * 2e5 - 150.0 * kGases * (kGases - 1) / 2);  // the gases changed
  const auto near = [](double value, double expected) { return std::fabs(value - expected) <= 1e-12 * std::fabs(expected); };
  EXPECT_PRED2(near, m.FindVariable("sum")->GetValue(), sum);
  EXPECT_PRED2(near, m.FindVariable("mean")->GetValue(), m.FindVariable("sum")->GetValue() / kGases);
  for (int k = 0; k < kFormulas; ++k) {
    const double s = m.FindVariable("sum")->GetValue();
    EXPECT_PRED2(near, m.FindVariable("f" + std::to_string(k))->GetValue(), k % 2 ? s * k : s - k) << k;
  }
  for (int k = 0; k < kGases; ++k) gases[k]->Detach(&counters[k]);
}

}  // namespace
}  // namespace thermal
