/*
 * Compares text byte by byte after folding A-Z to a-z, with the prefix and suffix tests reduced to
 * an equal-length comparison of a slice.
 */
#include "platform/text/ascii.h"

namespace text {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

bool EndsWithAnyCase(std::string_view text, std::string_view suffix) {
  // The size test must come first: a longer suffix would make the unsigned subtraction wrap and
  // substr throw.
  return text.size() >= suffix.size() && SameAnyCase(text.substr(text.size() - suffix.size()), suffix);
}

bool StartsWithAnyCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameAnyCase(text.substr(0, prefix.size()), prefix);
}

bool SameAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace text
