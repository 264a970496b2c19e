#pragma once
// The experiment text: one value a line, the settings at fixed lines and the
// records from line 45 on, table after table in count-line order. The loader
// fills the tables by line number and stops at the first line it cannot take.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "classic/optics/tables.h"

namespace light {

inline constexpr size_t kMaxTextBytes = 99999;
inline constexpr int kFirstCountLine = 3;
inline constexpr int kFirstSettingLine = 25;
inline constexpr int kFirstRecordLine = 45;
// The widest pen a text may set for its objects and rays (line 29). A wider
// one paints every stroke over the whole picture, and near the int's end
// the drawing's arithmetic would overflow; a pen of 1 or less draws one pixel wide.
inline constexpr int32_t kMaxLineWidth = 64;

// The seventeen object kinds in the order of their count lines (3 to 19).
inline constexpr int32_t kTableOrder[17] = {
    kLightRay,    kGlassBlock,     kPrism,         kArcBlock,    kArcSlab,    kConvexLens,
    kConcaveLens, kConvexMirror,   kConcaveMirror, kPlaneMirror, kLineObject, kTextObject,
    kAngleTool,   kLuminousObject, kImageLink,     kLightSource, kRodMarker};

// Splits at CR LF, LF or CR; a zero byte ends the text; the last line needs
// no line end. Lines stay in the text's own bytes.
std::vector<std::string> SplitLines(std::string_view text);

struct LoadReport {
  bool complete = true;           // every line taken and every limit kept
  bool conversion_error = false;  // stopped at a line that is no number
  int line = -1;                  // the line loading stopped at (0-based), -1 for the whole text
  bool ended_early = false;       // stopped at a line past the text's last: it ended early
  std::string message;            // what the user is told; empty when complete
};

// Clears the scene and fills it from the lines (code page 936 bytes; texts
// are kept as UTF-8). Tables read whole keep their records and counts; the
// table being read when loading stops keeps the count 0, later ones stay
// empty, and settings before the failing line keep their values.
LoadReport LoadExperimentLines(ObjectTables& t, const std::vector<std::string>& lines);
// The same for a text that breaks the length limit or could not be read:
// the scene is cleared and the report says why.
LoadReport RefuseText(ObjectTables& t, std::string message);

// A value as the text stores it: a text, an integer (or truncated decimal),
// or a decimal's float32.
using StoredValue = std::variant<std::string, int32_t, float>;
// The lines of record `index` of the table of `kind`, in the order of the
// text; for luminous objects and light sources without their rays.
std::vector<StoredValue> RecordValues(const ObjectTables& t, int32_t kind, int index);
// The rays of a luminous object or light source, each as its nine lines.
std::vector<std::vector<StoredValue>> RecordRays(const ObjectTables& t, int32_t kind, int index);
// The number of records in use in the table of `kind` (0 for other codes).
int TableCount(const ObjectTables& t, int32_t kind);

inline constexpr char kMsgTextTooLong[] = "实验数据超过 99999 字节，无法读取。";
inline constexpr char kMsgTextUnreadable[] = "无法读取程序文件中的实验数据。";

}  // namespace light
