#include "platform/text/ascii.h"

namespace text {

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool EndsWithAnyCase(std::string_view text, std::string_view lower_suffix) {
  return text.size() >= lower_suffix.size() &&
         LowerAscii(text.substr(text.size() - lower_suffix.size())) == lower_suffix;
}

}  // namespace text
