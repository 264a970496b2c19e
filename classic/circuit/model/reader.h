#pragma once
// The reader of the classic circuit experiment text: a header line naming
// one of seven versions, then sections of records, one value per line, in
// code page 936. It empties the scene and fills it in one pass, taking the
// lines one at a time from the bytes. Every count is checked against its
// table's capacity, every line against what it must hold (a program line
// against kProgramTextLineBytes) and every picture
// against the pixels left (kMaxPicturePixels) before anything is stored or
// decoded; a record is stored only once all of its lines were read, so a
// refused file leaves the records before the fault and nothing half-read.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classic/circuit/model/picture.h"
#include "classic/circuit/model/scene.h"

namespace io {
class FileReader;
}

namespace volt {

inline constexpr const char* kMsgBadHeader = "这不是一个有效的实验文件,或版本不同！请打开其他文件。";
inline constexpr const char* kMsgHexDataError = "释放文件时数据错误.";
inline constexpr const char* kMsgTextTooLarge = "实验文件超过 338 MiB（354418688 字节），无法读取。";
// A text file (`path`) past kMaxExperimentBytes, named by its name, with
// its size and the bound: the words the mechanics lab says it in.
std::string TextPastBoundMessage(const std::string& path, uint64_t size);

// The text stores its pictures as bitmap files in hexadecimal digits: at 32
// bits a pixel, eight digits a pixel, in lines of 2048 digits that each end
// in CR LF. The pixel budget decides how large its pictures may be, so the
// text may hold that many pixels so written, and beside them as much as
// every table full and the bitmaps' headers come to: the lines that are not
// a picture's digits hold 32 MiB together at most, refused at the line that
// passes that. A larger file is refused by its size before it is read.
inline constexpr uint64_t kMaxPictureTextBytes = uint64_t(kMaxPicturePixels) * 8 / 2048 * 2050;
inline constexpr uint64_t kMaxOtherTextBytes = uint64_t(32) << 20;
inline constexpr uint64_t kMaxExperimentBytes = uint64_t(338) << 20;
static_assert(kMaxExperimentBytes >= kMaxPictureTextBytes + kMaxOtherTextBytes,
              "the text's cap leaves room for the pictures the pixel budget allows");
static_assert(kMaxExperimentBytes < kMaxPictureTextBytes + kMaxOtherTextBytes + (uint64_t(1) << 20),
              "the text's cap follows the pixel budget, to the MiB");

// What one note holds at most: its lines, and the variable fields ("{name}")
// in all of them, each looked up and drawn at every step. More is refused
// at the line that passes the bound.
inline constexpr int32_t kMaxNoteLines = 200;
inline constexpr size_t kMaxNoteFields = 100;
// The lines of all notes together, each drawn (up to 999 bytes) at every step.
inline constexpr int32_t kMaxNoteLinesInAll = 1000;

// The format code of a header line, or 0 when it is none of the seven.
int32_t FormatCodeOfHeader(std::string_view line);

struct ReadResult {
  bool header_ok = false;  // the first line named a known version
  bool complete = false;   // every section was read
  // The text ended before what it holds did: where a line was due, within
  // its header or a marker, or (a whole file) within its last line, left
  // without a line end and refused for what it holds. A file
  // so refused is said cut short, named, by the tools.
  bool ends_early = false;
  // What the player shows: the header refusal, or the reason the reading
  // stopped (a picture's character that is no hexadecimal digit among them).
  std::vector<std::string> messages;
  // What the text's pictures and graph windows took of the experiment's
  // pixel budget (kMaxPicturePixels); the payload's pictures share the rest.
  int64_t picture_pixels = 0;
};

// What the component pictures will take of the pixel budget once the text
// is read (the pictures the payload or the player brings for the scene's
// kinds, each with its components' copies), asked of a scene whose
// components are read, before the first picture in the text: a picture
// that leaves them no room is refused by its header, before its digits are
// read, where it was read whole only for a component picture to be refused
// after it. Unreadable component pictures weigh nothing here; what reads
// them after the text refuses them.
using ComponentPicturePixels = std::function<int64_t(const VoltScene&)>;

// Reads the text (code page 936 bytes) into the scene; `path` becomes the
// experiment's file name. Pictures stored in the text are made by `maker`.
ReadResult ReadExperiment(VoltScene& scene, std::span<const uint8_t> bytes, const std::string& path,
                          PictureMaker& maker, const ComponentPicturePixels& components = {});
// The same from a file, read a piece at a time: the text is never held whole.
// A file that cannot be read, or is larger than any experiment, leaves the
// scene empty with its message.
ReadResult ReadExperimentFile(VoltScene& scene, const std::string& path, PictureMaker& maker,
                              const ComponentPicturePixels& components = {});

// A text where it lies in an open file: `length` bytes from `offset` (a
// bound player's payload holds its text so), read a piece at a time, each
// piece handed to `copy` (when given) as it is read, for a caller that
// keeps what the reading read: a text refused at its first lines is read,
// and copied, no further than them.
struct TextInFile {
  const io::FileReader& file;
  uint64_t offset = 0, length = 0;
  std::function<void(std::span<const uint8_t> piece)> copy;
  // All of a file given as a text (not a payload's block): its last line,
  // left without a line end and refused for what it holds, was cut within.
  bool whole_file = false;
};
// Reads such a text into the scene as ReadExperimentFile reads a file; one
// longer than any experiment is refused by its length, unread.
ReadResult ReadExperimentText(VoltScene& scene, const TextInFile& text, const std::string& path, PictureMaker& maker,
                              const ComponentPicturePixels& components = {});

}  // namespace volt
