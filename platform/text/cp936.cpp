#include "platform/text/cp936.h"

#include <iconv.h>

#include <array>
#include <memory>
#include <unordered_map>

namespace text {
namespace {

// Both directions come from one table built once from glibc's CP936
// converter. A two-byte code enters the table only when it decodes to one
// character that encodes back to the very same two bytes, which is what
// makes FromCp936 followed by ToCp936 give back every byte string unchanged.
struct Tables {
  // Indexed by (lead - 0x81) * 256 + trail; 0 = not a character.
  std::array<char32_t, 126 * 256> decode{};
  std::unordered_map<char32_t, uint16_t> encode;  // character -> lead << 8 | trail
};

constexpr char32_t kEuro = 0x20AC;

constexpr char32_t kMalformed = 0xFFFFFFFF;

// Reads one character of UTF-8 at pos and advances pos. A malformed sequence
// (bad lead, missing or bad continuation, overlong form, surrogate, beyond
// U+10FFFF) counts as one malformed byte.
char32_t NextChar(std::string_view s, size_t& pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra;
  char32_t c;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, c = b0 & 0x07, min = 0x10000;
  } else {
    ++pos;
    return kMalformed;
  }
  if (s.size() - pos <= static_cast<size_t>(extra)) {
    ++pos;
    return kMalformed;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return kMalformed;
    }
    c = c << 6 | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return kMalformed;
  }
  pos += extra + 1;
  return c;
}

std::string Convert(iconv_t cd, const char* in, size_t in_size) {
  char out[16];
  char* in_ptr = const_cast<char*>(in);
  char* out_ptr = out;
  size_t out_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_ptr, &in_size, &out_ptr, &out_left) == static_cast<size_t>(-1) || in_size != 0) return {};
  return std::string(out, out_ptr);
}

std::unique_ptr<Tables> BuildTables() {
  auto tables = std::make_unique<Tables>();
  iconv_t to_utf8 = iconv_open("UTF-8", "CP936");
  iconv_t from_utf8 = iconv_open("CP936", "UTF-8");
  if (to_utf8 == reinterpret_cast<iconv_t>(-1) || from_utf8 == reinterpret_cast<iconv_t>(-1)) {
    // Without the converter only ASCII and raw bytes survive, still losslessly.
    if (to_utf8 != reinterpret_cast<iconv_t>(-1)) iconv_close(to_utf8);
    if (from_utf8 != reinterpret_cast<iconv_t>(-1)) iconv_close(from_utf8);
    return tables;
  }
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      std::string utf8 = Convert(to_utf8, pair, 2);
      if (utf8.empty()) continue;
      size_t pos = 0;
      const char32_t c = NextChar(utf8, pos);
      if (c == kMalformed || pos != utf8.size() || c < 0x80 || c == kEuro) continue;
      if (c >= kRawByteBase && c <= kRawByteBase + 0xFF) continue;
      if (Convert(from_utf8, utf8.data(), utf8.size()) != std::string(pair, 2)) continue;
      tables->decode[(lead - 0x81) * 256 + trail] = c;
      tables->encode.emplace(c, static_cast<uint16_t>(lead << 8 | trail));
    }
  }
  iconv_close(to_utf8);
  iconv_close(from_utf8);
  return tables;
}

const Tables& GetTables() {
  static const std::unique_ptr<Tables> tables = BuildTables();
  return *tables;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Appends the code page 936 form of one character.
void AppendCp936(std::string& out, char32_t c, const Tables& tables) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF) {
    out += static_cast<char>(c - kRawByteBase);
  } else if (c == kEuro) {
    out += '\x80';
  } else if (auto it = tables.encode.find(c); it != tables.encode.end()) {
    out += static_cast<char>(it->second >> 8);
    out += static_cast<char>(it->second & 0xFF);
  } else {
    out += '?';
  }
}

size_t Cp936Size(char32_t c, const Tables& tables) {
  if (c < 0x80 || c == kEuro || (c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF)) return 1;
  return tables.encode.count(c) ? 2 : 1;
}

}  // namespace

std::string FromCp936(std::string_view bytes) {
  const Tables& tables = GetTables();
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    if (b == 0x80) {
      AppendUtf8(out, kEuro);
      ++i;
      continue;
    }
    if (b <= 0xFE && i + 1 < bytes.size()) {
      const auto trail = static_cast<unsigned char>(bytes[i + 1]);
      if (char32_t c = tables.decode[(b - 0x81) * 256 + trail]) {
        AppendUtf8(out, c);
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, kRawByteBase + b);
    ++i;
  }
  return out;
}

std::string ToCp936(std::string_view utf8) {
  const Tables& tables = GetTables();
  std::string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    const char32_t c = NextChar(utf8, pos);
    if (c == kMalformed) {
      out += '?';
    } else {
      AppendCp936(out, c, tables);
    }
  }
  return out;
}

size_t Cp936Length(std::string_view utf8) {
  const Tables& tables = GetTables();
  size_t length = 0;
  for (size_t pos = 0; pos < utf8.size();) {
    const char32_t c = NextChar(utf8, pos);
    length += c == kMalformed ? 1 : Cp936Size(c, tables);
  }
  return length;
}

std::string TruncateCp936(std::string_view utf8, size_t max_bytes) {
  const Tables& tables = GetTables();
  size_t length = 0;
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t next = pos;
    const char32_t c = NextChar(utf8, next);
    const size_t size = c == kMalformed ? 1 : Cp936Size(c, tables);
    if (length + size > max_bytes) break;
    length += size;
    pos = next;
  }
  return std::string(utf8.substr(0, pos));
}

}  // namespace text
