#include "thermal/document/binding.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <map>
#include <set>

#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/text/file_errors.h"
#include "platform/text/tool_messages.h"
#include "thermal/document/pictures.h"

namespace thermal {

namespace {

UnpackResult& Refused(UnpackResult& r, const std::string& reason) {
  r.ok = false;
  r.error = kMsgOpenError;
  r.reason = reason;
  return r;
}

// Why a file bind was given no longer holds what it held when it was
// opened, or cannot be read.
std::string CannotRead(const GivenFile& given) {
  const std::string how = io::ChangedLengthReason(given.path, given.file->Size());
  return how.empty() ? "无法读取图片文件" + QuotedName(given.path) : tool_messages::ChangedWhileBound(given.path, how);
}

// What UnpackPayload writes of the payload that these entries, their files
// and the document would make, without making it: the document, and each
// file's headers (kPictureHeadBytes) in a file of the whole one's length,
// the rest a hole. That is all weighing the pictures reads, so that bind
// weighs a lesson's pictures, as its player will, before it copies any.
// `given` maps each picture as bind takes it to the file given for it.
UnpackResult UnpackHeads(const std::vector<DirectoryEntry>& entries, const std::vector<GivenFile>& files,
                         std::span<const uint8_t> document, const std::string& folder,
                         std::map<std::string, std::string>& given) {
  UnpackResult r;
  r.error = kMsgOpenError;
  if (!MakePictureFolders(r, folder)) return r;
  size_t next = 0;
  for (const DirectoryEntry& e : entries) {
    for (const std::string& relative : EntryFiles(e)) {
      const std::string picture = e.kind + ":" + io::NameOf(relative);
      if (next == files.size()) return Refused(r, "缺少图片" + QuotedName(picture) + "的数据");
      const GivenFile& file = files[next++];
      given.emplace(picture, file.path);
      const std::string path = io::JoinPath(folder, relative);
      const std::optional<std::vector<uint8_t>> head =
          file.file->Read(0, std::min(file.file->Size(), kPictureHeadBytes));
      if (!head) return Refused(r, CannotRead(file));
      // Written afresh, as unpacking writes each block.
      std::string why;
      if (!io::WriteFileAtomic(path, *head, &why)) return CannotWriteUnpacked(r, path, why);
      if (truncate(path.c_str(), static_cast<off_t>(file.file->Size())) != 0)
        return CannotWriteUnpacked(r, path, text::FileErrorWords(errno));
      NoteUnpackedFile(r, path);
      r.pictures.push_back(path);
      r.carries_pictures = true;
    }
  }
  const std::string text = UnpackedDocumentPath(folder);
  std::string why;
  if (!io::WriteFileAtomic(text, document, &why)) return CannotWriteUnpacked(r, text, why);
  NoteUnpackedFile(r, text);
  r.document = text;
  r.ok = true;
  r.error.clear();
  return r;
}

// Then the rest of each file, a piece at a time, behind its headers; false,
// with the reason in `unpacked`, when a file no longer holds what it held
// when it was opened or its copy cannot be written.
bool UnpackRest(const std::vector<GivenFile>& files, UnpackResult& unpacked) {
  for (size_t k = 0; k < unpacked.pictures.size() && k < files.size(); ++k) {
    const GivenFile& given = files[k];
    const std::string& path = unpacked.pictures[k];
    const uint64_t head = std::min(given.file->Size(), kPictureHeadBytes);
    // The hole behind the headers goes; what is appended is what is read.
    if (truncate(path.c_str(), static_cast<off_t>(head)) != 0) {
      CannotWriteUnpacked(unpacked, path, text::FileErrorWords(errno));
      return false;
    }
    bool written = true;
    int write_error = 0;
    const bool read = given.file->ReadInPieces(head, given.file->Size() - head, [&](std::span<const uint8_t> piece) {
      written = io::AppendFile(path, piece);
      if (!written) write_error = errno;
      return written;
    });
    if (!read) {
      if (written) {
        Refused(unpacked, CannotRead(given));
      } else {
        CannotWriteUnpacked(unpacked, path, text::FileErrorWords(write_error));
      }
      return false;
    }
  }
  return true;
}

// The first entry none of whose files (`pictures`, in block order) was
// asked for by a reading of the document into `manager`; a rod picture is
// asked for by the player's rod command in any scene of two partitions.
std::optional<size_t> UnusedEntry(const std::vector<DirectoryEntry>& entries, const std::vector<std::string>& pictures,
                                  const std::set<std::string>& asked, const TManager& manager) {
  size_t partitions = 0;
  for (const auto& vessel : manager.vessels) partitions += vessel->partitions.size();
  size_t next = 0;
  for (size_t k = 0; k < entries.size(); ++k) {
    const DirectoryEntry& e = entries[k];
    bool used = e.kind == "quota" && partitions >= 2 &&
                std::find(std::begin(kRodPictures), std::end(kRodPictures), e.name) != std::end(kRodPictures);
    for (size_t n = EntryFiles(e).size(); n > 0 && next < pictures.size(); --n)
      used = asked.contains(pictures[next++]) || used;
    if (!used) return k;
  }
  return std::nullopt;
}

}  // namespace

CheckedBinding CheckBinding(const std::vector<DirectoryEntry>& entries, const std::vector<GivenFile>& files,
                            std::span<const uint8_t> document, const std::string& folder) {
  CheckedBinding out;
  const auto done = [&out]() -> CheckedBinding {
    out.unwritten = out.check.unpacked.unwritten;
    RemoveUnpacked(out.check.unpacked);
    out.check.unpacked = {};
    return std::move(out);
  };
  std::map<std::string, std::string> given;
  UnpackResult unpacked = UnpackHeads(entries, files, document, folder, given);
  if (unpacked.ok) {
    TManager manager;
    VariableNames names;
    std::set<std::string> asked;
    ReadResult weighed = LoadFromFile(
        manager, unpacked.document,
        PictureSource(folder, !unpacked.carries_pictures).Weighing().NotingAsked(asked).NamingGiven(given),
        names);
    // Whatever stops the reading stops it before a file is copied: a
    // picture missing is a message, not an error, and bind copied 48 MB of
    // the pictures it was given before it said so.
    if (!weighed.Complete()) {
      out.check.unpacked = std::move(unpacked);
      out.check.read = std::move(weighed);
      return done();
    }
    // A picture given that nothing asks for would be bound without a word,
    // for nothing.
    out.unused_entry = UnusedEntry(entries, unpacked.pictures, asked, manager);
    if (out.unused_entry) {
      out.check.unpacked = std::move(unpacked);
      return done();
    }
    if (!UnpackRest(files, unpacked)) {
      out.check.unpacked = std::move(unpacked);
      out.check.refusal = WithReason(out.check.unpacked.error, out.check.unpacked.reason);
      return done();
    }
  }
  TManager manager;
  VariableNames names;
  out.check = ReadUnpacked(std::move(unpacked), folder, manager, names, &given);
  if (!out.check.Complete()) return done();
  // Opened before they are removed: the payload holds what was read.
  const std::string list = DirectoryListText(entries);
  out.payload.Add(std::vector<uint8_t>(list.begin(), list.end()));
  for (const std::string& picture : out.check.unpacked.pictures) {
    auto copy = std::make_shared<const io::FileReader>(picture);
    if (!copy->IsOpen()) {
      out.check.refusal = WithReason(kMsgOpenError, "无法读取" + QuotedName(picture));
      return done();
    }
    out.payload.Add(std::move(copy));
  }
  out.payload.Add(std::vector<uint8_t>(document.begin(), document.end()));
  return done();
}

std::string WriteBoundPlayer(const CheckedBinding& binding, const io::FileReader& player, const std::string& player_path,
                             const std::string& out) {
  std::string error;
  const io::FileReader* unread = nullptr;
  if (binding.payload.WriteExecutable(out, player, &error, &unread)) return "";
  // The player read for the copy no longer holds what it held when it was
  // opened (a copy or a build over it): the disk written to is fine.
  if (unread == &player) {
    const std::string how = io::ChangedLengthReason(player_path, player.Size());
    return how.empty() ? tool_messages::CannotRead(player_path) : tool_messages::ChangedWhileBound(player_path, how);
  }
  return tool_messages::CannotWrite(out, error);
}

}  // namespace thermal
