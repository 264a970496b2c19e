// Headless rendering of an experiment into a PNG file (torvane-tool render).
#include "mechanics/model/run_control.h"
#include "mechanics/render/engine_scene_host.h"
#include "mechanics/render/png_file.h"

namespace mech {

namespace {

// The pictures a window makes after opening a file: shaded balls for the
// objects without a picture of their own.
void PrepareObjectPictures(Model& model, RenderSurfaces& surfaces) {
  for (int i = 0; i < kMaxMovingObjects && model.objects[i].kind != 0; ++i) {
    S_OBJ& o = model.objects[i];
    gfx::Bitmap& b = surfaces.obj_bitmap[i];
    if (o.has_picture == 0 || b.Empty()) {
      if (o.kind == kBall) {
        DrawBallPicture(model, i, b);
        o.pic_back_color = 0;
        o.transparent = 1;
        b.transparent = true;
        b.transparent_color = gfx::clBlack;
        o.pic_left = -(b.Width() / 2);
        o.pic_top = -(b.Height() / 2);
        o.pic_right = b.Width() / 2;
        o.pic_bottom = b.Height() / 2;
      }
    }
  }
}

}  // namespace

bool RenderExperimentPng(Model& model, const std::string& out_png, int ticks, int width, int height,
                         std::string* error) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    if (error) *error = "bad picture size";
    return false;
  }
  RenderSurfaces surfaces;
  surfaces.SetSceneSize(width, height);
  EngineSceneHost host(model, surfaces);
  host.timer_mode = 1;
  PrepareObjectPictures(model, surfaces);
  if (ticks <= 0) {
    host.Renderer().prepar_obj();
  } else {
    SpeedButton1Click(model, host);
    for (int k = 0; k < ticks && model.engine.engine_running == 1; ++k) Timing(model, host);
    if (model.engine.engine_running != 1) host.Renderer().redraw();
  }
  if (!SavePng(surfaces.back_buffer, out_png)) {
    if (error) *error = "cannot write " + out_png;
    return false;
  }
  return true;
}

}  // namespace mech
