#include "platform/base/last_of_equal_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace base {
namespace {

// A stroke-like item: the colour takes part in equality like the ends.
struct Line {
  int32_t x1, y1, x2, y2;
  uint32_t color;
  friend bool operator==(const Line&, const Line&) = default;
};

// Hashes from good to useless: equal 16-bit tags, one probe chain for all.
enum class Bits { Good, SameTag, Constant };

struct LineHash {
  Bits bits = Bits::Good;
  uint32_t operator()(const Line& l) const {
    const uint32_t good = HashWords({PackWords(static_cast<uint32_t>(l.x1), static_cast<uint32_t>(l.y1)),
                                     PackWords(static_cast<uint32_t>(l.x2), static_cast<uint32_t>(l.y2)),
                                     uint64_t{l.color}});
    switch (bits) {
      case Bits::Good:
        return good;
      case Bits::SameTag:  // the table homes differ, the tags never do
        return good & 0xFFFF0000u;
      case Bits::Constant:
        return 0x12345678;
    }
    return good;
  }
};

using Queue = LastOfEqualQueue<Line, LineHash>;

// Lines named by letters: the same letter, the same line.
Line Named(char c) { return {c, 1, c * 3, 2, static_cast<uint32_t>(c) * 0x10101u}; }

std::string Flushed(Queue& queue) {
  std::string out;
  queue.Flush([&](const Line& l) { out += static_cast<char>(l.x1); });
  return out;
}

std::string Through(Queue& queue, const std::string& sent) {
  for (char c : sent) queue.Push(Named(c));
  return Flushed(queue);
}

// What holding back should hand on: each item no equal one follows, in order.
std::string Plainly(const std::string& sent) {
  std::string out;
  for (size_t i = 0; i < sent.size(); ++i) {
    if (sent.find(sent[i], i + 1) == std::string::npos) out += sent[i];
  }
  return out;
}

TEST(LastOfEqualQueue, TheLastOfEqualItemsWinsInTheOrderOfTheLastOnes) {
  struct Case {
    std::string sent, handed_on;
  };
  const Case cases[] = {
      {"", ""},         {"a", "a"},         {"aaaa", "a"},      {"abc", "abc"},    {"abcabc", "abc"},
      {"abcba", "cba"}, {"abcb", "acb"},    {"abab", "ab"},     {"baab", "ab"},    {"abcdcba", "dcba"},
      {"aabbaa", "ba"}, {"xyzzyx", "zyx"},
  };
  for (const Bits bits : {Bits::Good, Bits::SameTag, Bits::Constant}) {
    Queue queue(100, LineHash{bits});
    for (const Case& c : cases) {
      SCOPED_TRACE(c.sent + " with hash " + std::to_string(static_cast<int>(bits)));
      EXPECT_EQ(Through(queue, c.sent), c.handed_on);
      EXPECT_TRUE(queue.Empty());
    }
  }
}

// Long random runs over few distinct lines, against the plain rule, however
// the hash crowds them.
TEST(LastOfEqualQueue, AgreesWithThePlainRuleOnLongRuns) {
  std::mt19937 random(3);
  for (const Bits bits : {Bits::Good, Bits::SameTag, Bits::Constant}) {
    Queue queue(1 << 16, LineHash{bits});
    for (const size_t length : {1u, 7u, 300u, 5000u}) {
      for (const unsigned letters : {2u, 26u, 90u}) {
        SCOPED_TRACE(std::to_string(length) + " items of " + std::to_string(letters) + ", hash " +
                     std::to_string(static_cast<int>(bits)));
        std::string sent;
        for (size_t i = 0; i < length; ++i) sent += static_cast<char>(' ' + random() % letters);
        ASSERT_EQ(Through(queue, sent), Plainly(sent));
      }
    }
  }
}

// Each flush stands alone, however many came before (the table starts a
// new generation at each, and its generations run out and start over every
// 65,535 flushes): nothing of an earlier flush hides an item of this one.
TEST(LastOfEqualQueue, EachFlushStandsAlone) {
  Queue queue(100);
  EXPECT_EQ(Through(queue, "abc"), "abc");
  EXPECT_EQ(Through(queue, "cab"), "cab");
  for (int flush = 0; flush < 140'000; ++flush) {
    // Two items a flush: the second would find a stale twin of an earlier
    // flush at position 0 or 1 if one were left over.
    queue.Push(Named('p'));
    queue.Push(Named(flush % 2 ? 'q' : 'r'));
    std::string out = Flushed(queue);
    ASSERT_EQ(out, flush % 2 ? "pq" : "pr") << "flush " << flush;
  }
  EXPECT_EQ(Through(queue, "abcab"), "cab");
  EXPECT_EQ(Flushed(queue), "");  // empty: nothing to hand on
}

// A caller draws the queue when it is full: equal items on both sides of
// the break are both handed on, and the queue never holds more.
TEST(LastOfEqualQueue, AFullQueueIsFlushedByItsCaller) {
  Queue queue(4);
  EXPECT_EQ(queue.Bound(), 4u);
  std::string out;
  size_t most = 0;
  for (char c : std::string("abababab" "cccccc" "d")) {
    if (queue.Full()) queue.Flush([&](const Line& l) { out += static_cast<char>(l.x1); });
    queue.Push(Named(c));
    most = std::max(most, queue.Size());
  }
  out += Flushed(queue);
  EXPECT_EQ(most, 4u);
  EXPECT_EQ(out, "ab" "ab" "c" "c" "d");
}

// Moved with its items, as a thread's spare queue is moved in and out; the
// one moved from is empty and works.
TEST(LastOfEqualQueue, MovedWithItsItems) {
  Queue a(10);
  EXPECT_EQ(Through(a, "xyx"), "yx");  // a table to move
  for (char c : std::string("abca")) a.Push(Named(c));
  Queue b(std::move(a));
  EXPECT_EQ(b.Size(), 4u);
  EXPECT_EQ(Flushed(b), "bca");
  EXPECT_TRUE(a.Empty());
  EXPECT_EQ(Through(a, "abab"), "ab");
  a.Push(Named('z'));
  b = std::move(a);
  EXPECT_EQ(Through(b, "zy"), "zy");
  EXPECT_EQ(Through(a, "qq"), "q");
}

}  // namespace
}  // namespace base
