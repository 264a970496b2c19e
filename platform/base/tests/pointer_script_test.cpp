#include "platform/base/pointer_script.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// What is written reads back, switches, negative places and document
// alike; a head counting more events than the input holds reads those it
// holds, the bytes after them the document.
TEST(PointerScript, ReadsWhatItWritesAndNoMoreThanTheInputHolds) {
  const std::vector<PointerEvent> events{{0, 12, -7}, {4, -32768, 32767}, {255, 0, 1}};
  const std::vector<uint8_t> document{'d', 'o', 'c'};
  const std::vector<uint8_t> bytes = WritePointerScript(events, document, 0x20);
  const PointerScript read = ReadPointerScript(bytes);
  EXPECT_EQ(read.switches, 0x20);
  ASSERT_EQ(read.events.size(), 3u);
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(read.events[i].what, events[i].what);
    EXPECT_EQ(read.events[i].x, events[i].x);
    EXPECT_EQ(read.events[i].y, events[i].y);
  }
  EXPECT_EQ(std::vector<uint8_t>(read.document.begin(), read.document.end()), document);

  const std::vector<uint8_t> short_input{31, 1, 2, 0, 3, 0, 9, 9};
  const PointerScript cut = ReadPointerScript(short_input);
  ASSERT_EQ(cut.events.size(), 1u);
  EXPECT_EQ(cut.events[0].x, 2);
  EXPECT_EQ(cut.document.size(), 2u);
  EXPECT_TRUE(ReadPointerScript({}).events.empty());
}

}  // namespace
}  // namespace base
