/*
 * Builds the list of characters a message names, each formatted by itself and joined in the order
 * given, with a total added when the list is cut at kNamed.
 */
#include "platform/text/unkept_words.h"

#include <cstdio>

namespace text {
namespace {

constexpr size_t kNamed = 10;

std::string Named(const Cp936Unkept& u) {
  char code[16];
  if (u.malformed) {
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(u.code));
    return std::string("字节 ") + code;
  }
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u.code));
  // The controls are 0x00 to 0x1F and 0x7F to 0x9F.
  const bool control = u.code < 0x20 || (u.code >= 0x7F && u.code <= 0x9F);
  if (control) return code;
  std::string named = "“";
  AppendUtf8(named, u.code);
  return named + "”（" + code + "）";
}

}  // namespace

std::string UnkeptWords(const std::vector<Cp936Unkept>& unkept) {
  std::string words;
  for (size_t i = 0; i < unkept.size() && i < kNamed; ++i) {
    if (i > 0) words += "、";
    words += Named(unkept[i]);
  }
  // The total includes the ten already named: twelve characters end in 等 12 个字符.
  if (unkept.size() > kNamed) words += "等 " + std::to_string(unkept.size()) + " 个字符";
  return words;
}

}  // namespace text
