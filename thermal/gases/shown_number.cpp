/*
 * Leaves rounding and layout to the shared formatter, fixing only the digit count.
 */
#include "thermal/gases/shown_number.h"

#include "platform/text/number.h"

namespace thermal {

std::string ShownNumber(double v) { return text::FormatGeneral(v, kShownDigits); }

}  // namespace thermal
