#pragma once
// JSON text for the command-line tools: quoted strings and numbers
// (non-finite numbers are written as null).
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

std::string JsonQuote(std::string_view utf8);
std::string JsonNumber(double v);

}  // namespace text
