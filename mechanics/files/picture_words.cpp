/*
 * Builds the Chinese sentences the user reads when a picture is refused or did not decode. Text is
 * composed from the shared list of kinds taken, so each refusal that names the kinds names the
 * same ones.
 */
#include "mechanics/files/picture_words.h"

#include <string_view>

#include "mechanics/files/file_limits.h"
#include "platform/gfx/picture_kind.h"

namespace mech {

namespace {

std::string KindsTaken() { return std::string("实验只能使用 ") + kPictureKindsWords + " 图片"; }

}  // namespace

std::string KindNotTakenWords(std::span<const uint8_t> head) {
  // Empty words mean the kind is taken, so a caller tests the result for emptiness. Only the
  // leading bytes are looked at; damage further on is left to the decoder.
  if (gfx::SniffPictureType(head) != gfx::PictureType::Unknown) return {};
  const std::string_view kind = gfx::PictureKindName(head);
  if (head.empty()) return "这个文件是空的，" + KindsTaken() + "。";
  if (!kind.empty()) return "这是 " + std::string(kind) + " 图片，" + KindsTaken() + "。";
  return "这不是 " + std::string(kPictureKindsWords) + " 图片，" + KindsTaken() + "。";
}

std::string UndecodedPictureWords(gfx::PictureType type) {
  // Unknown, or a value with no case, leaves the switch and is worded as not a picture of the
  // kinds taken.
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

std::string UndecodedJpegWords(gfx::JpegFailure failure) {
  // Only these failures have words of their own; the others fall back to the plain damaged
  // sentence.
  const bool said = failure == gfx::JpegFailure::kTooManyScans || failure == gfx::JpegFailure::kTooMuchWork ||
                    failure == gfx::JpegFailure::kTooMuchDecoding ||
                    failure == gfx::JpegFailure::kLargerThanItsData || failure == gfx::JpegFailure::kTooLarge ||
                    failure == gfx::JpegFailure::kOutOfMemory;
  return said ? "这个 JPEG 图片无法读取：" + gfx::JpegFailureWords(failure) + "。"
              : UndecodedPictureWords(gfx::PictureType::Jpeg);
}

std::string CutJpegWords() { return "这个 JPEG 图片不完整，数据在图片画完之前就结束了，其余部分画的不是图片原来的内容。"; }

std::string PictureFileSizeWords(uint64_t size) {
  constexpr uint64_t kBound = file_limits::kPictureAllowance;
  // The shift by 20 gives whole MiB, rounded down.
  return "这个图片文件有 " + std::to_string(size) + " 字节，实验中的图片文件至多 " + std::to_string(kBound) +
         " 字节（" + std::to_string(kBound >> 20) + " MiB）。";
}

}  // namespace mech
