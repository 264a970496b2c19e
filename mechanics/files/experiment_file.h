#pragma once
// The experiment file: recognising its generation from the 10-byte header,
// the reader of each generation and the writer of the current one (5.0).
// Readers fill a freshly reset model and check every count, length, index
// and size before they trust it; a file that fails a check is refused whole.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "mechanics/files/experiment_media.h"
#include "platform/gfx/picture_key.h"
#include "platform/io/files.h"
#include "platform/io/shared_bytes.h"
#include "platform/io/stream.h"

namespace mech {


class Model;

enum class FileGeneration {
  kUnknown,
  k200,  // "plox" .. 2 . 0 0
  k250,  // 2.50, 3.00 and "tovra.y3.0"
  k320,  // "tovra.y3.2" and "tovra.y3.5"
  k50,   // "       5.0" and the sensor variant "       5s0"
};

inline constexpr int kHeaderBytes = 10;
inline constexpr char kHeader50[] = "       5.0";

// The generation of a file from its first bytes (fewer than ten: unknown).
FileGeneration RecogniseHeader(std::span<const uint8_t> bytes);
// "2.00", "2.50/3.0", "3.2/3.5", "5.0" or "unknown".
const char* GenerationName(FileGeneration generation);

// A file whose content cannot be trusted: a count over its table's
// capacity, a negative or oversized length, an index out of range.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file whose bytes end before what they hold does: a count, a text or a
// picture that goes on past its end, as in a copy cut short or a lesson
// still being copied. (Running out of bytes within a record is
// io::ReadError.)
class EndsEarlyError : public FormatError {
 public:
  using FormatError::FormatError;
};

// A whole file refused for a bound on what a lesson holds (a note's length,
// a setting outside the range of every tick's work, its pictures): what() says
// which and why, in words for the user.
class BoundError : public FormatError {
 public:
  using FormatError::FormatError;
};

// A file whose pictures its reader refuses (PicturesRefusal).
class PictureError : public BoundError {
 public:
  using BoundError::BoundError;
};

// What a picture block of the file is made from. A save
// stores an object's picture as a bitmap file, its GIF as it is and the
// background as a JPEG file, converting a picture of another type.
enum class PictureBlock : uint8_t { kObjectBitmap, kObjectGif, kBackground };
struct PictureSource {
  PictureBlock block = PictureBlock::kObjectBitmap;
  // The background's placement byte, 0 for the objects' blocks. The file
  // holds this byte, or 0 when the background stores no picture, and then
  // the block only when it stores one.
  uint8_t mode = 0;
  std::span<const uint8_t> bytes;
  // As WriteExperiment lists it: where the block goes in the bytes it gives
  // without the pictures, and the bytes as the media hold them, for a holder
  // to share rather than copy.
  size_t at = 0;
  const io::SharedBytes* held = nullptr;
};

// The bytes a save stores for a picture: the background's are empty without
// a placement, and a picture that decodes is stored as its block's kind (an
// object's as BMP, the background as JPEG); one that does not is stored as
// it is.
std::vector<uint8_t> StoredPicture(const PictureSource& picture);
// Those bytes when they are known without decoding anything (the source
// itself, or none); nothing when the picture has to be converted.
std::optional<std::span<const uint8_t>> StoredAsItStands(const PictureSource& picture);
// The key of what a save stores for a picture whose bytes have the key
// `source`. A conversion is a function of the bytes, so the last conversions
// made (by saves too) are remembered by their keys, as many as a document
// can need twice over, and one of these is not converted again.
gfx::PictureKey StoredPictureKey(const PictureSource& picture, const gfx::PictureKey& source);
// The same when it is known without converting the picture now.
std::optional<gfx::PictureKey> KnownStoredPictureKey(const PictureSource& picture, const gfx::PictureKey& source);
// How many pictures saves and checks have decoded and encoded again in this
// process: what weighing a document's pictures costs is counted by it.
uint64_t PictureConversions();

// Sections 1 to 11 of the current format. The program count becomes the
// number of one-line notes plus one first; nothing else in the model changes.
// With `pictures`, the picture blocks and the background's placement byte
// are left out of `out` and listed there instead, in file order, each by
// what it is made from (views of `media`).
void WriteExperiment(Model& model, const ExperimentMedia& media, io::Writer& out,
                     std::vector<PictureSource>* pictures = nullptr);
std::vector<uint8_t> WriteExperiment(Model& model, const ExperimentMedia& media);
std::vector<uint8_t> WriteExperiment(Model& model, const ExperimentMedia& media,
                                     std::vector<PictureSource>* pictures);
// What goes before a picture's stored bytes: the background's placement
// byte (0 when it stores none), then the block's length unless it does.
void WritePictureHead(io::Writer& out, const PictureSource& picture, size_t stored_bytes);

// The bytes WriteExperiment gives, as pieces written one after another: the
// tables around each picture's block, the block written from where the
// media hold it (only a conversion's bytes are made), so they last as long
// as the media are left as they are. A save writes these, so that a large
// picture is not copied into the file's bytes first.
class ExperimentPieces {
 public:
  ExperimentPieces(Model& model, const ExperimentMedia& media);
  uint64_t Size() const;
  // Hands each piece to `put` in file order; false once `put` is.
  bool Write(const std::function<bool(std::span<const uint8_t> piece)>& put) const;
  // The texts written whose stored form does not give them back
  // (io::Writer::TextsNotKept): a writer of the lesson refuses when any are.
  const std::vector<std::string>& TextsNotKept() const { return texts_not_kept_; }
  // The same to what writes a file a piece at a time (io::WriteFileAtomicBy).
  bool WriteTo(const io::WritePiece& put) const {
    return Write([&](std::span<const uint8_t> piece) { return put(piece.data(), piece.size()); });
  }

 private:
  struct Block {
    size_t at = 0;
    std::vector<uint8_t> head;
    std::span<const uint8_t> as_it_stands;  // within the media
    std::optional<std::vector<uint8_t>> converted;
    std::span<const uint8_t> Stored() const { return converted ? std::span<const uint8_t>(*converted) : as_it_stands; }
  };
  std::vector<uint8_t> tables_;
  std::vector<Block> blocks_;
  std::vector<std::string> texts_not_kept_;
};

// Readers over a whole file's bytes, header included, into a model that has
// just been reset. Each throws io::ReadError (the file ends early) or
// FormatError; the model is then half-filled and must be thrown away.
// The current format's reader returns where the experiment ended (bytes may
// follow it in courseware).
// With `held`, the bytes `file` lies in, the pictures read are parts of them
// (io::SharedBytes::Part), so the file's bytes are held once; without, each
// is a copy.
// `sensor_tables`: whether the sensor variant's tables follow ("       5s0"
// in a file; never in courseware, whose sounds follow the display digits).
enum class SensorTables { kAsTheHeaderSays, kNone };
size_t ReadExperiment5(std::span<const uint8_t> file, Model& model, ExperimentMedia& media,
                       const io::SharedBytes* held = nullptr,
                       SensorTables sensor_tables = SensorTables::kAsTheHeaderSays);
void ReadExperiment320(std::span<const uint8_t> file, Model& model, ExperimentMedia& media,
                       const io::SharedBytes* held = nullptr);
void ReadExperiment250(std::span<const uint8_t> file, Model& model, ExperimentMedia& media,
                       const io::SharedBytes* held = nullptr);
// The web courseware's older generations, by their tags "ploxin2.50",
// "ploxin3.00", "ploxin3.20" and "ploxin3.50": the 2.50 and 3.2/3.5 layouts
// without the curve-window settings, and in 3.50 with a picture for every
// object. The later three carry the panel flag between the tag and the
// body; its value is returned (0 for 2.50). `held` as for the readers above.
int32_t ReadCoursewareOld(std::span<const uint8_t> file, Model& model, ExperimentMedia& media,
                          const io::SharedBytes* held = nullptr);
// `background_bmp`: the bitmap beside a 2.00 file as ReadOldBackground took
// it (a BMP that decodes, within the bounds), or empty; anything but a BMP
// is no background.
void ReadExperiment200(std::span<const uint8_t> file, Model& model, ExperimentMedia& media,
                       io::SharedBytes background_bmp);

}  // namespace mech
