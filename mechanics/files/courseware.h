#pragma once
// Web courseware: the .nxp file (experiment, sound block, panel flag) and
// the page that embeds the web control and points it at the courseware.
#include <optional>
#include <string>

namespace mech {

// The class identifier of the web control that plays a courseware, as its
// page names it.
inline constexpr char kCoursewareControlId[] = "21644177-1BD9-4E69-B8D6-311AE59B0A14";

class Model;
struct ExperimentMedia;

struct CoursewareSettings {
  std::string title = "Torvane 网络课件";
  std::string introduction = "课件简介:";  // the memo's lines run together
  std::string author = "制作:";
  std::string width_text = "700";
  std::string height_text = "500";
  bool full_screen = false;
};

// The size check of the settings dialog: on failure the translated message
// and which box is at fault (0 width, 1 height).
struct CoursewareSizeError {
  std::string message;
  int box;
};
std::optional<CoursewareSizeError> CheckCoursewareSize(const CoursewareSettings& settings);

// The texts check of the settings dialog and the export: a title,
// introduction or author (box 0, 1, 2) holding what the page cannot carry
// (a NUL, a C1 control, bytes that are no UTF-8), named in the message.
// Every other character the page keeps.
struct CoursewareTextError {
  std::string message;
  int box;
};
std::optional<CoursewareTextError> CheckCoursewareTexts(const CoursewareSettings& settings);

// The page as code page 936 bytes, every line ended by CR LF. Title,
// introduction and author are HTML-escaped, a character code page 936
// cannot hold written as its numeric reference, and the courseware's file
// name is written as an address relative to the page (text::PercentEncodedName,
// a character code page 936 cannot hold as the escapes of its UTF-8 bytes)
// escaped for the script's string, so no typed text can add markup or
// script to the page, nothing typed is lost, and the name leads to the
// file whatever it holds. Width and height are the checked integers.
std::string BuildCoursewarePage(const CoursewareSettings& settings, int width, int height,
                                const std::string& courseware_name);

// The page written beside a courseware: its path with a final ".nxp" (in
// any letter case) replaced by ".htm", any other name with ".htm" added
// ("课件😀" gives "课件😀.htm", "x.htm" "x.htm.htm"), so that the page is
// never the courseware and its name is whole characters.
std::string CoursewarePagePath(const std::string& nxp_path);

// Writes the courseware to nxp_path and the page beside it
// (CoursewarePagePath), the two new or old together (io::WriteFilesAtomic).
// Sounds are taken from the folder of experiment_file ("" = none saved yet:
// the current folder). Returns false, after a message naming the file and
// the cause, when either file cannot be written or the size check fails.
bool ExportCourseware(Model& model, const ExperimentMedia& media, const CoursewareSettings& settings,
                      const std::string& nxp_path, const std::string& experiment_file);

}  // namespace mech
