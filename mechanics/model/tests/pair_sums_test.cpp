// The pair terms at every lane width this processor runs, against the
// arithmetic of one pair written out plainly: the same to the bit, so that a
// run gives the same motion whichever width a machine uses.
#include "mechanics/model/pair_sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace mech::pair_sums {
namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Sources around the point (0.3, -0.7): far and near, on it, just inside and
// outside a minimum distance of 1e-10, beyond the square of the largest
// double, and with a NaN, each with a coefficient of either sign.
struct Sources {
  std::vector<double> x, y, c;
};
Sources Table(int n) {
  const double at_x = 0.3, at_y = -0.7;
  const double spots[][2] = {{2.5, 1.0},
                             {at_x, at_y},
                             {at_x + 0.99e-10, at_y},
                             {at_x + 1.01e-10, at_y},
                             {-40.0, 7.25},
                             {1e200, 1e200},
                             {at_x, at_y - 3.0},
                             {std::numeric_limits<double>::quiet_NaN(), 0.0},
                             {0.30000000000000004, -0.7},
                             {-1e-5, 1e-5}};
  Sources s;
  for (int j = 0; j < n; ++j) {
    const double* p = spots[j % 10];
    s.x.push_back(p[0] + (j / 10) * 0.125);
    s.y.push_back(p[1]);
    s.c.push_back((j % 3 == 1 ? -1.0 : 1.0) * (1.0 + j));
  }
  for (std::vector<double>* v : {&s.x, &s.y, &s.c}) v->resize(n + kLanePadding, 0.0);
  return s;
}

TEST(PairSums, EveryWidthComputesEachPairAsItsOwnArithmetic) {
  const double x = 0.3, y = -0.7, min_distance = 1e-10, k = -6.5e-3, divisor = 1.25;
  int widths = 0;
  for (int lanes : {2, 4, 8}) {
    const Kernels* kernels = KernelsOfWidth(lanes);
    if (!kernels) continue;
    ++widths;
    for (int n : {0, 1, 2, 3, 7, 8, 9, 20, 23, 50}) {
      SCOPED_TRACE(::testing::Message() << lanes << " lanes, " << n << " sources");
      const Sources s = Table(n);
      std::vector<double> tx(n + kLanePadding), ty(n + kLanePadding);
      const std::vector<double> mins(n + kLanePadding, min_distance);
      kernels->source_terms(s.x.data(), s.y.data(), s.c.data(), mins.data(), n, x, y, tx.data(), ty.data());
      for (int j = 0; j < n; ++j) {
        const double dx = s.x[j] - x, dy = s.y[j] - y;
        const double d2 = dx * dx + dy * dy;
        const double dj = std::sqrt(d2);
        const double scale = dj >= min_distance ? s.c[j] / (d2 * dj) : 0.0;
        EXPECT_TRUE(SameBits(tx[j], scale * dx) && SameBits(ty[j], scale * dy)) << j << ": " << tx[j];
      }
      kernels->body_terms(s.x.data(), s.y.data(), s.c.data(), n, x, y, min_distance, k, divisor, tx.data(),
                          ty.data());
      for (int j = 0; j < n; ++j) {
        const double dx = s.x[j] - x, dy = s.y[j] - y;
        const double dj = std::sqrt(dx * dx + dy * dy);
        const double scale = k * s.c[j] / (dj * dj * dj * divisor);
        const double ex = dj < min_distance ? 0.0 : scale * dx, ey = dj < min_distance ? 0.0 : scale * dy;
        EXPECT_TRUE(SameBits(tx[j], ex) && SameBits(ty[j], ey)) << j << ": " << tx[j];
      }
    }
  }
  EXPECT_GE(widths, 1);  // the two-lane width runs everywhere
}

TEST(PairSums, SourcesAtTheMinimumDistanceActAndNearerOnesDoNot) {
  // A source at distance 2 along x: c / d³ · dx = 1 / 8 · 2.
  const Sources s = [] {
    Sources t;
    t.x = {2.0, 0.5e-10, 0.0};
    t.y = {0.0, 0.0, 1e-10};
    t.c = {1.0, 1.0, 1.0};
    for (std::vector<double>* v : {&t.x, &t.y, &t.c}) v->resize(3 + kLanePadding, 0.0);
    return t;
  }();
  std::vector<double> tx(3 + kLanePadding), ty(3 + kLanePadding);
  const std::vector<double> mins(3 + kLanePadding, 1e-10);
  SourceTerms(s.x.data(), s.y.data(), s.c.data(), mins.data(), 3, 0.0, 0.0, tx.data(), ty.data());
  EXPECT_EQ(tx[0], 0.25);
  EXPECT_EQ(tx[1], 0.0);
  EXPECT_NE(ty[2], 0.0);
  BodyTerms(s.x.data(), s.y.data(), s.c.data(), 3, 0.0, 0.0, 1e-10, 2.0, 1.0, tx.data(), ty.data());
  EXPECT_EQ(tx[0], 0.5);
  EXPECT_EQ(tx[1], 0.0);
  EXPECT_NE(ty[2], 0.0);
}

}  // namespace
}  // namespace mech::pair_sums
