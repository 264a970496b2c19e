#pragma once
// A picture size as the tools take it on their command lines: "800x600".
#include <string_view>

namespace text {

// Both sides whole numbers from 1 to max_side; width and height are left
// unchanged when the text is no such size.
bool ParseSizeArgument(std::string_view s, int max_side, int& width, int& height);

}  // namespace text
