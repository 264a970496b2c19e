#pragma once
// Opening and saving experiments: the header dispatch to the reader of the
// file's generation, the conversion that follows an older one, and the
// atomic save. An open reads into a fresh model and replaces the current
// experiment only when the whole file was read and checked; a refused file
// leaves the experiment that was open, so a later save cannot write an empty
// or foreign model over the file that was refused.
#include <cstdint>
#include <memory>
#include <string>

#include "mechanics/files/experiment_file.h"
#include "mechanics/files/experiment_media.h"

namespace mech {

class Model;

enum class OpenStatus {
  kOpened,
  kCannotOpen,         // the file is missing, or is there and cannot be read (`reason` says why)
  kUnknownGeneration,  // the header names no generation this program reads
  kInvalidFile,        // the file ends early or a count, length, index or size is out of range
  kPastBound,          // the file holds more than an experiment may (its size, its pictures, a note, a setting)
};

struct OpenResult {
  OpenStatus status = OpenStatus::kCannotOpen;
  FileGeneration generation = FileGeneration::kUnknown;
  bool sensor_variant = false;  // a 5.0 file with the sensor tables ("       5s0")
  std::string detail{};  // what was wrong, for tools and logs
  // In words for the user: for kPastBound, which bound the file passes and
  // by how much; for kInvalidFile, a value no lesson holds (empty for any
  // other damage); for kCannotOpen, the whole sentence naming the file and
  // why it was not read (a FIFO or a folder, a file that changed while it
  // was read, too little memory to hold it), empty for a missing file.
  std::string reason;
  // For kCannotOpen, why as a clause ("文件不存在", a loop of links, ...),
  // missing file included: what a tool says beside the file's name.
  std::string cause;
  // The bytes end before what they hold does (a copy cut short); a file
  // read by its path is then kCannotOpen, saying so.
  bool ends_early = false;
  bool Ok() const { return status == OpenStatus::kOpened; }
};

// The bitmap a 2.00 file at `path` takes its background from, as the disk it
// was made on found it: beside the file `path` names (through symbolic
// links), its name with "bmp" for the last three letters, in any letter
// case (that very name first). Empty when there is none.
std::string BackgroundBesidePath(const std::string& path);

// The background a 2.00 lesson at `path` takes, read: the first of the files
// named so beside it in any letter case (its own spelling first) that is a
// BMP within the bounds of a picture that decodes, weighed with what `fresh`
// (the model the lesson is read into) holds. When one is there but none is
// taken, why the first of them was not, naming it, in the words of a picture
// left out; nothing when none is there (a link to nothing included).
struct OldBackground {
  io::SharedBytes bytes;
  std::string not_taken;
};
OldBackground ReadOldBackground(const std::string& path, const Model& fresh);

// Reads the file into a new model, showing nothing. A file larger than
// kMaxExperimentFileBytes is refused by its size before it is read, and one
// the process has too little memory for is refused as such
// (kCannotOpen). The new model starts as
// a reset of `previous` (the settings a reset keeps carry over, as they do
// when a model is reset in place); previous may be null. Older generations
// are converted. On failure `model` and `media` are left untouched.
OpenResult LoadExperiment(const std::string& path, const Model* previous, std::unique_ptr<Model>& model,
                          ExperimentMedia& media);
// The same for a lesson's bytes already held (a compiled player's), which
// the pictures read become parts of; `path` is the file they stand for,
// beside which a 2.00 lesson finds its bitmap.
OpenResult LoadExperiment(const io::SharedBytes& held, const std::string& path, const Model* previous,
                          std::unique_ptr<Model>& model, ExperimentMedia& media);

// The open command's work on the model: on success the current model and
// media are replaced (scene ready, selection tool, no origin pending); on
// failure the user sees the message of the failure and nothing changes.
// The caller then translates the programs and redraws.
OpenResult OpenExperiment(const std::string& path, std::unique_ptr<Model>& model, ExperimentMedia& media);

// The experiment named `name` relative to the folder of `current_file`
// (stored separators allowed). Empty when there is no current file.
std::string RelativeExperimentPath(const std::string& current_file, const std::string& name);

// The event programs' open statement: the experiment `name` beside the
// current one. Without a current file it shows "请先保存当前的实验。" and opens
// nothing; otherwise as OpenExperiment, and `current_file` becomes the new
// path only when the open succeeded. The caller stops a run first.
OpenResult OpenRelativeExperiment(std::string& current_file, const std::string& name,
                                  std::unique_ptr<Model>& model, ExperimentMedia& media);

// Writes the current format to `path` atomically (the old file stays whole
// when the write fails); on failure shows the save error and returns false.
bool SaveExperiment(Model& model, const ExperimentMedia& media, const std::string& path);

// A blank model for a reader to fill: a reset of a new model that keeps what
// a reset in place keeps of `previous` (may be null).
std::unique_ptr<Model> FreshModel(const Model* previous);
// The last step of every open: the experiment a reader filled into `read`
// and `read_media` becomes the window's, its drawn balls centred and the scene
// ready for editing; the media keep their own listener role.
void AdoptReadExperiment(std::unique_ptr<Model>& model, ExperimentMedia& media, std::unique_ptr<Model> read,
                         ExperimentMedia& read_media);

// Gives drawn balls stored without a picture rectangle the one their
// dialog would (every reader's last step).
void CentreDrawnBalls(Model& model);
// Makes every object stored without a picture one drawn as the shaded ball
// with its black surround left out: background colour black, transparency
// on (every reader's last step, as the openers of the format do it).
void KeyObjectsWithoutPicture(Model& model);

// For tests: `watch` is called with the lesson's path once LoadExperiment
// has opened it and before it reads it (a test changes the file there);
// nullptr for none.
void WatchLessonReadsForTests(void (*watch)(const std::string& path));

// Messages, as the user sees them; `what` names what was opened where the
// refusal does not ("“播放器”中的实验"), in brackets after its first words.
void ShowOpenFailure(const OpenResult& result, const std::string& what = {});
// What a refusal says: for a file past a bound, the bound and then that the
// file cannot be opened (PastBoundWords); for any other, `invalid`, the
// caller's message for a damaged or foreign file, with the reason on the
// line after it when there is one. `what` as for ShowOpenFailure.
std::string OpenFailureWords(const std::string& invalid, const OpenResult& result, const std::string& what = {});
// The refusal of a whole file past a bound of what a lesson holds: `reason`
// (which bound, and by how much) first, then that it is not opened.
std::string PastBoundWords(const std::string& reason);

// What a lesson of `size` bytes past kMaxExperimentFileBytes says of itself,
// `what` naming where it lies ("文件“lab.exp”", "课件中的实验"): its size and
// the bound, as a refusal's reason.
std::string ExperimentSizeWords(const std::string& what, uint64_t size);
// The refusal of such a lesson by its size, before it is read.
OpenResult ExperimentPastFileBound(const std::string& what, uint64_t size);

}  // namespace mech
