#include "shells/web/address.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/net/http_download.h"
#include "platform/text/ascii.h"
#include "platform/text/conversion_message.h"
#include "platform/text/percent.h"

namespace shells {

namespace {

// An http(s) or "file:" address, as against a local path, whose "?" and "#"
// are letters of its names.
bool IsAddress(std::string_view text) {
  return net::IsHttpUrl(std::string(text.substr(0, 8))) || IsFileAddress(text);
}

bool IsDot(std::string_view segment) { return segment == "." || text::LowerAscii(segment) == "%2e"; }

bool IsDotDot(std::string_view segment) {
  const std::string lower = text::LowerAscii(segment);
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// The address with the "." and ".." segments of its path resolved.
std::string WithoutDotSegments(std::string_view address) {
  if (!IsAddress(address)) return std::string(address);
  const size_t end = AddressPathEnd(address);
  // The path begins after the host of "scheme://host", or right after
  // "file:" in "file:/p".
  const size_t after_scheme = address.find(':') + 1;
  size_t start = after_scheme;
  if (address.substr(after_scheme, 2) == "//") start = std::min(address.find('/', after_scheme + 2), end);
  if (start >= end || address[start] != '/') return std::string(address);
  const std::string_view path = address.substr(start, end - start);
  std::vector<std::string_view> kept;
  bool folder = false;  // the path ends in a folder: "/" after the last kept
  for (size_t at = 1;;) {
    const size_t slash = std::min(path.find('/', at), path.size());
    const std::string_view segment = path.substr(at, slash - at);
    const bool last = slash == path.size();
    if (IsDot(segment)) {
      folder = last;
    } else if (IsDotDot(segment)) {
      if (!kept.empty()) kept.pop_back();
      folder = last;
    } else {
      kept.push_back(segment);
      folder = false;
    }
    if (last) break;
    at = slash + 1;
  }
  std::string out(address.substr(0, start));
  for (const std::string_view segment : kept) out += "/" + std::string(segment);
  if (folder || kept.empty()) out += "/";
  return out + std::string(address.substr(end));
}

}  // namespace

size_t AddressPathEnd(std::string_view address) {
  // Only an address has a query or fragment: in a plain path, "?" and "#"
  // are letters of a name.
  if (!IsAddress(address)) return address.size();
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

bool IsFileAddress(std::string_view text) {
  return text.size() >= 5 && text::LowerAscii(text.substr(0, 5)) == "file:";
}

namespace {

// The name as a browser's address parser takes it before resolving it:
// without the blanks and control characters around it (an author's stray
// blank in FileName=" ../c.nxp").
std::string_view TrimmedReference(std::string_view name) {
  const auto outside = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!name.empty() && outside(name.front())) name.remove_prefix(1);
  while (!name.empty() && outside(name.back())) name.remove_suffix(1);
  return name;
}

// The address up to the end of its path, an http address naming no path
// given its host's root ("http://h?q" is "http://h/?q").
std::string PathOfAddress(std::string_view address) {
  const std::string_view path = address.substr(0, AddressPathEnd(address));
  const std::string folder = FolderOfAddress(path);
  return folder.size() > path.size() ? folder : std::string(path);
}

}  // namespace

std::string JoinAddress(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (!IsAddress(base)) return FolderOfAddress(base) + name;
  const std::string_view reference = TrimmedReference(name);
  if (reference.empty() || reference.front() == '?' || reference.front() == '#') {
    // A name with no path names the page itself, as a browser takes it: a
    // query alone replaces the page's, a fragment alone keeps its query, and
    // no name at all is the page without its fragment.
    std::string page = PathOfAddress(base);
    if (!reference.starts_with('?')) {
      const size_t path_end = AddressPathEnd(base);
      page += base.substr(path_end, std::min(base.find('#', path_end), base.size()) - path_end);
    }
    return WithoutDotSegments(page + std::string(reference));
  }
  return WithoutDotSegments(FolderOfAddress(base) + std::string(reference));
}

namespace {

// A host a "file:" address may name for this computer: none, localhost, or
// this computer's own name.
bool IsThisComputer(std::string_view host) {
  const std::string lower = text::LowerAscii(host);
  if (lower.empty() || lower == "localhost") return true;
  char name[256] = {};
  return gethostname(name, sizeof name - 1) == 0 && text::LowerAscii(name) == lower;
}

// A host or an escape of an address, as a message shows it.
std::string Shown(std::string_view text) { return text::ShownText(text, 64); }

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
    if (!IsThisComputer(rest.substr(0, slash)))
      return refuse("地址指向另一台电脑上的文件：" + Shown(rest.substr(0, slash)));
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

}  // namespace shells
