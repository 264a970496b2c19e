#pragma once
// What a browser does with a courseware page, without the browser: find the
// embedded objects and what the page's script puts into each, and resolve a
// control's file name against the page's address.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shells {

// The class identifiers of the two web controls, as the pages write them.
inline constexpr char kMechanicsClassId[] = "21644177-1BD9-4E69-B8D6-311AE59B0A14";
inline constexpr char kOpticsClassId[] = "46065AA7-E4A8-4896-A815-2D842E62E802";

struct PageObject {
  std::string id;
  std::string class_id;  // upper case, without "clsid:" and braces
  int width = 0, height = 0;
  bool caption_is_location = false;  // the script puts the page's address into Caption
  std::optional<std::string> file_name;  // what the script puts into FileName
};

// A courseware page holds one control; the viewer creates at most this many
// and says so when a page asks for more (each costs megabytes and a tenth of
// a second before the window answers).
inline constexpr size_t kMaxPageControls = 10;
// Objects of any kind a page is read for, known controls or not.
inline constexpr size_t kMaxPageObjects = 1000;

// The text of a page's bytes, decoded as a browser decodes it: a byte-order
// mark first, then a charset the page declares in its first kilobyte
// (<meta charset> or http-equiv Content-Type), then, undeclared, UTF-8 when
// the bytes are UTF-8 with anything beyond ASCII in them, as an editor
// saving UTF-8 without a mark leaves a page, and code page 936 otherwise,
// the pages the courseware export writes. Malformed UTF-8 in a page taken
// as UTF-8 reads as U+FFFD.
std::string PageText(std::string_view bytes);

// The objects of a page (UTF-8 text) in page order, at most kMaxPageObjects
// (`truncated` says whether more followed). Script lines are
// "ID.caption=location.href" and "ID.filename=\"NAME\"" (any letter case;
// the string's backslash escapes \\, \", \' and \xNN are undone); the last
// file name given to an id counts.
std::vector<PageObject> ReadPage(std::string_view page, bool* truncated = nullptr);

// The page's address as a browser's location.href gives it: an http(s)
// address unchanged, a local path as an absolute "file://" address.
std::string PageAddress(const std::string& page);

// Where a control's FileName leads.
struct CoursewareSource {
  bool http = false;
  std::string location;  // the http address, or a local path
};

// The longest address or path a control takes, in code page 936 bytes (its
// buffers held 499 of them and the terminator): a folder named in Chinese
// takes two a character, as it did there, not the three of UTF-8.
inline constexpr size_t kMaxCoursewarePath = 499;

// The name joined to the folder of `base` (the page's address; the name
// alone when it is empty), every "%20" made a blank; an address starting
// with "http" (after blanks when `skip_blanks`; as "http", "HTTP" or "Http")
// is downloaded, anything else is a local path: a "file://" address keeps its
// absolute path. Nothing when the result is longer than kMaxCoursewarePath.
std::optional<CoursewareSource> ResolveCoursewareName(const std::string& base, const std::string& name,
                                                      bool skip_blanks);
// Why ResolveCoursewareName gave nothing for the name: how long the path is
// against the bound, for a control to say after its own message.
std::string CoursewarePathTooLong(const std::string& base, const std::string& name);

}  // namespace shells
