#pragma once
// The moving-object dialog's working state and its 确定 / 取消 without the
// window: what its edits and switches hold (named after the dialog's
// controls), loading them from an object, the checks of 确定 in their order
// and the all-or-nothing write of everything they allow, and the cancel of
// a freshly placed object. The Qt form binds its widgets to this state.
#include <array>
#include <functional>
#include <string>

#include "mechanics/dialogs/moving_object_geometry.h"
#include "mechanics/dialogs/moving_object_variables.h"
#include "mechanics/model/model.h"
#include "mechanics/render/scene_view.h"

namespace mech {

struct MovingObjectForm {
  std::string Edit10;                   // name
  std::string Edit1, Edit2, Edit3;      // mass, radius, charge
  std::string Edit27;                   // elasticity coefficient (1 - elastic_loss)
  std::string Edit4, Edit5;             // x0, y0
  std::string Edit6, Edit7;             // vx0, vy0 (cartesian)
  std::string Edit11, Edit12;           // |V|, V_deg (polar)
  std::string Edit8, Edit9;             // applied force (cartesian)
  std::string Edit13, Edit14;           // |F|, F_deg (polar)
  std::string Edit15;                   // strobe period
  std::string Edit16, Edit17, Edit18;   // slider length, height, resistance
  std::string Edit19, Edit20, Edit21, Edit22;  // plate length, height, frictions
  std::string Edit23, Edit24, Edit25, Edit26;  // slope height, angle, frictions
  bool RadioButton1 = true;  // velocity in components
  bool RadioButton3 = true;  // force in components
  bool RadioButton5 = true;  // slope 左边
  bool CheckBox3 = false;    // 固定在对象上
  bool CheckBox46 = true, CheckBox47 = true;  // enable, visible
  bool CheckBox1 = false;                     // trail
  bool CheckBox2 = false;                     // strobe images
  std::array<bool, kVectorSwitchCount> vectors{};
  std::array<bool, kStrobeSwitchCount> strobes{};
  int ScrollBar1 = 100, ScrollBar2 = 255, ScrollBar3 = 100;
  int TrackBar1 = 10;
  int anim_mode = -1;  // the checked GIF mode button: 0, 1, 2, or -1 none
  std::array<std::string, kCustomQuantities> custom{};
};

// A message of the checks: its key, its text, and the edit that gets the focus.
struct EditorMessage {
  int key = 0;
  std::string text;
  bool plain = false;  // the plain window (else the box titled 提示)
  std::string focus;   // control name, "" none
};

class MovingObjectEditor {
 public:
  MovingObjectEditor(Model& model, RenderSurfaces& surfaces, int current_element, bool new_element);

  MovingObjectForm form;
  S_OBJ edit_obj;
  ScenePictureInputs picture;  // what the appearance tab holds
  TextureReader textures;

  // Loading: the working copy and every edit and switch from the object.
  void Load();
  // Polar <-> cartesian switches of velocity and force; false with the
  // message when an edit is no number.
  bool SetVelocityPolar(bool polar, EditorMessage* message);
  bool SetForcePolar(bool polar, EditorMessage* message);
  // 确定: true when everything was written; otherwise the first message and
  // nothing of the object, its measurements or the variables changed.
  bool Apply(EditorMessage& message);
  // 取消, and the window's close box: a freshly placed object is removed
  // and its default number given back.
  void Cancel();
  // The shaded ball as 确定 last drew it (the drawn ball is cut from it).
  const gfx::Bitmap& BallPreview() const { return ball_preview_; }

 private:
  bool Fail(EditorMessage& m, int key, const std::string& text, bool plain, const char* focus);
  Model& model_;
  RenderSurfaces& surfaces_;
  int i_;
  bool new_element_;
  gfx::Bitmap ball_preview_;
};

}  // namespace mech
