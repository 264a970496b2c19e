#pragma once
// A damping medium's dots drawn as they stood before the work on their
// speed: one canvas call a dot, every dot drawn wherever it falls.
#include "mechanics/model/model.h"
#include "platform/gfx/canvas.h"
#include "platform/sys/random.h"

namespace mech::reference {

// The dots of damping medium `medium` of `model` on a scene of the given
// size, in its dot colour, drawing from `random` as the scene does.
void DrawDampingDotsOneByOne(gfx::Canvas& c, sys::Random& random, const Model& model, int medium, int scene_width,
                             int scene_height);

}  // namespace mech::reference
