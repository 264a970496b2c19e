#pragma once
// The experiment file: recognising its generation from the 10-byte header,
// the reader of each generation and the writer of the current one (5.0).
// Readers fill a freshly reset model and check every count, length, index
// and size before they trust it; a file that fails a check is refused whole.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "mechanics/files/experiment_media.h"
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

// Sections 1 to 11 of the current format. The program count becomes the
// number of one-line notes plus one first; nothing else in the model changes.
void WriteExperiment(Model& model, const ExperimentMedia& media, io::Writer& out);
std::vector<uint8_t> WriteExperiment(Model& model, const ExperimentMedia& media);

// Readers over a whole file's bytes, header included, into a model that has
// just been reset. Each throws io::ReadError (the file ends early) or
// FormatError; the model is then half-filled and must be thrown away.
// The current format's reader returns where the experiment ended (bytes may
// follow it in courseware).
size_t ReadExperiment5(std::span<const uint8_t> file, Model& model, ExperimentMedia& media);
void ReadExperiment320(std::span<const uint8_t> file, Model& model, ExperimentMedia& media);
void ReadExperiment250(std::span<const uint8_t> file, Model& model, ExperimentMedia& media);
// The web courseware's older generations, by their tags "ploxin2.50",
// "ploxin3.00", "ploxin3.20" and "ploxin3.50" (the panel flag that follows
// the later three already taken out): the 2.50 and 3.2/3.5 layouts without
// the curve-window settings, and in 3.50 with a picture for every object.
void ReadCoursewareOld(std::span<const uint8_t> file, Model& model, ExperimentMedia& media);
// `background_bmp`: the bytes of the picture beside a 2.00 file (its name
// with "bmp" for the last three letters), or empty.
void ReadExperiment200(std::span<const uint8_t> file, Model& model, ExperimentMedia& media,
                       std::vector<uint8_t> background_bmp);

}  // namespace mech
