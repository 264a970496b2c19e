#include "shells/web/page.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unordered_map>

#include <unistd.h>

#include "mechanics/files/web_courseware.h"
#include "optics/document/document.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/net/http_download.h"
#include "platform/text/cp936.h"
#include "platform/text/percent.h"

namespace shells {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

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

int Number(const std::string& text) {
  int v = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c)) || v > 100000) break;
    v = v * 10 + (c - '0');
  }
  return v;
}

std::string Unescaped(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    if (c == 'x' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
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
  const std::string lower = Lower(page);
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
    o.id = Attribute(tag, lower_tag, "id");
    std::string class_id = Attribute(tag, lower_tag, "classid");
    if (Lower(class_id).rfind("clsid:", 0) == 0) class_id.erase(0, 6);
    class_id.erase(std::remove_if(class_id.begin(), class_id.end(), [](char c) { return c == '{' || c == '}'; }),
                   class_id.end());
    std::transform(class_id.begin(), class_id.end(), class_id.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    o.class_id = class_id;
    o.width = Number(Attribute(tag, lower_tag, "width"));
    o.height = Number(Attribute(tag, lower_tag, "height"));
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
    std::string property = Lower(line.substr(dot + 1, eq - dot - 1));
    property.erase(std::remove_if(property.begin(), property.end(), [](unsigned char c) { return std::isspace(c); }),
                   property.end());
    std::string_view value = line.substr(eq + 1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) value.remove_prefix(1);
    const auto to = said.find(id);
    if (to == said.end()) continue;
    if (property == "caption" && Lower(value) == "location.href") to->second.caption_is_location = true;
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
  if (mech::IsWebCoursewareTag(head)) return kMechanicsClassId;
  if (optics::HasMarker(tail) || optics::StartsWithDocumentHeader(head)) return kOpticsClassId;
  return nullptr;
}

}  // namespace

const char* CoursewareClassId(std::span<const uint8_t> file) {
  return ClassIdOfEnds(file.first(std::min<size_t>(file.size(), kHeadBytes)),
                       file.last(std::min<size_t>(file.size(), kTailBytes)));
}

const char* CoursewareFileClassId(const std::string& path) {
  const io::FileReader file(path);
  if (!file.IsOpen() || file.Size() < kTailBytes) return nullptr;
  const std::optional<std::vector<uint8_t>> head = file.Read(0, std::min(file.Size(), kHeadBytes));
  const std::optional<std::vector<uint8_t>> tail = file.Read(file.Size() - kTailBytes, kTailBytes);
  return head && tail ? ClassIdOfEnds(*head, *tail) : nullptr;
}

const char* CoursewareAddressClassId(std::string_view url) {
  // A courseware is known by its path: a query or fragment after it (a
  // site's cache-busting "?v=2") names the same file.
  const std::string name = Lower(NameInFolder(url.substr(0, AddressPathEnd(url))));
  if (name.size() > 4 && name.ends_with(".nxp")) return kMechanicsClassId;
  if (name.size() > 4 && name.ends_with(".exo")) return kOpticsClassId;
  return nullptr;
}

size_t AddressPathEnd(std::string_view address) {
  // Only an address has a query or fragment: in a plain path, "?" and "#"
  // are letters of a name.
  if (!net::IsHttpUrl(std::string(address.substr(0, 8))) && !IsFileAddress(address)) return address.size();
  return std::min(address.find_first_of("?#"), address.size());
}

std::string FolderOfAddress(std::string_view address) {
  const size_t end = AddressPathEnd(address);
  const std::string_view path = address.substr(0, end);
  if (net::IsHttpUrl(std::string(path.substr(0, 8)))) {
    // The host's own root when the address names no path ("http://h").
    const size_t authority = path.find("//") + 2;
    if (path.find_first_of("/\\", authority) == std::string_view::npos) return std::string(path) + "/";
  }
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string_view NameInFolder(std::string_view address) {
  const std::string folder = FolderOfAddress(address);
  return folder.size() < address.size() ? address.substr(folder.size()) : std::string_view();
}

bool IsFileAddress(std::string_view text) { return text.size() >= 5 && Lower(text.substr(0, 5)) == "file:"; }

namespace {

// A host a "file:" address may name for this computer: none, localhost, or
// this computer's own name.
bool IsThisComputer(std::string_view host) {
  const std::string lower = Lower(host);
  if (lower.empty() || lower == "localhost") return true;
  char name[256] = {};
  return gethostname(name, sizeof name - 1) == 0 && Lower(name) == lower;
}

// Text from outside, short and well formed, to be shown in a message.
std::string Shown(std::string_view text) { return text::WellFormedUtf8(text.substr(0, 64)); }

}  // namespace

std::optional<std::string> FileAddressPath(std::string_view address, bool strict, std::string* why) {
  const auto refuse = [why](std::string reason) -> std::optional<std::string> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (!IsFileAddress(address)) return refuse("这不是本机文件的地址");
  std::string_view rest = address.substr(5);
  // A "?" or "#" in a name is escaped: unescaped, it ends the path.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const size_t slash = std::min(rest.find('/'), rest.size());
    if (!IsThisComputer(rest.substr(0, slash))) return refuse("地址指向另一台电脑上的文件：" + Shown(rest.substr(0, slash)));
    rest.remove_prefix(slash);
  }
  if (!rest.starts_with('/')) return refuse("地址中没有文件的绝对路径");
  const text::PercentDecoding decoded = text::PercentDecoded(rest);
  if (strict && decoded.malformed) {
    return refuse("地址中的“" + Shown(decoded.first_malformed) + "”不是转义：“%”后应是两位十六进制数字");
  }
  if (decoded.text.find('\0') != std::string::npos) return refuse("地址中的 %00 是空字符，文件名中不能有它");
  // Undone, "%2F" would lead into a folder the address never named.
  if (decoded.escaped_slash) return refuse("地址中的 %2F 是“/”，文件名中不能有它");
  return decoded.text;
}

std::string FileAddress(std::string_view path) { return "file://" + text::PercentEncodedPath(path); }

std::optional<std::string> PageAddress(const std::string& page, std::string* why) {
  if (net::IsHttpUrl(page)) return page;
  std::string path = page;
  if (IsFileAddress(page)) {
    const std::optional<std::string> named = FileAddressPath(page, true, why);
    if (!named) return std::nullopt;
    path = *named;
  }
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return FileAddress(ec ? path : absolute.lexically_normal().string());
}

namespace {

// The name joined to the folder of `base`.
std::string JoinedName(const std::string& base, const std::string& name) {
  return base.empty() ? name : FolderOfAddress(base) + name;
}

// The joined name's length as the bound counts it: its escapes undone, in
// code page 936 bytes (two a Chinese character).
size_t CountedLength(const std::string& joined) { return text::Cp936Length(text::PercentDecoded(joined).text); }

}  // namespace

std::string CoursewarePathTooLong(const std::string& base, const std::string& name) {
  return "课件的路径有 " + std::to_string(CountedLength(JoinedName(base, name))) + " 字节，至多 " +
         std::to_string(kMaxCoursewarePath) + " 字节";
}

std::string SoughtFile(const std::string& path) {
  return text::WellFormedUtf8(path) + "：" + io::UnreadableReason(path);
}

std::optional<CoursewareSource> ResolveCoursewareName(const std::string& base, const std::string& name,
                                                      bool skip_blanks, std::string* why) {
  const std::string joined = JoinedName(base, name);
  if (CountedLength(joined) > kMaxCoursewarePath) {
    if (why) *why = CoursewarePathTooLong(base, name);
    return std::nullopt;
  }
  size_t first = 0;
  if (skip_blanks) first = std::min(joined.find_first_not_of(' '), joined.size());
  const std::string_view rest = std::string_view(joined).substr(first);
  for (const char* word : {"http", "HTTP", "Http"}) {
    if (rest.rfind(word, 0) == 0) return CoursewareSource{true, std::string(rest)};
  }
  // A page from disk: its address is a "file:" address of an absolute path,
  // escaped as the desktop or the page's own address escapes it.
  if (IsFileAddress(joined)) {
    std::optional<std::string> path = FileAddressPath(joined, false, why);
    if (!path) return std::nullopt;
    return CoursewareSource{false, std::move(*path)};
  }
  std::string local = joined;
  for (size_t p = 0; (p = local.find("%20", p)) != std::string::npos; ++p) local.replace(p, 3, " ");
  return CoursewareSource{false, local};
}

}  // namespace shells
