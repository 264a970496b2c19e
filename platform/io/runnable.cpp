#include "platform/io/runnable.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/io/files.h"

namespace io {

namespace {

bool Lower(char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }

bool StartsWithNoCase(std::string_view s, std::string_view head) {
  if (s.size() < head.size()) return false;
  for (size_t i = 0; i < head.size(); ++i)
    if (!Lower(s[i], head[i])) return false;
  return true;
}

bool EndsWithNoCase(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && StartsWithNoCase(s.substr(s.size() - tail.size()), tail);
}

// Names the desktop starts, runs through an interpreter or installs.
bool HasProgramExtension(std::string_view path) {
  static constexpr std::string_view kPrograms[] = {
      ".exe", ".com",  ".bat",  ".cmd", ".pif",      ".scr",     ".msi", ".vbs",     ".vbe", ".js",  ".jse",
      ".wsf", ".wsh",  ".jar",  ".sh",  ".bash",     ".csh",     ".tcsh", ".ksh",    ".zsh", ".fish", ".dash",
      ".run", ".bin",  ".appimage", ".desktop", ".directory", ".lnk", ".ps1", ".psm1", ".py",  ".pyw",
      ".pyc", ".pl",   ".pm",   ".rb",  ".php",      ".lua",     ".tcl", ".tk",      ".awk", ".sed", ".expect",
      ".command", ".tool", ".out", ".cpl", ".hta", ".reg", ".elf", ".so", ".deb", ".rpm", ".apk", ".flatpakref",
      ".snap", ".x86_64", ".ko", ".service", ".kdelnk", ".application", ".gadget", ".msc", ".scf", ".url",
      ".jnlp"};
  for (std::string_view ext : kPrograms)
    if (EndsWithNoCase(path, ext)) return true;
  return false;
}

// What a desktop's type detection would take for a program, read from the
// file's first bytes: an interpreter line, an ELF or Windows executable, a
// desktop entry or a Java Web Start file. The shared MIME database looks for
// a desktop entry's group anywhere in the first 32 bytes and for "<jnlp" in
// the first 64, so a byte-order mark or a comment in front hides nothing.
bool HasProgramContent(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<char, 512> head{};
  in.read(head.data(), head.size());
  std::string_view bytes(head.data(), size_t(in.gcount()));
  if (bytes.starts_with("#!") || bytes.starts_with("\x7f" "ELF") || bytes.starts_with("MZ")) return true;
  static constexpr std::string_view kGroups[] = {"[Desktop Entry]", "[KDE Desktop Entry]", "[Desktop Action"};
  for (std::string_view group : kGroups)
    if (bytes.substr(0, 32 + group.size()).find(group) != std::string_view::npos) return true;
  if (bytes.substr(0, 64 + 5).find("<jnlp") != std::string_view::npos) return true;
  if (bytes.starts_with("\xef\xbb\xbf")) bytes.remove_prefix(3);
  size_t line = 0;
  while (line < bytes.size()) {
    size_t end = bytes.find('\n', line);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view text = bytes.substr(line, end - line);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    if (!text.empty() && text.front() != '#') return text.starts_with(kGroups[0]) || text.starts_with(kGroups[1]);
    line = end + 1;
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = char(std::tolower(static_cast<unsigned char>(c)));
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// A mail program reads "%61ttach" as "attach": compare what it decodes.
std::string PercentDecoded(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += char(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i] == '+' ? ' ' : s[i];
    }
  }
  return out;
}

}  // namespace

bool IsWebOrMailAddress(std::string_view target) {
  return StartsWithNoCase(target, "http:") || StartsWithNoCase(target, "https:") ||
         StartsWithNoCase(target, "mailto:");
}

bool MailAddressNamesLocalFile(std::string_view target) {
  if (!StartsWithNoCase(target, "mailto:")) return false;
  const size_t query = target.find('?');
  if (query == std::string_view::npos) return false;
  std::string_view rest = target.substr(query + 1);
  while (!rest.empty()) {
    const size_t amp = rest.find('&');
    const std::string_view field = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    const size_t eq = field.find('=');
    std::string name = PercentDecoded(field.substr(0, eq));
    std::string value = eq == std::string_view::npos ? std::string() : PercentDecoded(field.substr(eq + 1));
    std::erase_if(name, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    value.erase(0, std::min(value.size(), value.find_first_not_of(" \t\r\n\f\v")));
    // Mail programs attach under several names ("attach", "attachment",
    // "attachments"); a value that is a path or a file address is a local
    // file whatever the field is called.
    if (StartsWithNoCase(name, "attach")) return true;
    if (value.starts_with('/') || value.starts_with('~') || value.starts_with('\\') ||
        StartsWithNoCase(value, "file:"))
      return true;
  }
  return false;
}

bool IsRunnableFile(const std::string& path) {
  if (HasProgramExtension(path)) return true;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::is_regular_file(status)) return false;
  using std::filesystem::perms;
  if ((status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none) return true;
  return HasProgramContent(path);
}

OpenTarget CheckOpenTarget(std::string_view target, const std::string& folder) {
  using Kind = OpenTarget::Kind;
  if (IsWebOrMailAddress(target)) {
    if (MailAddressNamesLocalFile(target)) return {Kind::kOutside, {}};
    return {Kind::kAddress, std::string(target)};
  }
  const std::optional<std::string> name = SafeName(target);
  if (!name) return {Kind::kOutside, {}};
  if (folder.empty()) return {Kind::kMissing, {}};
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::canonical(folder, ec);
  if (ec) return {Kind::kMissing, {}};
  const std::filesystem::path resolved = std::filesystem::canonical(base / *name, ec);
  if (ec) return {Kind::kMissing, {}};
  // Inside means below the folder once both are resolved: a link that leaves
  // it, however indirectly, does not count.
  const auto [stop, unused] = std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
  if (stop != base.end() || resolved == base) return {Kind::kOutside, {}};
  if (!std::filesystem::is_regular_file(resolved, ec)) return {Kind::kMissing, {}};
  // Both names count: a link called notes.txt may lead to a script.
  if (HasProgramExtension(*name) || IsRunnableFile(resolved.string())) return {Kind::kRunnable, resolved.string()};
  return {Kind::kDocument, resolved.string()};
}

}  // namespace io
