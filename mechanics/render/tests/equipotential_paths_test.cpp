// The vector and parallel drawings of the equipotential lines against the
// plain one-thread path, byte for byte, on random scenes; and the worker
// pool that shares the rows out.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "mechanics/render/equipotential.h"
#include "mechanics/render/equipotential_rows.h"
#include "mechanics/render/worker_pool.h"

namespace mech::testing {
namespace {

// Compares the pixel bytes of each row, at 2, 3 or 4 bytes a pixel for the 16, 24 and 32 bit
// scenes. Padding after a row's last pixel is not compared, so it cannot cause a false difference.
bool SameBytes(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return false;
  const size_t bytes = static_cast<size_t>(a.Width()) * (a.PixelFormat() / 8);
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), bytes) != 0) return false;
  return true;
}

TEST(EquipotentialPaths, EveryPathAndThreadCountGivesThePlainPixels) {
  // The fixed seed repeats the same scenes on each run. All values come from this one stream, so
  // adding or removing a draw changes everything drawn after it.
  std::mt19937 random(20261213);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  auto integer = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  int compared = 0;
  for (int scene = 0; scene < 24; ++scene) {
    auto model = NewModel();
    ExperimentSettings& s = model->settings;
    s.k = 9e9;
    // Odd widths leave tails after every vector block; tiny scales put many
    // pixels close to a charge.
    const int width = integer(1, 97), height = integer(1, 40);
    s.scale = scene % 5 == 0 ? uniform(1e-7, 1e-6) : uniform(0.001, 0.05);
    s.origin_x = integer(-20, width + 20);
    s.origin_y = integer(-20, height + 20);
    const int count = integer(1, kMaxElements);
    std::vector<ChargePoint> charges(count);
    for (ChargePoint& c : charges) {
      // Some charges sit exactly on a pixel's world point, where the sum
      // starts again from 0.
      const bool on_pixel = integer(0, 3) == 0;
      const int px = integer(0, width - 1), py = integer(0, height - 1);
      // Inverts the screen mapping, with world y growing upward while rows grow downward. With
      // origin_x 10 and scale 0.01, column 14 gives x = 0.04.
      c.x = on_pixel ? (px - s.origin_x) * s.scale : uniform(-1, 1) * width * s.scale;
      c.y = on_pixel ? (s.origin_y - py) * s.scale : uniform(-1, 1) * height * s.scale;
      c.q = uniform(-5, 5) * 1e-9;
    }
    EquipotentialSettings e;
    e.eqline_color = integer(0, 0xFFFFFF);
    e.eqline_width = integer(0, 20);
    e.eqline_opacity = integer(0, 20);
    const int bits = (scene % 3 == 0) ? 16 : (scene % 3 == 1) ? 24 : 32;
    gfx::Bitmap background(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) background.SetPixel(x, y, gfx::Rgb(integer(0, 255), integer(0, 255), 7 * x));
    background.SetPixelFormat(bits);
    // Every fourth scene shrinks the step a millionfold, so its potentials span far more steps
    // than in the other scenes.
    const double step =
        EquipotentialStep(*model, charges.data(), count, width, height) * (scene % 4 == 0 ? 1e-6 : 1.0);

    // Drawing changes the bitmap in place, so each path starts from its own copy of the same
    // background.
    gfx::Bitmap plain = background;
    DrawEquipotentialPixels(*model, e, charges.data(), count, step, plain, EquipotentialPath::kPlain, 1);
    for (EquipotentialPath path : {EquipotentialPath::kPlain, EquipotentialPath::kSse2, EquipotentialPath::kAvx2,
                                   EquipotentialPath::kAvx512}) {
      if (!EquipotentialPathAvailable(path)) continue;
      for (int threads : {1, 3, 0}) {
        gfx::Bitmap drawn = background;
        DrawEquipotentialPixels(*model, e, charges.data(), count, step, drawn, path, threads);
        EXPECT_TRUE(SameBytes(drawn, plain))
            << "scene " << scene << " path " << static_cast<int>(path) << " threads " << threads;
        ++compared;
      }
    }
    // The default drawing is one of them.
    gfx::Bitmap fastest = background;
    DrawEquipotentialPixels(*model, e, charges.data(), count, step, fastest);
    EXPECT_TRUE(SameBytes(fastest, plain)) << "scene " << scene;
  }
  // Six per scene means two paths at three thread counts. The plain path alone gives 72
  // comparisons and fails here, so the test cannot pass without having run a vector path.
  EXPECT_GE(compared, 24 * 6);
}

// One row against the per-pixel sum, including charges that are no number
// and a charge exactly on a pixel.
TEST(EquipotentialPaths, RowPotentialsMatchThePixelSumInEveryPath) {
  // 37 leaves a remainder for each vector width: 5 after blocks of eight doubles, 1 after blocks
  // of four or two.
  const int width = 37;
  std::vector<double> xs(width);
  for (int i = 0; i < width; ++i) xs[i] = (i - 11) * 0.25;
  const double nan = std::nan("");
  const std::vector<double> cx = {0.5, 0.0, -1.25, nan, 3.0}, dy2 = {0.0, 0.0, 4.0, 1.0, 1e-12};
  const std::vector<double> a = {2.0, -3.0, 1e-300, 5.0, 7.0};
  for (int count : {0, 1, 2, 3, 5}) {
    std::vector<double> expected(width);
    for (int i = 0; i < width; ++i) {
      double sum = 0;
      for (int j = 0; j < count; ++j) {
        const double dx = xs[i] - cx[j];
        const double r = std::sqrt(dx * dx + dy2[j]);
        // A charge within 1e-5 discards what earlier charges added, so their order matters. At xs
        // = 0 with two charges, the first gives 2 / 0.5 = 4 and the second, at distance 0, resets
        // the sum to 0. A NaN distance fails the comparison and makes the sum NaN, until a later
        // close charge clears it, as the fifth does at xs = 3.
        sum = r <= 1e-5 ? 0.0 : sum + a[j] / r;
      }
      expected[i] = sum;
    }
    for (EquipotentialPath path : {EquipotentialPath::kPlain, EquipotentialPath::kSse2, EquipotentialPath::kAvx2,
                                   EquipotentialPath::kAvx512}) {
      if (!EquipotentialPathAvailable(path)) continue;
      // The -1 fill shows up any element left unwritten, above all for count 0, where the row must
      // become zeros.
      std::vector<double> sum(width, -1.0);
      RowPotentials(path, sum.data(), xs.data(), width, cx.data(), dy2.data(), a.data(), count);
      // Bytes are compared because NaN never equals itself, and with five charges nearly the whole
      // row is NaN.
      EXPECT_EQ(0, std::memcmp(sum.data(), expected.data(), width * sizeof(double)))
          << "path " << static_cast<int>(path) << " count " << count;
    }
  }
}

TEST(WorkerPool, EveryItemOnceWhateverTheGrainAndThreads) {
  WorkerPool pool(4);
  EXPECT_EQ(pool.Threads(), 4);
  for (int count : {0, 1, 7, 100, 1001}) {
    for (int grain : {1, 3, 64, 5000}) {
      for (int threads : {0, 1, 2}) {
        std::vector<std::atomic<int>> seen(count);
        pool.ParallelFor(
            count, grain,
            [&](int begin, int end) {
              // The grain is an upper bound on a piece: 1001 items at grain 64 need at least 16
              // pieces, while grain 5000 allows a single one.
              EXPECT_LE(end - begin, grain);
              for (int i = begin; i < end; ++i) seen[i].fetch_add(1);
            },
            threads);
        for (int i = 0; i < count; ++i) ASSERT_EQ(seen[i].load(), 1) << count << " " << grain << " " << i;
      }
    }
  }
}

TEST(WorkerPool, AnExceptionReachesTheCallerAfterEveryPieceRan) {
  WorkerPool pool(3);
  std::atomic<int> ran{0};
  EXPECT_THROW(pool.ParallelFor(50, 1,
                                [&](int begin, int) {
                                  // Counted before the throw, so the failing piece is included in
                                  // the 50. With grain 1 exactly one piece begins at 17.
                                  ran.fetch_add(1);
                                  if (begin == 17) throw std::runtime_error("piece 17");
                                }),
               std::runtime_error);
  EXPECT_EQ(ran.load(), 50);
  // The pool is still usable afterwards.
  std::atomic<int> after{0};
  pool.ParallelFor(10, 1, [&](int, int) { after.fetch_add(1); });
  EXPECT_EQ(after.load(), 10);
}

TEST(WorkerPool, ACallFromInsideAPieceRunsInline) {
  WorkerPool pool(3);
  std::atomic<int> inner{0};
  // Each of the 6 outer pieces adds 4. If inner calls waited for workers that were themselves
  // waiting, this would hang rather than fail an expectation.
  pool.ParallelFor(6, 1, [&](int, int) { pool.ParallelFor(4, 1, [&](int, int) { inner.fetch_add(1); }); });
  EXPECT_EQ(inner.load(), 24);
}

}  // namespace
}  // namespace mech::testing
