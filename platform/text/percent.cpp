#include "platform/text/percent.h"

#include "platform/text/hex_digit.h"

namespace text {

PercentDecoding PercentDecoded(std::string_view text) {
  PercentDecoding out;
  out.text.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.text += text[i];
      continue;
    }
    const int high = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
    if (high < 0 || low < 0) {
      if (!out.malformed) out.first_malformed = std::string(text.substr(i, 3));
      out.malformed = true;
      out.text += '%';
      continue;
    }
    out.text += static_cast<char>(high * 16 + low);
    if (out.text.back() == '/') out.escaped_slash = true;
    i += 2;
  }
  return out;
}

namespace {

void AppendEscape(std::string& out, unsigned char u) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[u >> 4];
  out += kHex[u & 15];
}

}  // namespace

std::string PercentEncodedPath(std::string_view path) {
  static constexpr std::string_view kKept = "-._~/!$&'()*+,;=:@";
  std::string out;
  out.reserve(path.size());
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
        kKept.find(c) != std::string_view::npos) {
      out += c;
    } else {
      AppendEscape(out, u);
    }
  }
  return out;
}

std::string PercentEncodedName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    if (c == '%' || c == '?' || c == '#' || c == '\\')
      AppendEscape(out, static_cast<unsigned char>(c));
    else
      out += c;
  }
  return out;
}

}  // namespace text
