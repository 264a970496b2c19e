#include "circuit/engine/names.h"

#include <climits>

namespace circuit {

namespace {

int paste_counter = 0;

}  // namespace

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

int NextPasteNumber() {
  // At the largest int the counter stays: a repeated name is better than
  // an overflow.
  if (paste_counter < INT_MAX) ++paste_counter;
  return paste_counter;
}

int PasteCounter() { return paste_counter; }

void ContinuePasteCounterPast(int number) {
  if (number > paste_counter) paste_counter = number;
}

void SetPasteCounterForTests(int value) { paste_counter = value; }

}  // namespace circuit
