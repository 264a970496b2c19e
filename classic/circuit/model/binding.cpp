#include "classic/circuit/model/binding.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>

#include "classic/circuit/model/payload.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/scratch_file.h"

namespace volt {

namespace {

using Outcome = CheckedBinding::Outcome;

// A file given to bind, open once: the first bytes read to weigh it are
// kept for what reads it whole after.
struct Given {
  std::string path;
  std::shared_ptr<const io::FileReader> file;
  std::vector<uint8_t> head;  // its first kBmpHeadBytes (all of a shorter file); none when it cannot be read
};

// A given picture handed to a maker a piece at a time from its first byte:
// the head already read, then the rest from the file, a megabyte at a time,
// each piece written to the copy as it is read.
class CopiedPieces : public BmpPieces {
 public:
  CopiedPieces(const Given& given, std::string copy) : given_(given), copy_(std::move(copy)) {
    written_ = io::WriteScratchFile(copy_, given.head);
    held_ = given.head;
    next_ = held_.size();
  }
  bool Read(std::span<uint8_t> into) override {
    while (!into.empty()) {
      if (at_ == held_.size() && !ReadOn()) return false;
      const size_t n = std::min(into.size(), held_.size() - at_);
      std::copy_n(held_.begin() + long(at_), n, into.begin());
      at_ += n;
      into = into.subspan(n);
    }
    return true;
  }
  // Copies what the maker left unread: true when the copy holds all of
  // the file as it was opened.
  bool Finish() {
    while (next_ < given_.file->Size()) {
      if (!ReadOn()) return false;
    }
    return written_;
  }
  bool Cut() const { return cut_; }
  bool Written() const { return written_; }

 private:
  bool ReadOn() {
    constexpr uint64_t kPiece = uint64_t(1) << 20;
    if (!written_ || next_ >= given_.file->Size()) return false;
    const uint64_t n = std::min(kPiece, given_.file->Size() - next_);
    std::optional<std::vector<uint8_t>> piece = given_.file->Read(next_, n);
    if (!piece) {
      cut_ = true;
      return false;
    }
    written_ = io::AppendFile(copy_, *piece);
    held_ = std::move(*piece);
    at_ = 0;
    next_ += n;
    return written_;
  }

  const Given& given_;
  std::string copy_;
  std::vector<uint8_t> held_;
  size_t at_ = 0;
  uint64_t next_ = 0;  // where the file's next piece starts
  bool written_ = false, cut_ = false;
};

class Binder {
 public:
  Binder(VoltPlayer& player, const BindFiles& files, const std::string& folder,
         const std::function<std::vector<uint8_t>(int slot)>& own)
      : player_(player), maker_(player.Maker()), files_(files), folder_(folder), own_(own) {}

  CheckedBinding Check() {
    if (!Text() || !Sounds() || !Pictures()) return std::move(out_);
    out_.outcome = Outcome::kChecked;
    return std::move(out_);
  }

 private:
  bool Fail(Outcome outcome, const std::string& file) {
    out_.outcome = outcome;
    out_.file = file;
    return false;
  }
  bool Refuse(std::vector<std::string> said) {
    out_.outcome = Outcome::kRefused;
    out_.said = std::move(said);
    return false;
  }
  // Takes room in the payload for a part of `bytes`; false when it would not fit.
  bool Fits(uint64_t bytes) {
    if (bytes + 4 > room_) return false;
    room_ -= bytes + 4;
    return true;
  }
  // A file of the payload, open, its length taken from the room; null (and
  // the outcome set) when it cannot be read or does not fit.
  std::shared_ptr<const io::FileReader> OpenPart(const std::string& path) {
    auto file = std::make_shared<const io::FileReader>(path);
    if (!file->IsOpen()) {
      Fail(Outcome::kCannotRead, path);
      return nullptr;
    }
    if (!Fits(file->Size())) {
      Fail(Outcome::kTooLarge, path);
      return nullptr;
    }
    return file;
  }
  // A copy in the folder, kept open for the payload and removed.
  bool AddCopy(const std::string& copy) {
    auto kept = std::make_shared<const io::FileReader>(copy);
    io::RemoveFile(copy);
    if (!kept->IsOpen()) return Fail(Outcome::kCannotCopy, copy);
    out_.payload.Add(std::move(kept));
    return true;
  }
  // The picture given for a slot, opened (and its head read) once.
  Given& GivenFor(int slot) {
    auto [it, added] = given_.try_emplace(slot);
    if (added) {
      it->second.path = files_.slots.at(slot);
      it->second.file = std::make_shared<const io::FileReader>(it->second.path);
      const uint64_t size = it->second.file->Size();
      it->second.head = it->second.file->Read(0, std::min<uint64_t>(size, kBmpHeadBytes)).value_or(std::vector<uint8_t>());
    }
    return it->second;
  }

  // The text, read as the player reads it (a piece at a time, never whole),
  // each piece copied as it is read; the component pictures that bind will
  // carry (a slot's file given, or the player's own) weigh the text's
  // pictures with them, by their headers, before any of the text's is
  // decoded.
  bool Text() {
    const auto text = std::make_shared<const io::FileReader>(files_.text);
    if (text->IsOpen() && text->Size() > kMaxExperimentBytes) return Refuse({kMsgTextTooLarge});
    if (!text->IsOpen()) return Fail(Outcome::kCannotRead, files_.text);
    if (!Fits(text->Size())) return Fail(Outcome::kTooLarge, files_.text);
    const std::string copy = io::JoinPath(folder_, "text");
    if (!io::WriteScratchFile(copy, std::span<const uint8_t>())) return Fail(Outcome::kCannotCopy, copy);
    bool copied = true;
    uint64_t read = 0;
    player_.load({*text, 0, text->Size(),
                  [&](std::span<const uint8_t> piece) {
                    copied = copied && io::AppendFile(copy, piece);
                    read += piece.size();
                  }},
                 files_.text, [&](const VoltScene& scene) {
                   return PayloadPicturePixels(scene, [&](const PayloadPicture& p) -> std::optional<PictureSize> {
                     if (!files_.slots.contains(p.slot)) return BuiltInPictureSize(maker_, p.slot);
                     const Given& given = GivenFor(p.slot);
                     return maker_.BmpSize(given.head, given.file->Size());
                   });
                 });
    const ReadResult& r = player_.last_read;
    if (!r.header_ok || !r.complete) return Refuse(r.messages);
    // Whatever follows where the reading ended, which the player reads no further either.
    if (read < text->Size() &&
        !text->ReadInPieces(read, text->Size() - read, [&](std::span<const uint8_t> piece) {
          return copied = io::AppendFile(copy, piece);
        })) {
      return copied ? Fail(Outcome::kCannotRead, files_.text) : Fail(Outcome::kCannotCopy, copy);
    }
    if (!copied) return Fail(Outcome::kCannotCopy, copy);
    return AddCopy(copy);
  }

  // The sounds, which nothing checks, bound as they are read.
  bool Sounds() {
    for (const std::string& file : {files_.fuse, files_.bell}) {
      if (file.empty()) {
        out_.payload.Add(std::vector<uint8_t>());
        continue;
      }
      std::shared_ptr<const io::FileReader> sound = OpenPart(file);
      if (!sound) return false;
      out_.payload.Add(std::move(sound));
    }
    return true;
  }

  // The player weighs every picture against what the text left of the
  // budget before it decodes any: so does bind, and binds nothing it refuses.
  bool Pictures() {
    PayloadPictureBudget budget(player_.Scene(), player_.last_read.picture_pixels);
    int index = 0;
    for (const PayloadPicture& p : PayloadPictures(player_.Scene())) {
      ++index;
      if (!(files_.slots.contains(p.slot) ? GivenPicture(budget, index, p.slot) : OwnPicture(budget, index, p.slot)))
        return false;
    }
    return true;
  }

  // A picture given for a slot: weighed by its header, before the rest of
  // it is read; then decoded as it is read, a piece at a time, into its copy.
  bool GivenPicture(PayloadPictureBudget& budget, int index, int slot) {
    const Given& given = GivenFor(slot);
    if (!given.file->IsOpen()) return Fail(Outcome::kCannotRead, given.path);
    if (!Fits(given.file->Size())) return Fail(Outcome::kTooLarge, given.path);
    const std::string not_a_bitmap = "“" + given.path + "”不是位图文件。";
    if (given.file->Size() == 0) {
      out_.payload.Add(std::vector<uint8_t>());
      return true;
    }
    if (given.head.empty()) return Fail(Outcome::kCannotRead, given.path);
    const std::optional<PictureSize> size = maker_.BmpSize(given.head, given.file->Size());
    if (!budget.Spend(slot, size.value_or(PictureSize{}))) {
      return Refuse({"“" + given.path + "”：" + kMsgPicturesTooLarge +
                     budget.WhyNot(index, slot, size.value_or(PictureSize{})) + "。"});
    }
    if (!size) return Refuse({not_a_bitmap});
    const std::string copy = io::JoinPath(folder_, "slot" + std::to_string(slot) + ".bmp");
    CopiedPieces pieces(given, copy);
    const bool decoded = maker_.FromBmpPieces(given.file->Size(), pieces) != nullptr;
    if (!pieces.Finish()) {
      if (pieces.Cut()) return Fail(Outcome::kCannotRead, given.path);
      if (!pieces.Written()) return Fail(Outcome::kCannotCopy, copy);
    }
    if (!decoded) return Refuse({not_a_bitmap});
    return AddCopy(copy);
  }

  // The player's own picture for a slot, weighed and decoded as the player
  // will, bound from memory.
  bool OwnPicture(PayloadPictureBudget& budget, int index, int slot) {
    std::vector<uint8_t> picture = own_(slot);
    if (!Fits(picture.size())) return Fail(Outcome::kTooLarge, files_.text);
    if (!picture.empty()) {
      const std::optional<PictureSize> size = maker_.BmpSize(picture, picture.size());
      if (!budget.Spend(slot, size.value_or(PictureSize{}))) {
        return Refuse({kMsgPicturesTooLarge + budget.WhyNot(index, slot, size.value_or(PictureSize{}))});
      }
      if (!size || !maker_.FromBmp(picture)) return Refuse({"“”不是位图文件。"});
    }
    out_.payload.Add(std::move(picture));
    return true;
  }

  VoltPlayer& player_;
  PictureMaker& maker_;
  const BindFiles& files_;
  const std::string& folder_;
  const std::function<std::vector<uint8_t>(int slot)>& own_;
  std::map<int, Given> given_;
  uint64_t room_ = kMaxPayloadBytes;
  CheckedBinding out_;
};

}  // namespace

CheckedBinding CheckBinding(VoltPlayer& player, const BindFiles& files, const std::string& folder,
                            const std::function<std::vector<uint8_t>(int slot)>& own) {
  return Binder(player, files, folder, own).Check();
}

}  // namespace volt
