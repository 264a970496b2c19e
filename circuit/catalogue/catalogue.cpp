/*
 * Finds component types by scanning the built-in table, and copies the two resource texts into
 * string lists. The type name found for a code is the key under which ComponentBmpInfo looks up
 * the terminal texts.
 */
#include "circuit/catalogue/catalogue.h"

namespace circuit {

const CatalogueEntry* FindCatalogueEntry(ComponentType code) {
  for (const CatalogueEntry& e : Catalogue()) {
    if (e.code == code) return &e;
  }
  return nullptr;
}

bool IsCatalogueType(ComponentType code) { return FindCatalogueEntry(code) != nullptr; }

std::string ComponentTypeName(ComponentType code) {
  const CatalogueEntry* e = FindCatalogueEntry(code);
  return e != nullptr ? e->type_name : "";
}

namespace {
text::StringList Lines(std::span<const char* const> resource) {
  text::StringList list;
  for (const char* line : resource) list.Add(line);
  return list;
}
}  // namespace

text::StringList BmpInfoLines() { return Lines(BmpInfoResource()); }
text::StringList DataInfoLines() { return Lines(DataInfoResource()); }

void ComponentBmpInfo(const text::StringList& lines, const std::string& type_name, std::string& picture_text,
                      std::string& symbol_text) {
  for (size_t i = 0; i < lines.Count(); i += 3) {
    if (lines[i] != type_name) continue;
    if (i + 1 < lines.Count()) picture_text = lines[i + 1];
    if (i + 2 < lines.Count()) symbol_text = lines[i + 2];
    return;
  }
}

}  // namespace circuit
