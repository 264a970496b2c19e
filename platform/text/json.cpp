/*
 * Writes JSON strings and numbers as text, each function building its result from its argument
 * alone.
 */
#include "platform/text/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace text {

std::string JsonQuote(std::string_view utf8) {
  std::string out = "\"";
  // Unsigned, so that UTF-8 bytes from 0x80 up pass unchanged instead of counting as below 0x20.
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string JsonNumber(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[32];
  // The shortest digits that read back as the same double, whatever the locale.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace text
