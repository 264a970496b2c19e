#pragma once
// The potentials of one pixel row: the hot loop of the equipotential
// drawing, in plain C++ and in the vector widths the processor offers.
// Every path gives the same bits: per pixel the charges are summed in table
// order with the same operations (no fused multiply-add), and the square
// root and the division are correctly rounded in every width.
namespace mech {

enum class EquipotentialPath { kPlain, kSse2, kAvx2, kAvx512 };

// Whether this processor (and build) can run the path.
bool EquipotentialPathAvailable(EquipotentialPath path);
// The widest available path, chosen once at run time.
EquipotentialPath FastestEquipotentialPath();

// For each pixel sx of the row: sum[sx] = the sum over the charges j in
// order of a[j] / r, r = sqrt((xs[sx] - cx[j])^2 + dy2[j]), where a charge
// closer than 1e-5 (r <= 1e-5) throws away what was summed before it.
void RowPotentials(EquipotentialPath path, double* sum, const double* xs, int width, const double* cx,
                   const double* dy2, const double* a, int count);

}  // namespace mech
