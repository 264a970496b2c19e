#pragma once
// A model at scale 0.1 m per pixel with its origin at (200, 150), and the
// moving-object editor opened on it with textures made by code.
#include <memory>
#include <optional>
#include <string>

#include "mechanics/dialogs/moving_object_editor.h"

namespace mech {

struct EditorRig {
  std::unique_ptr<Model> model = NewModel();
  RenderSurfaces surfaces;
  bool texture_missing = false;
  EditorRig() {
    ExperimentSettings& s = model->settings;
    s.scale = 0.1;
    s.zoom = 1;
    s.dt = 0.0005;
    s.origin_x = 200;
    s.origin_y = 150;
    s.back_color = static_cast<int32_t>(gfx::Rgb(0, 0, 64));
  }
  S_OBJ& Add(int kind, const std::string& name, int slot) {
    S_OBJ& o = model->objects[slot];
    o.kind = kind;
    o.name = name;
    o.m0 = o.m = 1;
    o.r = 0.5;
    o.enable = o.visible = 1;
    o.width = 1;
    o.height = 0.5;
    o.strobe_period = 0.1;
    return o;
  }
  std::unique_ptr<MovingObjectEditor> Open(int slot, bool new_element = false) {
    auto e = std::make_unique<MovingObjectEditor>(*model, surfaces, slot, new_element);
    e->textures = [this](const std::string&) -> std::optional<gfx::Bitmap> {
      if (texture_missing) return std::nullopt;
      gfx::Bitmap b(100, 100);
      b.Fill(gfx::Rgb(150, 100, 50));
      return b;
    };
    e->Load();
    return e;
  }
};

}  // namespace mech
