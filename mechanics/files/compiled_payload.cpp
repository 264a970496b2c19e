#include "mechanics/files/compiled_payload.h"

#include <algorithm>

#include "mechanics/files/experiment_file.h"
#include "mechanics/files/file_limits.h"
#include "mechanics/files/web_courseware.h"
#include "mechanics/model/model.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/program_image.h"
#include "platform/text/cp936.h"

namespace mech {
namespace {

constexpr int32_t kMaxSoundNameBytes = 511;

std::vector<SoundFile> ReadSounds(io::Reader& r) {
  const int32_t count = r.ReadInt32();
  // Each entry takes at least 9 bytes (length, NUL, size); what runs past
  // the bytes there are is a tail cut short.
  if (count < 0 || count > kMaxSoundNames) throw FormatError("sound count out of range");
  if (static_cast<uint64_t>(count) * 9 > r.Remaining()) throw EndsEarlyError("sound count past the end");
  std::vector<SoundFile> sounds;
  for (int i = 0; i < count; ++i) {
    const int32_t length = r.ReadInt32();
    // Names were read into a buffer of 512 bytes with their terminator.
    if (length < 0 || length > kMaxSoundNameBytes) throw FormatError("sound name length out of range");
    if (static_cast<uint64_t>(length) + 1 > r.Remaining()) throw EndsEarlyError("sound name past the end");
    const std::vector<uint8_t> name = r.ReadBytes(static_cast<size_t>(length));
    r.Skip(1);
    const int32_t size = r.ReadInt32();
    if (size < 0) throw FormatError("sound size out of range");
    if (static_cast<uint64_t>(size) > r.Remaining()) throw EndsEarlyError("sound past the end");
    SoundFile sound;
    sound.name = text::FromCp936(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
    sound.data = r.ReadBytes(static_cast<size_t>(size));
    if (io::SafeName(sound.name)) sounds.push_back(std::move(sound));
  }
  return sounds;
}

// The length of the experiment at the start of `bytes`, found by reading it.
size_t ExperimentLength(std::span<const uint8_t> bytes) {
  // A model is only worth making for something that can be an experiment.
  if (RecogniseHeader(bytes) != FileGeneration::k50) throw FormatError("not a 5.0 file");
  auto model = NewModel();
  ExperimentMedia media;
  return ReadExperiment5(bytes, *model, media);
}

// Where the tail of a compiled player of `size` bytes starts, from its last
// four bytes.
uint64_t TailOffset(std::span<const uint8_t> last_four, uint64_t size) {
  io::Reader end(last_four);
  const int32_t t = end.ReadInt32();
  // The template, the experiment length, the sound count, 8 options, the timer mode and T.
  if (t < 0 || static_cast<uint64_t>(t) + 4 + 4 + 32 + 4 + 4 > size) throw FormatError("payload offset out of range");
  return static_cast<uint64_t>(t);
}

// What follows the experiment in a tail: the sounds, the options and the
// timer mode, up to the tail's end.
void ReadAfterExperiment(io::Reader& r, CompiledPayload& payload) {
  payload.sounds = ReadSounds(r);
  for (int32_t& option : payload.options) option = r.ReadInt32();
  payload.timer_mode = r.ReadInt32();
  if (!r.AtEnd()) throw FormatError("payload does not end at its size");
}

// The experiment's length that begins a tail, within the `room` after it.
size_t ExperimentLength(io::Reader& r, uint64_t room) {
  const int32_t length = r.ReadInt32();
  if (length < 0 || static_cast<uint64_t>(length) > room) throw FormatError("experiment length out of range");
  return static_cast<size_t>(length);
}

// A tail whose lesson is past the bound of an experiment file, refused by
// the length it gives it: nothing more is read.
CompiledPayload PastBound(size_t length) {
  CompiledPayload payload;
  payload.lesson_past_bound = length;
  return payload;
}

// The tail between the template and the last four bytes.
CompiledPayload ReadTail(std::span<const uint8_t> tail) {
  io::Reader r(tail);
  const size_t length = ExperimentLength(r, tail.size() - std::min<size_t>(tail.size(), 4));
  if (length > kMaxExperimentFileBytes) return PastBound(length);
  CompiledPayload payload;
  payload.experiment = io::SharedBytes::CopyOf(r.ReadView(length));
  ReadAfterExperiment(r, payload);
  return payload;
}

}  // namespace

std::optional<CompiledPayload> ReadCompiledPayload(std::span<const uint8_t> exe, std::string* error) {
  try {
    if (exe.size() < 4) throw FormatError("no payload");
    const uint64_t t = TailOffset(exe.subspan(exe.size() - 4), exe.size());
    return ReadTail(exe.subspan(static_cast<size_t>(t), exe.size() - 4 - static_cast<size_t>(t)));
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::optional<CompiledPayload> ReadCompiledPayload(const io::FileReader& exe, std::string* error) {
  try {
    const uint64_t size = exe.Size();
    const std::optional<std::vector<uint8_t>> last_four = size < 4 ? std::nullopt : exe.Read(size - 4, 4);
    if (!last_four) throw FormatError("no payload");
    const uint64_t t = TailOffset(*last_four, size);
    // Only the tail is read; a tail larger than any experiment with its
    // sounds cannot be one, and is refused by its length.
    if (size - 4 - t > kMaxPayloadBytes) {
      CompiledPayload past;
      past.payload_past_bound = size - 4 - t;
      return past;
    }
    // (TailOffset leaves room for the length and what follows it.)
    const uint64_t tail = size - 4 - t;
    const std::optional<std::vector<uint8_t>> length_bytes = exe.Read(t, 4);
    if (!length_bytes) throw FormatError("payload cannot be read");
    io::Reader length_reader(*length_bytes);
    const size_t length = ExperimentLength(length_reader, tail - 4);
    if (length > kMaxExperimentFileBytes) return PastBound(length);
    std::optional<io::SharedBytes> experiment = exe.ReadShared(t + 4, length);
    const uint64_t after = t + 4 + length;
    const std::optional<std::vector<uint8_t>> rest = exe.Read(after, size - 4 - after);
    if (!experiment || !rest) throw FormatError("payload cannot be read");
    CompiledPayload payload;
    payload.experiment = std::move(*experiment);
    io::Reader r(*rest);
    ReadAfterExperiment(r, payload);
    return payload;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

bool CompiledPlayerCutShort(const io::FileReader& exe) {
  const uint64_t size = exe.Size();
  const std::optional<uint64_t> image = io::ElfImageSize(exe);
  if (!image || size <= *image) return io::ProgramCutShort(exe);
  // Whole, its last four bytes giving where the program ends.
  if (io::EndsWithItsImageSize(exe, *image)) return false;
  // The tail from its start: each length as the compile wrote it, until
  // one runs past the file's end (cut) or the tail is walked through with
  // room left for its last four bytes (damaged otherwise).
  uint64_t at = *image;
  bool cut = false;
  const auto skip = [&](uint64_t n) {
    cut = cut || n > size - at;
    if (!cut) at += n;
    return !cut;
  };
  const auto length = [&]() -> std::optional<int32_t> {
    if (size - at < 4) {
      cut = true;
      return std::nullopt;
    }
    const std::optional<std::vector<uint8_t>> word = exe.Read(at, 4);
    if (!word) return std::nullopt;
    at += 4;
    return io::Reader(*word).ReadInt32();
  };
  const std::optional<int32_t> experiment = length();
  if (!experiment) return cut;
  // A compile writes a lesson of some length within the bound that begins
  // with an experiment file's tag; bytes after the program that do not
  // begin so (noise, zeros) are no lesson a copy could have cut.
  if (*experiment <= 0 || static_cast<uint64_t>(*experiment) > kMaxExperimentFileBytes) return false;
  const uint64_t tag_bytes = std::min<uint64_t>(static_cast<uint64_t>(kHeaderBytes), static_cast<uint64_t>(*experiment));
  const std::optional<std::vector<uint8_t>> tag = exe.Read(at, std::min(tag_bytes, size - at));
  if (!tag) return false;
  if (tag->size() < tag_bytes) return StartOfWebCoursewareTag(*tag) || tag->empty();
  if (!IsWebCoursewareTag(*tag)) return false;
  if (!skip(static_cast<uint64_t>(*experiment))) return cut;
  const std::optional<int32_t> sounds = length();
  if (!sounds || *sounds < 0 || *sounds > kMaxSoundNames) return cut;
  for (int32_t i = 0; i < *sounds; ++i) {
    const std::optional<int32_t> name = length();
    if (!name || *name < 0 || !skip(static_cast<uint64_t>(*name) + 1)) return cut;
    const std::optional<int32_t> sound = length();
    if (!sound || *sound < 0 || !skip(static_cast<uint64_t>(*sound))) return cut;
  }
  // The options, the timer mode and where the program ends.
  return !skip(8 * 4 + 4 + 4) || cut;
}

std::optional<CoursewarePayload> ReadCoursewarePayload(std::span<const uint8_t> bytes, std::string* error) {
  size_t length = 0;
  try {
    length = ExperimentLength(bytes);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  return ReadCoursewarePayload(bytes, length, error);
}

std::optional<CoursewareTail> ReadCoursewareTail(std::span<const uint8_t> bytes, size_t length,
                                                 std::string* error, bool* ends_early) {
  try {
    if (length > bytes.size()) throw EndsEarlyError("experiment length out of range");
    io::Reader r(bytes.subspan(length));
    CoursewareTail tail;
    tail.sounds = ReadSounds(r);
    tail.full_screen = r.ReadInt32();
    return tail;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    if (ends_early)
      *ends_early = dynamic_cast<const io::ReadError*>(&e) || dynamic_cast<const EndsEarlyError*>(&e);
    return std::nullopt;
  }
}

std::optional<CoursewarePayload> ReadCoursewarePayload(std::span<const uint8_t> bytes, size_t length,
                                                       std::string* error) {
  std::optional<CoursewareTail> tail = ReadCoursewareTail(bytes, length, error);
  if (!tail) return std::nullopt;
  CoursewarePayload payload;
  payload.experiment.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
  payload.sounds = std::move(tail->sounds);
  payload.full_screen = tail->full_screen;
  return payload;
}

}  // namespace mech
