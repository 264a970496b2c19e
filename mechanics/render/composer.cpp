// The frame composers: what is drawn, in which order, on which surface.
#include <algorithm>
#include <cstdlib>

#include "mechanics/model/run_control.h"
#include "mechanics/render/scene_transform.h"
#include "mechanics/render/scene_view.h"
#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech {

// Pen and brush both take the colour, since Rectangle outlines with one and fills with the other.
// Copy mode stops a pen mode left behind from mixing with the old pixels.
void SceneRenderer::Fill(gfx::Color color) {
  gfx::Canvas& c = BackCanvas();
  c.pen.color = color;
  c.pen.mode = gfx::PenMode::Copy;
  c.brush.color = color;
  c.brush.style = gfx::BrushStyle::Solid;
  c.Rectangle(0, 0, SceneWidth(), SceneHeight());
}

void SceneRenderer::PlaceBackgroundPicture() {
  gfx::Bitmap& pic = surfaces_.background_picture;
  if (pic.Empty()) return;
  gfx::Canvas& c = BackCanvas();
  // The picture is placed opaque whatever its own switch says.
  bool was_transparent = pic.transparent;
  pic.transparent = false;
  switch (surfaces_.background_mode) {
    case 1:
      c.Draw(0, 0, pic);
      break;
    case 2:
      // Centres the picture: an 800-pixel scene and a 300-pixel picture give x = 400 - 150 = 250.
      // A picture wider than the scene gets a negative x and loses both sides equally.
      c.Draw(SceneWidth() / 2 - pic.Width() / 2, SceneHeight() / 2 - pic.Height() / 2, pic);
      break;
    case 3:
      c.StretchDraw({0, 0, SceneWidth(), SceneHeight()}, pic);
      break;
    default:
      break;
  }
  pic.transparent = was_transparent;
}

void SceneRenderer::DrawBoardLayer() {
  if (!host_.BoardStrokeInProgress()) host_.DrawBoard(BackCanvas());
}

// Screen positions of every moving object, from where it starts or from
// where it is now.
void SceneRenderer::PlaceObjects(bool initial) {
  const ExperimentSettings& s = model_.settings;
  // The first slot of kind 0 ends the table, so an object stored after such a gap would not be
  // placed.
  for (int i = 0; i < kMaxMovingObjects && model_.objects[i].kind != 0; ++i) {
    S_OBJ& o = model_.objects[i];
    o.screen_x = ObjX(s, initial ? o.x0 : o.x);
    o.screen_y = ObjY(s, initial ? o.y0 : o.y);
  }
}

// After the design sub-step every object goes back to its initial place and
// velocity; the accelerations of the sub-step stay for the vectors.
void SceneRenderer::PutObjectsBack() {
  for (int i = 0; i < kMaxMovingObjects && model_.objects[i].kind != 0; ++i) {
    S_OBJ& o = model_.objects[i];
    RestoreInitialPlace(o);
    o.vx = o.vx0;
    o.vy = o.vy0;
    host_.SeatSliderVelocity(model_, i);
  }
  PlaceObjects(true);
}

// The elements the run frame and the paused frame draw between the static
// layer and the objects.
void SceneRenderer::DrawSceneElements(bool segments) {
  // Draw_G and Draw_Z are absent because both callers first copy run_background, which holds them
  // already.
  Draw_ding_zi();
  Draw_hua_lun();
  Draw_M();
  Draw_E();
  Draw_EA();
  Draw_BA();
  Draw_TB();
  Draw_CT();
  if (segments) DrawFunGraphSegments();
  Draw_fun_graph();
  DrawLinksAndAnnotations();
}

// Links, points, measurements and notes: the same order in every frame.
void SceneRenderer::DrawLinksAndAnnotations() {
  Draw_TH(0);
  Draw_E_TH(0);
  Draw_SH(0);
  Draw_E_SH(0);
  Draw_GAN(0);
  Draw_E_GAN(0);
  Draw_gu_ding_dian();
  Draw_gdd_v(0);
  Draw_du_lianxian(0);
  Draw_du_liang(0);
  Draw_zhu_shi(0);
}

// What every frame of a run is drawn over: background colour and picture,
// axes and grid, multi-line notes, gravitation centres and damping media.
void SceneRenderer::DrawStaticLayer() {
  Fill(static_cast<gfx::Color>(model_.settings.back_color));
  PlaceBackgroundPicture();
  Draw_Cross(0);
  Draw_zhu_shi_s();
  Draw_G();
  Draw_Z();
}

void SceneRenderer::FitRunLayer(int kept_width, int kept_height) {
  // Carries trails and strobe images over to a layer of a new size. With an 800x600 area kept in a
  // 1000x600 layer, the static layer is drawn afresh, the old 800x600 is copied over it, and the
  // 200-pixel strip shows fresh background. The back buffer is overwritten on the way, so a frame
  // has to be composed again afterwards.
  gfx::Bitmap& layer = surfaces_.run_background;
  const int w = std::min(kept_width, layer.Width()), h = std::min(kept_height, layer.Height());
  if (w == layer.Width() && h == layer.Height()) return;  // nothing was added
  gfx::Bitmap drawn = layer;
  DrawStaticLayer();
  if (w > 0 && h > 0) BackCanvas().CopyRect({0, 0, w, h}, drawn.Canvas(), {0, 0, w, h});
  layer = surfaces_.back_buffer;
}

std::string DesignCaption(const std::string& file) {
  const size_t slash = file.find_last_of("\\/");
  const std::string shown = slash == std::string::npos ? file : file.substr(slash + 1);
  return sys::Tr(8, "MarniskTorvane-力学  网络版") + " " + shown;
}

void SceneRenderer::prepar_obj() {
  ExperimentSettings& s = model_.settings;
  host_.SetCaption(DesignCaption(host_.FileName()));

  SetKindPresentSwitches(model_);
  for (int i = 0; i < kMaxMovingObjects && model_.objects[i].kind != 0; ++i) host_.SeatSlider(model_, i);
  DrawStaticLayer();
  // Saved before any object is drawn, because the run frames start from this copy. Replacing it
  // also drops the trails and strobe images gathered in the old one.
  surfaces_.run_background = surfaces_.back_buffer;

  PutObjectsAtInitialState(model_);
  for (int i = 0; i < kMaxElements && !model_.hanging_strings.Name(i).empty(); ++i)
    host_.StringNailAngles(model_, i);

  if (!Running()) {
    // One kernel call supplies the accelerations for the vectors. The objects then return to their
    // start, so the measurements are taken a second time on the restored state, and the screen
    // positions are set again after that write-back.
    host_.MeasureProgramWriteBack(model_);
    host_.Kernel(model_);
    PutObjectsBack();
    host_.MeasureProgramWriteBack(model_);
    PlaceObjects(true);

    Draw_ding_zi();
    Draw_hua_lun();
    // The static layer has these already; this second pass puts them above the nails and pulleys.
    Draw_Z();
    Draw_M();
    Draw_E();
    Draw_EA();
    Draw_BA();
    Draw_TB();
    Draw_CT();
    Draw_fun_graph();
    DrawLinksAndAnnotations();
    Draw_obj();
    Draw_obj_v(0);
    DrawBoardLayer();
  } else {
    host_.MeasureProgramWriteBack(model_);
  }

  if (!Running() && s.output_object >= 0 && s.output_object < kMaxMovingObjects) {
    const S_OBJ& o = model_.objects[s.output_object];
    gfx::Canvas& c = BackCanvas();
    c.pen.color = gfx::clRed;
    c.brush.style = gfx::BrushStyle::Clear;
    // Rings the output object in red, over the board strokes. Each term is clipped before the sum,
    // which keeps far-off positions within int range; centre 300 and radius 20 span 280 to 320.
    c.Ellipse(Clip(o.screen_x) - Clip(o.pixel_r), Clip(o.screen_y) - Clip(o.pixel_r),
              Clip(o.screen_x) + Clip(o.pixel_r), Clip(o.screen_y) + Clip(o.pixel_r));
  }

  // Sensor series buffers start empty with every design frame.
  for (GETA_SET& g : model_.geta_sets) {
    for (std::string& t : g.texts[5]) t.clear();
    for (std::string& t : g.texts[6]) t.clear();
  }
}

void SceneRenderer::redraw() {
  // At t = 0 or during a run the static layer is rebuilt. The paused path below reuses
  // run_background instead, which keeps the trails drawn so far.
  if (model_.settings.t == 0 || Running()) {
    prepar_obj();
    return;
  }
  // Paused at a time other than 0: the current state, nothing advanced.
  Fill(static_cast<gfx::Color>(model_.settings.back_color));
  BackCanvas().Draw(0, 0, surfaces_.run_background);
  PlaceObjects(false);
  DrawSceneElements(true);
  // The board lies under the object pictures here, while ComposeRunFrame draws it last, over them.
  DrawBoardLayer();
  DrawObjectPictures();
  Draw_obj_v(0);
}

void SceneRenderer::RunFrame() {
  // Strobe images go into run_background first, so that the copy made by ComposeRunFrame shows
  // them in this same frame.
  host_.DrawFlash(model_, surfaces_.run_background.Canvas());
  ComposeRunFrame();
  ShowTimeLabel();
}

void SceneRenderer::ComposeRunFrame() {
  Fill(static_cast<gfx::Color>(model_.settings.back_color));
  BackCanvas().Draw(0, 0, surfaces_.run_background);
  PlaceObjects(false);
  DrawSceneElements(true);
  DrawObjectPictures();
  Draw_obj_v(0);
  DrawBoardLayer();
}

void SceneRenderer::ShowTimeLabel() {
  host_.ShowTime("  t = " + text::FormatGeneral(model_.settings.t, model_.settings.digits));
}

void SceneRenderer::deal_going_pic() {
  Fill(gfx::clBlack);
  PlaceBackgroundPicture();
  // Draw_Cross also draws the grids, so with the axes switched off no grid appears here either.
  if (model_.settings.show_axes == 1) Draw_Cross(0);
  Draw_ding_zi();
  Draw_hua_lun();
  Draw_Z();
  Draw_G();
  Draw_M();
  Draw_E();
  Draw_EA();
  Draw_BA();
  Draw_TB();
  Draw_CT();
  DrawBoardLayer();
}

void SceneRenderer::sub_obj() {
  Fill(gfx::clBlack);
  if (model_.settings.show_axes == 1) Draw_Cross(0);
  // Objects come first, so the elements drawn after them cover them.
  Draw_obj();
  Draw_ding_zi();
  Draw_hua_lun();
  Draw_G();
  Draw_Z();
  Draw_M();
  Draw_E();
  Draw_EA();
  Draw_BA();
  Draw_TB();
}

void SceneRenderer::justing_draw() {
  ExperimentSettings& s = model_.settings;
  auto objects = [&](auto&& f) {
    for (int i = 0; i < kMaxMovingObjects && model_.objects[i].kind != 0; ++i) f(i, model_.objects[i]);
  };
  // Everything but the sliders is placed first, so a supporting slope already stands at its start
  // when the next pass seats its slider, whatever their order in the table.
  objects([&](int, S_OBJ& o) {
    if (o.kind == kSlider) return;
    o.screen_x = ObjX(s, o.x0);
    o.screen_y = ObjY(s, o.y0);
    o.x = o.x0;
    o.y = o.y0;
  });
  objects([&](int i, S_OBJ& o) {
    if (o.kind == kSlider) host_.SeatSlider(model_, i);
  });
  objects([&](int, S_OBJ& o) {
    RestoreInitialPlace(o);
    const S_OBJ* slope = nullptr;
    if (o.kind == kSlider && o.support >= 0 && o.support < kMaxMovingObjects &&
        model_.objects[o.support].kind == kSlope)
      slope = &model_.objects[o.support];
    if (slope) {
      double a = (slope->side == 0 ? slope->left_deg : slope->right_deg) * M_PI / 180.0;
      // vx0 of a slider on a slope is relative to the slope. With side 0, a 45 degree left angle,
      // vx0 = 2 and a slope moving at 1, vx becomes 3 and vy = tan(45) * 2 = 2; side 1 turns the
      // sign of vy.
      o.vx = o.vx0 + slope->vx0;
      o.vy = (slope->side == 0 ? 1 : (slope->side == 1 ? -1 : 0)) * std::tan(a) * o.vx0;
    } else {
      o.vx = o.vx0;
      o.vy = o.vy0;
    }
    o.ax = o.ay = 0;
    // Equal previous and current velocities let the sub-step begin without a velocity change.
    o.vx_prev = o.vx;
    o.vy_prev = o.vy;
    o.ax_est = o.ay_est = 0;
    o.screen_x = ObjX(s, o.x0);
    o.screen_y = ObjY(s, o.y0);
    o.pixel_r = PixelRadius(s, o.r);
  });
  model_.RefreshHangingLengths();
  host_.MeasureProgramWriteBack(model_);
  host_.Kernel(model_);
  objects([&](int, S_OBJ& o) {
    RestoreInitialPlace(o);
    if (Running()) {
      // Must come before vx and vy are reset below, as it needs the kernel's result: from 1.0 to
      // 1.2 with dt = 0.1 gives 2.
      o.ax = (o.vx - o.vx0) / s.dt;
      o.ay = (o.vy - o.vy0) / s.dt;
    }
    o.vx = o.vx0;
    o.vy = o.vy0;
    o.screen_x = ObjX(s, o.x0);
    o.screen_y = ObjY(s, o.y0);
  });
  host_.MeasureProgramWriteBack(model_);
  PlaceObjects(true);

  // Starts from the saved layer instead of redrawing it, so a changed static element shows only if
  // it is drawn again below.
  surfaces_.back_buffer = surfaces_.run_background;
  int k = model_.edit.selected_kind;
  // Selection -1 draws all these element kinds; any other value draws just its own kind, so kNail
  // leaves out the pulleys. Links, graphs and objects are drawn in either case.
  auto when = [k](int kind) { return k == kind || k == -1; };
  if (k == -1) Draw_Cross(0);
  Draw_fun_graph();
  if (k == kMultiLineNote) Draw_zhu_shi_s();
  if (when(kNail)) Draw_ding_zi();
  if (when(kPulley)) Draw_hua_lun();
  if (when(kDampingMedium)) Draw_Z();
  if (when(kGravitationCentre)) Draw_M();
  if (when(kPointCharge)) Draw_E();
  if (when(kElectricField)) Draw_EA();
  if (when(kMagneticField)) Draw_BA();
  if (when(kStraightTrack)) Draw_TB();
  if (when(kArcTrack)) Draw_CT();
  DrawLinksAndAnnotations();
  Draw_obj();
  Draw_obj_v(0);
}

}  // namespace mech
