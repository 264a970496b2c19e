#pragma once
// Reading back what the compile and the courseware export append: the
// player finds its experiment, sounds, options and timer mode through the
// last four bytes of its own executable; the web control reads a courseware
// file from its start. Every offset, length and count is checked against the
// bytes there are, and a sound name that is not one plain file name is
// passed over, so a payload can never name a file outside the folder the
// sounds are unpacked into.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mechanics/files/sound_block.h"
#include "platform/io/shared_bytes.h"

namespace io {
class FileReader;
}  // namespace io

namespace mech {

struct SoundFile {
  std::string name;  // one plain file name
  std::vector<uint8_t> data;
};

struct CompiledPayload {
  // In storage of its own when read from the file, apart from the sounds:
  // a lesson read from these bytes holds them once, and the sounds go once
  // they are unpacked.
  io::SharedBytes experiment;
  std::vector<SoundFile> sounds;
  std::array<int32_t, 8> options{};  // full screen, tool bar, settings, data, curve, run, time, exit
  int32_t timer_mode = 1;
  // The length the tail gives a lesson past kMaxExperimentFileBytes, which
  // is then refused by it: nothing of the tail is read, and the rest of the
  // payload stays empty. 0 for a lesson within the bound.
  uint64_t lesson_past_bound = 0;
  // The length of a tail past kMaxPayloadBytes, which is then refused by
  // it, nothing of it read; 0 for a tail within the bound.
  uint64_t payload_past_bound = 0;
};

struct CoursewarePayload {
  std::vector<uint8_t> experiment;
  std::vector<SoundFile> sounds;
  int32_t full_screen = 0;
};

// The tail of a compiled player; nothing (with the reason in `error`) when
// the executable carries none or it does not hold together.
std::optional<CompiledPayload> ReadCompiledPayload(std::span<const uint8_t> executable,
                                                   std::string* error = nullptr);
// The same from the file, reading its last four bytes and then the tail
// alone: the template's bytes are never read, a tail larger than
// kMaxPayloadBytes is refused by its size (payload_past_bound), and a lesson
// past the bound of an experiment file by the length the tail gives it
// (lesson_past_bound).
// The experiment is read into storage of its own, the sounds and options
// after it apart.
std::optional<CompiledPayload> ReadCompiledPayload(const io::FileReader& executable, std::string* error = nullptr);
// A compiled player whose end a copy took with it: cut within the program
// itself, or with a tail whose lengths, read from its start as the compile
// wrote them, run past the file's end. False for a whole player, bound or
// not, for one whose tail is damaged otherwise, and for a file that is no
// program. Reads the program's header and a few bytes for each length.
bool CompiledPlayerCutShort(const io::FileReader& executable);

// A courseware file: the experiment (its end found by reading it), the sound
// block and the panel flag.
std::optional<CoursewarePayload> ReadCoursewarePayload(std::span<const uint8_t> courseware,
                                                       std::string* error = nullptr);
// The same when the experiment has been read already: `experiment_length` is
// what ReadExperiment5 returned for these bytes (saves a second reading).
std::optional<CoursewarePayload> ReadCoursewarePayload(std::span<const uint8_t> courseware,
                                                       size_t experiment_length, std::string* error = nullptr);
// What follows the experiment (its sounds and the panel flag), without a
// copy of the experiment: the web control reads the experiment from the
// courseware's bytes themselves, tens of megabytes with photos.
struct CoursewareTail {
  std::vector<SoundFile> sounds;
  int32_t full_screen = 0;
};
// `ends_early` is set when it fails for the bytes ending before the tail
// does.
std::optional<CoursewareTail> ReadCoursewareTail(std::span<const uint8_t> courseware,
                                                 size_t experiment_length, std::string* error = nullptr,
                                                 bool* ends_early = nullptr);

}  // namespace mech
