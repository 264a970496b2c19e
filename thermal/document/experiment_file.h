#pragma once
// A gas-law experiment as a file: a bare document, or a bound player whose
// payload sits before the offset in its last four bytes. Either is weighed
// by its size before a byte of it is read, so that a huge or sparse file is
// refused at once.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "thermal/document/payload.h"
#include "thermal/document/reader.h"

namespace thermal {

// No document comes near this; the examples are a few kilobytes.
inline constexpr uint64_t kMaxDocumentBytes = uint64_t{4} << 20;
// The directory list, up to 100 pictures and the document.
inline constexpr uint64_t kMaxPayloadBytes = uint64_t{64} << 20;

// Why a document (named by `path`, "" for the one a payload carries) or a
// bound player's payload is not read: its size past the bound the player
// reads, which is all that is known of it. Said after kMsgOpenError, as an
// open that failed: it may well be a gas-law lesson, and is called nothing
// else.
std::string DocumentPastBound(const std::string& path, uint64_t size);
std::string PayloadPastBound(const std::string& path, uint64_t size);
// Why a bound player's payload could not be unpacked when no private folder was made.
inline constexpr char kReasonNoFolder[] = "无法建立存放图片和文档的临时文件夹";

struct ExperimentFile {
  enum class Status { kRead, kCannotOpen, kTooLarge, kBadOffset };
  Status status = Status::kCannotOpen;
  bool bound = false;  // a player with a payload, not a bare document
  // Read as a player's own program: one that cannot be opened is the
  // player's to blame, any other file is named as a file.
  bool own_program = false;
  // A player's own program cut short, `reason` saying so whole, naming it.
  bool cut_short = false;
  // The document; for a bound player its payload alone, followed by an
  // offset of 0, so that it unpacks as a player with no program bytes.
  std::vector<uint8_t> bytes;
  // Why a file was not read: which file, and what about it.
  std::string reason;
  // The file, as given, and its length once it was opened.
  std::string path;
  uint64_t size = 0;
};

// What is said of a document read from the file at `path` (`size` bytes,
// `text` the document) that ends early, whose reading gave `read`: that the
// file is cut short, naming it, where it ends and the line the reader still
// wanted there. It ends early when its lines ran out before the reader was
// done (or a count of records runs past them), or when its last line has no
// line end and the reading was refused at it for what it holds ("10,5" of
// "10,505-40,505"), or it ends inside a character ("空气" and half of "体").
// A last line without a line end is otherwise whole: the
// format lets it go without, as a script or an editor leaves it. An empty
// file is said to be one, never a file cut short, and a refused document
// that is no text at all (io::NoTextWords) is said to be none. "" for a
// document that does not end early and is a text.
std::string CutShortRefusal(const std::string& path, uint64_t size, std::string_view text, const ReadResult& read);

// Whether the first bytes are those of a program (ELF).
bool IsBoundPlayer(const std::vector<uint8_t>& head);

ExperimentFile ReadExperimentFile(const std::string& path);
// The payload of a player's own program file, whatever its first bytes.
ExperimentFile ReadPlayerPayload(const std::string& program_path);

// An experiment file opened as the player opens its own: a bound player's
// payload unpacked into `payload_folder` (which the caller made private)
// and its pictures taken from there; a bare document's pictures from
// `bare_root`. `refusal` is set when the file was refused before the
// document was read (then `read` is empty).
struct OpenedExperiment {
  bool cannot_open = false;  // the file itself could not be read
  std::string refusal;  // the message, then its reason
  UnpackResult unpacked;  // what the payload wrote, to be removed at the end
  ReadResult read;
  bool Complete() const { return refusal.empty() && read.Complete(); }
};
OpenedExperiment OpenExperiment(const ExperimentFile& file, const std::string& bare_root,
                                const std::string& payload_folder, TManager& manager, VariableNames& names);
// The second half of opening a bound player: the document a payload was
// unpacked into `payload_folder` as (a refusal when it was not), read with
// the pictures it brought; bind names them by the files given for them
// (PictureSource::NamingGiven).
OpenedExperiment ReadUnpacked(UnpackResult unpacked, const std::string& payload_folder, TManager& manager,
                              VariableNames& names,
                              const std::map<std::string, std::string>* given = nullptr);

}  // namespace thermal
