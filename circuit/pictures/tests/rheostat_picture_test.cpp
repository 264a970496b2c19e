// The rheostat's picture: dragging its slider moves the model's slider by
// the drag over 100 pixels at zoom 1, within both tracks; the model's ratio
// set elsewhere moves the drawn slider.
#include "circuit/pictures/rheostat_picture.h"

#include <gtest/gtest.h>

#include "circuit/engine/rheostat.h"
#include "circuit/pictures/tests/device_fixture.h"

namespace circuit::testing {
namespace {

class RheostatPicture : public DeviceBoard {
 protected:
  RheostatPicture()
      : body_(ColourFrame(195, 56, gfx::Rgb(200, 180, 150))),
        symbol_(ColourFrame(172, 34, gfx::Rgb(230, 230, 230))),
        slider_(ColourFrame(9, 23, gfx::Rgb(40, 40, 200))),
        symbol_slider_(ColourFrame(14, 22, gfx::Rgb(200, 40, 40))) {
    model_ = Add(new Potentiometer(100, &ids_), "变阻器1");
    picture_ = std::make_unique<Graphics_Potentiometer>(&body_, &symbol_, &slider_, &symbol_slider_);
    picture_->SetTerminalTexts("*1,10,-1,10*191,10,193,10*49,52,49,54*144,52,144,54*",
                               "*0,2,-1,2*170,2,171,2*0,32,0,33*170,31,170,32*");
    picture_->ParseTerminals(picture_->PictureTerminalText());
    picture_->SetModel(model_);
    picture_->SetPosition(100, 100);
  }
  // Presses on the picture's slider and drags it by dx.
  void DragSlider(int dx) {
    const gfx::Point s = picture_->picture_slider;
    ASSERT_TRUE(picture_->HitTest(100 + s.x + 2, 100 + s.y + 5));
    ASSERT_TRUE(picture_->SliderGrabbed());
    picture_->MoveBy(dx, 7);
  }

  gfx::Bitmap body_, symbol_, slider_, symbol_slider_;
  Potentiometer* model_ = nullptr;
  std::unique_ptr<Graphics_Potentiometer> picture_;
};

TEST_F(RheostatPicture, TenPixelsMoveTheRatioByATenthAtZoomOne) {
  DragSlider(10);
  EXPECT_EQ(picture_->picture_slider.x, 106);
  EXPECT_EQ(picture_->symbol_slider.x, 89);
  EXPECT_NEAR(model_->GetSliderRatio(), 0.6, 1e-12);
  // The slider is drawn where it now is.
  EXPECT_EQ(picture_->CurrentPicture()->Pixel(108, 5), slider_.Pixel(2, 5));
  EXPECT_EQ(picture_->CurrentPicture()->Pixel(98, 5), body_.Pixel(98, 5));
}

TEST_F(RheostatPicture, AtZoomTwoTenPixelsAreAHalfAsMuch) {
  picture_->Zoom(2);
  EXPECT_EQ(picture_->picture_slider.x, 192);
  DragSlider(10);
  EXPECT_EQ(picture_->picture_slider.x, 202);
  EXPECT_NEAR(model_->GetSliderRatio(), 0.55, 1e-12);
  EXPECT_EQ(picture_->picture_plain.x, 101);
}

TEST_F(RheostatPicture, EachSliderStaysOnItsTrack) {
  model_->SetResistance(100, 0.5);
  // The picture slider would reach its track's end (147); the symbol slider
  // still has room up to 130.
  picture_->picture_slider.x = 140;
  picture_->symbol_slider.x = 120;
  DragSlider(7);
  EXPECT_EQ(picture_->picture_slider.x, 140);
  EXPECT_EQ(picture_->symbol_slider.x, 127);
  EXPECT_NEAR(model_->GetSliderRatio(), 0.57, 1e-12);
  // Neither can move: nothing changes, the model neither.
  picture_->symbol_slider.x = 130;
  DragSlider(7);
  EXPECT_NEAR(model_->GetSliderRatio(), 0.57, 1e-12);
}

TEST_F(RheostatPicture, ThePictureMovesWhenThePressMissesTheSlider) {
  ASSERT_TRUE(picture_->HitTest(100 + 20, 100 + 30));
  EXPECT_FALSE(picture_->SliderGrabbed());
  picture_->MoveBy(15, 4);
  EXPECT_EQ(picture_->GetPosition(), (gfx::Point{115, 104}));
  EXPECT_EQ(model_->GetSliderRatio(), 0.5);
}

TEST_F(RheostatPicture, TheModelsRatioPlacesTheSlider) {
  model_->SetResistance(100, 0.5);
  picture_->UpdateSlider();
  EXPECT_EQ(picture_->picture_slider.x, 96);  // trunc(0.5 · 101 + 46)
  model_->SetResistance(100, 0.2);
  picture_->UpdateSlider();
  EXPECT_EQ(picture_->picture_slider.x, 66);
  EXPECT_EQ(picture_->symbol_slider.x, 79);  // the other view's slider stays
  std::unique_ptr<Graphics_Impl> copy(picture_->Clone());
  auto* copied = static_cast<Graphics_Potentiometer*>(copy.get());
  EXPECT_EQ(copied->picture_slider.x, 66);
  EXPECT_EQ(copied->symbol_slider.x, 49);  // trunc(0.2 · 101 + 29): the copy's model agrees
  EXPECT_NEAR(static_cast<Potentiometer*>(copied->GetModel())->GetSliderRatio(), 0.2, 1e-12);
  delete copied->GetModel();
}

TEST_F(RheostatPicture, ZoomOutsideTheRangeLeavesTheGeometry) {
  picture_->Zoom(8);
  picture_->Zoom(0);
  EXPECT_EQ(picture_->ZoomFactor(), 1);
  EXPECT_EQ(picture_->picture_track_end.x, 147);
}

}  // namespace
}  // namespace circuit::testing
