#include "classic/circuit/model/binding.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <span>

#include "classic/circuit/model/payload.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/program_image.h"
#include "platform/io/tool_messages.h"

namespace volt {

namespace {

using Outcome = BoundPlayer::Outcome;

// What is said of a file that bind opened and can no longer read whole:
// that it changed meanwhile, as a file cut or rewritten shorter has, or
// one written over in place (which every read of it refuses).
std::string Changed(const std::string& path, const io::FileReader& file) {
  std::string how = io::ChangedLengthReason(path, file.Size());
  if (how.empty()) how = file.ChangedHow();
  return how.empty() ? "" : tool_messages::ChangedWhileBound(path, how);
}

// A file given to bind, open once: the first bytes read to weigh it are
// kept for what reads it whole after.
struct Given {
  std::string path;
  std::shared_ptr<const io::FileReader> file;
  std::vector<uint8_t> head;  // its first kBmpHeadBytes (all of a shorter file); none when they cannot be read
};

// A given picture handed to a maker a piece at a time from its first byte:
// the head already read, then the rest from the file, a megabyte at a time,
// each piece written to the bound player as it is read.
class WrittenPieces : public BmpPieces {
 public:
  WrittenPieces(const Given& given, uint64_t bytes, const io::WritePiece& write)
      : given_(given), bytes_(bytes), write_(write) {
    held_.assign(given.head.begin(), given.head.begin() + long(std::min<uint64_t>(given.head.size(), bytes)));
    next_ = held_.size();
    written_ = write_(held_.data(), held_.size());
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
  // Writes what the maker left unread: true when all of the picture as the
  // file held it when it was opened is written.
  bool Finish() {
    while (next_ < bytes_) {
      if (!ReadOn()) return false;
    }
    return written_;
  }
  bool Cut() const { return cut_; }
  bool Written() const { return written_; }

 private:
  bool ReadOn() {
    constexpr uint64_t kPiece = uint64_t(1) << 20;
    if (!written_ || next_ >= bytes_) return false;
    const uint64_t n = std::min(kPiece, bytes_ - next_);
    std::optional<std::vector<uint8_t>> piece = given_.file->Read(next_, n);
    if (!piece) {
      cut_ = true;
      return false;
    }
    written_ = write_(piece->data(), piece->size());
    held_ = std::move(*piece);
    at_ = 0;
    next_ += n;
    return written_;
  }

  const Given& given_;
  const uint64_t bytes_;  // the picture's own
  const io::WritePiece& write_;
  std::vector<uint8_t> held_;
  size_t at_ = 0;
  uint64_t next_ = 0;  // where the file's next piece starts
  bool written_ = false, cut_ = false;
};

class Binder {
 public:
  Binder(VoltPlayer& player, const BindFiles& files, const std::function<std::vector<uint8_t>(int slot)>& own)
      : player_(player), maker_(player.Maker()), files_(files), own_(own) {}

  BoundPlayer Bind(const std::string& program_path, const std::string& out) {
    // The text is weighed by its length before anything is written.
    text_ = std::make_shared<const io::FileReader>(files_.text);
    if (text_->IsOpen() && text_->Size() > kMaxExperimentBytes) {
      Refuse({TextPastBoundMessage(files_.text, text_->Size())});
      return std::move(out_);
    }
    if (!text_->IsOpen()) {
      Unreadable(*text_, files_.text);
      return std::move(out_);
    }
    const io::FileReader program(program_path);
    if (!program.IsOpen()) {
      Refuse({tool_messages::CannotOpenTemplate(program_path, io::TemplateOpenFailure(program_path))});
      return std::move(out_);
    }
    if (const std::optional<std::string> refusal = io::TemplateRefusal(program, program_path, io::kVoltLab)) {
      Refuse({*refusal});
      return std::move(out_);
    }
    program_path_ = program_path;
    out_.outcome = Outcome::kBound;
    std::string error;
    const bool written = io::WriteFileAtomicBy(
        out,
        [&](const io::WritePiece& write) {
          write_ = &write;
          return Program(program) && Text() && Sounds() && Pictures() && Count(uint32_t(program.Size()));
        },
        &error, io::kProgramMode);
    if (!written && out_.outcome == Outcome::kBound) {
      out_.outcome = Outcome::kCannotWrite;
      out_.file = out;
      if (!error.empty()) out_.said = {error};
    }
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
  // A file that cannot be opened, or was opened whole and could not be read
  // whole after: that it changed, or why it cannot be read.
  bool Unreadable(const io::FileReader& file, const std::string& path) {
    const std::string changed = file.IsOpen() ? Changed(path, file) : "";
    if (!changed.empty()) return Refuse({changed});
    out_.said = {file.IsOpen() ? file.ReadFailure() : file.UnreadableReason()};
    return Fail(Outcome::kCannotRead, path);
  }
  // Bytes of the bound player; a write that fails says so through
  // WriteFileAtomicBy's reason.
  bool Write(std::span<const uint8_t> bytes) { return (*write_)(bytes.data(), bytes.size()); }
  bool Count(uint32_t n) {
    const uint8_t le[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    return Write(le);
  }
  // Copies `count` bytes of the file from `offset` into the bound player.
  bool Copy(const io::FileReader& file, const std::string& path, uint64_t offset, uint64_t count) {
    bool written = true;
    if (file.ReadInPieces(offset, count, [&](std::span<const uint8_t> piece) { return written = Write(piece); }))
      return true;
    return written ? Unreadable(file, path) : false;
  }
  // Room in the payload for a block of `bytes`; false when it would not fit.
  bool Fits(uint64_t bytes) {
    if (bytes + 4 > room_) return false;
    room_ -= bytes + 4;
    return true;
  }
  // The picture given for a slot, opened (and its head read) once.
  Given& GivenFor(int slot) {
    auto [it, added] = given_.try_emplace(slot);
    if (added) {
      Given& g = it->second;
      g.path = files_.slots.at(slot);
      g.file = std::make_shared<const io::FileReader>(g.path);
      g.head = g.file->Read(0, std::min<uint64_t>(g.file->Size(), kBmpHeadBytes)).value_or(std::vector<uint8_t>());
    }
    return it->second;
  }

  bool Program(const io::FileReader& program) {
    // The offset at the end is a signed 32-bit count, as is every block's.
    if (program.Size() + room_ + 4 > uint64_t(std::numeric_limits<int32_t>::max())) return false;
    return Copy(program, program_path_, 0, program.Size());
  }

  // The text, read as the player reads it (a piece at a time, never whole),
  // each piece written as it is read; the component pictures that bind will
  // carry (a slot's file given, or the player's own) weigh the text's
  // pictures with them, by their headers, before any of the text's is
  // decoded.
  bool Text() {
    if (!Fits(text_->Size())) return Fail(Outcome::kTooLarge, files_.text);
    if (!Count(uint32_t(text_->Size()))) return false;
    bool written = true;
    uint64_t read = 0;
    player_.load({*text_, 0, text_->Size(),
                  [&](std::span<const uint8_t> piece) {
                    written = written && Write(piece);
                    read += piece.size();
                  },
                  true},
                 files_.text, [&](const VoltScene& scene) {
                   return PayloadPicturePixels(scene, [&](const PayloadPicture& p) -> std::optional<PictureSize> {
                     if (!files_.slots.contains(p.slot)) return BuiltInPictureSize(maker_, p.slot);
                     const Given& given = GivenFor(p.slot);
                     return maker_.BmpSize(given.head, given.file->Size());
                   });
                 });
    if (!written) return false;
    const ReadResult& r = player_.last_read;
    if (!r.header_ok || !r.complete) {
      // A text cut or rewritten under bind reads as one that ends early:
      // say what happened to it, as of a picture.
      const std::string changed = Changed(files_.text, *text_);
      if (!changed.empty()) return Refuse({changed});
      // A file cut short, named, as the tool says it of any file it reads.
      if (r.ends_early)
        return Refuse({tool_messages::CannotRead(files_.text, text::CutShortWords(text_->Size()))});
      return Refuse(r.messages);
    }
    // Whatever follows where the reading ended, which the player reads no
    // further either.
    return Copy(*text_, files_.text, read, text_->Size() - read);
  }

  // The sounds, which nothing checks, bound as they are read.
  bool Sounds() {
    for (const std::string& path : {files_.fuse, files_.bell}) {
      if (path.empty()) {
        if (!Count(0)) return false;
        continue;
      }
      const io::FileReader sound(path);
      if (!sound.IsOpen()) return Unreadable(sound, path);
      if (!Fits(sound.Size())) return Fail(Outcome::kTooLarge, path);
      if (!Count(uint32_t(sound.Size())) || !Copy(sound, path, 0, sound.Size())) return false;
    }
    return true;
  }

  // The player weighs every picture against what the text left of the
  // budget before it decodes any: so does bind, and binds nothing it refuses.
  bool Pictures() {
    const std::vector<PayloadPicture> pictures = PayloadPictures(player_.Scene());
    // A picture given for a slot the scene never shows would be left out
    // without a word, and the teacher would look for it in vain.
    for (const auto& [given, path] : files_.slots) {
      const int slot = given;
      if (std::ranges::none_of(pictures, [slot](const PayloadPicture& p) { return p.slot == slot; })) {
        out_.slot = slot;
        return Fail(Outcome::kNotUsed, path);
      }
    }
    PayloadPictureBudget budget(player_.Scene(), player_.last_read.picture_pixels);
    int index = 0;
    for (const PayloadPicture& p : pictures) {
      ++index;
      if (!(files_.slots.contains(p.slot) ? GivenPicture(budget, index, p.slot) : OwnPicture(budget, index, p.slot)))
        return false;
    }
    return true;
  }

  // A picture given for a slot: weighed by the header read when the text's
  // pictures were weighed, before the rest of it is read. What is bound
  // decodes to the picture the file decodes to, without what follows it:
  // of plain rows, the headers and rows, decoded as they are read, a piece
  // at a time, each piece written as it is read; of any other picture, what
  // the maker tells makes it, from what its decoding reads (its headers may
  // count less than that, or more, so a bind going by them would bind a
  // picture cut, or refuse one that decodes).
  bool GivenPicture(PayloadPictureBudget& budget, int index, int slot) {
    const Given& given = GivenFor(slot);
    if (!given.file->IsOpen()) return Unreadable(*given.file, given.path);
    // An empty block would leave the slot empty, as no picture given would
    // not: the teacher's picture would be missing from the lesson without a
    // word, such as one caught empty while it is being rewritten.
    if (given.file->Size() == 0) return Refuse({tool_messages::EmptyNotABitmap(given.path)});
    if (given.head.empty()) return Unreadable(*given.file, given.path);
    const uint64_t file_bytes = given.file->Size();
    const std::optional<uint64_t> rows = maker_.BmpPieceBytes(given.head, file_bytes);
    if (rows && !Fits(*rows)) return Fail(Outcome::kTooLarge, given.path);
    const std::string not_a_bitmap = tool_messages::NotABitmap(given.path);
    const std::optional<PictureSize> size = maker_.BmpSize(given.head, file_bytes);
    if (!budget.Spend(slot, size.value_or(PictureSize{}))) {
      return Refuse({"“" + given.path + "”：" + kMsgPicturesTooLarge +
                     budget.WhyNot(index, slot, size.value_or(PictureSize{})) + "。"});
    }
    if (!size) return Refuse({not_a_bitmap});
    if (!rows) return DecodedPicture(given, not_a_bitmap);
    if (!Count(uint32_t(*rows))) return false;
    WrittenPieces pieces(given, *rows, *write_);
    const bool decoded = maker_.FromBmpPieces(*rows, pieces) != nullptr;
    if (!pieces.Finish()) return pieces.Cut() ? Unreadable(*given.file, given.path) : false;
    return decoded || Refuse({not_a_bitmap});
  }

  // A given picture that is not plain rows: decoded from its head, read
  // already, and the rest of the file as the decoding asks for it, never
  // past what the payload has room for; then what of it makes the picture
  // is bound.
  bool DecodedPicture(const Given& given, const std::string& not_a_bitmap) {
    bool cut = false, past_room = false;
    const uint64_t room = room_ < 4 ? 0 : room_ - 4;
    const io::BytePull pull = [&](uint64_t offset, std::span<uint8_t> into) {
      if (offset + into.size() > room) {
        past_room = true;
        return false;
      }
      // The head as it was read when the picture was weighed.
      size_t from_head = 0;
      if (offset < given.head.size()) {
        from_head = size_t(std::min<uint64_t>(into.size(), given.head.size() - offset));
        std::copy_n(given.head.begin() + long(offset), from_head, into.begin());
      }
      if (from_head == into.size()) return true;
      const std::optional<std::vector<uint8_t>> rest = given.file->Read(offset + from_head, into.size() - from_head);
      if (!rest) {
        cut = true;
        return false;
      }
      std::copy(rest->begin(), rest->end(), into.begin() + long(from_head));
      return true;
    };
    std::vector<uint8_t> own;
    const bool decoded = maker_.FromOwnBmpBytes(given.file->Size(), pull, own) != nullptr;
    if (cut) return Unreadable(*given.file, given.path);
    // What did not decode within the room may have needed more of it.
    if (decoded ? !Fits(own.size()) : past_room) return Fail(Outcome::kTooLarge, given.path);
    if (!decoded) return Refuse({not_a_bitmap});
    return Count(uint32_t(own.size())) && Write(own);
  }

  // The player's own picture for a slot, weighed and decoded as the player
  // will.
  bool OwnPicture(PayloadPictureBudget& budget, int index, int slot) {
    const std::vector<uint8_t> picture = own_(slot);
    if (!Fits(picture.size())) return Fail(Outcome::kTooLarge, files_.text);
    if (!picture.empty()) {
      const std::optional<PictureSize> size = maker_.BmpSize(picture, picture.size());
      if (!budget.Spend(slot, size.value_or(PictureSize{}))) {
        return Refuse({kMsgPicturesTooLarge + budget.WhyNot(index, slot, size.value_or(PictureSize{}))});
      }
      if (!size || !maker_.FromBmp(picture)) return Refuse({"“”不是位图文件。"});
    }
    return Count(uint32_t(picture.size())) && Write(picture);
  }

  VoltPlayer& player_;
  PictureMaker& maker_;
  const BindFiles& files_;
  const std::function<std::vector<uint8_t>(int slot)>& own_;
  const io::WritePiece* write_ = nullptr;
  std::string program_path_;
  std::shared_ptr<const io::FileReader> text_;
  std::map<int, Given> given_;
  uint64_t room_ = kMaxPayloadBytes;
  BoundPlayer out_;
};

}  // namespace

BoundPlayer BindPlayer(VoltPlayer& player, const BindFiles& files, const std::string& program, const std::string& out,
                       const std::function<std::vector<uint8_t>(int slot)>& own) {
  return Binder(player, files, own).Bind(program, out);
}

}  // namespace volt
