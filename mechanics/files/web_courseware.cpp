#include "mechanics/files/web_courseware.h"

#include <cstring>

#include "mechanics/files/experiment_file.h"
#include "mechanics/files/experiment_io.h"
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

WebCourseware ReadWebCourseware(std::span<const uint8_t> bytes, const Model* previous,
                                std::unique_ptr<Model>& model, ExperimentMedia& media, const io::SharedBytes* held) {
  WebCourseware result;
  if (!IsWebCoursewareTag(bytes)) {
    result.status = WebCoursewareStatus::kUnknownTag;
    return result;
  }
  std::unique_ptr<Model> fresh = FreshModel(previous);
  auto fresh_media = std::make_unique<ExperimentMedia>();
  const bool older = TagIs(bytes, "ploxin2.50") || TagIs(bytes, "ploxin3.00") || TagIs(bytes, "ploxin3.20") ||
                     TagIs(bytes, "ploxin3.50");
  try {
    if (!older) {
      // The sensor variant's tables never follow in courseware: the sound
      // block comes right after the display digits.
      const size_t length = ReadExperiment5(bytes, *fresh, *fresh_media, held, SensorTables::kNone);
      std::string error;
      std::optional<CoursewareTail> tail = ReadCoursewareTail(bytes, length, &error);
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
  } catch (const RangeError& e) {
    result.status = WebCoursewareStatus::kInvalid;
    result.detail = result.reason = e.what();
    return result;
  } catch (const std::exception& e) {  // io::ReadError, FormatError
    result.status = WebCoursewareStatus::kInvalid;
    result.detail = e.what();
    return result;
  }
  AdoptReadExperiment(model, media, std::move(fresh), *fresh_media);
  result.status = WebCoursewareStatus::kOpened;
  return result;
}

}  // namespace mech
