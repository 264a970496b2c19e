/*
 * Turns a payload into files in a folder, and entries, picture blocks and text into a payload.
 * UnpackPayload takes the blocks in the order BindPayload adds them: list, pictures, text. Nothing
 * but the list tells how many picture blocks to expect, through EntryFiles. One UnpackResult is
 * filled along the way with what has been written or made so far, so that RemoveUnpacked can clear
 * up after a refusal too.
 */
#include "thermal/document/payload.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/io/appended_payload.h"
#include "platform/io/files.h"
#include "platform/io/scratch_file.h"
#include "platform/text/cp936.h"
#include "platform/text/file_errors.h"
#include "platform/text/number.h"
#include "platform/text/string_list.h"
#include "thermal/document/pictures.h"

namespace thermal {

namespace {

constexpr char kListFile[] = "qmkscpB.tmp";
constexpr char kTextFile[] = "qmkscp.tmp";
// Parents come before children: mkdir makes one level at a time, so "resource" must exist before
// "resource/Cylinder".
const char* const kFolders[] = {"resource", "resource/Cylinder", "user_data"};

// Sets the reason alone; `error` and `ok` stay as the caller left them.
UnpackResult& Refused(UnpackResult& r, const std::string& reason) {
  r.reason = reason;
  return r;
}

}  // namespace

std::optional<std::vector<DirectoryEntry>> ParseDirectoryList(std::string_view cp936_text, std::string* reason) {
  text::StringList lines;
  lines.SetText(text::FromCp936(cp936_text));
  int n = 0;
  const char* wrong = nullptr;
  // Emptiness is tested first, as lines[0] needs a line to read. A negative count is caught before
  // the casts below, where -1 would turn into a huge size_t and be reported as above 100.
  if (lines.Empty() || !text::TryStrToInt(lines[0], n) || n < 0) {
    wrong = "图片目录表的第一行不是图片数";
  } else if (static_cast<size_t>(n) > kMaxDirectoryEntries) {
    wrong = "图片目录表列出的图片超过 100 个";
  } else if (lines.Count() < 1 + 2 * static_cast<size_t>(n)) {
    // A count of 2 needs 1 + 2 * 2 = 5 lines: four are refused, and lines past the fifth are
    // ignored.
    wrong = "图片目录表列出的图片比它的行数多";
  }
  if (wrong) {
    if (reason) *reason = wrong;
    return std::nullopt;
  }
  std::vector<DirectoryEntry> entries;
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) entries.push_back({lines[1 + 2 * i], lines[2 + 2 * i]});
  return entries;
}

std::string DirectoryListText(const std::vector<DirectoryEntry>& entries) {
  text::StringList lines;
  lines.Add(std::to_string(entries.size()));
  for (const DirectoryEntry& e : entries) {
    lines.Add(e.kind);
    lines.Add(e.name);
  }
  return text::ToCp936(lines.Text());
}

// The length of the result is also the number of blocks the entry takes from the payload, so an
// unknown kind takes none. Kinds are matched exactly, case included.
std::vector<std::string> EntryFiles(const DirectoryEntry& entry) {
  if (entry.kind == "Cylinder") return {"resource/Cylinder/" + entry.name + ".bmp"};
  if (entry.kind == "GlassWare") return {"user_data/M" + entry.name + ".bmp", "user_data/" + entry.name + ".bmp"};
  if (entry.kind == "quota") return {"resource/" + entry.name + ".bmp"};
  return {};
}

UnpackResult& CannotWriteUnpacked(UnpackResult& r, const std::string& path, const std::string& why) {
  r.ok = false;
  r.error = kMsgOpenError;
  r.reason = "无法写入" + QuotedName(path) + "（" + why + "）";
  r.unwritten = why;
  return r;
}

std::string UnpackedDocumentPath(const std::string& folder) { return io::JoinPath(folder, kTextFile); }

// Only folders made here are noted, so one that was already there is left alone by RemoveUnpacked.
bool MakePictureFolders(UnpackResult& r, const std::string& folder) {
  for (const char* f : kFolders) {
    const std::string path = io::JoinPath(folder, f);
    if (!io::FolderExists(path)) {
      if (mkdir(path.c_str(), 0700) != 0) {
        // errno is put into words at once, before building the reason could change it.
        const std::string why = text::FileErrorWords(errno);
        Refused(r, "无法建立文件夹" + QuotedName(path) + "（" + why + "）");
        r.unwritten = why;
        return false;
      }
      r.folders.push_back(path);
    }
  }
  return true;
}

void NoteUnpackedFile(UnpackResult& r, const std::string& path) {
  if (std::find(r.files.begin(), r.files.end(), path) == r.files.end()) r.files.push_back(path);
}

UnpackResult UnpackPayload(std::span<const uint8_t> program, const std::string& folder) {
  UnpackResult r;
  // Set ahead so that each early return below carries a message; cleared only on success.
  r.error = kMsgOpenError;
  std::optional<io::PayloadReader> reader = io::PayloadReader::Open(program);
  if (!reader) return Refused(r, "程序末尾记的实验数据位置在文件之外");
  std::string why;
  auto write = [&](const std::string& relative, std::span<const uint8_t> bytes) {
    const std::string path = io::JoinPath(folder, relative);
    if (!io::WriteScratchFile(path, bytes, &why)) return false;
    NoteUnpackedFile(r, path);
    return true;
  };
  const std::optional<std::span<const uint8_t>> list = reader->Next();
  if (!list) return Refused(r, "程序后没有图片目录表");
  if (!write(kListFile, *list)) return CannotWriteUnpacked(r, io::JoinPath(folder, kListFile), why);
  const std::optional<std::vector<DirectoryEntry>> entries =
      ParseDirectoryList(std::string_view(reinterpret_cast<const char*>(list->data()), list->size()), &r.reason);
  if (!entries) return r;
  // Even a kind that carries no picture names one: it must still be a name.
  for (const DirectoryEntry& e : *entries) {
    // Names become part of paths, so all are checked before any folder or picture is made.
    if (!IsPlainPictureName(e.name)) return Refused(r, "图片名" + QuotedName(e.name) + "不是单纯的文件名");
  }
  if (!MakePictureFolders(r, folder)) return r;
  for (const DirectoryEntry& e : *entries) {
    for (const std::string& file : EntryFiles(e)) {
      const std::optional<std::span<const uint8_t>> block = reader->Next();
      if (!block) return Refused(r, "缺少图片" + QuotedName(e.kind + ":" + io::NameOf(file)) + "的数据，或它超出了文件");
      if (!write(file, *block)) return CannotWriteUnpacked(r, io::JoinPath(folder, file), why);
      // Unlike `files`, this keeps repeats: an entry listed twice appears here twice.
      r.pictures.push_back(io::JoinPath(folder, file));
      r.carries_pictures = true;
    }
  }
  const std::optional<std::span<const uint8_t>> text = reader->Next();
  if (!text) return Refused(r, "图片之后缺少实验文档，或它超出了文件");
  if (!write(kTextFile, *text)) return CannotWriteUnpacked(r, io::JoinPath(folder, kTextFile), why);
  r.document = UnpackedDocumentPath(folder);
  r.ok = true;
  r.error.clear();
  r.reason.clear();
  return r;
}

// Files go first because rmdir removes only an empty folder, then folders in reverse, innermost
// first. A folder still holding something else stays, and `folder` itself is not touched.
void RemoveUnpacked(const UnpackResult& unpacked) {
  for (const std::string& f : unpacked.files) io::RemoveFile(f);
  for (auto it = unpacked.folders.rbegin(); it != unpacked.folders.rend(); ++it) rmdir(it->c_str());
}

// `blocks` is flat, not one per entry: a "Cylinder" followed by a "GlassWare" needs three, the
// cylinder, the mask and the glass. The count is not compared with `entries` here, so the caller
// must keep them matched.
std::vector<uint8_t> BindPayload(std::span<const uint8_t> player, const std::vector<DirectoryEntry>& entries,
                                 const std::vector<std::vector<uint8_t>>& blocks, std::string_view text) {
  io::PayloadWriter w;
  w.Add(DirectoryListText(entries));
  for (const std::vector<uint8_t>& b : blocks) w.Add(b);
  w.Add(text);
  return w.Bind(player);
}

}  // namespace thermal
