#include "mechanics/dialogs/picture_file.h"

#include <algorithm>

#include "mechanics/files/file_limits.h"
#include "platform/gfx/picture_kind.h"
#include "platform/io/file_reader.h"

namespace mech {

ChosenPictureFile ReadChosenPictureFile(const std::string& path) {
  ChosenPictureFile out;
  // No experiment file holds a picture file larger than all its pictures may be.
  constexpr uint64_t kBound = file_limits::kPictureAllowance;
  const io::FileReader file(path);
  if (!file.IsOpen()) {
    out.refusal = "无法打开这个文件。";
    return out;
  }
  if (file.Size() > kBound) {
    out.refusal = PictureFileSizeWords(file.Size());
    return out;
  }
  // The kind is told from the first bytes: a file of a kind not taken (a
  // camera's 80 MB PNG) is refused having read no more than those.
  const std::optional<std::vector<uint8_t>> head = file.Read(0, std::min<uint64_t>(file.Size(), gfx::kPictureKindBytes));
  if (!head) {
    out.refusal = "无法打开这个文件。";
    return out;
  }
  out.type = gfx::SniffPictureType(*head);
  if (out.type == gfx::PictureType::Unknown) {
    out.refusal = KindNotTakenWords(*head);
    return out;
  }
  std::optional<std::vector<uint8_t>> bytes = file.Read(0, file.Size());
  if (!bytes) {
    out.type = gfx::PictureType::Unknown;
    out.refusal = "无法打开这个文件。";
    return out;
  }
  out.bytes = std::move(*bytes);
  return out;
}

DecodedStill DecodeChosenStill(const ChosenPictureFile& file) {
  DecodedStill out;
  if (file.type == gfx::PictureType::Jpeg) {
    gfx::JpegResult jpeg = gfx::DecodeJpeg(file.bytes);
    if (jpeg.bitmap && !jpeg.bitmap->Empty()) {
      out.bitmap = std::move(jpeg.bitmap);
      return out;
    }
    out.refusal = UndecodedJpegWords(jpeg.failure);
    return out;
  }
  if (file.type == gfx::PictureType::Bmp) {
    if (auto picture = gfx::LoadPicture(file.bytes); picture && !picture->Empty()) {
      out.bitmap = std::move(picture);
      return out;
    }
  }
  out.refusal = UndecodedPictureWords(file.type);
  return out;
}

std::string PictureFileRefusal(const std::string& lead, const std::string& path, const std::string& why) {
  return lead + "：" + path + "\n" + why;
}

}  // namespace mech
