// Headless rendering of an experiment into a PNG file (torvane-tool render).
#include "mechanics/files/output_checks.h"
#include "mechanics/model/run_control.h"
#include "mechanics/render/engine_scene_host.h"
#include "mechanics/render/png_file.h"
#include "mechanics/render/scene_media.h"

namespace mech {

bool RenderExperimentPng(Model& model, const std::string& out_png, int ticks, int width, int height,
                         std::string* error) {
  return RenderExperimentPng(model, ExperimentMedia(), out_png, ticks, width, height, error);
}

// Changes `model`: preparing the surfaces writes picture fields into its objects, and the ticks
// advance its run.
bool RenderExperimentPng(Model& model, const ExperimentMedia& media, const std::string& out_png, int ticks,
                         int width, int height, std::string* error, std::vector<std::string>* left_out) {
  // Sides of 1 to 16384 pass. The check comes before the surfaces are sized, so a refused size
  // leaves the model untouched.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    if (error) *error = "bad picture size";
    return false;
  }
  RenderSurfaces surfaces;
  surfaces.SetSceneSize(width, height);
  // Filled before the renderer is first used. The null share makes each picture decode directly.
  PrepareSurfaces(model, media, surfaces, nullptr, left_out);
  EngineSceneHost host(model, surfaces);
  host.timer_mode = 1;
  host.Renderer().ResetFunGraphs();
  if (ticks <= 0) {
    host.Renderer().prepar_obj();
  } else {
    SpeedButton1Click(model, host);
    // `ticks` is an upper limit: the loop ends early once the engine leaves state 1.
    for (int k = 0; k < ticks && model.engine.engine_running == 1; ++k) Timing(model, host);
    // Also reached when the start did not put the engine in state 1.
    if (model.engine.engine_running != 1) host.Renderer().redraw();
  }
  std::string reason;
  if (!SavePng(surfaces.back_buffer, out_png, &reason)) {
    // In the words every save says a failed write in: the file and why.
    if (error) *error = SaveFailureWords(out_png, reason);
    return false;
  }
  return true;
}

}  // namespace mech
