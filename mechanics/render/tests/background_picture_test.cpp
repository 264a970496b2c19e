// An experiment's background reaches the scene through the picture
// decoder's bounds, as the file brought it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mechanics/files/experiment_file.h"
#include "mechanics/render/scene_media.h"
#include "mechanics/render/testing/pictures.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/tests/jpeg_fixture.h"

namespace mech {
namespace {

// A JPEG background of more scans than the decoder goes through is left out
// as a damaged one is, and the experiment opens without it; one at the
// bound is drawn.
TEST(BackgroundPicture, AJpegOfMoreScansThanTheDecoderTakesIsLeftOut) {
  for (const int scans : {gfx::kMaxJpegScans, gfx::kMaxJpegScans + 1}) {
    SCOPED_TRACE(std::to_string(scans) + " scans");
    std::vector<uint8_t> jpeg = gfx::TestJpeg({64, 48, gfx::JpegScans::kProgressive});
    gfx::AppendEmptyScans(jpeg, scans - gfx::JpegScanCount(jpeg), true);
    auto model = NewModel();
    ExperimentMedia media;
    media.background_mode = kBackgroundTopLeft;
    media.background = jpeg;
    const std::vector<uint8_t> file = WriteExperiment(*model, media);

    auto opened = NewModel();
    ExperimentMedia read;
    ReadExperiment5(file, *opened, read);
    ASSERT_EQ(read.background, jpeg);
    RenderSurfaces surfaces;
    PrepareSurfaces(*opened, read, surfaces);
    EXPECT_EQ(surfaces.background_picture.Width(), scans <= gfx::kMaxJpegScans ? 64 : 0);
  }
}

// A phone's portrait photo, its rows stored sideways as the camera wrote
// them, reaches the scene upright as the background and on a ball, and the
// experiment keeps the bytes it came as.
TEST(BackgroundPicture, APortraitPhotoIsDrawnUpright) {
  std::vector<uint8_t> jpeg = gfx::TestJpeg({64, 48});
  gfx::InsertSegment(jpeg, 0xE1, gfx::ExifOrientationBlock(6));
  auto model = NewModel();
  S_OBJ& ball = model->objects[0];
  ball.kind = kBall;
  ball.r = 0.5;
  ball.m0 = ball.m = 1;
  ball.enable = ball.visible = 1;
  ball.name = "球";
  testing::CarryPicture(ball, 48, 64, "portrait.jpg");
  ExperimentMedia media;
  media.objects[0].bitmap = jpeg;
  media.background_mode = kBackgroundTopLeft;
  media.background = jpeg;
  auto opened = NewModel();
  ExperimentMedia read;
  ReadExperiment5(WriteExperiment(*model, media), *opened, read);
  ASSERT_EQ(read.background, jpeg);
  RenderSurfaces surfaces;
  PrepareSurfaces(*opened, read, surfaces);
  EXPECT_EQ(surfaces.background_picture.Width(), 48);
  EXPECT_EQ(surfaces.background_picture.Height(), 64);
  EXPECT_EQ(surfaces.obj_bitmap[0].Width(), 48);
  EXPECT_EQ(surfaces.obj_bitmap[0].Height(), 64);
}

// A background whose empty scans make a restart due at every block is
// left out once its scans pass what a picture's decode may cost: before
// it has cost the decoder more than eight passes over its blocks.
TEST(BackgroundPicture, AJpegWhoseScansCostTooMuchIsLeftOut) {
  auto model = NewModel();
  ExperimentMedia media;
  media.background_mode = kBackgroundTopLeft;
  media.background = gfx::EmptyScansJpeg(1600, 1600, 100, 1);
  auto opened = NewModel();
  ExperimentMedia read;
  ReadExperiment5(WriteExperiment(*model, media), *opened, read);
  ASSERT_EQ(read.background, media.background);
  RenderSurfaces surfaces;
  PrepareSurfaces(*opened, read, surfaces);
  EXPECT_TRUE(surfaces.background_picture.Empty());
}

}  // namespace
}  // namespace mech
