#include "mechanics/dialogs/picture_file.h"

#include "mechanics/files/file_limits.h"
#include "platform/gfx/picture_kind.h"
#include "platform/io/file_reader.h"

namespace mech {

namespace {

std::string KindsTaken() { return std::string("实验只能使用 ") + kPictureKindsWords + " 图片"; }

}  // namespace

ChosenPictureFile ReadChosenPictureFile(const std::string& path) {
  ChosenPictureFile out;
  // No experiment file holds a picture file larger than all its pictures may be.
  constexpr uint64_t kBound = file_limits::kPictureAllowance;
  io::LimitedFile file = io::ReadFileAtMost(path, kBound);
  switch (file.status) {
    case io::LimitedRead::kCannotOpen:
      out.refusal = "无法打开这个文件。";
      return out;
    case io::LimitedRead::kTooLarge:
      out.refusal = "这个图片文件有 " + std::to_string(file.size) + " 字节，实验中的图片文件至多 " +
                    std::to_string(kBound) + " 字节（" + std::to_string(kBound >> 20) + " MB）。";
      return out;
    case io::LimitedRead::kRead:
      break;
  }
  out.bytes = std::move(file.bytes);
  out.type = gfx::SniffPictureType(out.bytes);
  if (out.type != gfx::PictureType::Unknown) return out;
  const std::string_view kind = gfx::PictureKindName(out.bytes);
  if (out.bytes.empty())
    out.refusal = "这个文件是空的，" + KindsTaken() + "。";
  else if (!kind.empty())
    out.refusal = "这是 " + std::string(kind) + " 图片，" + KindsTaken() + "。";
  else
    out.refusal = "这不是 " + std::string(kPictureKindsWords) + " 图片，" + KindsTaken() + "。";
  return out;
}

std::string UndecodedPictureWords(gfx::PictureType type) {
  switch (type) {
    case gfx::PictureType::Bmp:
      return "这个 BMP 图片已经损坏，无法读取。";
    case gfx::PictureType::Jpeg:
      return "这个 JPEG 图片已经损坏，无法读取。";
    case gfx::PictureType::Gif:
      return "这个 GIF 图片已经损坏，无法读取。";
    case gfx::PictureType::Unknown:
      break;
  }
  return "这不是 " + std::string(kPictureKindsWords) + " 图片，" + KindsTaken() + "。";
}

DecodedStill DecodeChosenStill(const ChosenPictureFile& file) {
  DecodedStill out;
  if (file.type == gfx::PictureType::Jpeg) {
    gfx::JpegResult jpeg = gfx::DecodeJpeg(file.bytes);
    if (jpeg.bitmap && !jpeg.bitmap->Empty()) {
      out.bitmap = std::move(jpeg.bitmap);
      return out;
    }
    // A file the decoder found more to say of than that it is damaged
    // (too many scans, too much work, cut short) says it.
    const bool said = jpeg.failure == gfx::JpegFailure::kTooManyScans ||
                      jpeg.failure == gfx::JpegFailure::kTooMuchWork ||
                      jpeg.failure == gfx::JpegFailure::kLargerThanItsData || jpeg.failure == gfx::JpegFailure::kTooLarge;
    out.refusal = said ? "这个 JPEG 图片无法读取：" + gfx::JpegFailureWords(jpeg.failure) + "。"
                       : UndecodedPictureWords(file.type);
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
