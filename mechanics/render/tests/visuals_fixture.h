#pragma once
// A model with point charges and drawing surfaces of a chosen size, for the
// equipotential, field-line and strobe tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mechanics/model/model.h"
#include "mechanics/render/scene_view.h"

namespace mech::testing {

class VisualsTest : public ::testing::Test {
 protected:
  VisualsTest() : model_(NewModel()) {}
  void SetUp() override { Size(60, 40); }
  void Size(int w, int h) { surfaces_.SetSceneSize(w, h); }

  Model& m() { return *model_; }
  ExperimentSettings& s() { return model_->settings; }
  gfx::Bitmap& back() { return surfaces_.back_buffer; }

  // Adds a point charge in the next slot, with its drawn radius in pixels.
  void AddCharge(double x, double y, double q, int density = 5) {
    const int i = model_->point_charges.Count();
    model_->point_charges.rec[i] = {x, y, q};
    const std::string name = "charge" + std::to_string(i);
    model_->point_charges.names[i] = name;
    SUB_STRUCT a;
    a.kind = kPointCharge;
    a.enable = a.visible = 1;
    a.density = density;
    a.name = name;
    model_->registry.Add(a);
  }

  std::unique_ptr<Model> model_;
  RenderSurfaces surfaces_;
};

}  // namespace mech::testing
