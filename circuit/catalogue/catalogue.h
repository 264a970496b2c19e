#pragma once
// The 37 component types: what ties a type code to its type name (which
// keys the two resource texts), the display name new instances are named
// after, its element and picture classes, and its terminal and frame counts.
// The two resource texts give, per type, the terminal leads of each view and
// the frame names of each view.
#include <span>
#include <string>

#include "circuit/engine/circuit_impl.h"
#include "platform/text/string_list.h"

namespace circuit {

// Codes 37 (a text) and 38 (a curve) name no catalogue type.
inline constexpr ComponentType kTextAnnotationType = 37;
inline constexpr ComponentType kCurveType = 38;

struct CatalogueEntry {
  ComponentType code;
  const char* type_name;     // "csResistance"
  const char* display_name;  // "电阻"
  const char* model_class;
  const char* picture_class;
  int terminals;
  int picture_frames;
  int symbol_frames;
};

// In code order: 1 to 36, then 39.
std::span<const CatalogueEntry> Catalogue();
// Null for a code that names no type (0, 37, 38, 40 and above).
const CatalogueEntry* FindCatalogueEntry(ComponentType code);
// The type name; "" for a code that names no type.
std::string ComponentTypeName(ComponentType code);
bool IsCatalogueType(ComponentType code);

// The lines of the two built-in resource texts.
std::span<const char* const> BmpInfoResource();
std::span<const char* const> DataInfoResource();
text::StringList BmpInfoLines();
text::StringList DataInfoLines();

// The two terminal texts of a type, from lines laid out as the BMP_IMFO
// resource (names at lines 0, 3, 6, ...). A name that is not found leaves
// both outputs as they were.
void ComponentBmpInfo(const text::StringList& lines, const std::string& type_name, std::string& picture_text,
                      std::string& symbol_text);

}  // namespace circuit
