#pragma once
// What an editor appends to a copy of the player: a directory list (the
// number N, then each entry's kind and name on a line each), the picture
// blocks of every entry in list order ("Cylinder": one; "GlassWare": the
// mask, then the picture; "quota": one; anything else: none), then the
// experiment text.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
  // Why a file or folder of the unpacking could not be written ("磁盘已满，
  // 没有剩余的空间"); "" when none failed. Bind, which unpacks only to
  // check, then says it cannot write its output, for this cause.
  std::string unwritten;
};

// Unpacks a bound player's payload into `folder` (which the caller made
// private). Every offset, length and count is checked against the file; a
// name that is not one plain file name refuses the payload. What was
// written before a refusal is listed in the result all the same.
UnpackResult UnpackPayload(std::span<const uint8_t> program, const std::string& folder);
// What a payload unpacks into, for what writes the same without a payload
// (bind): the picture folders under `folder` that are not there yet, each
// noted in `unpacked`, false with the reason when one cannot be made; a
// file written, noted once; why a file there could not be written; and
// where the document goes.
bool MakePictureFolders(UnpackResult& unpacked, const std::string& folder);
void NoteUnpackedFile(UnpackResult& unpacked, const std::string& path);
// Refuses the unpacking: the file at `path` could not be written, for
// `why` (words of text::FileErrorWords).
UnpackResult& CannotWriteUnpacked(UnpackResult& unpacked, const std::string& path, const std::string& why);
std::string UnpackedDocumentPath(const std::string& folder);
// Deletes exactly what the unpacking wrote, then its folders where empty.
void RemoveUnpacked(const UnpackResult& unpacked);

// The player followed by a payload of these entries, their blocks (in the
// order EntryFiles gives) and the text. Empty when it would not fit.
std::vector<uint8_t> BindPayload(std::span<const uint8_t> player, const std::vector<DirectoryEntry>& entries,
                                 const std::vector<std::vector<uint8_t>>& blocks, std::string_view text);

}  // namespace thermal
