/*
 * Checks a new bell's defaults and id use, then that a clone carries over changed settings.
 */
#include "circuit/engine/bell.h"

#include <gtest/gtest.h>

#include <memory>

namespace circuit {
namespace {

TEST(Bell, TenOhmsAStartCurrentAndACopyThatKeepsThem) {
  int ids = 1;
  Bell bell(&ids);
  EXPECT_EQ(bell.GetName(), "电铃");
  EXPECT_EQ(ids, 4);  // two terminals and the element
  EXPECT_EQ(bell.Terminal1Id(), 1);
  EXPECT_DOUBLE_EQ(bell.GetResistance(), 10.0);
  EXPECT_DOUBLE_EQ(bell.GetStartCurrent(), 0.1);
  // These values differ from the defaults, so a clone that merely ran the constructor would fail.
  bell.SetStartCurrent(0.25);
  bell.SetResistance(33);
  bell.SetName("电铃2");
  bell.SetTypeCode(25);
  std::unique_ptr<Circuit_Impl> copy(bell.Clone());
  auto* b = dynamic_cast<Bell*>(copy.get());
  ASSERT_NE(b, nullptr);
  EXPECT_DOUBLE_EQ(b->GetStartCurrent(), 0.25);
  EXPECT_DOUBLE_EQ(b->GetResistance(), 33.0);
  EXPECT_EQ(b->GetName(), "电铃2");
  EXPECT_EQ(b->TypeCode(), 25);
  // The clone takes three ids from the same counter, moving it from 4 to 7.
  EXPECT_EQ(ids, 7);
}

}  // namespace
}  // namespace circuit
