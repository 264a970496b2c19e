#pragma once
// The terms of the inverse-square sums, computed for many pairs at once:
// two, four or eight lanes as the processor allows, every lane doing exactly
// the arithmetic of one pair alone (IEEE sums, products, quotients and square
// roots, never fused), so that each term is the same to the bit at every
// width. The callers add the terms up in the order the physics defines.
//
// Arrays are read and written in whole groups of lanes: each must have room
// for n + kLanePadding values; what lies beyond n is read and overwritten.
namespace mech::pair_sums {

inline constexpr int kLanePadding = 8;

// With (dx, dy) = (xs[j] - x, ys[j] - y), d2 = dx·dx + dy·dy, d = sqrt(d2):
// (tx[j], ty[j]) = (d >= min_distance[j] ? cs[j] / (d2·d) : 0) · (dx, dy).
// The sources of a field (gravitation centres, point charges).
void SourceTerms(const double* xs, const double* ys, const double* cs, const double* min_distance, int n,
                 double x, double y, double* tx, double* ty);
// With d = sqrt(dx·dx + dy·dy) and scale = (k·cs[j]) / (d·d·d·divisor):
// (tx[j], ty[j]) = d < min_distance ? (0, 0) : scale · (dx, dy).
// The other moving objects of a mutual force.
void BodyTerms(const double* xs, const double* ys, const double* cs, int n, double x, double y,
               double min_distance, double k, double divisor, double* tx, double* ty);

// The same two at one lane width, for tests that hold the widths against
// each other; nullptr for a width this processor cannot run.
struct Kernels {
  int lanes;
  void (*source_terms)(const double*, const double*, const double*, const double*, int, double, double,
                       double*, double*);
  void (*body_terms)(const double*, const double*, const double*, int, double, double, double, double, double,
                     double*, double*);
};
const Kernels* KernelsOfWidth(int lanes);

}  // namespace mech::pair_sums
