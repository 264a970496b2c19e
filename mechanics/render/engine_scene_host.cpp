/*
 * Connects the engine's tick and the scene renderer, serving as host to both. Tick requests for
 * frames and graphs are forwarded to the renderer, while trails and strobe images are stamped into
 * run_background, from which later frames are composed. In the other direction, the renderer calls
 * back here for measurements, programs and text expansion, which the script side answers. Both
 * sides work on the same model and surfaces.
 */
#include "mechanics/render/engine_scene_host.h"

#include <filesystem>
#include <system_error>

#include "platform/io/files.h"
#include "platform/sys/interaction.h"

namespace mech {

EngineSceneHost::EngineSceneHost(Model& model, RenderSurfaces& surfaces)
    : ScriptedEngineHost(model), model_(model), surfaces_(surfaces), renderer_(model, surfaces, *this), strobe_(model, surfaces) {
  // The callback captures this, so the host must stay at its address while the strobe can call it.
  strobe_.draw_hanging_string = [this](gfx::Canvas& c, int slot) { renderer_.DrawHangingStringOn(c, slot); };
}

void EngineSceneHost::DrawTrailSegment(int x1, int y1, int x2, int y2, int color, int width) {
  gfx::Canvas& c = surfaces_.run_background.Canvas();
  // The pen is put back afterwards because the strobe images share this canvas.
  gfx::Pen saved = c.pen;
  c.pen.mode = gfx::PenMode::Copy;
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.color = static_cast<gfx::Color>(color);
  c.pen.width = width;
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
  c.pen = saved;
}

void EngineSceneHost::draw_flash() { DrawFlash(model_, surfaces_.run_background.Canvas()); }
// Both arguments are ignored: the strobe received its model and surfaces at construction.
void EngineSceneHost::DrawFlash(Model&, gfx::Canvas&) { strobe_.draw_flash(); }
void EngineSceneHost::ComposeRunFrame() { renderer_.ComposeRunFrame(); }
void EngineSceneHost::prepar_obj() { renderer_.prepar_obj(); }
void EngineSceneHost::ResetFunGraphs() { renderer_.ResetFunGraphs(); }
void EngineSceneHost::DrawFunGraphFrames() { renderer_.DrawFunGraphFrames(); }

// An exported frame goes into the picture folder beside the program, made
// when it is missing; a frame that cannot be written ends the export with one
// message instead of one per tick.
void EngineSceneHost::SaveAnimationFrame(int number) {
  const std::filesystem::path folder = std::filesystem::path(io::ProgramFolder()) / "picture";
  std::error_code ec;
  // The error code keeps a failure from throwing; a folder that could not be made shows up as a
  // failed save below.
  std::filesystem::create_directories(folder, ec);
  const std::string path = (folder / (std::to_string(number) + ".bmp")).string();
  if (surfaces_.back_buffer.SaveToFile(path)) return;
  export_frames = 0;
  sys::Ui().MessageBox("Cannot create file \"" + path + "\".", "", sys::Buttons::Ok, sys::Icon::Error);
}

void EngineSceneHost::ResetObjectAnimation(int slot) {
  surfaces_.gif_frame[slot] = 0;
  surfaces_.gif_clock[slot] = Clock();
}

std::string EngineSceneHost::ExpandVariables(const Model&, const std::string& text) {
  return script().str_bl_to_str(text);
}

void EngineSceneHost::MeasureProgramWriteBack(Model&) {
  jisuan_du_liang();
  // A program error stays in this local and is dropped, so the write-back still follows.
  ProgramError error;
  exec_cx(0, error);
  write_bl_back();
}

}  // namespace mech
