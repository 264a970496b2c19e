#pragma once
// What an editor appends to a copy of the player: a directory list (the
// number N, then each entry's kind and name on a line each), the picture
// blocks of every entry in list order ("Cylinder": one; "GlassWare": the
// mask, then the picture; "quota": one; anything else: none), then the
// experiment text.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace io {
class FileReader;
}

namespace thermal {

inline constexpr char kMsgCannotOpenProgram[] = "不能打开这个程序文件 ,请检查您的文件系统。";
inline constexpr char kMsgOpenError[] = "打开时出错";
inline constexpr size_t kMaxDirectoryEntries = 100;

struct DirectoryEntry {
  std::string kind;  // "Cylinder", "GlassWare", "quota" or any other text
  std::string name;  // the picture's file name without ".bmp"
};

// The list from its text (code page 936); nothing when the count is not a
// number, is negative or above 100, or more entries are announced than the
// text holds, and then `reason` (when given) says which.
std::optional<std::vector<DirectoryEntry>> ParseDirectoryList(std::string_view cp936_text,
                                                              std::string* reason = nullptr);
std::string DirectoryListText(const std::vector<DirectoryEntry>& entries);

// Where an entry's blocks go, relative to the unpacking folder, in block order.
std::vector<std::string> EntryFiles(const DirectoryEntry& entry);

struct UnpackResult {
  bool ok = false;
  std::string error;                 // the message to show when not ok
  std::string reason;                // what was wrong, to show after it
  std::string document;              // the unpacked experiment text
  std::vector<std::string> files;    // every file written, each once
  std::vector<std::string> folders;  // every folder made, innermost last
  bool carries_pictures = false;     // some entry brought a picture block
  std::vector<std::string> pictures;  // the picture files written, in block order
};

// Unpacks a bound player's payload into `folder` (which the caller made
// private). Every offset, length and count is checked against the file; a
// name that is not one plain file name refuses the payload. What was
// written before a refusal is listed in the result all the same.
UnpackResult UnpackPayload(std::span<const uint8_t> program, const std::string& folder);
// A picture file bind is given, open since it was weighed by its length.
struct GivenFile {
  std::shared_ptr<const io::FileReader> file;
  std::string path;  // as it was given, to name it
};

// What UnpackPayload writes of the payload that these entries, their files
// (one for each of the entries' EntryFiles, in that order) and the document
// would make, without making it, each file read once and in two steps, so
// that bind reads a lesson as its player will and weighs its pictures before
// it copies any. UnpackHeads writes the document and each file's headers
// (kPictureHeadBytes) in a file of the whole one's length, the rest a hole:
// all that weighing the pictures reads. UnpackRest then copies the rest of
// each, a piece at a time. A file that no longer holds what it held when it
// was opened is refused, saying so.
UnpackResult UnpackHeads(const std::vector<DirectoryEntry>& entries, const std::vector<GivenFile>& files,
                         std::span<const uint8_t> document, const std::string& folder);
// False, with the reason in `unpacked`, when the rest of a file cannot be read or written.
bool UnpackRest(const std::vector<GivenFile>& files, UnpackResult& unpacked);
// Deletes exactly what the unpacking wrote, then its folders where empty.
void RemoveUnpacked(const UnpackResult& unpacked);

// The player followed by a payload of these entries, their blocks (in the
// order EntryFiles gives) and the text. Empty when it would not fit.
std::vector<uint8_t> BindPayload(std::span<const uint8_t> player, const std::vector<DirectoryEntry>& entries,
                                 const std::vector<std::vector<uint8_t>>& blocks, std::string_view text);

}  // namespace thermal
