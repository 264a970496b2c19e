#pragma once
// ASCII letter case, as names that only ASCII spells compare (an address's
// scheme, a page's tags and attributes, a file's extension): other bytes,
// the code units of a Chinese name among them, stay as they are.
#include <string>
#include <string_view>

namespace text {

// The text with its ASCII letters in lower case.
std::string LowerAscii(std::string_view text);

// Whether the text ends with `suffix`, the ASCII letter case of either
// ignored: "a.Bmp" ends with ".bmp" and with ".BMP".
bool EndsWithAnyCase(std::string_view text, std::string_view suffix);

// Whether the text begins with `prefix`, the ASCII letter case of either
// ignored: "HTTP://a" begins with "http://" and "Http://a" with "HTTP://".
bool StartsWithAnyCase(std::string_view text, std::string_view prefix);

// Whether the two are the same but for ASCII letter case.
bool SameAnyCase(std::string_view a, std::string_view b);

}  // namespace text
