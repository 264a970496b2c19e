#include "mechanics/files/web_courseware.h"

#include <cstring>

#include "mechanics/files/experiment_file.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/files/file_limits.h"
#include "mechanics/files/old_conversion.h"
#include "mechanics/model/model.h"

namespace mech {
namespace {

constexpr const char* kTags[] = {"       5.0", "       5s0", "tovra.y5.0", "ploxin2.50",
                                 "ploxin3.00", "ploxin3.20", "ploxin3.50"};

bool TagIs(std::span<const uint8_t> b, const char* tag) {
  return b.size() >= kHeaderBytes && std::memcmp(b.data(), tag, kHeaderBytes) == 0;
}

}  // namespace

bool IsWebCoursewareTag(std::span<const uint8_t> bytes) {
  for (const char* tag : kTags)
    if (TagIs(bytes, tag)) return true;
  return false;
}

bool StartOfWebCoursewareTag(std::span<const uint8_t> bytes) {
  if (bytes.empty() || bytes.size() >= kHeaderBytes) return false;
  for (const char* tag : kTags)
    if (std::memcmp(bytes.data(), tag, bytes.size()) == 0) return true;
  return false;
}

bool OtherVersionTag(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeaderBytes || IsWebCoursewareTag(bytes)) return false;
  const auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
  for (const char* tag : kTags) {
    bool same_form = true;
    for (size_t i = 0; i < kHeaderBytes && same_form; ++i)
      same_form = digit(static_cast<uint8_t>(tag[i])) ? digit(bytes[i]) : bytes[i] == static_cast<uint8_t>(tag[i]);
    if (same_form) return true;
  }
  return false;
}

WebCourseware ReadWebCourseware(std::span<const uint8_t> bytes, const Model* previous,
                                std::unique_ptr<Model>& model, ExperimentMedia& media, const io::SharedBytes* held,
                                const std::function<void(uint64_t)>& before_sounds) {
  WebCourseware result;
  if (!IsWebCoursewareTag(bytes)) {
    result.status = WebCoursewareStatus::kUnknownTag;
    result.ends_early = StartOfWebCoursewareTag(bytes);
    return result;
  }
  const bool older = TagIs(bytes, "ploxin2.50") || TagIs(bytes, "ploxin3.00") || TagIs(bytes, "ploxin3.20") ||
                     TagIs(bytes, "ploxin3.50");
  // A lesson past the bound of an experiment file is refused as Torvane and
  // the player refuse it, before any of its pictures is decoded or its
  // sounds unpacked. An older courseware is its lesson and, all but 2.50, a
  // panel flag: its size says it.
  const auto past_bound = [&result](uint64_t lesson_bytes) {
    result.status = WebCoursewareStatus::kPastBound;
    const OpenResult refused = ExperimentPastFileBound("课件中的实验", lesson_bytes);
    result.detail = refused.detail;
    result.reason = refused.reason;
    return result;
  };
  if (older) {
    const uint64_t lesson_bytes = bytes.size() - (TagIs(bytes, "ploxin2.50") ? 0 : 4);
    if (lesson_bytes > kMaxExperimentFileBytes) return past_bound(lesson_bytes);
  }
  std::unique_ptr<Model> fresh = FreshModel(previous);
  auto fresh_media = std::make_unique<ExperimentMedia>();
  try {
    if (!older) {
      // The sensor variant's tables never follow in courseware: the sound
      // block comes right after the display digits. Where the lesson ends
      // is known once its tables and the lengths of its pictures are read,
      // which takes none of their bytes.
      const size_t length = ReadExperiment5(bytes, *fresh, *fresh_media, held, SensorTables::kNone);
      if (length > kMaxExperimentFileBytes) return past_bound(length);
      if (before_sounds && length <= bytes.size()) before_sounds(bytes.size() - length);
      std::string error;
      bool tail_ends_early = false;
      std::optional<CoursewareTail> tail = ReadCoursewareTail(bytes, length, &error, &tail_ends_early);
      if (!tail && tail_ends_early) throw EndsEarlyError(error);
      if (!tail) throw FormatError(error);
      result.sounds = std::move(tail->sounds);
      result.panel_flag = tail->full_screen;
    } else {
      result.panel_flag = ReadCoursewareOld(bytes, *fresh, *fresh_media, held);
      make_name_in_old_version(*fresh);
    }
  } catch (const BoundError& e) {
    result.status = WebCoursewareStatus::kPastBound;
    result.detail = result.reason = e.what();
    return result;
  } catch (const std::exception& e) {  // io::ReadError, FormatError
    result.status = WebCoursewareStatus::kInvalid;
    result.detail = e.what();
    // The reader ran out of bytes, or a length it read goes on past them.
    result.ends_early = dynamic_cast<const io::ReadError*>(&e) || dynamic_cast<const EndsEarlyError*>(&e);
    return result;
  }
  AdoptReadExperiment(model, media, std::move(fresh), *fresh_media);
  result.status = WebCoursewareStatus::kOpened;
  return result;
}

}  // namespace mech
