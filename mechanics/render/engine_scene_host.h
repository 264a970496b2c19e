#pragma once
// Joins the engine's tick to the scene renderer: the drawing the tick asks
// for (trails, the run frame, the design frame, animation frames) goes to
// the renderer's surfaces, and the measurements and programs the composers
// ask for go through the engine host's own calls, which run the experiment's
// script (mechanics/script). A window derives from it and adds its labels,
// dialogs and status bar.
#include "mechanics/model/tick.h"
#include "mechanics/render/scene_view.h"
#include "mechanics/script/scripted_host.h"
#include "mechanics/render/strobe.h"

namespace mech {

class EngineSceneHost : public ScriptedEngineHost, public RenderHost {
 public:
  EngineSceneHost(Model& model, RenderSurfaces& surfaces);

  SceneRenderer& Renderer() { return renderer_; }
  // The strobe images of the run (automatic ones each run frame; the event
  // programs' strobe statement calls program_flash).
  Strobe& StrobeImages() { return strobe_; }

  // EngineHost
  void DrawTrailSegment(int x1, int y1, int x2, int y2, int color, int width) override;
  void draw_flash() override;
  void ComposeRunFrame() override;
  void prepar_obj() override;
  void ResetFunGraphs() override;
  void DrawFunGraphFrames() override;
  void SaveAnimationFrame(int number) override;
  void ResetObjectAnimation(int slot) override;
  void SetTimeLabel(const std::string& text) override { ShowTime(text); }
  bool DrawingBoardBusy() override { return BoardStrokeInProgress(); }

  // ScriptContext: the strobe statement stamps into the static layer. The
  // file name is the window's to give (it answers for both bases).
  void ProgramFlash(const std::string& object_name) override { strobe_.program_flash(object_name); }
  std::string FileName() const override { return {}; }

  // RenderHost
  void MeasureProgramWriteBack(Model& model) override;
  std::string ExpandVariables(const Model& model, const std::string& text) override;
  void DrawFlash(Model& model, gfx::Canvas& run_background) override;

 private:
  Model& model_;
  RenderSurfaces& surfaces_;
  SceneRenderer renderer_;
  Strobe strobe_;
};

}  // namespace mech
