#include "platform/base/open_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <ratio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace base {
namespace {

// Hashes that crowd the keys, so that probes run long, clusters meet and
// wrap past the end of the array, and erasing must move entries back.
enum class Spread { Good, OneHome, FourHomes, LastHome, NearHomes };

struct TestHash {
  Spread spread = Spread::Good;
  uint64_t operator()(uint64_t key) const {
    switch (spread) {
      case Spread::Good:
        return FibonacciMix(key);
      case Spread::OneHome:
        return 0;
      case Spread::FourHomes:
        return (key % 4) << 62;
      case Spread::LastHome:  // every key's home is the array's last entry
        return ~uint64_t{0};
      case Spread::NearHomes:  // runs of neighbouring homes, each shared by a few keys
        return (key / 3) << 56;
    }
    return 0;
  }
};

struct RandomCase {
  const char* name;
  Spread spread;
  uint64_t keys;
  int clear_one_in;  // steps; 0: never
};

// Inserts, erases, lookups and clears at random over a small pool of keys,
// checked against std::unordered_map after every step: the same keys with
// the same values, a power-of-two array used at most as far as the table
// allows, whatever the hash does to the probes.
template <class Load>
void AgreeWithAPlainMap(const RandomCase& c) {
  OpenTable<uint64_t, uint64_t, TestHash, uint32_t, Load> table(TestHash{c.spread});
  std::unordered_map<uint64_t, uint64_t> model;
  std::mt19937_64 random(11);
  for (int step = 0; step < 20000; ++step) {
    const uint64_t key = random() % c.keys * 0x10001;  // keys far apart, as addresses are
    const uint64_t value = random();
    const unsigned what = random() % 8;
    if (c.clear_one_in != 0 && step % c.clear_one_in == c.clear_one_in - 1) {
      table.Clear();
      model.clear();
    } else if (what < 4) {
      const auto [stored, added] = table.Insert(key, value);
      const auto [expected, model_added] = model.try_emplace(key, value);
      ASSERT_EQ(added, model_added) << "step " << step;
      ASSERT_EQ(*stored, expected->second) << "step " << step;
      if (what == 0) *stored = expected->second = value ^ 1;  // a value changed in place
    } else if (what < 7) {
      const auto erased = table.Erase(key);
      const auto it = model.find(key);
      ASSERT_EQ(erased.has_value(), it != model.end()) << "step " << step;
      if (it != model.end()) {
        ASSERT_EQ(*erased, it->second) << "step " << step;
        model.erase(it);
      }
    }
    ASSERT_EQ(table.Size(), model.size()) << "step " << step;
    ASSERT_TRUE(table.Capacity() == 0 || std::has_single_bit(table.Capacity()));
    ASSERT_LE(Load::den * table.Size(), Load::num * table.Capacity()) << "step " << step;
    if (step % 97 == 0 || what == 7) {
      for (uint64_t k = 0; k < c.keys; ++k) {
        const uint64_t* found = std::as_const(table).Find(k * 0x10001);
        const auto it = model.find(k * 0x10001);
        ASSERT_EQ(found != nullptr, it != model.end()) << "step " << step << " key " << k;
        if (found) {
          ASSERT_EQ(*found, it->second);
        }
      }
    }
  }
}

TEST(OpenTable, AgreesWithAPlainMapWhateverTheHash) {
  const RandomCase cases[] = {
      {"good hash", Spread::Good, 600, 0},
      {"good hash, cleared now and then", Spread::Good, 600, 500},
      {"every key on one home", Spread::OneHome, 40, 0},
      {"four homes", Spread::FourHomes, 120, 0},
      {"every cluster wraps past the end", Spread::LastHome, 40, 0},
      {"neighbouring homes, cleared now and then", Spread::NearHomes, 300, 300},
  };
  for (const RandomCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("half full at most");
      AgreeWithAPlainMap<std::ratio<1, 2>>(c);
    }
    {
      SCOPED_TRACE("three quarters full at most");
      AgreeWithAPlainMap<std::ratio<3, 4>>(c);
    }
  }
}

using Table = OpenTable<uint64_t, uint64_t, TestHash>;

// How many entries in use a lookup of the key passes or stops at.
size_t ProbeLength(Table& table, uint64_t key, TestHash hash) {
  size_t looked_at = 0;
  table.Probe(hash(key), [&](const Table::Entry& e) {
    ++looked_at;
    return e.key == key;
  });
  return looked_at;
}

// Erasing leaves nothing behind to step over: after a million keys went in
// and out, a lookup passes only the keys in the table now, as in a fresh
// table holding just those.
TEST(OpenTable, ErasedEntriesCostLaterLookupsNothing) {
  for (const Spread spread : {Spread::Good, Spread::OneHome, Spread::LastHome}) {
    SCOPED_TRACE(static_cast<int>(spread));
    const TestHash hash{spread};
    Table table(hash);
    table.Reserve(64);
    const size_t capacity = table.Capacity();
    for (uint64_t k = 1; k <= 1'000'000; ++k) {
      table.Insert(k, k);
      if (k > 3) {
        ASSERT_EQ(table.Erase(k - 3), k - 3);
      }
    }
    EXPECT_EQ(table.Capacity(), capacity);  // never grew: at most four keys at once
    ASSERT_EQ(table.Size(), 3u);
    for (uint64_t k = 999'998; k <= 1'000'000; ++k) EXPECT_EQ(*table.Find(k), k);
    // A key not there stops at the first free entry: at most the three.
    EXPECT_LE(ProbeLength(table, 5, hash), 3u);
    EXPECT_LE(ProbeLength(table, 999'999, hash), 3u);
  }
}

// Clear starts a new generation instead of emptying the array; when the
// generations run out they start over with the array emptied, and no key of
// an earlier generation comes back.
TEST(OpenTable, ClearingKeepsTheArrayAndNoEarlierKeyComesBack) {
  OpenTable<uint64_t, int, FibonacciHash, uint8_t> table;  // 255 generations
  table.Reserve(100);
  const size_t capacity = table.Capacity();
  // Keys at random, so that some entries of a generation are still there,
  // never reused, when its number comes round again.
  std::mt19937_64 random(5);
  std::vector<uint64_t> keys;
  for (int round = 0; round < 1000; ++round) {
    table.Clear();
    ASSERT_TRUE(table.Empty());
    for (int k = 0; k < 2; ++k) {
      keys.push_back(random());
      ASSERT_TRUE(table.Insert(keys.back(), round).second);
    }
    ASSERT_EQ(table.Size(), 2u);
    for (size_t earlier = 0; earlier + 2 < keys.size(); ++earlier) {
      ASSERT_EQ(table.Find(keys[earlier]), nullptr) << "round " << round << " key of round " << earlier / 2;
    }
  }
  EXPECT_EQ(table.Capacity(), capacity);
  // Growing keeps only the keys in use.
  table.Clear();
  table.Insert(7, 7);
  table.Reserve(10'000);
  EXPECT_EQ(table.Size(), 1u);
  EXPECT_EQ(*table.Find(7), 7);
  EXPECT_EQ(table.Find(999), nullptr);
}

TEST(OpenTable, GrowsByDoublingAndReserveMakesRoomAhead) {
  OpenTable<const int*, size_t> table;
  EXPECT_EQ(table.Capacity(), 0u);
  EXPECT_EQ(table.Find(nullptr), nullptr);
  EXPECT_FALSE(table.Erase(nullptr).has_value());
  std::vector<int> objects(1000);
  std::vector<size_t> capacities;
  for (size_t i = 0; i < objects.size(); ++i) {
    ASSERT_TRUE(table.Insert(&objects[i], i).second);
    ASSERT_FALSE(table.Insert(&objects[i], 0).second);  // there already: unchanged
    if (capacities.empty() || capacities.back() != table.Capacity()) capacities.push_back(table.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<size_t>{8, 16, 32, 64, 128, 256, 512, 1024, 2048}));
  for (size_t i = 0; i < objects.size(); ++i) ASSERT_EQ(*table.Find(&objects[i]), i);

  OpenTable<const int*, size_t> reserved;
  reserved.Reserve(1000);
  EXPECT_EQ(reserved.Capacity(), 2048u);
  for (size_t i = 0; i < objects.size(); ++i) reserved.Insert(&objects[i], i);
  EXPECT_EQ(reserved.Capacity(), 2048u);
  reserved.Reserve(10);  // never shrinks
  EXPECT_EQ(reserved.Capacity(), 2048u);

  // Three quarters full at most: 1536 keys in 2048 entries, and the next
  // one doubles them; reserving makes the same room.
  OpenTable<const int*, size_t, FibonacciHash, uint32_t, std::ratio<3, 4>> dense;
  std::vector<int> more(1537);
  for (size_t i = 0; i < 1536; ++i) dense.Insert(&more[i], i);
  EXPECT_EQ(dense.Capacity(), 2048u);
  dense.Insert(&more[1536], 1536);
  EXPECT_EQ(dense.Capacity(), 4096u);
  for (size_t i = 0; i < more.size(); ++i) ASSERT_EQ(*dense.Find(&more[i]), i);
  decltype(dense) dense_reserved;
  dense_reserved.Reserve(1536);
  EXPECT_EQ(dense_reserved.Capacity(), 2048u);
  dense_reserved.Reserve(1537);
  EXPECT_EQ(dense_reserved.Capacity(), 4096u);
}

// A moved table takes the keys with it; the one moved from is empty and
// works as a new one (a thread's spare buffers are moved in and out).
TEST(OpenTable, MovedAndCopied) {
  OpenTable<uint64_t, std::string> a;
  for (uint64_t k = 0; k < 50; ++k) a.Insert(k, std::to_string(k));
  a.Clear();  // a later generation: the move must carry it
  for (uint64_t k = 100; k < 150; ++k) a.Insert(k, std::to_string(k));
  OpenTable<uint64_t, std::string> b(std::move(a));
  EXPECT_EQ(b.Size(), 50u);
  EXPECT_EQ(*b.Find(120), "120");
  EXPECT_EQ(b.Find(20), nullptr);
  EXPECT_EQ(a.Size(), 0u);  // moved from: empty, and usable
  EXPECT_EQ(a.Find(120), nullptr);
  EXPECT_TRUE(a.Insert(1, "one").second);
  EXPECT_EQ(*a.Find(1), "one");
  EXPECT_EQ(a.Size(), 1u);

  OpenTable<uint64_t, std::string> c;
  c.Insert(5, "five");
  c = std::move(b);
  EXPECT_EQ(c.Find(5), nullptr);
  EXPECT_EQ(*c.Find(149), "149");
  EXPECT_TRUE(b.Empty());
  b.Insert(2, "two");
  EXPECT_EQ(*b.Find(2), "two");

  const OpenTable<uint64_t, std::string> copy = c;
  c.Erase(149);
  EXPECT_EQ(*copy.Find(149), "149");
  EXPECT_EQ(copy.Size(), 50u);
}

// A table with no entries yet, new or moved from, is asked to fetch a home
// ahead of a probe (a queue's first items are hashed before it reserves):
// nothing is fetched, and nothing is read from the empty array.
TEST(OpenTable, PrefetchingBeforeThereAreEntriesReadsNothing) {
  OpenTable<uint64_t, int> table;
  for (const uint64_t key : {uint64_t{0}, uint64_t{1}, ~uint64_t{0}}) table.Prefetch(FibonacciMix(key));
  table.Insert(5, 5);
  OpenTable<uint64_t, int> moved(std::move(table));
  table.Prefetch(FibonacciMix(5));
  moved.Prefetch(FibonacciMix(5));
  EXPECT_EQ(table.Capacity(), 0u);
  EXPECT_EQ(*moved.Find(5), 5);
}

// Keys that are positions in the caller's list, compared and hashed
// through it: the table's hash reads the list, and the caller probes with
// that same hash. Then growing the table and erasing from it find every
// entry where the probes put it, whatever the hash does to the probes.
struct WordAt {
  const std::vector<std::string>* words = nullptr;
  Spread spread = Spread::Good;
  uint64_t operator()(uint32_t at) const { return TestHash{spread}(std::hash<std::string>{}((*words)[at])); }
};

TEST(OpenTable, ProbedWithItsOwnHashItFindsWhatWasFilledAfterGrowingAndErasing) {
  for (const Spread spread : {Spread::Good, Spread::OneHome, Spread::LastHome, Spread::NearHomes}) {
    SCOPED_TRACE(static_cast<int>(spread));
    std::vector<std::string> words;
    for (int i = 0; i < 300; ++i) words.push_back("word " + std::to_string(i * 7919 % 1000));
    OpenTable<uint32_t, int, WordAt> table;
    table.SetHash(WordAt{&words, spread});
    const auto probe = [&](const std::string& word) -> auto& {
      return table.Probe(WordAt{&words, spread}(static_cast<uint32_t>(&word - words.data())),
                         [&](const auto& e) { return words[e.key] == word; });
    };
    table.Reserve(20);
    for (uint32_t i = 0; i < words.size(); ++i) {
      if (i % 20 == 0) table.Reserve(i + 20);  // grows with entries in use
      auto& e = probe(words[i]);
      ASSERT_FALSE(table.InUse(e));
      table.Fill(e, i, static_cast<int>(i));
    }
    for (uint32_t i = 0; i < words.size(); i += 3) ASSERT_EQ(table.Erase(i), static_cast<int>(i));
    // The list moves: the table is told where it is now.
    std::vector<std::string> moved = std::move(words);
    table.SetHash(WordAt{&moved, spread});
    for (uint32_t i = 0; i < moved.size(); ++i) {
      const auto hash = WordAt{&moved, spread}(i);
      auto& e = table.Probe(hash, [&](const auto& x) { return moved[x.key] == moved[i]; });
      ASSERT_EQ(table.InUse(e), i % 3 != 0) << i;
      if (i % 3 != 0) {
        ASSERT_EQ(e.value, static_cast<int>(i));
      }
    }
  }
}

// What a caller promises and the table checks (these tests build with the
// checks on): an entry filled where the table's hash of its key does not
// lead, or a probe before there are entries, ends the program.
TEST(OpenTableDeathTest, BrokenPromisesEndTheProgram) {
  static_assert(kCheckedTables, "platform/base's tests build with the tables' checks");
  OpenTable<uint64_t, int> table;
  EXPECT_DEATH(table.Probe(FibonacciMix(1), [](const auto&) { return false; }), "before it had entries");
  table.Reserve(2);
  ASSERT_EQ(table.Capacity(), 8u);
  // A home other than key 1's: the top three bits of its hash turned over.
  const uint64_t elsewhere = FibonacciMix(1) ^ (uint64_t{4} << 61);
  EXPECT_DEATH(
      {
        auto& e = table.Probe(elsewhere, [](const auto&) { return false; });
        table.Fill(e, 1, 1);
      },
      "does not lead to");
  // The key's own hash: filled, and found.
  auto& e = table.Probe(FibonacciMix(1), [](const auto&) { return false; });
  table.Fill(e, 1, 1);
  EXPECT_EQ(*table.Find(1), 1);
}

}  // namespace
}  // namespace base
