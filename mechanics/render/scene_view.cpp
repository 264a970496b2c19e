/*
 * Supplies the scene's drawing surfaces with their fonts and sizes, and gives the frame composers
 * default answers to their engine, clock and message calls. RenderHost's defaults forward to the
 * model's own routines, so a renderer works without a window until a subclass overrides them.
 * SceneRenderer's small lookups turn stored names and object numbers into records, screen points
 * and values, reporting a miss by null, false or zero.
 */
#include "mechanics/render/scene_view.h"

#include <cstdlib>

#include "mechanics/model/constraints.h"
#include "mechanics/model/integrator.h"
#include "mechanics/render/scene_transform.h"
#include "mechanics/script/script.h"
#include "platform/io/files.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "platform/text/number.h"

namespace mech {

namespace {
gfx::Font MakeFont(const char* name, int height, unsigned style, gfx::Color color) {
  gfx::Font f;
  f.name = name;
  f.SetHeight(height);
  f.style = style;
  f.color = color;
  return f;
}
}  // namespace

RenderSurfaces::RenderSurfaces()
    : axis_font(MakeFont("MS Sans Serif", -11, gfx::kFontBold, gfx::clBlack)),
      measure_font(MakeFont("MS Sans Serif", -11, 0, gfx::clWhite)),
      centre_font(MakeFont("Arial", -11, gfx::kFontBold, gfx::clBlack)),
      gravity_font(MakeFont("Arial", -16, gfx::kFontBold, gfx::clYellow)),
      fun_graph_font(MakeFont("MS Sans Serif", -11, 0, gfx::clBlack)) {}

void RenderSurfaces::SetSceneSize(int width, int height) {
  // All three share one size because strobe images draw at the same coordinates on the back buffer
  // and the static layer.
  back_buffer.SetSize(width, height);
  run_background.SetSize(width, height);
  note_scratch.SetSize(width, height);
}

std::string ExpandVariableReferences(const allbl& variables, int digits, const std::string& text) {
  return ExpandNoteReferences(variables, digits, text);
}

std::string RenderHost::ExpandVariables(const Model& model, const std::string& text) {
  return ExpandVariableReferences(model.variables, model.settings.digits, text);
}

void RenderHost::Kernel(Model& model) { kernel(model); }
void RenderHost::SeatSlider(Model& model, int i) { deal_mukuai_positoin(model, i, 0); }
void RenderHost::SeatSliderVelocity(Model& model, int i) { deal_mukuai_sudu(model, i, 0); }
void RenderHost::StringNailAngles(Model& model, int slot) { ComputeStringNailAngles(model, slot, 0); }

uint32_t RenderHost::Clock() { return sys::Milliseconds(); }

void RenderHost::ShowMessage(const std::string& text) {
  sys::Ui().MessageBox(text, "", sys::Buttons::Ok, sys::Icon::None);
}

// Keeps references only, so the model, surfaces and host must outlive the renderer.
SceneRenderer::SceneRenderer(Model& model, RenderSurfaces& surfaces, RenderHost& host)
    : model_(model), surfaces_(surfaces), host_(host) {}

const SUB_STRUCT* SceneRenderer::Attributes(const std::string& name) const {
  int i = model_.FindObjectByName(name);
  // Points into the model's registry, not at a copy; callers must check for null.
  return i < 0 ? nullptr : &model_.registry[i];
}

bool SceneRenderer::ObjectScreen(double ref, int& x, int& y) const {
  // Written as a negated range so that NaN fails too, before the cast: 2.7 picks slot 2, -0.5 is
  // refused.
  if (!(ref >= 0 && ref < kMaxMovingObjects)) return false;
  const S_OBJ& o = model_.objects[static_cast<int>(ref)];
  // Kind 0 marks an empty slot; x and y stay untouched on failure.
  if (o.kind == 0) return false;
  x = Clip(o.screen_x);
  y = Clip(o.screen_y);
  return true;
}

double SceneRenderer::VariableValue(const std::string& name) const {
  int i = model_.variables.find_bl(name);
  double v = 0;
  // An unknown name or a variable without a value reads as 0, which callers cannot tell from a
  // real zero.
  if (i < 0 || !model_.variables.TryValue(i, v)) return 0.0;
  return v;
}

}  // namespace mech
