// Every number the examples store (and a document made of every kind of
// record they leave out), put at the ends of what a hostile author
// can write (the ends of an int and past them, the largest doubles, NaN and
// infinities), read, drawn, run and drawn again as the player and
// heat-tool do: the document is refused in words naming a line, or shown.
// Nothing throws out of the reader or the scene, and in the sanitizer build
// no int overflows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/testing/case_name.h"
#include "platform/gfx/bitmap.h"
#include "platform/io/files.h"
#include "thermal/document/reader.h"
#include "thermal/document/tests/document_fixture.h"
#include "thermal/partitions/mercury.h"
#include "thermal/vessels/glassware.h"

namespace thermal {
namespace {

std::vector<std::string> SplitLines(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (const uint8_t b : bytes) {
    if (b == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (b != '\r') {
      line += static_cast<char>(b);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> StoredExampleLines(const std::string& name) {
  const char* source = std::getenv("TORVANE_SOURCE");
  const auto bytes = io::ReadFile(std::string(source ? source : "../../..") + "/examples/thermal/" + name + ".scp");
  EXPECT_TRUE(bytes) << name;
  return bytes ? SplitLines(*bytes) : std::vector<std::string>{};
}

// What no example holds: a van der Waals gas heated towards a target, a
// piston pushed and one held, a rod between two cylinders, a glass of two
// columns between three places, a formula, a curve of a pair and a note
// showing values.
std::vector<std::string> EveryKindOfRecord() {
  testing::Doc d;
  d.Header(3).Vessel("Cylinder", "c1", "cylinder", 100, 100, 100, 600);
  d.Count(1).Gas("vdw", 2e5, 0.01, 300, 0.8, 2, false, true, 350, 1);
  d.Count(1).Piston("p1", 116, 400, 116, 410, 0.01, 0, 2, 50, false);
  d.Vessel("Cylinder", "c2", "cylinder", 300, 100, 300, 600).Count(1).Gas("air", 1e5, 0.01, 300, 0.4);
  d.Count(1).Piston("p2", 316, 400, 316, 410, 0.01, 0, 1, 20, true);
  d.Vessel("GlassWare", "g", "tube", 600, 50, 0, 0).Outline(40);
  d.Count(3).Gas("t", 1e5, 1e-5, 300, 1e-3).Gas("u", 1e5, 1e-5, 300, 1e-3).NoGas();
  d.Count(2).Column("hg1", 5, 10).Column("hg2", 20, 25);
  d.Count(3).SystemVariable("p", 1, "vdw").SystemVariable("T", 3, "air").UserVariable("k", "p*2+T");
  d.Count(1).Lines({"16777215", "0", "1", "0", "0", "600", "300", "0", "0", "1", "1"}).Count(1).Lines({"255", "p", "T"});
  d.Count(1).Annotation(600, 500, {"1", "0", "1", "0"}, {"p={p}", "k={k}"});
  d.Count(1).Rod("r", "Pole_vert", "p1", "p2");
  const std::string text = d.Text();
  return SplitLines(std::vector<uint8_t>(text.begin(), text.end()));
}

std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// What became of a document: read whole, stopped by a box, or refused.
struct SceneOutcome {
  std::string said;  // the refusal or the box's text, "" when read whole
  bool thrown = false;
};

// Reads the text as the player does, then draws it, runs it some ticks,
// draws it again, stops and draws once more.
SceneOutcome ReadDrawAndRunText(const std::string& text) {
  SceneOutcome shown;
  try {
    TManager manager;
    VariableNames names;
    const ReadResult r = LoadFromText(manager, text, PictureSource(""), names);
    if (!r.error.empty()) shown.said = r.error;
    if (!r.messages.empty()) shown.said = r.messages[0].Shown();
    // One page for every case: the scene's own pictures are what is tried.
    static gfx::Bitmap page(640, 480);
    manager.Draw(page.Canvas());
    manager.Run();
    for (int tick = 0; tick < 6; ++tick) manager.Step();
    manager.Draw(page.Canvas());
    manager.Stop();
    manager.Draw(page.Canvas());
  } catch (const std::exception& e) {
    shown.said = e.what();
    shown.thrown = true;
  }
  return shown;
}

struct StoredDocument {
  const char* name;
  std::vector<std::string> (*lines)(const char* name);
};

// A document and one hostile value: a suite each, so that CTest, which
// runs a suite as one test, runs them side by side, and none takes a minute
// on an idle machine.
class StoredValues : public ::testing::TestWithParam<std::tuple<StoredDocument, const char*>> {};

// Each lone number, and each of the four numbers of outline lines spread
// over every glass (its first and last lines, and one in 25 between), at
// the hostile value.
TEST_P(StoredValues, AreRefusedNamingALineOrShown) {
  const auto& [document, v] = GetParam();
  const std::vector<std::string> lines = document.lines(document.name);
  ASSERT_FALSE(lines.empty());
  ASSERT_TRUE(ReadDrawAndRunText(JoinedLines(lines)).said.empty());
  const std::regex number(R"(-?[0-9.]+)"), outline(R"((-?[0-9]+),(-?[0-9]+)-(-?[0-9]+),(-?[0-9]+))");
  std::vector<size_t> outline_lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (std::regex_match(lines[i], outline)) outline_lines.push_back(i);
  }
  int tried = 0;
  const auto attempt = [&](size_t at, const std::string& line) {
    std::vector<std::string> changed = lines;
    changed[at] = line;
    const SceneOutcome shown = ReadDrawAndRunText(JoinedLines(changed));
    ++tried;
    const std::string where = "line " + std::to_string(at + 1) + " as '" + line + "'";
    EXPECT_FALSE(shown.thrown) << where << ": " << shown.said;
    // A refusal says which line it met.
    if (!shown.said.empty() && !shown.thrown) {
      EXPECT_NE(shown.said.find("行）"), std::string::npos) << where << ": " << shown.said;
    }
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool sampled = !outline_lines.empty() && (i == outline_lines.front() || i == outline_lines.back() ||
                                                    (i - outline_lines.front()) % 25 == 0);
    std::smatch parts;
    if (std::regex_match(lines[i], number)) {
      attempt(i, v);
    } else if (sampled && std::regex_match(lines[i], parts, outline)) {
      // What is no int makes the row no outline row, whichever number it is.
      for (size_t k = 1; k <= 4; ++k) {
        if (k > 1 && !std::regex_match(v, std::regex(R"(-?[0-9]+)"))) continue;
        std::string line;
        for (size_t n = 1; n <= 4; ++n) line += (n == k ? std::string(v) : parts[n].str()) + (n == 1 || n == 3 ? "," : n == 2 ? "-" : "");
        attempt(i, line);
      }
    }
  }
  EXPECT_GT(tried, 30);
}

std::vector<std::string> StoredExample(const char* name) { return StoredExampleLines(name); }
std::vector<std::string> MadeDocument(const char*) { return EveryKindOfRecord(); }

std::string ValueName(const ::testing::TestParamInfo<StoredValues::ParamType>& info) {
  return base::testing::CaseName(std::get<1>(info.param));
}

#define STORED_VALUE_OF(Suite, Kind, document, value) \
  INSTANTIATE_TEST_SUITE_P(Suite##Kind, StoredValues, ::testing::Values(std::make_tuple(document, value)), ValueName)
// A suite a document and a value.
#define STORED_VALUES_OF(Suite, document)                             \
  STORED_VALUE_OF(Suite, LeastInt, document, "-2147483648");          \
  STORED_VALUE_OF(Suite, GreatestInt, document, "2147483647");        \
  STORED_VALUE_OF(Suite, AboveTheInts, document, "2147483648");       \
  STORED_VALUE_OF(Suite, BelowTheInts, document, "-2147483649");      \
  STORED_VALUE_OF(Suite, FarLeft, document, "-40000");                \
  STORED_VALUE_OF(Suite, FarRight, document, "40000");                \
  STORED_VALUE_OF(Suite, LargeDouble, document, "1e308");             \
  STORED_VALUE_OF(Suite, LargeNegativeDouble, document, "-1e308");    \
  STORED_VALUE_OF(Suite, NaN, document, "nan");                       \
  STORED_VALUE_OF(Suite, Infinity, document, "inf");                  \
  STORED_VALUE_OF(Suite, NegativeInfinity, document, "-inf")
STORED_VALUES_OF(AdiabaticCompression, (StoredDocument{"adiabatic_compression", StoredExample}));
STORED_VALUES_OF(BoylePiston, (StoredDocument{"boyle_piston", StoredExample}));
STORED_VALUES_OF(CoupledCylinders, (StoredDocument{"coupled_cylinders", StoredExample}));
STORED_VALUES_OF(GasLaws, (StoredDocument{"gas_laws", StoredExample}));
STORED_VALUES_OF(MercuryColumn, (StoredDocument{"mercury_column", StoredExample}));
STORED_VALUES_OF(Made, (StoredDocument{"every_kind_of_record", MadeDocument}));

// A glass whose outline reaches a billion pixels off, where a mercury
// column lies: the column is drawn where the mercury's picture has pixels
// (it asked for a picture wider than any bitmap, and the program ended).
TEST(StoredValues, AFarMaskRowDrawsTheColumnThatFits) {
  for (const auto& [name, at] : {std::pair{"gas_laws", 276}, std::pair{"mercury_column", 305}}) {
    for (const char* far : {"-2147483648", "-40000"}) {
      SCOPED_TRACE(std::string(name) + " " + far);
      std::vector<std::string> lines = StoredExampleLines(name);
      ASSERT_GT(lines.size(), size_t(at));
      std::string& row = lines[size_t(at) - 1];
      row = far + row.substr(row.find(','));
      TManager manager;
      VariableNames names;
      ASSERT_TRUE(LoadFromText(manager, JoinedLines(lines), PictureSource(""), names).Complete());
      gfx::Bitmap page(1024, 768);
      manager.Draw(page.Canvas());
      bool drawn = false;
      for (const auto& vessel : manager.vessels) {
        for (const auto& p : vessel->partitions) {
          const auto* column = dynamic_cast<const Mercury*>(p.get());
          if (!column) continue;
          EXPECT_LE(column->columnPicture.Width(), column->fillPicture.Width());
          EXPECT_LE(column->columnPicture.Height(), column->fillPicture.Height());
          drawn = drawn || !column->columnPicture.Empty();
        }
      }
      EXPECT_TRUE(drawn);
    }
  }
}

}  // namespace
}  // namespace thermal
