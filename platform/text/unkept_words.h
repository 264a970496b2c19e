#pragma once
// The characters a file cannot keep of a text, as the messages that refuse
// the text name them.
#include <string>
#include <vector>

#include "platform/text/cp936.h"

namespace text {

// “²”（U+00B2）、“₀”（U+2080）: each character quoted with its code, so that
// one the font cannot draw is still known; a control character by its code
// alone (U+0000), which quoted would show nothing; a byte of malformed UTF-8
// as 字节 0xFF. Past the first ten, how many more there are.
std::string UnkeptWords(const std::vector<Cp936Unkept>& unkept);

}  // namespace text
