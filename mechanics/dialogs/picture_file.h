#pragma once
// A picture file the teacher picks for the experiment (加载贴图 for a moving
// object, 放置底图 for the background), read and told apart by its content
// before anything of it is weighed or decoded, and the words that say why
// one is not taken. Both commands take the same kinds and say so alike.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mechanics/files/picture_words.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"

namespace mech {

// What the file dialogs of 放置底图 and 加载贴图 offer: first every kind
// both commands take (a teacher's photo is a JPEG, named .jpg or .jpeg, as
// often as a bitmap), then each command's own filters as they were, with
// the kinds they left out beside them.
inline constexpr char kBackgroundPictureFilter[] =
    "图片|*.bmp;*.jpg;*.jpeg;*.gif|(*.bmp)|*.bmp|(*.jpg;*.jpeg)|*.jpg;*.jpeg|(*.gif)|*.gif";
inline constexpr char kObjectPictureFilter[] =
    "图片|*.bmp;*.jpg;*.jpeg;*.gif|图片bmp (*.bmp)|*.bmp|图片jpg(*.jpg)|*.jpg;*.jpeg|动画图片Gif(*.gif)|*.gif";

struct ChosenPictureFile {
  std::vector<uint8_t> bytes;  // the whole file, when it is read
  gfx::PictureType type = gfx::PictureType::Unknown;
  // Why it is not taken, in words for the user after the file's name
  // (which file could not be opened, its size beside the bound, or what
  // kind of file it is); empty when it was read and is of a kind taken.
  std::string refusal;
};

// The file at `path`, read only when it is no larger than an experiment's
// pictures may be (file_limits::kPictureAllowance) and then taken only when
// it begins as a BMP, a JPEG or a GIF, whatever its name.
ChosenPictureFile ReadChosenPictureFile(const std::string& path);

// A BMP's or a JPEG's picture, decoded, or in `refusal` why it did not
// decode, in words for the user (a JPEG says what the decoder found).
struct DecodedStill {
  std::optional<gfx::Bitmap> bitmap;
  std::string refusal;
};
DecodedStill DecodeChosenStill(const ChosenPictureFile& file);

// "<lead>：<path>" and the reason on the line after: how both commands
// refuse a picture file.
std::string PictureFileRefusal(const std::string& lead, const std::string& path, const std::string& why);

}  // namespace mech
