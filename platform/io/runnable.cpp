#include "platform/io/runnable.h"

#include <fnmatch.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/io/files.h"
#include "platform/text/ascii.h"
#include "platform/text/hex_digit.h"

namespace io {

namespace {

// Names the desktop starts, runs through an interpreter or installs.
bool HasProgramExtension(std::string_view path) {
  static constexpr std::string_view kPrograms[] = {
      ".exe", ".com",  ".bat",  ".cmd", ".pif",      ".scr",     ".msi", ".vbs",     ".vbe", ".js",  ".jse",
      ".wsf", ".wsh",  ".jar",  ".sh",  ".bash",     ".csh",     ".tcsh", ".ksh",    ".zsh", ".fish", ".dash",
      ".run", ".bin",  ".appimage", ".desktop", ".directory", ".lnk", ".ps1", ".psm1", ".py",  ".pyw",
      ".pyc", ".pl",   ".pm",   ".rb",  ".php",      ".lua",     ".tcl", ".tk",      ".awk", ".sed", ".expect",
      ".command", ".tool", ".out", ".cpl", ".hta", ".reg", ".elf", ".so", ".deb", ".rpm", ".apk", ".flatpakref",
      ".snap", ".x86_64", ".ko", ".service", ".kdelnk", ".application", ".gadget", ".msc", ".scf", ".url",
      ".jnlp", ".flatpak", ".flatpakrepo", ".xdgapp", ".udeb",
      // Installers, their patches and updates, and the extensions and apps
      // an office suite, a browser, an editor or the app installer of a
      // Windows desktop installs when one is opened.
      ".msp", ".msu", ".appx", ".appxbundle", ".msix", ".msixbundle", ".appinstaller", ".appref-ms", ".xbap",
      ".vsto", ".oxt", ".xpi", ".crx", ".vsix", ".ymp"};
  for (std::string_view ext : kPrograms)
    if (text::EndsWithAnyCase(path, ext)) return true;
  return false;
}

// The types the desktop runs or installs rather than shows. A type that is
// a kind of one of them (every script language is a kind of executable)
// counts too, so a new extension or a new script type in the shared MIME
// database needs no change here.
constexpr std::string_view kProgramTypes[] = {
    "application/x-executable",      "application/x-sharedlib",        "application/x-shellscript",
    "application/x-desktop",         "application/x-ms-dos-executable", "application/x-msdownload",
    "application/x-msi",             "application/x-ms-shortcut",       "application/x-java-archive",
    "application/x-java-jnlp-file",  "application/vnd.flatpak",         "application/vnd.flatpak.ref",
    "application/vnd.flatpak.repo",  "application/vnd.debian.binary-package", "application/x-rpm",
    "application/vnd.snap",          "application/vnd.android.package-archive", "application/vnd.appimage",
    "application/x-iso9660-appimage", "application/x-xpinstall",   "application/vnd.openofficeorg.extension"};

// Names the desktop shows as documents, should its database have no glob
// list at all: text, pages, office documents, pictures, sound and video.
constexpr std::string_view kDocumentSuffixes[] = {
    ".txt",  ".text", ".csv", ".log",  ".md",   ".htm",  ".html", ".xhtml", ".xml", ".json", ".pdf",  ".rtf",
    ".doc",  ".docx", ".dot", ".dotx", ".xls",  ".xlsx", ".ppt",  ".pptx",  ".pps", ".ppsx", ".odt",  ".ods",
    ".odp",  ".odg",  ".wps", ".et",   ".dps",  ".png",  ".jpg",  ".jpeg",  ".gif", ".bmp",  ".tif",  ".tiff",
    ".svg",  ".webp", ".wav", ".mp3",  ".ogg",  ".oga",  ".wma",  ".mid",   ".midi", ".flac", ".m4a", ".mp4",
    ".m4v",  ".avi",  ".wmv", ".mpg",  ".mpeg", ".mkv",  ".webm", ".ogv",   ".mov"};

// A content rule of the database outranks the type a name gives from this
// priority on; below it the name decides.
constexpr int kMagicOutranksName = 80;

// What the shared MIME database says of names and contents, in the order the
// desktop asks it: the types its glob patterns give a name, and the types its
// content ("magic") rules give a file's first bytes, with the types each is
// a kind of and the other names of types. Read from the "mime" folder of
// every data folder the desktop looks in.
class DesktopTypes {
 public:
  explicit DesktopTypes(const std::vector<std::string>& data_dirs) {
    for (const std::string& dir : data_dirs) {
      ForEachLine(dir + "/mime/aliases", [&](std::string_view alias, std::string_view type) {
        aliases_.emplace(std::string(alias), std::string(type));
      });
    }
    for (const std::string& dir : data_dirs) {
      ForEachLine(dir + "/mime/subclasses", [&](std::string_view type, std::string_view parent) {
        parents_.emplace(Canonical(type), Canonical(parent));
      });
    }
    for (std::string_view type : kProgramTypes) programs_.insert(Canonical(type));
    ReadGlobs(data_dirs);
    for (const std::string& dir : data_dirs) ReadMagic(dir + "/mime/magic");
  }

  // What the patterns say of a name: whether one gives it a type at all,
  // and whether one gives it a program type. Any program type will do:
  // which of several types the desktop settles on is its own affair.
  struct NameType {
    bool typed = false;
    bool program = false;
  };
  NameType TypeOfName(std::string_view name) const {
    NameType t;
    const auto note = [&](bool program) {
      t.typed = true;
      t.program = t.program || program;
    };
    const std::string lower = text::LowerAscii(name);
    for (size_t dot = name.find('.'); dot != std::string_view::npos; dot = name.find('.', dot + 1)) {
      if (const auto it = suffixes_.find(lower.substr(dot)); it != suffixes_.end()) note(it->second);
      if (const auto it = exact_suffixes_.find(std::string(name.substr(dot))); it != exact_suffixes_.end())
        note(it->second);
    }
    const std::string whole(name);
    for (const Glob& g : globs_)
      if (fnmatch(g.pattern.c_str(), whole.c_str(), g.case_sensitive ? 0 : FNM_CASEFOLD) == 0) note(g.program);
    return t;
  }

  // Whether a content rule of a program type, of `least_priority` or more,
  // matches the file's first bytes. Any will do: where the name gives no
  // type the desktop goes by the content, and a lower rule of another type
  // need not be the one it settles on.
  bool HoldsAProgram(std::string_view head, int least_priority) const {
    for (const MagicType& type : magic_)
      if (type.priority >= least_priority && MatchesAny(type.rules, 0, 0, head)) return true;
    return false;
  }

  // How many first bytes HoldsAProgram can look at.
  size_t MagicExtent() const { return magic_extent_; }

 private:
  // A pattern matched whole (not a plain "*.suffix").
  struct Glob {
    std::string pattern;
    bool case_sensitive;
    bool program;
  };

  // One line of a type's rules in the compiled "magic" file:
  // [indent]>offset=value[&mask][~word size][+range]. A line below another
  // (a deeper indent) narrows it: the upper one counts only when one of
  // those below it matches too.
  struct MagicRule {
    int indent = 0;
    size_t offset = 0;
    size_t range = 1;
    std::string value;
    std::string mask;  // empty: every bit counts
  };
  struct MagicType {
    int priority = 50;
    std::vector<MagicRule> rules;
  };

  // Rules [first, end of its level) at `indent`: whether one of them matches
  // along with, where it has any, one of the rules under it.
  static bool MatchesAny(const std::vector<MagicRule>& rules, size_t first, int indent, std::string_view head) {
    for (size_t i = first; i < rules.size() && rules[i].indent >= indent; ++i) {
      if (rules[i].indent != indent || !Matches(rules[i], head)) continue;
      const bool has_children = i + 1 < rules.size() && rules[i + 1].indent > indent;
      if (!has_children || MatchesAny(rules, i + 1, indent + 1, head)) return true;
    }
    return false;
  }

  static bool Matches(const MagicRule& rule, std::string_view head) {
    const size_t n = rule.value.size();
    for (size_t at = rule.offset; at < rule.offset + rule.range && at + n <= head.size(); ++at) {
      bool same = true;
      for (size_t k = 0; k < n && same; ++k) {
        const unsigned char m = rule.mask.empty() ? 0xff : static_cast<unsigned char>(rule.mask[k]);
        same = ((static_cast<unsigned char>(head[at + k]) ^ static_cast<unsigned char>(rule.value[k])) & m) == 0;
      }
      if (same) return true;
    }
    return false;
  }

  // Reads a compiled "magic" file, keeping the rules of program types. A
  // file that does not read as one is left for what was read of it: the
  // built-in signatures stand whatever the database holds.
  void ReadMagic(const std::string& path) {
    if (!Readable(path)) return;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr std::string_view kHeader("MIME-Magic\0\n", 12);
    if (!std::string_view(bytes).starts_with(kHeader)) return;
    size_t at = kHeader.size();
    const auto number = [&](size_t& value) {
      const size_t start = at;
      value = 0;
      while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - start < 9)
        value = value * 10 + size_t(bytes[at++] - '0');
      return at > start;
    };
    while (at < bytes.size() && bytes[at] == '[') {
      const size_t close = bytes.find("]\n", at);
      if (close == std::string::npos) return;
      const std::string_view header = std::string_view(bytes).substr(at + 1, close - at - 1);
      const size_t colon = header.find(':');
      at = close + 2;
      const bool keep = colon != std::string_view::npos && IsProgramType(Canonical(header.substr(colon + 1)));
      MagicType type;
      // "[priority:type]"; the database's default where it says none.
      size_t digits = 0;
      int priority = 0;
      while (digits < 3 && digits < header.size() && std::isdigit(static_cast<unsigned char>(header[digits])))
        priority = priority * 10 + (header[digits++] - '0');
      if (digits > 0) type.priority = priority;
      while (at < bytes.size() && bytes[at] != '[') {
        MagicRule rule;
        size_t indent = 0, length = 0;
        if (bytes[at] != '>' && !number(indent)) return;
        if (at >= bytes.size() || bytes[at++] != '>' || !number(rule.offset)) return;
        if (at + 3 > bytes.size() || bytes[at++] != '=') return;
        length = size_t(static_cast<unsigned char>(bytes[at])) << 8 | static_cast<unsigned char>(bytes[at + 1]);
        at += 2;
        if (length > bytes.size() - at) return;
        rule.value = bytes.substr(at, length);
        at += length;
        if (at < bytes.size() && bytes[at] == '&') {
          if (length > bytes.size() - at - 1) return;
          rule.mask = bytes.substr(at + 1, length);
          at += 1 + length;
        }
        size_t word = 1;
        if (at < bytes.size() && bytes[at] == '~' && (++at, !number(word))) return;
        if (at < bytes.size() && bytes[at] == '+' && (++at, !number(rule.range))) return;
        // Extensions a later format may bring, up to the line's end.
        while (at < bytes.size() && bytes[at] != '\n') ++at;
        if (at++ >= bytes.size()) return;
        // A value of 16- or 32-bit words is stored big-endian; this machine
        // reads them little-endian.
        if (word == 2 || word == 4) {
          for (size_t w = 0; w + word <= rule.value.size(); w += word) {
            std::reverse(rule.value.begin() + long(w), rule.value.begin() + long(w + word));
            if (!rule.mask.empty()) std::reverse(rule.mask.begin() + long(w), rule.mask.begin() + long(w + word));
          }
        }
        rule.indent = int(std::min<size_t>(indent, 64));
        if (rule.range == 0) rule.range = 1;
        if (keep && !rule.value.empty() && rule.offset <= kMagicExtentBound) {
          magic_extent_ = std::max(magic_extent_, std::min(kMagicExtentBound, rule.offset + rule.range - 1 + length));
          type.rules.push_back(std::move(rule));
        } else if (keep) {
          // Kept in its place, so the lines below it still hang from it; it
          // never matches.
          rule.value.assign(1, '\0');
          rule.mask.assign(1, '\0');
          rule.offset = kMagicExtentBound + 1;
          rule.range = 1;
          type.rules.push_back(std::move(rule));
        }
      }
      if (keep && !type.rules.empty()) magic_.push_back(std::move(type));
    }
  }

  // Rules that look further into a file than this are not followed: the
  // database's program rules look at the first few hundred bytes.
  static constexpr size_t kMagicExtentBound = 64 * 1024;

  // The glob lists ("weight:type:pattern[:flags]") of every data folder. A
  // folder's "__NOGLOBS__" for a type drops that type's patterns from the
  // folders after it; a database with no glob list at all has the built-in
  // document names.
  void ReadGlobs(const std::vector<std::string>& data_dirs) {
    std::set<std::string> cleared;
    bool found = false;
    for (const std::string& dir : data_dirs) {
      std::set<std::string> cleared_here;
      found = ForEachLine(dir + "/mime/globs2", [&](std::string_view, std::string_view rest) {
        const size_t colon = rest.find(':');
        if (colon == std::string_view::npos) return;
        const std::string type = Canonical(rest.substr(0, colon));
        std::string_view pattern = rest.substr(colon + 1);
        const size_t flags = pattern.find(':');
        const bool case_sensitive =
            flags != std::string_view::npos && pattern.substr(flags + 1).find("cs") != std::string_view::npos;
        pattern = pattern.substr(0, flags);
        if (pattern == "__NOGLOBS__") cleared_here.insert(type);
        else if (!pattern.empty() && !cleared.count(type)) AddGlob(pattern, case_sensitive, IsProgramType(type));
      }) || found;
      cleared.merge(cleared_here);
    }
    if (!found)
      for (std::string_view suffix : kDocumentSuffixes) AddGlob("*" + std::string(suffix), false, false);
  }

  // Plain "*.suffix" patterns, nearly all of them, are looked up by the
  // name's suffixes; the rest are matched one by one.
  void AddGlob(std::string_view pattern, bool case_sensitive, bool program) {
    const std::string_view suffix = pattern.substr(std::min<size_t>(pattern.size(), 1));
    if (pattern.starts_with("*.") && suffix.find_first_of("*?[\\") == std::string_view::npos) {
      auto& to = case_sensitive ? exact_suffixes_ : suffixes_;
      bool& gives_program = to[case_sensitive ? std::string(suffix) : text::LowerAscii(suffix)];
      gives_program = gives_program || program;
    } else {
      globs_.push_back({std::string(pattern), case_sensitive, program});
    }
  }

  // The database's files are a desktop's few hundred kilobytes; a larger
  // one is not read.
  static constexpr std::uintmax_t kLargestDatabaseFile = 16u << 20;

  static bool Readable(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return !ec && size <= kLargestDatabaseFile;
  }

  // The non-comment lines of a file, split at their first separator (a
  // space, or the colon of the glob list); false when there is no such file.
  template <class F>
  static bool ForEachLine(const std::string& path, F f) {
    if (!Readable(path)) return false;
    std::ifstream in(path);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      const size_t cut = line.find_first_of(" :");
      if (cut != std::string::npos) f(std::string_view(line).substr(0, cut), std::string_view(line).substr(cut + 1));
    }
    return true;
  }

  std::string Canonical(std::string_view type) const {
    const auto it = aliases_.find(std::string(type));
    return it == aliases_.end() ? std::string(type) : it->second;
  }

  bool IsProgramType(const std::string& type) const {
    std::vector<std::string> pending = {type};
    std::set<std::string> seen;
    while (!pending.empty()) {
      const std::string t = std::move(pending.back());
      pending.pop_back();
      if (programs_.count(t)) return true;
      // JSON and the formats built on it are a kind of JavaScript in the
      // database, for editors' sake; no desktop runs them.
      if (t == "application/json" || !seen.insert(t).second) continue;
      const auto [first, last] = parents_.equal_range(t);
      for (auto it = first; it != last; ++it) pending.push_back(it->second);
    }
    return false;
  }

  std::map<std::string, std::string> aliases_;
  std::multimap<std::string, std::string> parents_;
  std::set<std::string> programs_;
  // "*.suffix" patterns by their suffix (in lower case where the letter case
  // does not count): whether one of them gives a program type.
  std::unordered_map<std::string, bool> suffixes_;
  std::unordered_map<std::string, bool> exact_suffixes_;
  std::vector<Glob> globs_;
  std::vector<MagicType> magic_;
  size_t magic_extent_ = 0;
};

// The data folders the desktop reads the database from: the user's own, then
// the system's, as the XDG base directories name them.
std::vector<std::string> DesktopDataDirs() {
  std::vector<std::string> dirs;
  const char* home = std::getenv("XDG_DATA_HOME");
  const char* user = std::getenv("HOME");
  if (home && *home) dirs.emplace_back(home);
  else if (user && *user) dirs.push_back(std::string(user) + "/.local/share");
  const char* system = std::getenv("XDG_DATA_DIRS");
  std::string_view rest = system && *system ? system : "/usr/local/share:/usr/share";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    if (rest.substr(0, colon).size() > 0) dirs.emplace_back(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return dirs;
}

// The database as the desktop would read it now; read again only when the
// folders it comes from change.
std::shared_ptr<const DesktopTypes> CurrentDesktopTypes() {
  static std::mutex mutex;
  static std::vector<std::string> dirs;
  static std::shared_ptr<const DesktopTypes> types;
  std::vector<std::string> now = DesktopDataDirs();
  std::lock_guard<std::mutex> lock(mutex);
  if (!types || now != dirs) {
    types = std::make_shared<const DesktopTypes>(now);
    dirs = std::move(now);
  }
  return types;
}

// A name the desktop would run or install: by the extensions above, or by
// the type the shared MIME database gives it.
bool NamedAsProgram(const std::string& path, const DesktopTypes& types) {
  return HasProgramExtension(path) || types.TypeOfName(std::filesystem::path(path).filename().string()).program;
}

// Installers and packages by their leads, should the desktop's database
// lack them: a flatpak bundle (and its older name), a Debian package (an
// "ar" archive whose first member is debian-binary) and an RPM package.
bool HasInstallerLead(std::string_view bytes) {
  static constexpr std::string_view kLeads[] = {
      std::string_view("flatpak\0\1\0\x89\xe5", 12), std::string_view("xdg-app\0\1\0\x89\xe5", 12),
      "!<arch>\ndebian", "\xed\xab\xee\xdb"};
  for (std::string_view lead : kLeads)
    if (bytes.starts_with(lead)) return true;
  return false;
}

// What a desktop's type detection would take for a program, read from the
// file's first bytes. Whatever the name: an interpreter line, an ELF or
// Windows executable, a desktop entry, a Java Web Start file or an
// installer, as these lead their files. The database looks for a desktop
// entry's group anywhere in the first 32 bytes and for "<jnlp" in the first
// 64, so a byte-order mark or a comment in front hides nothing. By the
// shared MIME database's content rules, as the desktop weighs them against
// the name: where the name gives no type (`named` false), any rule of a
// program type; where it gives one or several, only a rule that outranks
// the name. Below that the desktop takes one of the name's types (the one
// the content is a kind of, or the name's first), never a program's: a page
// whose script says "use strict" stays a page.
bool HasProgramContent(const std::string& path, bool named, const DesktopTypes& types) {
  std::ifstream in(path, std::ios::binary);
  std::string head(std::max<size_t>(512, types.MagicExtent()), '\0');
  in.read(head.data(), std::streamsize(head.size()));
  head.resize(size_t(in.gcount()));
  std::string_view bytes(head);
  if (types.HoldsAProgram(bytes, named ? kMagicOutranksName : 0)) return true;
  if (HasInstallerLead(bytes)) return true;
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

// A mail program reads "%61ttach" as "attach", and a "+" in a field as a
// blank: compare what it decodes.
std::string MailFieldDecoded(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const int high = i + 2 < s.size() ? text::HexDigitValue(s[i + 1]) : -1;
    const int low = i + 2 < s.size() ? text::HexDigitValue(s[i + 2]) : -1;
    if (s[i] == '%' && high >= 0 && low >= 0) {
      out += char(high * 16 + low);
      i += 2;
    } else {
      out += s[i] == '+' ? ' ' : s[i];
    }
  }
  return out;
}

}  // namespace

bool IsWebOrMailAddress(std::string_view target) {
  return text::StartsWithAnyCase(target, "http:") || text::StartsWithAnyCase(target, "https:") ||
         text::StartsWithAnyCase(target, "mailto:");
}

bool MailAddressNamesLocalFile(std::string_view target) {
  if (!text::StartsWithAnyCase(target, "mailto:")) return false;
  const size_t query = target.find('?');
  if (query == std::string_view::npos) return false;
  std::string_view rest = target.substr(query + 1);
  while (!rest.empty()) {
    const size_t amp = rest.find('&');
    const std::string_view field = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    const size_t eq = field.find('=');
    std::string name = MailFieldDecoded(field.substr(0, eq));
    std::string value = eq == std::string_view::npos ? std::string() : MailFieldDecoded(field.substr(eq + 1));
    std::erase_if(name, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    value.erase(0, std::min(value.size(), value.find_first_not_of(" \t\r\n\f\v")));
    // Mail programs attach under several names ("attach", "attachment",
    // "attachments"); a value that is a path or a file address is a local
    // file whatever the field is called.
    if (text::StartsWithAnyCase(name, "attach")) return true;
    if (value.starts_with('/') || value.starts_with('~') || value.starts_with('\\') ||
        text::StartsWithAnyCase(value, "file:"))
      return true;
  }
  return false;
}

bool IsRunnableFile(const std::string& path) {
  const std::shared_ptr<const DesktopTypes> types = CurrentDesktopTypes();
  const DesktopTypes::NameType name = types->TypeOfName(std::filesystem::path(path).filename().string());
  if (HasProgramExtension(path) || name.program) return true;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::is_regular_file(status)) return false;
  // An execute bit makes a program only of a file the name gives no type:
  // the desktop opens a file its name types as a document with that
  // document's program, whatever its mode, and a lesson copied to or from an
  // exFAT or NTFS stick or a Windows share has every file executable.
  using std::filesystem::perms;
  if (!name.typed &&
      (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none)
    return true;
  return HasProgramContent(path, name.typed, *types);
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
  if (NamedAsProgram(*name, *CurrentDesktopTypes()) || IsRunnableFile(resolved.string()))
    return {Kind::kRunnable, resolved.string()};
  return {Kind::kDocument, resolved.string()};
}

}  // namespace io
