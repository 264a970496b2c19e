#include "mechanics/dialogs/background_picture.h"

#include "mechanics/files/picture_budget.h"
#include "platform/gfx/picture.h"
#include "platform/io/file_reader.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"

namespace mech {

std::optional<BackgroundPicture> ReadBackgroundPicture(const std::string& path, const Model& model,
                                                       const ExperimentMedia& media) {
  const auto refuse = [&](const std::string& text) {
    sys::Ui().MessageBox(text, sys::Tr(2, "提示"), sys::Buttons::Ok);
    return std::nullopt;
  };
  const std::string cannot_place = "不能放置这个图片文件：" + path + "\n";
  // No experiment file holds a picture file larger than all its pictures may be.
  io::LimitedFile file = io::ReadFileAtMost(path, file_limits::kPictureAllowance);
  if (file.status == io::LimitedRead::kTooLarge) return refuse(cannot_place + "实验中的图片文件太大。");
  PictureChange placed;
  placed.background = &file.bytes;
  // Weighed by its headers before it is decoded: what its decode would hold,
  // then what it keeps with the other pictures.
  if (file.status == io::LimitedRead::kRead) {
    const PicturesCheck check = CheckChangedPictures(model, media, placed, "这个图片");
    if (!check.fits) return refuse(cannot_place + check.Words());
  }
  std::optional<gfx::Bitmap> picture =
      file.status == io::LimitedRead::kRead ? gfx::LoadPicture(file.bytes) : std::nullopt;
  if (!picture) return refuse(sys::Tr(9607, "不能读取这个图片文件：") + path);
  return BackgroundPicture{std::move(file.bytes), std::move(*picture)};
}

}  // namespace mech
