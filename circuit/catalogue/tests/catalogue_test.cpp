/*
 * Checks the catalogue table and the two resource texts, first each alone and then against each
 * other. The last test goes from every table row to its records by type name, so a row, a terminal
 * text or a frame list changed without the others fails there with the type's name in the message.
 */
#include "circuit/catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "circuit/pictures/graphics_entity.h"
#include "platform/text/number.h"

namespace circuit {
namespace {

TEST(Catalogue, TypeNamesByCodeAndNothingForOtherCodes) {
  struct Case {
    int code;
    std::string name;
  };
  for (const Case& c : {Case{1, "csBattery1_5"}, Case{8, "csResistance"}, Case{36, "csTransFormer"},
                        Case{39, "csV_Osc"}, Case{0, ""}, Case{37, ""}, Case{38, ""}, Case{40, ""}, Case{255, ""}}) {
    EXPECT_EQ(ComponentTypeName(static_cast<ComponentType>(c.code)), c.name) << c.code;
  }
  EXPECT_EQ(Catalogue().size(), 37u);
  // A set drops duplicates, so 37 names left means that no two rows share a key.
  std::set<std::string> names;
  for (const CatalogueEntry& e : Catalogue()) names.insert(e.type_name);
  EXPECT_EQ(names.size(), 37u);
}

TEST(Catalogue, ResourcesHaveTheirLineCounts) {
  EXPECT_EQ(BmpInfoLines().Count(), 111u);
  EXPECT_EQ(DataInfoLines().Count(), 250u);
}

TEST(Catalogue, TerminalTextsAreFoundOnlyAtEntryLines) {
  const text::StringList lines = BmpInfoLines();
  std::string picture = "kept", symbol = "kept";
  ComponentBmpInfo(lines, "csSingleSwitch", picture, symbol);
  EXPECT_EQ(picture, "*5,29,3,29*50,29,52,29*");
  EXPECT_EQ(symbol, "*1,21,0,21*66,21,67,21*");
  // A name standing on a line that is not an entry line is not an entry.
  text::StringList shifted;
  shifted.Add("x");
  for (const std::string& l : lines.Lines()) shifted.Add(l);
  picture = symbol = "kept";
  ComponentBmpInfo(shifted, "csSingleSwitch", picture, symbol);
  EXPECT_EQ(picture, "kept");
  ComponentBmpInfo(lines, "csNothing", picture, symbol);
  // This symbol text has come through two failed lookups, the shifted one and the unknown name.
  EXPECT_EQ(symbol, "kept");
}

// The resource texts against the catalogue table: each type's terminal
// texts give its terminal count in both views, and its frame lists the
// table's frame counts.
TEST(Catalogue, ResourceTextsAgreeWithTheTable) {
  const text::StringList bmp = BmpInfoLines();
  const text::StringList data = DataInfoLines();
  for (const CatalogueEntry& e : Catalogue()) {
    std::string picture, symbol;
    ComponentBmpInfo(bmp, e.type_name, picture, symbol);
    Graphics_Entity p;
    p.ParseTerminals(picture);
    EXPECT_EQ(p.TerminalCount(), e.terminals) << e.type_name;
    // The same object parses both views, so this also relies on a second parse replacing the first
    // one's terminals.
    p.ParseTerminals(symbol);
    EXPECT_EQ(p.TerminalCount(), e.terminals) << e.type_name << " symbol";
    const auto at = std::find(data.Lines().begin(), data.Lines().end(), e.type_name);
    // Must stop the test on a miss, since the lines below index from the position found.
    ASSERT_NE(at, data.Lines().end()) << e.type_name;
    const size_t i = static_cast<size_t>(at - data.Lines().begin());
    const int n = text::StrToIntDef(data[i + 1], -1);
    EXPECT_EQ(n, e.picture_frames) << e.type_name;
    // A count that is not a number gives n = -1, and the unsigned sum then wraps back to i + 1, so
    // the check fails without reading past the list.
    EXPECT_EQ(text::StrToIntDef(data[i + 2 + static_cast<size_t>(n)], -1), e.symbol_frames) << e.type_name;
  }
}

}  // namespace
}  // namespace circuit
