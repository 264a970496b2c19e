// Built with floating-point contraction off (see CMakeLists.txt): a fused
// multiply-add in dx * dx + dy2 would change the last bit of some pixels.
#include "mechanics/render/equipotential_rows.h"

#include <cmath>
#include <initializer_list>

#if defined(__x86_64__) || defined(__i386__)
#define TORVANE_X86 1
#include <immintrin.h>
#endif

namespace mech {

namespace {

// One pixel, all charges: the reference every vector path must match.
inline double PixelPotential(double x, const double* cx, const double* dy2, const double* a, int count) {
  double sum = 0;
  // A charge at r <= 1e-5 clears the sum and adds nothing itself, while later charges still count:
  // terms 3, then a charge this close, then 2 give 3, 0, 2. The result depends on the order of the
  // table, so the loop must not be reordered.
  for (int j = 0; j < count; ++j) {
    const double dx = x - cx[j];
    const double r = std::sqrt(dx * dx + dy2[j]);
    sum = r <= 1e-5 ? 0.0 : sum + a[j] / r;
  }
  return sum;
}

// Serves a whole row with from = 0 and also the pixels a vector loop leaves over; with from >=
// width it writes nothing.
void PlainRow(double* sum, const double* xs, int from, int width, const double* cx, const double* dy2,
              const double* a, int count) {
  for (int sx = from; sx < width; ++sx) sum[sx] = PixelPotential(xs[sx], cx, dy2, a, count);
}

#if TORVANE_X86
// Each block of pixels keeps its sums in registers while the charges pass
// over it; the lanes are independent pixels, so the order per pixel is the
// plain one.
void Sse2Row(double* sum, const double* xs, int width, const double* cx, const double* dy2, const double* a,
             int count) {
  const __m128d vmin = _mm_set1_pd(1e-5);
  int sx = 0;
  // Only full blocks of 4 pixels run here. With width 10 the blocks start at 0 and 4, sx stops at
  // 8, and PlainRow does pixels 8 and 9.
  for (; sx + 4 <= width; sx += 4) {
    const __m128d x0 = _mm_loadu_pd(xs + sx), x1 = _mm_loadu_pd(xs + sx + 2);
    __m128d s0 = _mm_setzero_pd(), s1 = _mm_setzero_pd();
    for (int j = 0; j < count; ++j) {
      const __m128d c = _mm_set1_pd(cx[j]), d = _mm_set1_pd(dy2[j]), q = _mm_set1_pd(a[j]);
      const __m128d dx0 = _mm_sub_pd(x0, c), dx1 = _mm_sub_pd(x1, c);
      const __m128d r0 = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx0, dx0), d));
      const __m128d r1 = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx1, dx1), d));
      // The compare yields all ones in lanes with r <= 1e-5, and andnot turns those lanes to 0. It
      // has to come after the addition, because at r = 0 the division gives an infinity or NaN
      // that must not stay in the sum.
      s0 = _mm_andnot_pd(_mm_cmple_pd(r0, vmin), _mm_add_pd(s0, _mm_div_pd(q, r0)));
      s1 = _mm_andnot_pd(_mm_cmple_pd(r1, vmin), _mm_add_pd(s1, _mm_div_pd(q, r1)));
    }
    _mm_storeu_pd(sum + sx, s0);
    _mm_storeu_pd(sum + sx + 2, s1);
  }
  PlainRow(sum, xs, sx, width, cx, dy2, a, count);
}

// The target attribute lets this one function use AVX2 while the rest of the file keeps the
// build's baseline. It must not be called on a processor without AVX2, so RowPotentials checks
// first.
__attribute__((target("avx2"))) void Avx2Row(double* sum, const double* xs, int width, const double* cx,
                                              const double* dy2, const double* a, int count) {
  const __m256d vmin = _mm256_set1_pd(1e-5);
  int sx = 0;
  for (; sx + 8 <= width; sx += 8) {
    const __m256d x0 = _mm256_loadu_pd(xs + sx), x1 = _mm256_loadu_pd(xs + sx + 4);
    __m256d s0 = _mm256_setzero_pd(), s1 = _mm256_setzero_pd();
    for (int j = 0; j < count; ++j) {
      const __m256d c = _mm256_set1_pd(cx[j]), d = _mm256_set1_pd(dy2[j]), q = _mm256_set1_pd(a[j]);
      const __m256d dx0 = _mm256_sub_pd(x0, c), dx1 = _mm256_sub_pd(x1, c);
      const __m256d r0 = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx0, dx0), d));
      const __m256d r1 = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx1, dx1), d));
      // The ordered compare is false for a NaN distance, like the scalar <=, so the NaN goes into
      // the sum instead of being cleared.
      s0 = _mm256_andnot_pd(_mm256_cmp_pd(r0, vmin, _CMP_LE_OQ), _mm256_add_pd(s0, _mm256_div_pd(q, r0)));
      s1 = _mm256_andnot_pd(_mm256_cmp_pd(r1, vmin, _CMP_LE_OQ), _mm256_add_pd(s1, _mm256_div_pd(q, r1)));
    }
    _mm256_storeu_pd(sum + sx, s0);
    _mm256_storeu_pd(sum + sx + 4, s1);
  }
  PlainRow(sum, xs, sx, width, cx, dy2, a, count);
}

__attribute__((target("avx512f"))) void Avx512Row(double* sum, const double* xs, int width, const double* cx,
                                                   const double* dy2, const double* a, int count) {
  const __m512d vmin = _mm512_set1_pd(1e-5);
  int sx = 0;
  for (; sx + 16 <= width; sx += 16) {
    const __m512d x0 = _mm512_loadu_pd(xs + sx), x1 = _mm512_loadu_pd(xs + sx + 8);
    __m512d s0 = _mm512_setzero_pd(), s1 = _mm512_setzero_pd();
    for (int j = 0; j < count; ++j) {
      const __m512d c = _mm512_set1_pd(cx[j]), d = _mm512_set1_pd(dy2[j]), q = _mm512_set1_pd(a[j]);
      const __m512d dx0 = _mm512_sub_pd(x0, c), dx1 = _mm512_sub_pd(x1, c);
      // AVX-512F has fused multiply-add instructions of its own, so the contraction setting
      // matters here to keep the multiply and the add as two rounded steps.
      const __m512d r0 = _mm512_sqrt_pd(_mm512_add_pd(_mm512_mul_pd(dx0, dx0), d));
      const __m512d r1 = _mm512_sqrt_pd(_mm512_add_pd(_mm512_mul_pd(dx1, dx1), d));
      // Lanes where the charge is closer than 1e-5 start again from 0.
      const __mmask8 keep0 = _mm512_cmp_pd_mask(r0, vmin, _CMP_NLE_UQ);
      const __mmask8 keep1 = _mm512_cmp_pd_mask(r1, vmin, _CMP_NLE_UQ);
      // The mask is the inverse of the one in the narrower paths: a set bit keeps the lane, a
      // clear bit zeroes it. The unordered compare is also true for NaN, which is therefore kept
      // as there.
      s0 = _mm512_maskz_mov_pd(keep0, _mm512_add_pd(s0, _mm512_div_pd(q, r0)));
      s1 = _mm512_maskz_mov_pd(keep1, _mm512_add_pd(s1, _mm512_div_pd(q, r1)));
    }
    _mm512_storeu_pd(sum + sx, s0);
    _mm512_storeu_pd(sum + sx + 8, s1);
  }
  PlainRow(sum, xs, sx, width, cx, dy2, a, count);
}
#endif

}  // namespace

bool EquipotentialPathAvailable(EquipotentialPath path) {
  switch (path) {
    case EquipotentialPath::kPlain:
      return true;
#if TORVANE_X86
    case EquipotentialPath::kSse2:
      return true;
    case EquipotentialPath::kAvx2:
      return __builtin_cpu_supports("avx2");
    case EquipotentialPath::kAvx512:
      return __builtin_cpu_supports("avx512f");
#endif
    // In a build for another processor family the vector cases are not compiled, and their enum
    // values end here.
    default:
      return false;
  }
}

EquipotentialPath FastestEquipotentialPath() {
  // The initialiser runs on the first call only, even when several threads make that call at once.
  static const EquipotentialPath fastest = [] {
    // Widest first, since the first available path wins.
    for (EquipotentialPath p : {EquipotentialPath::kAvx512, EquipotentialPath::kAvx2, EquipotentialPath::kSse2})
      if (EquipotentialPathAvailable(p)) return p;
    return EquipotentialPath::kPlain;
  }();
  return fastest;
}

void RowPotentials(EquipotentialPath path, double* sum, const double* xs, int width, const double* cx,
                   const double* dy2, const double* a, int count) {
  // A path this processor cannot run would fault on an illegal instruction, so it is replaced by
  // the plain loop, which gives the same bits.
  if (!EquipotentialPathAvailable(path)) path = EquipotentialPath::kPlain;
  switch (path) {
#if TORVANE_X86
    case EquipotentialPath::kSse2:
      Sse2Row(sum, xs, width, cx, dy2, a, count);
      return;
    case EquipotentialPath::kAvx2:
      Avx2Row(sum, xs, width, cx, dy2, a, count);
      return;
    case EquipotentialPath::kAvx512:
      Avx512Row(sum, xs, width, cx, dy2, a, count);
      return;
#endif
    default:
      PlainRow(sum, xs, 0, width, cx, dy2, a, count);
      return;
  }
}

}  // namespace mech
