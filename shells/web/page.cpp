#include "shells/web/page.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_map>
#include <utility>

#include "mechanics/files/file_limits.h"
#include "mechanics/files/web_courseware.h"
#include "optics/document/document.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/net/http_download.h"
#include "platform/text/ascii.h"
#include "platform/text/cp936.h"
#include "platform/text/hex_digit.h"
#include "platform/text/percent.h"

namespace shells {
namespace {

// The value of attribute `name` inside a tag's text: quoted or bare.
std::string Attribute(std::string_view tag, std::string_view lower_tag, const std::string& name) {
  size_t at = 0;
  while ((at = lower_tag.find(name, at)) != std::string_view::npos) {
    const bool starts_word = at == 0 || std::isspace(static_cast<unsigned char>(lower_tag[at - 1]));
    size_t p = at + name.size();
    while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
    if (!starts_word || p >= tag.size() || tag[p] != '=') {
      at += name.size();
      continue;
    }
    ++p;
    while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
    if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
      const char quote = tag[p];
      const size_t end = tag.find(quote, p + 1);
      return std::string(tag.substr(p + 1, end == std::string_view::npos ? std::string_view::npos : end - p - 1));
    }
    size_t end = p;
    while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) && tag[end] != '>') ++end;
    return std::string(tag.substr(p, end - p));
  }
  return {};
}

// A code point a reference names, as a browser takes it: none, a surrogate
// or one past U+10FFFF is U+FFFD.
char32_t Referenced(uint32_t code) {
  return code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ? 0xFFFD : code;
}

// An attribute's value with its character references undone, as a browser
// reads one: "&#8320;" and "&#x2080;" (the page's writer names so what its
// code page cannot hold) and the five named ones of markup; any other "&"
// stands for itself.
std::string ReferencesUndone(std::string_view value) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t i = 0; i < value.size();) {
    if (value[i] != '&') {
      out += value[i++];
      continue;
    }
    const std::string_view rest = value.substr(i);
    bool named = false;
    for (const auto& [name, c] : kNamed) {
      if (text::StartsWithAnyCase(rest, name)) {
        out += c;
        i += name.size();
        named = true;
        break;
      }
    }
    if (named) continue;
    if (rest.size() > 2 && rest[1] == '#') {
      const bool hex = rest[2] == 'x' || rest[2] == 'X';
      size_t p = hex ? 3 : 2;
      uint32_t code = 0;
      bool digits = false;
      for (; p < rest.size(); ++p) {
        const int d = hex ? text::HexDigitValue(rest[p]) : (std::isdigit(static_cast<unsigned char>(rest[p])) ? rest[p] - '0' : -1);
        if (d < 0) break;
        digits = true;
        code = std::min<uint32_t>(code * (hex ? 16 : 10) + static_cast<uint32_t>(d), 0x110000);
      }
      if (digits) {
        text::AppendUtf8(out, Referenced(code));
        i += p + (p < rest.size() && rest[p] == ';' ? 1 : 0);
        continue;
      }
    }
    out += value[i++];
  }
  return out;
}

int Number(const std::string& text) {
  int v = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c)) || v > 100000) break;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The value of `digits` hex digits at s[at], or -1 when they are not all
// there.
int64_t HexAt(std::string_view s, size_t at, size_t digits) {
  if (at + digits > s.size()) return -1;
  int64_t v = 0;
  for (size_t k = 0; k < digits; ++k) {
    const int d = text::HexDigitValue(s[at + k]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// The character of a script's "\\u" escape whose "u" is at s[at]:
// "\\u2080", a character beyond the plane as its two halves
// ("\\uD83D\\uDE00"), or "\\u{1F600}"; `at` is left on its last character.
// Nothing when no escape follows, and the "u" stands for itself.
std::optional<char32_t> UnicodeEscape(std::string_view s, size_t& at) {
  if (at + 1 < s.size() && s[at + 1] == '{') {
    const size_t close = s.find('}', at + 2);
    if (close == std::string_view::npos || close == at + 2 || close - at - 2 > 6) return std::nullopt;
    const int64_t code = HexAt(s, at + 2, close - at - 2);
    if (code < 0 || code > 0x10FFFF) return std::nullopt;
    at = close;
    return Referenced(static_cast<uint32_t>(code));
  }
  const int64_t unit = HexAt(s, at + 1, 4);
  if (unit < 0) return std::nullopt;
  at += 4;
  const int64_t low = s.substr(at + 1, 2) == "\\u" ? HexAt(s, at + 3, 4) : -1;
  if (unit >= 0xD800 && unit <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
    at += 6;
    return static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
  }
  return Referenced(static_cast<uint32_t>(unit));
}

std::string Unescaped(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    if (const int64_t byte = c == 'x' ? HexAt(s, i + 1, 2) : -1; byte >= 0) {
      out += static_cast<char>(byte);
      i += 2;
      continue;
    }
    if (c == 'u') {
      if (const std::optional<char32_t> code = UnicodeEscape(s, i)) {
        text::AppendUtf8(out, *code);
        continue;
      }
    }
    out += c;
  }
  return out;
}

// Whether the bytes are UTF-8 throughout, and hold more than ASCII.
bool BeyondAsciiUtf8(std::string_view b) {
  return text::AsciiPrefix(b.data(), b.size()) < b.size() && text::IsWellFormedUtf8(b);
}

enum class PageCharset { kUndeclared, kUtf8, kChinese };

// The charset a page's first kilobyte declares, as a browser's prescan
// finds it: the first "charset=" inside a <meta ...> tag.
PageCharset DeclaredCharset(std::string_view b) {
  std::string head(b.substr(0, 1024));
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  for (size_t meta = head.find("<meta"); meta != std::string::npos; meta = head.find("<meta", meta + 5)) {
    const size_t end = head.find('>', meta);
    const std::string_view tag = std::string_view(head).substr(meta, end == std::string::npos ? end : end - meta);
    const size_t at = tag.find("charset");
    if (at == std::string_view::npos) continue;
    size_t v = at + 7;
    while (v < tag.size() && (tag[v] == ' ' || tag[v] == '=' || tag[v] == '"' || tag[v] == '\'')) ++v;
    const std::string_view name = tag.substr(v);
    if (name.starts_with("utf-8") || name.starts_with("utf8")) return PageCharset::kUtf8;
    if (name.starts_with("gb") || name.starts_with("x-gbk") || name.starts_with("cp936") ||
        name.starts_with("windows-936"))
      return PageCharset::kChinese;
    return PageCharset::kUndeclared;
  }
  return PageCharset::kUndeclared;
}

}  // namespace

std::string PageText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return text::WellFormedUtf8(bytes.substr(3));
  switch (DeclaredCharset(bytes)) {
    case PageCharset::kUtf8:
      return text::WellFormedUtf8(bytes);
    case PageCharset::kChinese:
      return text::FromCp936(bytes);
    case PageCharset::kUndeclared:
      break;
  }
  return BeyondAsciiUtf8(bytes) ? std::string(bytes) : text::FromCp936(bytes);
}

std::vector<PageObject> ReadPage(std::string_view page, bool* truncated) {
  const std::string lower = text::LowerAscii(page);
  std::vector<PageObject> objects;
  if (truncated) *truncated = false;
  size_t at = 0;
  while ((at = lower.find("<object", at)) != std::string::npos) {
    const size_t end = lower.find('>', at);
    if (end == std::string::npos) break;
    if (objects.size() == kMaxPageObjects) {
      if (truncated) *truncated = true;
      break;
    }
    const std::string_view tag = page.substr(at + 7, end - at - 7);
    const std::string_view lower_tag = std::string_view(lower).substr(at + 7, end - at - 7);
    PageObject o;
    o.id = ReferencesUndone(Attribute(tag, lower_tag, "id"));
    std::string class_id = ReferencesUndone(Attribute(tag, lower_tag, "classid"));
    if (text::LowerAscii(class_id).rfind("clsid:", 0) == 0) class_id.erase(0, 6);
    class_id.erase(std::remove_if(class_id.begin(), class_id.end(), [](char c) { return c == '{' || c == '}'; }),
                   class_id.end());
    std::transform(class_id.begin(), class_id.end(), class_id.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    o.class_id = class_id;
    o.width = Number(ReferencesUndone(Attribute(tag, lower_tag, "width")));
    o.height = Number(ReferencesUndone(Attribute(tag, lower_tag, "height")));
    objects.push_back(std::move(o));
    at = end;
  }
  // The script's statements, in page order; an object is known by its id.
  // What they say is gathered per id first, so the work grows with the page
  // and not with its objects times its lines.
  struct Said {
    bool caption_is_location = false;
    std::optional<std::string> file_name;
  };
  std::unordered_map<std::string, Said> said;
  for (const PageObject& o : objects)
    if (!o.id.empty()) said.emplace(o.id, Said{});
  size_t line_start = 0;
  while (line_start < page.size()) {
    size_t line_end = page.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = page.size();
    std::string_view line = page.substr(line_start, line_end - line_start);
    line_start = line_end + 1;
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    while (!line.empty() && (std::isspace(static_cast<unsigned char>(line.back())) || line.back() == ';'))
      line.remove_suffix(1);
    const size_t dot = line.find('.');
    const size_t eq = line.find('=');
    if (dot == std::string_view::npos || eq == std::string_view::npos || eq < dot) continue;
    const std::string id(line.substr(0, dot));
    std::string property = text::LowerAscii(line.substr(dot + 1, eq - dot - 1));
    property.erase(std::remove_if(property.begin(), property.end(), [](unsigned char c) { return std::isspace(c); }),
                   property.end());
    std::string_view value = line.substr(eq + 1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) value.remove_prefix(1);
    const auto to = said.find(id);
    if (to == said.end()) continue;
    if (property == "caption" && text::LowerAscii(value) == "location.href") to->second.caption_is_location = true;
    if (property == "filename" && value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      to->second.file_name = Unescaped(value.substr(1, value.size() - 2));
    }
  }
  for (PageObject& o : objects) {
    if (o.id.empty()) continue;
    const Said& s = said.at(o.id);
    o.caption_is_location = s.caption_is_location;
    o.file_name = s.file_name;
  }
  return objects;
}

namespace {

// How much of a file's start and end tells what it is: an optics
// document's header is the longest of what is looked for.
constexpr uint64_t kHeadBytes = optics::kDocumentHeaderSize;
constexpr uint64_t kTailBytes = 10;

const char* ClassIdOfEnds(std::span<const uint8_t> head, std::span<const uint8_t> tail) {
  // A courseware cut within its tag is one still: its reader says it cut.
  if (mech::IsWebCoursewareTag(head) || mech::StartOfWebCoursewareTag(head)) return kMechanicsClassId;
  if (optics::HasMarker(tail) || optics::StartsWithDocumentHeader(head)) return kOpticsClassId;
  return nullptr;
}

}  // namespace

static_assert(kCoursewareHeadBytes == kHeadBytes);

const char* CoursewareHeadClassId(std::span<const uint8_t> head) {
  if (head.size() < kHeadBytes) return nullptr;
  head = head.first(kHeadBytes);
  if (mech::IsWebCoursewareTag(head)) return kMechanicsClassId;
  return optics::StartsWithDocumentHeader(head) ? kOpticsClassId : nullptr;
}

int64_t CoursewareMostBytes(const char* class_id) {
  // An optics courseware is a document and its trailer.
  return static_cast<int64_t>(class_id == kMechanicsClassId
                                  ? mech::kMaxPayloadBytes
                                  : optics::kMaxDocumentBytes + optics::kTrailerSize);
}

const char* CoursewareClassId(std::span<const uint8_t> file) {
  if (const char* id = ClassIdOfEnds(file.first(std::min<size_t>(file.size(), kHeadBytes)),
                                     file.last(std::min<size_t>(file.size(), kTailBytes))))
    return id;
  // An optics courseware cut short, its trailer gone, is one still.
  return optics::EndsEarly(file) ? kOpticsClassId : nullptr;
}

const char* CoursewareFileClassId(const std::string& path) {
  const io::FileReader file(path);
  if (!file.IsOpen()) return nullptr;
  const std::optional<std::vector<uint8_t>> head = file.Read(0, std::min(file.Size(), kHeadBytes));
  const uint64_t tail_bytes = std::min(file.Size(), kTailBytes);
  const std::optional<std::vector<uint8_t>> tail = file.Read(file.Size() - tail_bytes, tail_bytes);
  if (!head || !tail) return nullptr;
  if (const char* id = ClassIdOfEnds(*head, *tail)) return id;
  return optics::EndsEarly(file) ? kOpticsClassId : nullptr;
}

const char* CoursewareAddressClassId(std::string_view url) {
  // A courseware is known by its path: a query or fragment after it (a
  // site's cache-busting "?v=2") names the same file.
  const std::string name = text::LowerAscii(NameInFolder(url.substr(0, AddressPathEnd(url))));
  if (name.size() > 4 && name.ends_with(".nxp")) return kMechanicsClassId;
  if (name.size() > 4 && name.ends_with(".exo")) return kOpticsClassId;
  return nullptr;
}

std::string NotCoursewareWords(std::span<const uint8_t> bytes, const char* kind, bool sent) {
  const std::string courseware = std::string("不是") + kind + "网络课件";
  const std::string it = sent ? "服务器送来的" : "它";
  if (bytes.empty()) return it + "是空文件，" + courseware;
  if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t c) { return std::isspace(c) != 0; }))
    return it + "只有空白字符，" + courseware;
  return it + courseware;
}

std::string SoughtFile(const std::string& path, const std::string& reason) {
  return text::WellFormedUtf8(path) + "：" + reason;
}

std::string CannotOpenFromDisk(const std::string& path, const std::string& reason) {
  if (reason == io::kFileMissing) return "不能打开这个文件,请检查这个文件是否存在.（" + SoughtFile(path, reason) + "）";
  return "不能打开文件“" + text::WellFormedUtf8(path) + "”：" + reason + "。";
}

std::string CoursewareStatus(const std::string& shown, const std::string& words) {
  // The last name of the path, without a query or fragment; an address
  // whose path names no file is shown whole.
  const size_t folder = FolderOfAddress(shown).size();
  const size_t path_end = std::max(folder, AddressPathEnd(shown));
  const std::string name = shown.substr(std::min(folder, shown.size()), path_end - folder);
  return text::WellFormedUtf8(name.empty() ? shown : name) + "：" + words;
}

namespace {

// Where the joined name leads, before its length is weighed.
std::optional<CoursewareSource> Located(const std::string& joined, bool skip_blanks, std::string* why) {
  size_t first = 0;
  if (skip_blanks) first = std::min(joined.find_first_not_of(' '), joined.size());
  const std::string_view rest = std::string_view(joined).substr(first);
  for (const char* word : {"http", "HTTP", "Http"}) {
    if (rest.starts_with(word)) return CoursewareSource{true, std::string(rest)};
  }
  // A page from disk: its address is a "file:" address of an absolute path,
  // escaped as the desktop or the page's own address escapes it.
  if (IsFileAddress(joined)) {
    std::optional<std::string> path = FileAddressPath(joined, false, why);
    if (!path) return std::nullopt;
    return CoursewareSource{false, std::move(*path)};
  }
  // Each "%20" a blank, scanning on after the blank it made.
  std::string local;
  local.reserve(joined.size());
  for (size_t i = 0; i < joined.size(); ++i) {
    if (joined.compare(i, 3, "%20") == 0) {
      local += ' ';
      i += 2;
    } else {
      local += joined[i];
    }
  }
  return CoursewareSource{false, std::move(local)};
}

// How long the source is against kMaxCoursewarePath, in code page 936 bytes.
size_t CoursewarePathLength(const CoursewareSource& source) {
  return text::Cp936Length(source.http ? text::PercentDecoded(source.location).text : source.location);
}

}  // namespace

std::optional<CoursewareSource> ResolveCoursewareName(const std::string& base, const std::string& name,
                                                      bool skip_blanks, std::string* why) {
  std::optional<CoursewareSource> source = Located(JoinAddress(base, name), skip_blanks, why);
  if (!source) return std::nullopt;
  if (const size_t length = CoursewarePathLength(*source); length > kMaxCoursewarePath) {
    if (why)
      *why = "课件的路径有 " + std::to_string(length) + " 字节，至多 " + std::to_string(kMaxCoursewarePath) + " 字节";
    return std::nullopt;
  }
  return source;
}

}  // namespace shells
