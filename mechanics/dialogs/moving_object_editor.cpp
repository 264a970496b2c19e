#include "mechanics/dialogs/moving_object_editor.h"

#include <cmath>

#include "platform/io/files.h"
#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kBallPreviewWidth = 288;
constexpr int kBallPreviewHeight = 260;

std::string Num(double v) { return text::FloatToStr(v); }

// A finite number, or false.
bool Parse(const std::string& s, double& out) {
  double v = 0;
  if (!text::TryStrToFloat(s, v) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// The velocity or force pair of the form and the record.
struct Pair {
  std::string& x;
  std::string& y;
  std::string& magnitude;
  std::string& degrees;
  bool& cartesian;
  double& fx;
  double& fy;
};

bool SwitchPair(Pair p, bool polar, EditorMessage* message) {
  auto not_a_number = [&] {
    if (message) *message = {138, sys::Tr(138, "您输入的不是数字。"), false, ""};
    return false;
  };
  p.cartesian = !polar;
  if (polar) {
    if (!Parse(p.x, p.fx)) return not_a_number();
    if (!Parse(p.y, p.fy)) return not_a_number();
    p.x.clear();
    p.y.clear();
    const PolarValue v = ToPolar(p.fx, p.fy);
    p.magnitude = Num(v.magnitude);
    p.degrees = Num(v.degrees);
    return true;
  }
  double m = 0, d = 0;
  if (!Parse(p.magnitude, m) || !Parse(p.degrees, d)) return not_a_number();
  FromPolar(m, d, p.fx, p.fy);
  p.x = Num(p.fx);
  p.y = Num(p.fy);
  p.magnitude.clear();
  p.degrees.clear();
  return true;
}

}  // namespace

MovingObjectEditor::MovingObjectEditor(Model& model, RenderSurfaces& surfaces, int current_element, bool new_element)
    : textures(ProgramTextures(io::ProgramFolder())),
      model_(model),
      surfaces_(surfaces),
      i_(current_element),
      new_element_(new_element),
      ball_preview_(kBallPreviewWidth, kBallPreviewHeight) {}

void MovingObjectEditor::Load() {
  edit_obj = model_.objects[i_];
  const S_OBJ& o = edit_obj;
  MovingObjectForm f;
  f.Edit10 = o.name;
  f.Edit1 = Num(o.m0);
  f.Edit2 = Num(o.r);
  f.Edit3 = Num(o.q);
  f.Edit27 = Num(1 - o.elastic);
  f.Edit4 = Num(o.x0);
  f.Edit5 = Num(o.y0);
  f.Edit6 = Num(o.vx0);
  f.Edit7 = Num(o.vy0);
  f.Edit8 = Num(o.apply_fx);
  f.Edit9 = Num(o.apply_fy);
  f.Edit15 = Num(o.strobe_period);
  f.Edit16 = f.Edit19 = Num(o.width);
  f.Edit17 = f.Edit20 = f.Edit23 = Num(o.height);
  // The slider's resistance is its ground friction field, loaded and stored alike.
  f.Edit18 = f.Edit21 = f.Edit25 = Num(o.ground_u);
  f.Edit22 = f.Edit26 = Num(o.slider_u);
  f.RadioButton5 = o.side != 1;
  f.Edit24 = Num(o.side == 1 ? o.right_deg : o.left_deg);
  f.CheckBox3 = o.fixed == 1;
  f.CheckBox46 = o.enable == 1;
  f.CheckBox47 = o.visible == 1;
  if (new_element_ && o.kind == kBall) {
    f.ScrollBar1 = 100;
    f.ScrollBar2 = 255;
    f.ScrollBar3 = 100;
    f.CheckBox1 = true;
  } else {
    f.ScrollBar1 = o.red;
    f.ScrollBar2 = o.green;
    f.ScrollBar3 = o.blue;
    f.CheckBox1 = o.trail == 1;
  }
  for (int k = 0; k < kVectorSwitchCount; ++k) f.vectors[k] = o.vector_show[k] == 1;
  for (int k = 0; k < kStrobeSwitchCount; ++k) f.strobes[k] = o.strobe_show[k] == 1;
  f.CheckBox2 = o.strobe == 1;
  f.TrackBar1 = text::TruncToInt(o.anim_speed);
  f.anim_mode = o.gif_mode >= 0 && o.gif_mode <= 2 ? o.gif_mode : -1;
  const auto custom = ScanCustomMeasurements(model_, o.name);
  for (int k = 0; k < kCustomQuantities; ++k)
    if (custom[k] >= 0) f.custom[k] = model_.measurements[custom[k]].var_name;
  form = f;
  picture.picture_page = o.has_picture == 1;
  picture.picture_file = o.picture_file;
  picture.rect = {o.pic_left, o.pic_top, o.pic_right, o.pic_bottom};
  picture.pic_transparent = o.transparent;
  picture.key_color = static_cast<gfx::Color>(o.pic_back_color);
}

bool MovingObjectEditor::SetVelocityPolar(bool polar, EditorMessage* message) {
  return SwitchPair({form.Edit6, form.Edit7, form.Edit11, form.Edit12, form.RadioButton1, edit_obj.vx0, edit_obj.vy0},
                    polar, message);
}

bool MovingObjectEditor::SetForcePolar(bool polar, EditorMessage* message) {
  return SwitchPair(
      {form.Edit8, form.Edit9, form.Edit13, form.Edit14, form.RadioButton3, edit_obj.apply_fx, edit_obj.apply_fy},
      polar, message);
}

bool MovingObjectEditor::Fail(EditorMessage& m, int key, const std::string& text, bool plain, const char* focus) {
  m = {key, text, plain, focus};
  return false;
}

bool MovingObjectEditor::Apply(EditorMessage& m) {
  const double s = model_.settings.scale;
  const std::string bad_suffix = sys::Tr(124, "  不是一个有效的实数!");
  auto number = [&](const std::string& text, double& out, const char* focus) {
    if (Parse(text, out)) return true;
    m = {124, text + bad_suffix, false, focus};
    return false;
  };
  auto limit = [&](int key, const char* text, double value) {
    return sys::Tr(key, text) + Num(value) + ".";
  };
  S_OBJ& e = edit_obj;

  // 1. Entries in polar form become components first.
  if (!form.RadioButton1) SetVelocityPolar(false, nullptr);
  if (!form.RadioButton3) SetForcePolar(false, nullptr);
  // 2. Name.
  if (form.Edit10.empty()) return Fail(m, 125, sys::Tr(125, "请输入运动对象的名称。"), true, "Edit10");
  const int n = model_.FindObjectIndex(1, form.Edit10);
  if (n != -1 && n != i_)
    return Fail(m, 126, sys::Tr(126, "已经有同名的运动对象，请输入其它的名称。"), true, "Edit10");
  e.name = form.Edit10;
  // 3. Radius.
  const RadiusResult radius = CheckRadius(form.Edit2, s);
  if (radius.check == RadiusCheck::NotANumber)
    return Fail(m, 121, sys::Tr(121, "这是一个无效的数据! 运动对象的半径不能小于零!"), false, "Edit2");
  if (radius.check == RadiusCheck::TooLarge) {
    e.r = 0;
    form.Edit2 = "0";
    return Fail(m, 304, RadiusLimitMessage(s), false, "Edit2");
  }
  if (radius.check == RadiusCheck::Negative)
    return Fail(m, 123, sys::Tr(123, "运动对象的半径不能小于零!"), false, "Edit2");
  e.r = radius.radius;
  // 4. The ball preview the drawn ball is cut from.
  DrawBallPreview(ball_preview_, e.r, s, form.ScrollBar1 & 0xFF, form.ScrollBar2 & 0xFF, form.ScrollBar3 & 0xFF,
                  static_cast<gfx::Color>(model_.settings.back_color));
  // 5. Numbers.
  if (!number(form.Edit1, e.m0, "Edit1") || !number(form.Edit3, e.q, "Edit3")) return false;
  double k = 0;
  if (!Parse(form.Edit27, k) || k < 0 || k > 1)
    return Fail(m, 127, sys::Tr(127, "弹性系数的范围是[0,1]"), false, "Edit27");
  e.elastic = 1 - k;
  if (!number(form.Edit4, e.x0, "Edit4") || !number(form.Edit5, e.y0, "Edit5") ||
      !number(form.Edit6, e.vx0, "Edit6") || !number(form.Edit7, e.vy0, "Edit7") ||
      !number(form.Edit8, e.apply_fx, "Edit8") || !number(form.Edit9, e.apply_fy, "Edit9"))
    return false;
  if (!Parse(form.Edit15, e.strobe_period)) return Fail(m, 128, sys::Tr(128, "请输入一个实数。"), false, "Edit15");
  // 6, 7.
  if (e.m0 <= 0) return Fail(m, 129, sys::Tr(129, "运动对象的质量必须大于零！"), false, "Edit1");
  if (form.CheckBox2 && e.strobe_period < model_.settings.dt)
    return Fail(m, 130, sys::Tr(130, "闪照周期必须大于最小扫描时间。"), false, "Edit15");
  // 8. The sub-kind's entries.
  const char* kSliderLimit = "在当前的比例下,木块的长度必须大于0且小于";
  const char* kPlateLimit = "在当前的比例下,平板的高度必须大于0且小于";
  if (e.kind == kSlider) {
    if (!number(form.Edit16, e.width, "Edit16")) return false;
    if (e.width <= 0 || e.width > 400 * s) return Fail(m, 306, limit(306, kSliderLimit, 400 * s), true, "Edit16");
    if (!number(form.Edit17, e.height, "Edit17")) return false;
    if (e.height <= 0 || e.height > 300 * s) return Fail(m, 306, limit(306, kSliderLimit, 300 * s), true, "Edit17");
    double resistance = 0;
    if (!number(form.Edit18, resistance, "Edit18")) return false;
    if (resistance < 0) return Fail(m, 131, sys::Tr(131, "运动对象在其中受到的阻力不能是负数。"), true, "Edit18");
    e.ground_u = resistance;
    e.fixed = form.CheckBox3 ? 1 : 0;
    const int c = e.support;
    if (c >= 0 && c < kMaxMovingObjects && model_.objects[c].kind == kSlope) {
      e.side = model_.objects[c].side;
      e.left_deg = model_.objects[c].left_deg;
      e.right_deg = model_.objects[c].right_deg;
    }
  } else if (e.kind == kPlate || e.kind == kSlope) {
    const bool plate = e.kind == kPlate;
    if (plate) {
      if (!number(form.Edit19, e.width, "Edit19")) return false;
      if (e.width <= 0 || e.width > 800 * s) return Fail(m, 306, limit(306, kSliderLimit, 800 * s), true, "Edit19");
    }
    const char* height_edit = plate ? "Edit20" : "Edit23";
    if (!number(plate ? form.Edit20 : form.Edit23, e.height, height_edit)) return false;
    if (e.height <= 0 || e.height > 600 * s) return Fail(m, 307, limit(307, kPlateLimit, 600 * s), true, height_edit);
    if (!plate) {
      double a = 0;
      if (!number(form.Edit24, a, "Edit24")) return false;
      (form.RadioButton5 ? e.left_deg : e.right_deg) = a;
      if (a <= 0 || a >= 90) return Fail(m, 134, sys::Tr(134, "斜面的倾斜角度必须大于0且小于90度。"), true, "Edit24");
      e.width = e.height / std::tan(a * kPi / 180);
      if (e.width > 800 * s) return Fail(m, 135, sys::Tr(135, "这个斜面太大了。"), true, "Edit23");
    }
    const char* ground_edit = plate ? "Edit21" : "Edit25";
    const char* slider_edit = plate ? "Edit22" : "Edit26";
    if (!number(plate ? form.Edit21 : form.Edit25, e.ground_u, ground_edit)) return false;
    if (e.ground_u < 0) return Fail(m, 132, sys::Tr(132, "平板与地面间的摩擦力不能是负数。"), true, ground_edit);
    if (!number(plate ? form.Edit22 : form.Edit26, e.slider_u, slider_edit)) return false;
    if (e.slider_u < 0) return Fail(m, 133, sys::Tr(133, "平板与木块间的摩擦系数不能是负数。"), true, slider_edit);
    if (!plate) e.side = form.RadioButton5 ? 0 : 1;
  }

  // 10, 11, 14, 15: the record as it will be, not written yet.
  S_OBJ next = model_.objects[i_];
  next.anim_speed = form.TrackBar1;
  next.enable = form.CheckBox46 ? 1 : 0;
  next.visible = form.CheckBox47 ? 1 : 0;
  next.red = form.ScrollBar1;
  next.green = form.ScrollBar2;
  next.blue = form.ScrollBar3;
  next.color = (form.ScrollBar1 & 0xFF) + 256 * (form.ScrollBar2 & 0xFF) + 65536 * (form.ScrollBar3 & 0xFF);
  next.trail = form.CheckBox1 ? 1 : 0;
  next.strobe = form.CheckBox2 ? 1 : 0;
  for (int v = 0; v < kVectorSwitchCount; ++v) next.vector_show[v] = form.vectors[v] ? 1 : 0;
  for (int v = 0; v < kStrobeSwitchCount; ++v) next.strobe_show[v] = form.strobes[v] ? 1 : 0;
  next.strobe_period = e.strobe_period;
  next.m0 = e.m0;
  next.r = e.r;
  next.q = e.q;
  next.x0 = e.x0;
  next.y0 = e.y0;
  next.vx0 = e.vx0;
  next.vy0 = e.vy0;
  next.apply_fx = e.apply_fx;
  next.apply_fy = e.apply_fy;
  next.elastic = e.elastic;
  next.width = e.width;
  next.height = e.height;
  next.ground_u = e.ground_u;
  next.slider_u = e.slider_u;
  next.fixed = e.fixed;
  next.side = e.side;
  next.left_deg = e.left_deg;
  next.right_deg = e.right_deg;
  next.pixel_r = PixelRadius(next.r, s);
  if (form.anim_mode >= 0) next.gif_mode = form.anim_mode;

  // 16 first, so that a texture that cannot be read changes nothing.
  const int c = next.support;
  const S_OBJ* carrier = next.kind == kSlider && c >= 0 && c < kMaxMovingObjects ? &model_.objects[c] : nullptr;
  ScenePictureInputs in = picture;
  in.ball_preview = &ball_preview_;
  auto made = MakeScenePicture(next, carrier, surfaces_.obj_bitmap[i_], model_.settings, in, textures);
  if (!made) {
    const char* texture = next.kind == kSlider ? kSliderTexture : kPlateTexture;
    return Fail(m, 0, std::string("无法读取贴图文件 ") + texture, true, "");
  }
  // 9. Custom variables, all or nothing.
  const CustomVariablesOutcome vars = ApplyCustomVariables(model_, i_, form.custom);
  if (!vars.ok) return Fail(m, vars.message_key, vars.message, true, "");

  // From here nothing can fail.
  const std::string old_name = model_.objects[i_].name;
  model_.objects[i_] = next;
  SeatSliderOnCarrier(model_, i_);
  if (old_name != e.name) model_.RenameMeasuredObject(old_name, e.name);
  S_OBJ& o = model_.objects[i_];
  o.name = e.name;
  o.screen_x = PixelPositionX(model_.settings, o.x0);
  o.screen_y = PixelPositionY(model_.settings, o.y0);
  ApplyScenePicture(std::move(*made), o, surfaces_.obj_bitmap[i_], surfaces_.obj_gif[i_]);
  return true;
}

void MovingObjectEditor::Cancel() {
  if (!new_element_) return;
  S_OBJ& o = model_.objects[i_];
  o.kind = 0;
  o.m0 = 0;
  model_.edit.selected_kind = 0;
  model_.CompactMovingObjects();
  model_.CompactMeasurements();
  if (model_.object_name_counter > 0) --model_.object_name_counter;
}

}  // namespace mech
