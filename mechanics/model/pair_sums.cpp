/*
 * Builds the same kernel source, pair_lanes.inc, at up to three vector widths, each in its own
 * namespace that first defines kLanes, the vector types V and M and Sqrt for it. SourceTerms and
 * BodyTerms forward to the table Best picked for this processor, while KernelsOfWidth hands out
 * the table of a requested width.
 */
#include "mechanics/model/pair_sums.h"

#include <cmath>
#include <cstring>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
// GCC on x86-64: the wider widths are compiled for their processors beside
// the baseline and chosen when the program runs.
#define TORVANE_WIDE_LANES 1
#include <immintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mech::pair_sums {
namespace {

#if TORVANE_WIDE_LANES
#pragma GCC push_options
#pragma GCC target("avx512f")
namespace lanes8 {
constexpr int kLanes = 8;
typedef double V __attribute__((vector_size(64)));
typedef long long M __attribute__((vector_size(64)));
// The mask 0xFF selects all eight lanes, so each result is a root and none is copied from the
// first argument.
inline V Sqrt(V v) { return (V)_mm512_mask_sqrt_pd((__m512d)v, 0xFF, (__m512d)v); }
#include "mechanics/model/pair_lanes.inc"
}  // namespace lanes8
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx")
namespace lanes4 {
constexpr int kLanes = 4;
typedef double V __attribute__((vector_size(32)));
typedef long long M __attribute__((vector_size(32)));
inline V Sqrt(V v) { return (V)_mm256_sqrt_pd((__m256d)v); }
#include "mechanics/model/pair_lanes.inc"
}  // namespace lanes4
#pragma GCC pop_options
#endif

// The width every processor runs (SSE2 on x86-64).
namespace lanes2 {
constexpr int kLanes = 2;
typedef double V __attribute__((vector_size(16)));
typedef long long M __attribute__((vector_size(16)));
inline V Sqrt(V v) {
#if defined(__SSE2__)
  return (V)_mm_sqrt_pd((__m128d)v);
#else
  V r;
  for (int i = 0; i < kLanes; ++i) r[i] = std::sqrt(v[i]);
  return r;
#endif
}
#include "mechanics/model/pair_lanes.inc"
}  // namespace lanes2

const Kernels& Best() {
  // The processor is asked once, on the first call; later calls only read the pointer.
  static const Kernels* const best = [] {
#if TORVANE_WIDE_LANES
    // Widest first: a processor with AVX-512F also reports AVX, so testing AVX first would never
    // reach eight lanes.
    if (__builtin_cpu_supports("avx512f")) return &lanes8::kKernels;
    if (__builtin_cpu_supports("avx")) return &lanes4::kKernels;
#endif
    return &lanes2::kKernels;
  }();
  return *best;
}

}  // namespace

void SourceTerms(const double* xs, const double* ys, const double* cs, const double* min_distance, int n,
                 double x, double y, double* tx, double* ty) {
  Best().source_terms(xs, ys, cs, min_distance, n, x, y, tx, ty);
}

void BodyTerms(const double* xs, const double* ys, const double* cs, int n, double x, double y,
               double min_distance, double k, double divisor, double* tx, double* ty) {
  Best().body_terms(xs, ys, cs, n, x, y, min_distance, k, divisor, tx, ty);
}

const Kernels* KernelsOfWidth(int lanes) {
  switch (lanes) {
    case 2:
      return &lanes2::kKernels;
#if TORVANE_WIDE_LANES
    case 4:
      // Running a kernel whose instructions the processor lacks would stop the program, hence the
      // test before its table is given out. Without TORVANE_WIDE_LANES, 4 and 8 fall to the
      // default.
      return __builtin_cpu_supports("avx") ? &lanes4::kKernels : nullptr;
    case 8:
      return __builtin_cpu_supports("avx512f") ? &lanes8::kKernels : nullptr;
#endif
    default:
      return nullptr;
  }
}

}  // namespace mech::pair_sums
