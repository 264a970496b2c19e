#include "mechanics/dialogs/background_picture.h"

#include "mechanics/dialogs/picture_file.h"
#include "mechanics/files/picture_budget.h"
#include "platform/gfx/picture.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"

namespace mech {

std::optional<BackgroundPicture> ReadBackgroundPicture(const std::string& path, const Model& model,
                                                       const ExperimentMedia& media) {
  const auto refuse = [&](const std::string& why) {
    sys::Ui().MessageBox(PictureFileRefusal("不能放置这个图片文件", path, why), sys::Tr(2, "提示"), sys::Buttons::Ok);
    return std::nullopt;
  };
  ChosenPictureFile file = ReadChosenPictureFile(path);
  if (!file.refusal.empty()) return refuse(file.refusal);
  PictureChange placed;
  placed.background = &file.bytes;
  // Weighed by its headers before it is decoded: what its decode would hold,
  // then what it keeps with the other pictures.
  const PicturesCheck check = CheckChangedPictures(model, media, placed, "这个图片");
  if (!check.fits) return refuse(check.Words());
  DecodedStill picture = DecodeChosenStill(file);
  if (!picture.bitmap) return refuse(picture.refusal);
  return BackgroundPicture{std::move(file.bytes), std::move(*picture.bitmap)};
}

}  // namespace mech
