#pragma once
// Why a picture file or a picture an experiment carries is not taken or not
// shown, in the words the user reads: what 加载贴图 and 放置底图 say of a file,
// and what `torvane-tool render` says of a picture it leaves out.
#include <cstdint>
#include <span>
#include <string>

#include "platform/gfx/picture.h"

namespace mech {

// How the experiment's background picture is named where it is said.
inline constexpr char kBackgroundWords[] = "底图";

// The kinds of picture an experiment takes, as the refusals name them.
inline constexpr char kPictureKindsWords[] = "BMP、JPEG 或 GIF";

// Why bytes beginning as `head` (a header's worth, gfx::kPictureKindBytes,
// is enough) are not a picture an experiment takes: empty, another kind
// named ("这是 PNG 图片，…"), or nothing known; empty words when they begin
// as a BMP, a JPEG or a GIF.
std::string KindNotTakenWords(std::span<const uint8_t> head);

// Why a picture of a kind taken did not decode.
std::string UndecodedPictureWords(gfx::PictureType type);

// Why a JPEG did not decode: what the decoder found when it found more than
// that the file is damaged (too many scans, too much work, cut short, too
// large, or too little memory to decode a sound one), else that it is
// damaged.
std::string UndecodedJpegWords(gfx::JpegFailure failure);

// What is said of a JPEG drawn in part, its data ending before its last
// row (a file cut short), after "WHAT只画出了一部分：".
std::string CutJpegWords();
inline constexpr char kDrawnInPartWords[] = "只画出了一部分：";

// Why a picture file of `size` bytes is not read: it is larger than all of
// an experiment's pictures may be (file_limits::kPictureAllowance).
std::string PictureFileSizeWords(uint64_t size);

}  // namespace mech
