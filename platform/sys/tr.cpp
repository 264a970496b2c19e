/*
 * Keeps replacement texts in one process-wide map that lookups, edits and the language file reader
 * all share; there is no lock around it.
 */
#include "platform/sys/tr.h"

#include <map>

#include "platform/io/line_files.h"
#include "platform/text/number.h"
#include "platform/text/string_list.h"

namespace sys {
namespace {

// Built on first use, so a call made during another file's static initialization still finds a
// constructed map.
std::map<int, std::string>& Texts() {
  static std::map<int, std::string> texts;
  return texts;
}

}  // namespace

std::string Tr(int key, std::string_view default_text) {
  const auto& texts = Texts();
  const auto it = texts.find(key);
  return it == texts.end() ? std::string(default_text) : it->second;
}

void SetTranslation(int key, std::string text) { Texts()[key] = std::move(text); }

void ClearTranslations() { Texts().clear(); }

bool TranslationLoaded() { return !Texts().empty(); }

bool LoadLanguageFile(const std::string& path) {
  text::StringList lines;
  if (!io::LoadLines(path, lines)) return false;
  for (const std::string& line : lines.Lines()) {
    // Splitting at the first '=' keeps later ones in the text: "14=a=b" gives "a=b". A repeated
    // key keeps its last text.
    const size_t eq = line.find('=');
    int key;
    if (eq == std::string::npos || !text::TryStrToInt(std::string_view(line).substr(0, eq), key)) continue;
    SetTranslation(key, line.substr(eq + 1));
  }
  return true;
}

}  // namespace sys
