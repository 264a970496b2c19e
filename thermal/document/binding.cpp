#include "thermal/document/binding.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>

#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/scratch_file.h"
#include "platform/text/ascii.h"
#include "platform/text/file_errors.h"
#include "platform/text/number.h"
#include "platform/io/tool_messages.h"
#include "thermal/document/builtin_pictures.h"
#include "thermal/document/pictures.h"
#include "thermal/document/reader.h"
#include "thermal/manager/manager.h"

namespace thermal {

namespace {

UnpackResult& Refused(UnpackResult& r, const std::string& reason) {
  r.ok = false;
  r.error = kMsgOpenError;
  r.reason = reason;
  return r;
}

// That a file bind opened (from `path`) no longer holds what it held then:
// cut or grown, or written over in place (which every read of it refuses).
// "" when it holds it still.
std::string ChangedWhileBound(const std::string& path, const io::FileReader& file) {
  std::string how = io::ChangedLengthReason(path, file.Size());
  if (how.empty()) how = file.ChangedHow();
  return how.empty() ? "" : tool_messages::ChangedWhileBound(path, how);
}

// Why a file bind was given no longer holds what it held when it was
// opened, or cannot be read.
std::string CannotRead(const GivenFile& given) {
  const std::string changed = ChangedWhileBound(given.path, *given.file);
  return changed.empty() ? "无法读取图片文件" + QuotedName(given.path) : changed;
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
    // Behind the headers; the copy goes at once when a piece cannot be
    // written, or the file cannot be read: it holds no room while the
    // refusal is said.
    io::ScratchFileWriter copy(path, io::ScratchFileWriter::kAppend);
    const bool read = !copy.Failed() &&
                      given.file->ReadInPieces(head, given.file->Size() - head,
                                               [&copy](std::span<const uint8_t> piece) { return copy.Append(piece); });
    if (!read || !copy.Close()) {
      if (!copy.Failed()) {
        Refused(unpacked, CannotRead(given));
      } else {
        CannotWriteUnpacked(unpacked, path, copy.Why());
      }
      return false;
    }
  }
  return true;
}

// Whether the player's rod command may ask for the rod pictures in the
// scene read into `manager`: one of two partitions or more.
bool RodsAsked(const TManager& manager) {
  size_t partitions = 0;
  for (const auto& vessel : manager.vessels) partitions += vessel->partitions.size();
  return partitions >= 2;
}

// Whether the entry is one of the rod command's pictures.
bool IsRodPicture(const DirectoryEntry& e) {
  return e.kind == "quota" &&
         std::find(std::begin(kRodPictures), std::end(kRodPictures), e.name) != std::end(kRodPictures);
}

// The first entry none of whose files (as EntryFiles names them) was asked
// for by a reading of the document into `manager`; a rod picture is asked
// for by the player's rod command in any scene of two partitions.
std::optional<size_t> UnusedEntry(const std::vector<DirectoryEntry>& entries, const std::set<std::string>& asked,
                                  const TManager& manager) {
  const bool rods = RodsAsked(manager);
  for (size_t k = 0; k < entries.size(); ++k) {
    const DirectoryEntry& e = entries[k];
    const bool rod = rods && IsRodPicture(e);
    if (!rod && std::ranges::none_of(EntryFiles(e), [&](const std::string& f) { return asked.contains(f); })) return k;
  }
  return std::nullopt;
}

// What the player's rod command would say of the rod pictures among
// `entries`, in the scene read into `manager`, taken from `pictures`: a
// reading of the lesson asks for one only in a rod of its own, so each is
// weighed and decoded as the command will take it. Complete when the
// command takes them all.
ReadResult RodPicturesRefused(const std::vector<DirectoryEntry>& entries, const TManager& manager,
                              const PictureSource& pictures) {
  if (!RodsAsked(manager)) return {};
  for (const DirectoryEntry& e : entries) {
    if (!IsRodPicture(e)) continue;
    RodCommandPicture taken = TakeRodCommandPicture(pictures, e.name);
    if (!taken.read.Complete()) return std::move(taken.read);
  }
  return {};
}

}  // namespace

bool BoundPicture::GivenMask(size_t k) const {
  return !argument.empty() && entry.kind == "GlassWare" && k + 1 < files.size();
}

std::string BoundPicture::Said(size_t k) const {
  const bool mask = GivenMask(k);
  return tool_messages::Quoted(mask ? files.back() : files[k]) + (mask ? "的遮罩" : "");
}

PictureArgument ReadPictureArgument(const std::string& argument) {
  PictureArgument out;
  const size_t colon = argument.find(':');
  const std::string kind = colon == std::string::npos ? "" : argument.substr(0, colon);
  const std::string file = colon == std::string::npos ? "" : argument.substr(colon + 1);
  if ((kind != "Cylinder" && kind != "GlassWare" && kind != "quota") || !text::EndsWithAnyCase(file, ".bmp")) {
    out.refusal = "参数" + QuotedName(argument) + "不是 KIND:FILE.bmp（KIND 是 Cylinder、GlassWare 或 quota）";
    out.usage = true;
    return out;
  }
  const std::string base = io::NameOf(file);
  const std::string name = base.substr(0, base.size() - 4);
  if (!IsPlainPictureName(name)) {
    out.refusal = tool_messages::NotAPlainPictureName(name);
    return out;
  }
  BoundPicture picture{{kind, name}, {}, argument};
  if (kind == "GlassWare") {
    // The mask beside it, as a Windows disk finds it: "tube.BMP" beside
    // "mtube.bmp", copied so, is the author's glass.
    const std::string mask = "M" + name + file.substr(file.size() - 4);
    picture.files.push_back(
        io::FindFileAnyCase(io::FolderOf(file), mask).value_or(io::JoinPath(io::FolderOf(file), mask)));
  }
  picture.files.push_back(file);
  out.picture = std::move(picture);
  return out;
}

std::string GivenTwice(const std::vector<BoundPicture>& pictures) {
  // Where each file unpacks, and the picture and file given for it.
  std::map<std::string, std::pair<size_t, size_t>> unpacked;
  for (size_t p = 0; p < pictures.size(); ++p) {
    const std::vector<std::string> to = EntryFiles(pictures[p].entry);
    for (size_t k = 0; k < to.size(); ++k) {
      const auto [there, added] = unpacked.emplace(to[k], std::pair{p, k});
      if (added) continue;
      const auto [first, first_file] = there->second;
      const std::string picture = "图片" + QuotedName(pictures[p].entry.kind + ":" + io::NameOf(to[k]));
      return tool_messages::GivenTwiceAsSaid(picture, pictures[first].Said(first_file), pictures[p].Said(k));
    }
  }
  return "";
}

std::vector<DirectoryEntry> EntriesOf(const std::vector<BoundPicture>& pictures) {
  std::vector<DirectoryEntry> entries;
  for (const BoundPicture& p : pictures) entries.push_back(p.entry);
  return entries;
}

std::string OpenToBind(const std::vector<BoundPicture>& pictures, std::vector<GivenFile>& files) {
  for (const BoundPicture& p : pictures) {
    for (size_t k = 0; k < p.files.size(); ++k) {
      auto file = std::make_shared<const io::FileReader>(p.files[k]);
      if (!file->IsOpen()) {
        return tool_messages::CannotRead(p.files[k], file->UnreadableReason()) +
               (p.GivenMask(k) ? "（" + QuotedName(p.argument) + "的遮罩）" : "");
      }
      files.push_back({std::move(file), p.files[k]});
    }
  }
  return "";
}

std::string PastThePayloadBound(const std::vector<BoundPicture>& pictures, const std::vector<GivenFile>& files,
                                uint64_t document_bytes) {
  uint64_t payload = 4 + DirectoryListText(EntriesOf(pictures)).size() + 4 + document_bytes;
  for (const GivenFile& f : files) {
    payload += 4 + f.file->Size();
    if (payload > kMaxPayloadBytes)
      return tool_messages::TooLargeToBind(f.path) +
             text::CFormat("（它有 %llu 字节，图片和实验文档合计最多 %llu 字节）",
                           static_cast<unsigned long long>(f.file->Size()),
                           static_cast<unsigned long long>(kMaxPayloadBytes));
  }
  return "";
}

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
    const PictureSource weighing =
        PictureSource(folder, !unpacked.carries_pictures).Weighing().NotingAsked(asked).NamingGiven(given);
    ReadResult weighed = LoadFromFile(manager, unpacked.document, weighing, names);
    // Whatever stops the reading stops it before a file is copied: a
    // picture missing is a message, not an error, and bind copied 48 MB of
    // the pictures it was given before it said so. The rod pictures, which
    // no reading asks for, were weighed and decoded where they lie
    // (PicturesTheLessonTakes); the check below decodes them again as
    // bound.
    if (!weighed.Complete()) {
      out.check.unpacked = std::move(unpacked);
      out.check.read = std::move(weighed);
      return done();
    }
    // A picture given that nothing asks for would be bound without a word,
    // for nothing.
    out.unused_entry = UnusedEntry(entries, asked, manager);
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
  const bool carries = unpacked.carries_pictures;
  out.check = ReadUnpacked(std::move(unpacked), folder, manager, names, &given);
  if (out.check.Complete())
    out.check.read = RodPicturesRefused(entries, manager, PictureSource(folder, !carries).NamingGiven(given));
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

namespace {

// The built-in picture a payload file (`relative`, as EntryFiles names it)
// stands for in the scene read into `manager`: the one its name draws,
// every vessel of that picture drawing the same; nothing when the vessels
// draw it in more than one shape, or the set has none of that name.
std::optional<gfx::Bitmap> BuiltinFor(const std::string& relative, const TManager& manager, bool& shapes) {
  const std::string name = io::NameOf(relative).substr(0, io::NameOf(relative).size() - 4);
  if (relative == "resource/" + name + ".bmp") return BuiltinStockPicture(name);
  std::optional<gfx::Bitmap> drawn;
  for (const auto& vessel : manager.vessels) {
    std::optional<gfx::Bitmap> b;
    if (relative == "resource/Cylinder/" + name + ".bmp" && vessel->kind == "Cylinder" && vessel->pictureName == name) {
      b = BuiltinCylinderPicture(name, text::TruncToInt(vessel->x1), text::TruncToInt(vessel->y1),
                                 text::TruncToInt(vessel->x2), text::TruncToInt(vessel->y2));
    } else if (relative == "user_data/" + name + ".bmp" && vessel->kind == "GlassWare" && vessel->GetOutline() &&
               (vessel->pictureName == name || "M" + vessel->pictureName == name)) {
      b = BuiltinGlassPicture(name, *vessel->GetOutline());
    } else {
      continue;
    }
    if (!b) return std::nullopt;
    if (drawn && !drawn->SamePixelsAs(*b)) {
      shapes = true;
      return std::nullopt;
    }
    drawn = std::move(b);
  }
  return drawn;
}

}  // namespace

LessonPictures PicturesTheLessonTakes(std::span<const uint8_t> document, const std::string& root,
                                      const std::vector<BoundPicture>& given, const std::string& folder) {
  LessonPictures out;
  // Each picture given, as bind takes it, read from its file in place of
  // the one beside the lesson.
  std::map<std::string, std::string> in_place;
  std::set<std::string> provided;
  for (const BoundPicture& p : given) {
    const std::vector<std::string> files = EntryFiles(p.entry);
    for (size_t k = 0; k < files.size() && k < p.files.size(); ++k) {
      in_place.emplace(p.entry.kind + ":" + io::NameOf(files[k]), p.files[k]);
      provided.insert(files[k]);
    }
  }
  TManager manager;
  VariableNames names;
  // What the lesson asks for, as the payload's files.
  std::set<std::string> needed;
  const PictureSource pictures = PictureSource(root).GivenInPlace(in_place);
  out.read = LoadFromText(manager, std::string_view(reinterpret_cast<const char*>(document.data()), document.size()),
                          pictures.NotingAsked(needed), names);
  if (!out.read.Complete()) return out;
  if (RodsAsked(manager)) {
    std::vector<DirectoryEntry> rods;
    for (const char* rod : kRodPictures) {
      // One a rod of the lesson's took was taken with the scene's pictures.
      if (needed.insert("resource/" + std::string(rod) + ".bmp").second) rods.push_back({"quota", rod});
    }
    out.read = RodPicturesRefused(rods, manager, pictures);
    if (!out.read.Complete()) return out;
  }
  const auto beside = [&](const std::string& relative) { return io::FileExists(io::JoinPath(root, relative)); };
  if (given.empty() && std::ranges::none_of(needed, beside)) return out;
  // Each picture the lesson asks for by the entry that carries it: a glass
  // brings its mask.
  std::vector<DirectoryEntry> entries;
  for (const std::string& relative : needed) {
    const std::string name = io::NameOf(relative).substr(0, io::NameOf(relative).size() - 4);
    if (relative.starts_with("resource/Cylinder/")) {
      entries.push_back({"Cylinder", name});
    } else if (relative.starts_with("resource/")) {
      entries.push_back({"quota", name});
    }
  }
  for (const auto& vessel : manager.vessels)
    if (vessel->kind == "GlassWare" && std::ranges::none_of(entries, [&](const DirectoryEntry& e) {
          return e.kind == "GlassWare" && e.name == vessel->pictureName;
        }))
      entries.push_back({"GlassWare", vessel->pictureName});
  for (const DirectoryEntry& e : entries) {
    const std::vector<std::string> files = EntryFiles(e);
    if (std::ranges::all_of(files, [&](const std::string& f) { return provided.contains(f); })) continue;
    BoundPicture taken{e, {}, ""};
    for (const std::string& relative : files) {
      if (beside(relative)) {
        taken.files.push_back(io::JoinPath(root, relative));
        continue;
      }
      // Drawn as the player draws it, into a file of its own.
      bool shapes = false;
      const std::optional<gfx::Bitmap> drawn = BuiltinFor(relative, manager, shapes);
      const std::string picture = QuotedName(e.kind + ":" + io::NameOf(relative));
      if (!drawn) {
        out.refusal = shapes ? "这个实验把播放器自带的图片" + picture +
                                   "画成了不同的大小，和实验自己的图片一起绑定时它只能是一个文件，无法绑定；实验旁边的" +
                                   tool_messages::Quoted(relative) + "可以代替它。"
                             : tool_messages::CannotBind("播放器没有自带图片" + picture);
        return out;
      }
      const std::string path = io::JoinPath(folder, relative);
      std::error_code error;
      std::filesystem::create_directories(io::FolderOf(path), error);
      std::string why;
      if (!drawn->SaveToFile(path, &why)) {
        out.refusal = tool_messages::CannotBind(io::TempFolderWriteFailure("播放器自带的图片" + picture, folder, why));
        return out;
      }
      taken.files.push_back(path);
    }
    out.pictures.push_back(std::move(taken));
  }
  return out;
}

std::string WriteBoundPlayer(const CheckedBinding& binding, const io::FileReader& player, const std::string& player_path,
                             const std::string& out) {
  std::string error;
  const io::FileReader* unread = nullptr;
  if (binding.payload.WriteExecutable(out, player, &error, &unread)) return "";
  // The player read for the copy no longer holds what it held when it was
  // opened (a copy or a build over it): the disk written to is fine.
  if (unread == &player) {
    const std::string changed = ChangedWhileBound(player_path, player);
    return changed.empty() ? tool_messages::CannotRead(player_path) : changed;
  }
  return tool_messages::CannotWrite(out, error);
}

}  // namespace thermal
