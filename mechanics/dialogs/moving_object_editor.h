#pragma once
// The moving-object dialog's working state and its 确定 / 取消 without the
// window: what its edits and switches hold (named after the dialog's
// controls), loading them from an object, the checks of 确定 in their order
// and the all-or-nothing write of everything they allow, and the cancel of
// a freshly placed object. The Qt form binds its widgets to this state.
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "mechanics/dialogs/moving_object_geometry.h"
#include "mechanics/dialogs/moving_object_variables.h"
#include "mechanics/files/experiment_media.h"
#include "mechanics/files/picture_budget.h"
#include "mechanics/model/model.h"
#include "mechanics/render/scene_view.h"
#include "platform/gfx/picture.h"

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

// The dialog's pictures as designed: the ball preview, the picture preview
// and the small preview of the physical tab.
inline constexpr int kBallPreviewWidth = 288, kBallPreviewHeight = 260;
inline constexpr int kPicturePreviewWidth = 289, kPicturePreviewHeight = 260;
inline constexpr int kSmallPreviewWidth = 227, kSmallPreviewHeight = 153;

// What the object's sub-kind shows of the form, and which switches it lets
// the user change.
struct MovingObjectLayout {
  std::string caption;
  int group = 21;            // the group shown in the shared place: 21 preview, 7 slider, 6 plate, 5 slope
  bool appearance_pages = true;  // PageControl1 (使用小球 / 使用贴图)
  bool radius = true, charge = true, elasticity = true;
  bool fixed_switch = false;     // CheckBox3 固定在对象上
  bool polar_velocity = true;    // RadioButton2 (a slider on a slope has no polar entry)
  bool force_vectors = true;     // CheckBox12..20 of 动态显示
};

// A message of the checks: its key, its text, and the edit that gets the focus.
struct EditorMessage {
  int key = 0;
  std::string text;
  bool plain = false;  // the plain window (else the box titled 提示)
  std::string focus;   // control name, "" none
  // A picture refused: the box titled 提示 with OK alone, as every
  // refusal of a picture is shown.
  bool picture = false;
};

class MovingObjectEditor {
 public:
  MovingObjectEditor(Model& model, RenderSurfaces& surfaces, int current_element, bool new_element);

  MovingObjectForm form;
  S_OBJ edit_obj;
  ScenePictureInputs picture;  // what the appearance tab holds
  TextureReader textures;
  // The pictures the experiment's file stores, or nullptr where none are
  // kept for the object (paste confirming a copy unseen). A chosen picture
  // and the picture 确定 makes are weighed with them first, so that the
  // experiment still opens once saved; 确定 gives them the new one.
  ExperimentMedia* media = nullptr;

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

  // ---- the form's layout -------------------------------------------------
  MovingObjectLayout Layout() const;
  // The strobe switch CheckBox<n> (5, 21..45) and the period edit are
  // enabled: strobe images on, and the force switches only for balls and
  // sliders.
  bool StrobeSwitchEnabled(int n) const;
  // The variable-list grid from the name typed so far.
  std::vector<std::array<std::string, 2>> VariableRows() const;

  // ---- the appearance tab -------------------------------------------------
  // The picture or GIF frame being previewed, and the GIF (null when the
  // picture is no GIF).
  gfx::Bitmap preview_bitmap;
  std::unique_ptr<gfx::GifImage> preview_gif;
  int pic_width = 0, pic_height = 0;
  int pic_mouse_x = 0, pic_mouse_y = 0;
  int gif_frame = 0;
  int timer_interval = 10;     // the GIF preview timer (ms)
  bool speed_shown = false;    // 动画速度 / 慢 / 快 and TrackBar1
  bool modes_shown = false;    // 始终静止 / 运行时动画 / 始终动画

  // The ball preview as loading leaves it: a new object's shaded ball, else
  // the object's scene picture centred over the background.
  void LoadBallPreview(gfx::Bitmap& image1) const;
  // Draw_ball: the shaded ball of the radius and the scroll bars.
  void DrawBall(gfx::Bitmap& image1) const;
  // Draw_bit_image: the picture centred over the background, with the
  // object's outline in XOR about the point placed on the object.
  void DrawBitImage(gfx::Bitmap& image2) const;
  // The middle of a preview copied into the small preview.
  static void SmallPreview(const gfx::Bitmap& from, gfx::Bitmap& image3);
  // 加载贴图 with the chosen file: false with the message when the file is
  // refused, and then nothing changes.
  bool LoadPicture(const std::string& path, EditorMessage& message);
  // 清除贴图.
  void ClearPicture();
  // 背景透明 and 背景色.
  void SetTransparent(bool on);
  void SetKeyColor(gfx::Color color);
  // A double-click on the picture preview (W x H) at the last mouse
  // position places that point of the picture on the object.
  void PlaceCentre(int width, int height);
  // One tick of the GIF preview timer; true when the previewed frame changed.
  // `tab_shows_it`: the tab shown is 外观属性 or 物理属性.
  bool GifTick(bool tab_shows_it);
  // TrackBar1Change: a position of 0 becomes 1; the timer pace follows.
  void SetSpeed(int position);
  // Edit2Change: the radius check as the text is typed. True when the ball
  // preview is to be drawn again; otherwise the message (and, over the
  // limit, form.Edit2 has become "0").
  bool RadiusEdited(const std::string& text, EditorMessage& message);

 private:
  bool Fail(EditorMessage& m, int key, const std::string& text, bool plain, const char* focus);
  void LoadAppearance();
  bool IsGif() const { return preview_gif && preview_gif->FrameCount() > 0; }
  // Whether the experiment's pictures stay within what its reader opens
  // with this object as `record` holding these pictures (the bytes the
  // media would hold, or as much of them as their weighing reads).
  PicturesCheck PicturesFitWith(const S_OBJ& record, std::span<const uint8_t> bitmap, std::span<const uint8_t> gif,
                                const std::string& what) const;
  Model& model_;
  RenderSurfaces& surfaces_;
  int i_;
  bool new_element_;
  bool loaded_ = false;
  gfx::Bitmap ball_preview_;
};

}  // namespace mech
