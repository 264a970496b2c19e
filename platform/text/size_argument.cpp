/*
 * Cuts at the first 'x' only, so "1x2x3" leaves "2x3" for the height, which is no integer, and the
 * whole text is refused.
 */
#include "platform/text/size_argument.h"

#include "platform/text/number.h"

namespace text {

bool ParseSizeArgument(std::string_view s, int max_side, int& width, int& height) {
  const size_t x = s.find('x');
  if (x == std::string_view::npos) return false;
  int w = 0, h = 0;
  if (!TryStrToInt(s.substr(0, x), w) || !TryStrToInt(s.substr(x + 1), h)) return false;
  if (w < 1 || h < 1 || w > max_side || h > max_side) return false;
  width = w;
  height = h;
  return true;
}

}  // namespace text
