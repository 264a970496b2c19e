/*
 * Builds the messages for numbers and documents that fail to read, and tells whether a text stops
 * partway through a line or a character. The number messages pass through QuotedValue, which
 * bounds and escapes the value, and then WithLine, which adds the position unless the line is 0.
 * NumberLineMessage picks between the two number messages by spelling alone. The last functions
 * work on raw bytes and build no message.
 */
#include "platform/text/conversion_message.h"

#include <algorithm>

#include "platform/text/cp936.h"
#include "platform/text/number.h"

namespace text {

namespace {

std::string WithLine(std::string message, std::size_t line) {
  if (line > 0) message += "（第 " + std::to_string(line) + " 行）";
  return message;
}

}  // namespace

std::string QuotedValue(std::string_view value) {
  constexpr size_t kShown = 256;
  size_t end = value.size();
  // Backs up over UTF-8 continuation bytes: a three-byte character at 255 to 257 moves the cut
  // from 256 to 255, leaving it out whole.
  if (end > kShown) {
    end = kShown;
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
  }
  std::string out = "'";
  for (size_t i = 0; i < end; ++i) {
    // Unsigned, since a negative char from a UTF-8 sequence would pass the test below 0x20 and be
    // escaped.
    const auto c = static_cast<unsigned char>(value[i]);
    if (c < 0x20 || c == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (end < value.size()) out += "…";
  return out + "'";
}

std::string ShownText(std::string_view text, std::size_t most) {
  // Repaired before measuring, because a replacement character takes three bytes and can lengthen
  // the text. The "…" comes on top of `most`.
  std::string shown = WellFormedUtf8(text);
  if (shown.size() > most) {
    size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    shown = shown.substr(0, cut) + "…";
  }
  return shown;
}

std::string NotANumberMessage(std::string_view value, NumberKind kind, std::size_t line) {
  const bool integer = kind == NumberKind::Integer;
  if (value.find_first_not_of(" \t\r\n") == std::string_view::npos)
    return WithLine(integer ? "缺少整数值：此处为空" : "缺少数值：此处为空", line);
  return WithLine(QuotedValue(value) + (integer ? " 不是有效的整数值" : " 不是有效的浮点数值"), line);
}

std::string OutOfRangeMessage(std::string_view value, NumberRange range, std::size_t line) {
  const char* words = range == NumberRange::kInt32     ? " 超出整数的范围 -2147483648 到 2147483647"
                      : range == NumberRange::kFloat32 ? " 超出单精度浮点数的范围，绝对值至多约 3.4E+38"
                                                       : " 超出浮点数的范围，绝对值至多约 1.8E+308";
  return WithLine(QuotedValue(value) + words, line);
}

// Call this only once conversion has failed: the value is not compared with the range, so "42"
// would be reported as out of range.
std::string NumberLineMessage(std::string_view value, NumberRange range, std::size_t line) {
  const bool integer = range == NumberRange::kInt32;
  // An integer is written as one with a sign and digits alone, blanks
  // around them, as the readers take it.
  std::string_view digits = value;
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
  // Drops one sign only, so "-" leaves nothing and "--1" leaves "-1"; neither counts as written.
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  const bool written = integer ? !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos
                               : WrittenAsNumber(value, '.');
  if (written) return OutOfRangeMessage(value, range, line);
  return NotANumberMessage(value, integer ? NumberKind::Integer : NumberKind::Real, line);
}

std::string EndOfTextMessage(std::size_t line) {
  return "文件不完整：第 " + std::to_string(line) + " 行之前已到文件末尾";
}

std::size_t LineEndedWithin(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return 0;
  // The first line end decides the style: "a\rb\r" ends complete and gives 0, while "a\r\nb\r"
  // lacks its LF and gives 2.
  const std::size_t first_end = text.find_first_of("\r\n");
  const bool crlf = first_end != std::string_view::npos && text.substr(first_end).starts_with("\r\n");
  if (text.back() == '\n' || (text.back() == '\r' && !crlf)) return 0;
  std::size_t line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++line;
  }
  // A text cut between a CR and its LF ends within the line the CR ended.
  return text.back() == '\r' ? line - 1 : line;
}

namespace {

bool LeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool TrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

}  // namespace

bool HoldsACharacterEnd(std::string_view bytes) {
  return std::ranges::any_of(bytes, [](char c) { return !TrailByte(static_cast<unsigned char>(c)); });
}

// For bytes 81 81 81 the walk starts at 0, takes a pair and finds a lone lead byte: true. With 81
// 81 the pair uses up the text: false.
bool EndsWithinCharacter(std::string_view text) {
  std::size_t at = text.size();
  // A byte that is no trail byte ends a character, so the next one starts one.
  while (at > 0 && TrailByte(static_cast<unsigned char>(text[at - 1]))) --at;
  while (at < text.size()) {
    const bool pair = LeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() &&
                      TrailByte(static_cast<unsigned char>(text[at + 1]));
    if (!pair && at + 1 == text.size()) return LeadByte(static_cast<unsigned char>(text[at]));
    at += pair ? 2 : 1;
  }
  return false;
}

}  // namespace text
