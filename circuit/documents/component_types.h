#pragma once
// The component types of the catalogue by code (1 to 36 and 39), as far as
// the experiment text needs them: the type name and how many numbers a
// component record of the type carries.
#include <string>

#include "circuit/catalogue/catalogue.h"
#include "circuit/engine/circuit_impl.h"

namespace circuit {

// The per-type values between the zoom line and the terminal-count line.
int PerTypeValueCount(ComponentType type);
// The extra values after the lead lengths, and the position (1-based) in the
// value array where the first of them goes.
int ExtraValueCount(ComponentType type);
int ExtraValuePosition(ComponentType type);

// How a value is written: most as reals, a few (a plate position, a colour,
// a wave type, the needle meters' reversed flag) as integers. Every value
// is read as a real.
enum class ValueFormat { Real, Integer };
// The format of the value at `index` (0-based) of the record's value array,
// per-type and extra values alike.
ValueFormat RecordValueFormat(ComponentType type, int index);

}  // namespace circuit
