/*
 * Checks how a lesson's lab is told from its first bytes, and the refusal worded from that. The
 * first test runs the examples of the lab table whole and cut to 64 bytes, the second gives starts
 * that must yield nullopt. The third passes lessons to AnotherLabsLesson with the lab that was
 * asked to play them.
 */
#include "platform/io/lesson_lab.h"

#include <gtest/gtest.h>

#include "platform/io/program_image.h"
#include "platform/io/testing/lab_lessons.h"
#include "platform/text/cp936.h"

namespace io {
namespace {

TEST(LessonLab, EachLabsExampleIsToldByItsStart) {
  for (const testing::LabLesson& l : testing::kLabLessons) {
    SCOPED_TRACE(l.example);
    const std::string bytes = testing::ExampleBytes(l.example);
    // ASSERT ends the whole test, so the labs after an empty example go unchecked.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(LessonLab(bytes), l.lab);
    // Its first lines are enough.
    EXPECT_EQ(LessonLab(bytes.substr(0, 64)), l.lab);
  }
}

TEST(LessonLab, WhatNoLabStartsAsIsToldByNothing) {
  const struct {
    const char* what;
    // Held as std::string because the optics header begins with zero bytes: its length, 10, is
    // given, or it would end before its first byte.
    std::string start;
  } cases[] = {
      {"a classic optics text, its own name first", testing::ExampleBytes("light/plane_mirror.txt")},
      {"a mechanics lesson", testing::ExampleBytes("free_fall.exp")},
      {"nothing", ""},
      {"a format alone", "2.0\r\n"},
      {"a format whose next lines are no counts", "2.0\r\n\r\n\r\n1\r\n"},
      {"a circuit title with more after it", text::ToCp936("Torvane--电学 x\r\n5.00\r\n")},
      {"an optics header cut before its maker", std::string("\0\0\xc0\x40\xf8\x02\0\0vq", 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LessonLab(c.start), std::nullopt);
  }
}

TEST(LessonLab, AnotherLabsLessonIsSaidNamingBothLabs) {
  const std::string circuit = testing::ExampleBytes("circuit/ohms_law.ele");
  EXPECT_EQ(AnotherLabsLesson(circuit, kLightLab),
            "这是TorvaneCircuitPlayer的实验，另一个实验室的实验，不是TorvaneLightPlayer的实验，不能播放。");
  // Its own lab's lesson is refused for what its reader found.
  EXPECT_EQ(AnotherLabsLesson(circuit, kCircuitLab), std::nullopt);
  // Bytes that tell of no lab give no refusal here.
  EXPECT_EQ(AnotherLabsLesson("garbage", kCircuitLab), std::nullopt);
}

}  // namespace
}  // namespace io
