#include "platform/io/runnable.h"

#include <cctype>
#include <filesystem>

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

}  // namespace

bool IsWebOrMailAddress(std::string_view target) {
  return StartsWithNoCase(target, "http:") || StartsWithNoCase(target, "https:") ||
         StartsWithNoCase(target, "mailto:");
}

bool IsRunnableFile(const std::string& path) {
  static constexpr std::string_view kPrograms[] = {
      ".exe", ".com", ".bat", ".cmd", ".pif", ".scr", ".msi", ".vbs", ".vbe", ".js",  ".jse", ".wsf", ".wsh",
      ".jar", ".sh",  ".bash", ".run", ".bin", ".appimage", ".desktop", ".lnk", ".ps1", ".py", ".pl", ".cpl",
      ".hta", ".reg", ".elf", ".deb", ".rpm"};
  for (std::string_view ext : kPrograms) {
    if (EndsWithNoCase(path, ext)) return true;
  }
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::is_regular_file(status)) return false;
  using std::filesystem::perms;
  return (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none;
}

}  // namespace io
