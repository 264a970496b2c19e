#pragma once
// What a browser does with a courseware page, without the browser: find the
// embedded objects and what the page's script puts into each, and resolve a
// control's file name against the page's address.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mechanics/files/courseware.h"
#include "shells/web/address.h"

namespace shells {

// The class identifiers of the two web controls, as the pages write them.
inline constexpr const char* kMechanicsClassId = mech::kCoursewareControlId;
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

// The control that plays a file by itself, known by its bytes (the whole
// file, or its first 120 bytes and its last ten): a mechanics
// courseware by its generation's tag, an optics one by the trailer that
// closes it or, a bare optics document, by the header it starts with.
// Nothing for any other file, which is read as a page.
const char* CoursewareClassId(std::span<const uint8_t> file);
// The same of the file at `path` (nothing when it cannot be read).
const char* CoursewareFileClassId(const std::string& path);
// The control that plays a file known by its first bytes alone, as a
// download's first bytes tell it before the rest has come: a mechanics
// courseware by its generation's tag, an optics one by the document header
// it starts with. Nothing when fewer than kCoursewareHeadBytes are given or
// they start neither.
inline constexpr size_t kCoursewareHeadBytes = 120;
const char* CoursewareHeadClassId(std::span<const uint8_t> head);
// The most bytes a courseware of the control `class_id` may have: its
// reader's bound, which the control's download is held to.
int64_t CoursewareMostBytes(const char* class_id);
// The control that plays the file an http address names by itself, known by
// the name its path ends in (a courseware's extension, whatever query or
// fragment follows), so that it downloads within its control's bound rather
// than a page's.
const char* CoursewareAddressClassId(std::string_view url);

// The text of a page's bytes, decoded as a browser decodes it: a byte-order
// mark first, then a charset the page declares in its first kilobyte
// (<meta charset> or http-equiv Content-Type), then, undeclared, UTF-8 when
// the bytes are UTF-8 with anything beyond ASCII in them, as an editor
// saving UTF-8 without a mark leaves a page, and code page 936 otherwise,
// the pages the courseware export writes. Malformed UTF-8 in a page taken
// as UTF-8 reads as U+FFFD.
std::string PageText(std::string_view bytes);

// What the viewer says of a file that holds no courseware it can show.
inline constexpr char kNothingToShow[] = "这个文件中没有可以播放的网络课件：它既不是网络课件，也不是嵌入了课件的网页。";

// What bytes that are no courseware of a control's kind (`kind`: "力学",
// "光学") are, said after the file or address they came from: an empty
// file, one of blanks alone, or any other ("它是空文件，不是力学网络课件");
// `sent`: they came over HTTP ("服务器送来的是空文件，…").
std::string NotCoursewareWords(std::span<const uint8_t> bytes, const char* kind, bool sent);

// The objects of a page (UTF-8 text) in page order, at most kMaxPageObjects
// (`truncated` says whether more followed); their attributes' character
// references ("&#8320;", "&#x2080;", "&amp;") are undone, as a browser
// undoes them. Script lines are "ID.caption=location.href" and
// "ID.filename=\"NAME\"" (any letter case; the string's backslash escapes
// \\, \", \', \xNN, \uNNNN and \u{N} are undone); the last file name given
// to an id counts.
std::vector<PageObject> ReadPage(std::string_view page, bool* truncated = nullptr);

// Where a control's FileName leads.
struct CoursewareSource {
  bool http = false;
  std::string location;  // the http address, or a local path
};

// The longest address or path a control takes, in code page 936 bytes (its
// buffers held 499 of them and the terminator): a folder named in Chinese
// takes two a character, as it did there, not the three of UTF-8.
inline constexpr size_t kMaxCoursewarePath = 499;

// The name joined to the folder of `base` (the page's address: JoinAddress;
// the name alone when it is empty). An address starting with "http" (after
// blanks when `skip_blanks`; as "http", "HTTP" or "Http") is downloaded as
// it is (the download escapes what an address cannot hold); a "file:"
// address is the local path FileAddressPath gives, its escapes undone
// leniently; any other text is a local path with every "%20" made a blank.
// Nothing when what it leads to is longer than kMaxCoursewarePath (a local
// path as it is opened; an http address as the names it gives the server,
// its escapes undone, so that a folder named in Chinese counts the same from
// disk and over HTTP), or it is a "file:" address that names no local path;
// `why` then says why, for a control to say after its own message.
std::optional<CoursewareSource> ResolveCoursewareName(const std::string& base, const std::string& name,
                                                      bool skip_blanks, std::string* why = nullptr);

// The file that was sought and why it cannot be read (`reason`, its
// reader's words), for a refusal to say after its own words:
// "PATH：文件不存在".
std::string SoughtFile(const std::string& path, const std::string& reason);

// A courseware or a page on disk that could not be opened, for `reason`
// (io::UnreadableReason's words): a missing one in the hosts' own sentence,
// which sends the teacher to look for it; one that is there but out of
// reach (a loop of links, a folder that may not be entered) with its cause
// alone, as the desktop programs say it ("不能打开文件“PATH”：CAUSE。"):
// the teacher would look for a file that is there.
std::string CannotOpenFromDisk(const std::string& path, const std::string& reason);

// A control's status line about the courseware it was given (a path or an
// address, `shown`): the name of its file first, which an object narrower
// than the line still shows, then the words ("lab.nxp：WORDS").
std::string CoursewareStatus(const std::string& shown, const std::string& words);

}  // namespace shells
