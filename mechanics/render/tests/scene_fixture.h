#pragma once
// A small scene built in code: a model with its defaults, drawing surfaces
// of a chosen size and a renderer with a host that records what the
// composers asked of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mechanics/model/model.h"
#include "mechanics/render/scene_transform.h"
#include "mechanics/render/scene_view.h"
#include "platform/sys/random.h"

namespace mech::testing {

class RecordingHost : public RenderHost {
 public:
  std::vector<std::string> calls;
  bool run_kernel = true;
  void Kernel(Model& model) override {
    calls.push_back("kernel");
    if (run_kernel) RenderHost::Kernel(model);
  }
  void MeasureProgramWriteBack(Model&) override { calls.push_back("measure"); }
  void DrawBoard(gfx::Canvas&) override { calls.push_back("board"); }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowTime(const std::string& text) override { time_label = text; }
  uint32_t Clock() override { return clock; }
  std::vector<std::string> messages;
  std::string time_label;
  uint32_t clock = 0;
};

class SceneTest : public ::testing::Test {
 protected:
  explicit SceneTest(int w = 400, int h = 300) : model_(NewModel()), renderer_(*model_, surfaces_, host_) {
    model_->ResetExperiment();
    // The reset seeds the process's generator from the calendar time, as the
    // program does; what a test draws at random (a damping medium's dots)
    // must not depend on the second it runs in.
    sys::DefaultRandom().Seed(kSceneSeed);
    surfaces_.SetSceneSize(w, h);
  }
  static constexpr uint32_t kSceneSeed = 1;
  Model& m() { return *model_; }
  ExperimentSettings& s() { return model_->settings; }
  gfx::Color Px(int x, int y) { return surfaces_.back_buffer.Pixel(x, y); }
  gfx::Canvas& canvas() { return surfaces_.back_buffer.Canvas(); }
  void Clear(gfx::Color c = gfx::clBlack) { surfaces_.back_buffer.Fill(c); }

  // Registers the common attributes of a named element.
  SUB_STRUCT& Attr(const std::string& name, int kind, int style1, int style2, int style3, int density,
                   int color1, int color2 = 0, int color3 = 0) {
    SUB_STRUCT a;
    a.kind = kind;
    a.enable = 1;
    a.visible = 1;
    a.style1 = style1;
    a.style2 = style2;
    a.style3 = style3;
    a.density = density;
    a.color1 = color1;
    a.color2 = color2;
    a.color3 = color3;
    a.name = name;
    int i = model_->registry.Add(a);
    return model_->registry.Edit(i);
  }
  // A ball at (x, y) metres with radius r and its shaded picture.
  int AddBall(double x, double y, double r, int red = 255, int green = 0, int blue = 0) {
    int i = model_->MovingObjectCount();
    S_OBJ& o = model_->objects[i];
    o.kind = kBall;
    o.x0 = o.x = x;
    o.y0 = o.y = y;
    o.r = r;
    o.m0 = o.m = 1;
    o.enable = o.visible = 1;
    o.red = red;
    o.green = green;
    o.blue = blue;
    o.name = "ball" + std::to_string(i);
    DrawBallPicture(*model_, i, surfaces_.obj_bitmap[i]);
    gfx::Bitmap& b = surfaces_.obj_bitmap[i];
    b.transparent = true;
    b.transparent_color = gfx::clBlack;
    o.transparent = 1;
    o.pic_left = -(b.Width() / 2);
    o.pic_top = -(b.Height() / 2);
    o.pic_right = b.Width() / 2;
    o.pic_bottom = b.Height() / 2;
    Attr(o.name, kMovingObject, 0, 0, 0, 0, 0);
    return i;
  }
  // A one-line note in Arial with its top-left corner at (x, y).
  ZHU_SHI& AddNote(int x, int y, int font_height, gfx::Color color, const std::string& text, int frame = 1) {
    int i = 0;
    while (m().notes[i].frame != 0) ++i;
    ZHU_SHI& n = m().notes[i];
    n.frame = frame;
    n.x = x;
    n.y = y;
    n.font_height = font_height;
    n.font_color = static_cast<int>(color);
    n.font_name = "Arial";
    n.text = text;
    n.name = "note" + std::to_string(i);
    return n;
  }
  // A distance measurement between two moving objects, labelled at (x, y).
  DU_LIANG& AddDistance(int a, int b, int x, int y, gfx::Color color, const std::string& description) {
    int i = 0;
    while (m().measurements[i].kind != 0) ++i;
    DU_LIANG& d = m().measurements[i];
    d.kind = 2;
    d.show_line = 1;
    d.label_x = x;
    d.label_y = y;
    d.color = static_cast<int>(color);
    d.description = description;
    d.ref_type = d.ref_type2 = 1;
    d.object1 = m().objects[a].name;
    d.object2 = m().objects[b].name;
    return d;
  }
  // Number of pixels of colour c in the rectangle.
  int Count(gfx::Color c, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int x = x1; x < x2; ++x)
      for (int y = y1; y < y2; ++y) n += Px(x, y) == c;
    return n;
  }

  std::unique_ptr<Model> model_;
  RenderSurfaces surfaces_;
  RecordingHost host_;
  SceneRenderer renderer_;
};

}  // namespace mech::testing
