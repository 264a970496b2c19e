#include "circuit/engine/names.h"

#include <climits>

namespace circuit {

int TrailingNumber(std::string_view text) {
  size_t start = text.size();
  while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
  long long value = 0;
  for (size_t i = start; i < text.size(); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

}  // namespace circuit
