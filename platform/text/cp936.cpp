#include "platform/text/cp936.h"

#include <cstdint>
#include <cstring>

#include "platform/text/utf8.h"

namespace text {
namespace {

constexpr int kFirstLead = 0x81, kLastLead = 0xFE, kFirstTrail = 0x40, kLastTrail = 0xFE;
constexpr int kLeads = kLastLead - kFirstLead + 1, kTrails = kLastTrail - kFirstTrail + 1;

// The characters of the two-byte codes, committed as a table: building it
// from the C library's converter at every start cost a third of a short
// tool run, and a table makes every machine read a file the same way. A
// pair is in the table only when it decodes to one character that encodes
// back to the very same two bytes, which is what makes FromCp936 followed
// by ToCp936 give back every byte string unchanged. Every character lies in
// the Basic Multilingual Plane.
constexpr char16_t kDecode[kLeads][kTrails] = {
#include "platform/text/cp936_table.inc"
};

constexpr char32_t kEuro = 0x20AC;

// Indexed by a character of the Basic Multilingual Plane: its one- or
// two-byte form, worked out by the compiler from kDecode (lead << 8 | trail; a value below 0x100 is one byte: the
// euro sign and the private-use stand-ins of raw bytes), 0 = none.
struct EncodeTable {
  uint16_t code[0x10000];
};

constexpr EncodeTable MakeEncodeTable() {
  EncodeTable t{};
  t.code[kEuro] = 0x80;
  for (int b = 0x80; b <= 0xFF; ++b) t.code[kRawByteBase + b] = static_cast<uint16_t>(b);
  for (int lead = 0; lead < kLeads; ++lead) {
    for (int trail = 0; trail < kTrails; ++trail) {
      if (const char16_t c = kDecode[lead][trail])
        t.code[c] = static_cast<uint16_t>((lead + kFirstLead) << 8 | (trail + kFirstTrail));
    }
  }
  return t;
}

constexpr EncodeTable kEncode = MakeEncodeTable();

// The character of the two-byte code lead, trail; 0 when it is none.
char32_t Decode(unsigned char lead, unsigned char trail) {
  if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail) return 0;
  return kDecode[lead - kFirstLead][trail - kFirstTrail];
}

// Writes the UTF-8 form of c at p; returns the byte after it.
char* PutUtf8(char* p, char32_t c) {
  if (c < 0x80) {
    *p++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *p++ = static_cast<char>(0xC0 | (c >> 6));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *p++ = static_cast<char>(0xE0 | (c >> 12));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *p++ = static_cast<char>(0xF0 | (c >> 18));
    *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return p;
}

// The code of c: its one- or two-byte form as in kEncode, 0 = none.
uint16_t Code(char32_t c) { return c < 0x10000 ? kEncode.code[c] : 0; }

size_t Cp936Size(char32_t c) {
  if (c < 0x80) return 1;
  return Code(c) > 0xFF ? 2 : 1;
}

// ToCp936's walk over utf8: the code page 936 form written at out (with
// kWrite), its length returned, and `unkept` told of each character the
// form does not give back (UnkeptInCp936), in the one pass.
template <bool kWrite, class Unkept>
size_t Encode(std::string_view utf8, char* out, Unkept&& unkept) {
  size_t length = 0;
  const auto put = [&](unsigned char b) {
    if constexpr (kWrite) out[length] = static_cast<char>(b);
    ++length;
  };
  // The raw lead byte just written, from a stand-in: the decoder reads it
  // with the next byte as one character when the pair is one.
  int raw_lead = -1;
  char32_t raw_lead_char = 0;
  const auto next_byte = [&](unsigned char first) {
    if (Decode(static_cast<unsigned char>(raw_lead), first) != 0) unkept(Cp936Unkept{raw_lead_char, false});
    raw_lead = -1;
  };
  for (size_t pos = 0; pos < utf8.size();) {
    if (const size_t run = AsciiPrefix(utf8.data() + pos, utf8.size() - pos); run > 0) {
      if (raw_lead >= 0) next_byte(static_cast<unsigned char>(utf8[pos]));
      if constexpr (kWrite) std::memcpy(out + length, utf8.data() + pos, run);
      length += run;
      pos += run;
      if (pos == utf8.size()) break;
    }
    const size_t from = pos;
    const char32_t c = NextUtf8Char(utf8, pos);
    const uint16_t code = c == kMalformedUtf8 ? 0 : Code(c);
    if (code == 0) {
      unkept(c == kMalformedUtf8 ? Cp936Unkept{static_cast<unsigned char>(utf8[from]), true}
                                 : Cp936Unkept{c, false});
      raw_lead = -1;  // '?' is no trail byte
      put('?');
      continue;
    }
    if (raw_lead >= 0) next_byte(static_cast<unsigned char>(code > 0xFF ? code >> 8 : code));
    if (code > 0xFF) {
      put(static_cast<unsigned char>(code >> 8));
      put(static_cast<unsigned char>(code & 0xFF));
      continue;
    }
    put(static_cast<unsigned char>(code));
    if (c == kEuro) continue;
    // A stand-in of a raw byte: 0x80 reads back as the euro sign.
    if (code == 0x80) {
      unkept(Cp936Unkept{c, false});
    } else if (code >= kFirstLead && code <= kLastLead) {
      raw_lead = code;
      raw_lead_char = c;
    }
  }
  return length;
}

}  // namespace

char32_t NextUtf8Char(std::string_view s, size_t& pos) {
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
    return kMalformedUtf8;
  }
  if (s.size() - pos <= static_cast<size_t>(extra)) {
    ++pos;
    return kMalformedUtf8;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return kMalformedUtf8;
    }
    c = c << 6 | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return kMalformedUtf8;
  }
  pos += extra + 1;
  return c;
}

size_t AsciiPrefix(const char* p, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080u) break;
  }
  while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
  return i;
}

void AppendFromCp936(std::string& out, std::string_view bytes) {
  // Converted a piece at a time into a buffer on the stack, so that the
  // string grows by appends of whole pieces rather than of characters.
  constexpr size_t kPiece = 256;
  char piece[kPiece + 8];
  char* p = piece;
  const auto flush = [&] {
    out.append(piece, static_cast<size_t>(p - piece));
    p = piece;
  };
  const char* data = bytes.data();
  const size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    if (const size_t run = AsciiPrefix(data + i, n - i); run > 0) {
      flush();
      out.append(data + i, run);
      i += run;
      continue;
    }
    if (p - piece >= static_cast<std::ptrdiff_t>(kPiece)) flush();
    const auto b = static_cast<unsigned char>(data[i]);
    if (b == 0x80) {
      p = PutUtf8(p, kEuro);
      ++i;
      continue;
    }
    if (b <= 0xFE && i + 1 < n) {
      const auto trail = static_cast<unsigned char>(data[i + 1]);
      if (const char32_t c = Decode(b, trail)) {
        p = PutUtf8(p, c);
        i += 2;
        continue;
      }
    }
    p = PutUtf8(p, kRawByteBase + b);
    ++i;
  }
  flush();
}

std::string FromCp936(std::string_view bytes) {
  const size_t run = AsciiPrefix(bytes.data(), bytes.size());
  if (run == bytes.size()) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  out.append(bytes.data(), run);
  AppendFromCp936(out, bytes.substr(run));
  return out;
}

size_t ToCp936Into(std::string_view utf8, char* out) {
  return Encode<true>(utf8, out, [](Cp936Unkept) {});
}

size_t ToCp936Into(std::string_view utf8, char* out, bool& gives_back) {
  gives_back = true;
  return Encode<true>(utf8, out, [&gives_back](Cp936Unkept) { gives_back = false; });
}

std::string ToCp936(std::string_view utf8) {
  std::string out(utf8.size(), '\0');
  out.resize(ToCp936Into(utf8, out.data()));
  return out;
}

std::vector<Cp936Unkept> UnkeptInCp936(std::string_view utf8) {
  std::vector<Cp936Unkept> found;
  Encode<false>(utf8, nullptr, [&found](Cp936Unkept u) {
    for (const Cp936Unkept& f : found)
      if (f == u) return;
    found.push_back(u);
  });
  return found;
}

bool HasCp936Form(char32_t c) { return c < 0x80 || c == kEuro || Code(c) > 0xFF; }

std::string WithCp936References(std::string_view utf8, const Cp936Reference& refer) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    if (const size_t run = AsciiPrefix(utf8.data() + pos, utf8.size() - pos); run > 0) {
      out.append(utf8.substr(pos, run));
      pos += run;
      if (pos == utf8.size()) break;
    }
    const size_t from = pos;
    const char32_t c = NextUtf8Char(utf8, pos);
    const std::string_view bytes = utf8.substr(from, pos - from);
    if (c == kMalformedUtf8)
      refer(out, {static_cast<unsigned char>(utf8[from]), true}, bytes);
    else if (!HasCp936Form(c))
      refer(out, {c, false}, bytes);
    else
      out.append(bytes);
  }
  return out;
}

size_t Cp936Length(std::string_view utf8) {
  size_t length = 0;
  for (size_t pos = 0; pos < utf8.size();) {
    if (const size_t run = AsciiPrefix(utf8.data() + pos, utf8.size() - pos); run > 0) {
      length += run;
      pos += run;
      if (pos == utf8.size()) break;
    }
    const char32_t c = NextUtf8Char(utf8, pos);
    length += c == kMalformedUtf8 ? 1 : Cp936Size(c);
  }
  return length;
}

std::string TruncateCp936(std::string_view utf8, size_t max_bytes) {
  size_t length = 0;
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t next = pos;
    const char32_t c = NextUtf8Char(utf8, next);
    const size_t size = c == kMalformedUtf8 ? 1 : Cp936Size(c);
    if (length + size > max_bytes) break;
    length += size;
    pos = next;
  }
  return std::string(utf8.substr(0, pos));
}

void AppendUtf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, static_cast<size_t>(PutUtf8(bytes, c) - bytes));
}

bool IsWellFormedUtf8(std::string_view bytes) {
  for (size_t pos = 0; pos < bytes.size();)
    if (NextUtf8Char(bytes, pos) == kMalformedUtf8) return false;
  return true;
}

std::string WellFormedUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t from = pos;
    if (NextUtf8Char(bytes, pos) == kMalformedUtf8)
      out += "\xEF\xBF\xBD";
    else
      out.append(bytes.substr(from, pos - from));
  }
  return out;
}

}  // namespace text
