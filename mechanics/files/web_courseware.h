#pragma once
// The web control's reader of mechanics courseware: the seven generations it
// knows by their 10-byte tags, the experiment read into a fresh model with
// the experiment readers' checks, and the courseware's sounds and panel
// flag. A file that fails leaves the caller's model and media untouched.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "mechanics/files/compiled_payload.h"
#include "mechanics/files/experiment_media.h"

namespace mech {

class Model;

enum class WebCoursewareStatus {
  kOpened,
  kUnknownTag,  // none of the seven tags
  kInvalid,     // the file ends early or a count, length or size is out of range
  kPastBound,   // the file holds more than a lesson may (its pictures, a note, a setting)
};

struct WebCourseware {
  WebCoursewareStatus status = WebCoursewareStatus::kInvalid;
  std::string detail;           // what was wrong, for logs
  // In words for the user: for kPastBound, the bound the file passes; for
  // kInvalid, a value no lesson holds (empty for any other damage).
  std::string reason;
  int32_t panel_flag = 0;       // 1: the tool panel gets no height
  std::vector<SoundFile> sounds;  // plain names only
  // Not opened for its bytes end before what they hold does (a copy cut
  // short, a download that ended early), its tag cut too: not a courseware
  // of another version nor a damaged one.
  bool ends_early = false;
  bool Ok() const { return status == WebCoursewareStatus::kOpened; }
};

// The seven tags: "       5.0", "       5s0", "tovra.y5.0", "ploxin2.50",
// "ploxin3.00", "ploxin3.20", "ploxin3.50".
bool IsWebCoursewareTag(std::span<const uint8_t> bytes);
// Fewer bytes than a tag, all of them the start of one: a courseware cut
// before its tag ended (not an empty file).
bool StartOfWebCoursewareTag(std::span<const uint8_t> bytes);

// A tag of one of the seven's form with other digits in its version
// ("       6.0", "ploxin4.00"): a courseware of a version this reader does
// not know, which a newer control may open. Anything else a file begins
// with is no courseware at all.
bool OtherVersionTag(std::span<const uint8_t> bytes);

// On success `model` and `media` are replaced; the new model starts as a
// reset of `previous` (may be null). With `held`, the bytes `bytes` lie in,
// the pictures read are parts of them (as the experiment readers make
// them), so a courseware is held once while it is open; without, copies.
// The sounds are copies either way: `before_sounds`, when given, is told
// the bytes after the lesson (its sounds and the words after them) before
// they are copied out.
WebCourseware ReadWebCourseware(std::span<const uint8_t> bytes, const Model* previous,
                                std::unique_ptr<Model>& model, ExperimentMedia& media,
                                const io::SharedBytes* held = nullptr,
                                const std::function<void(uint64_t)>& before_sounds = {});

}  // namespace mech
