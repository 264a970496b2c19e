#include "platform/io/shared_bytes.h"

#include <gtest/gtest.h>

#include <utility>

namespace io {
namespace {

// A part is a view of its whole's storage, equal to the same bytes held
// elsewhere; alone it takes storage of its own; moved away it leaves no
// view behind of storage it no longer keeps alive.
TEST(SharedBytes, PartsShareTheirWholeUntilTheyAreAloneAndAMoveLeavesNothing) {
  const SharedBytes whole(std::vector<uint8_t>{1, 2, 3, 4, 5, 6});
  const SharedBytes part = whole.Part(2, 3);
  EXPECT_EQ(part, SharedBytes({3, 4, 5}));
  EXPECT_NE(part, SharedBytes({3, 4, 6}));
  EXPECT_EQ(part.data(), whole.data() + 2);
  EXPECT_EQ(part.Holds(), 6u);

  const SharedBytes alone = part.Alone();
  EXPECT_EQ(alone, part);
  EXPECT_NE(alone.data(), part.data());
  EXPECT_EQ(alone.Holds(), 3u);
  EXPECT_EQ(alone.Alone().data(), alone.data()) << "bytes already alone are not copied again";

  SharedBytes from = part;
  const SharedBytes to = std::move(from);
  EXPECT_EQ(to, part);
  EXPECT_TRUE(from.empty());
  EXPECT_EQ(from.Holds(), 0u);
  SharedBytes assigned;
  assigned = std::move(from);
  EXPECT_TRUE(assigned.empty());
}

// Bytes another holder keeps (a page's download) are held by their views
// for as long as any lives, and let go with the last: a part read out of
// them is a view of them, not a copy.
TEST(SharedBytes, BytesOfAnotherHolderLiveAsLongAsTheirLastView) {
  auto body = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{9, 8, 7, 6, 5});
  const std::weak_ptr<const std::vector<uint8_t>> watch = body;
  SharedBytes part;
  {
    const SharedBytes whole(body, std::span<const uint8_t>(*body));
    body.reset();
    part = whole.Part(1, 3);
  }
  ASSERT_FALSE(watch.expired()) << "the part keeps its whole";
  EXPECT_EQ(part, SharedBytes({8, 7, 6}));
  EXPECT_EQ(part.data(), watch.lock()->data() + 1);
  EXPECT_EQ(part.Holds(), 5u);
  const SharedBytes alone = part.Alone();
  part.clear();
  EXPECT_TRUE(watch.expired()) << "a part alone lets go of its whole";
  EXPECT_EQ(alone, SharedBytes({8, 7, 6}));
}

}  // namespace
}  // namespace io
