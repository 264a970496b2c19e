#pragma once
// Instance numbers at the end of element names ("电阻12" is number 12).
#include <string_view>

namespace circuit {

// The number formed by the digits that end the text; 0 when the text does
// not end in a digit, and the largest int when the digits run beyond it.
int TrailingNumber(std::string_view text);

}  // namespace circuit
