/*
 * Turns one moving object's record into editable text and, once confirmed, checks that text and
 * writes it back with the object's pictures. Load comes first: it copies the record to edit_obj,
 * its texts and switches to form, and the picture's placement to picture. The handlers change only
 * these working copies and the previews, so the model and its render surfaces stay as they were
 * while the user edits. Apply gathers the checked values in a second record and writes that to the
 * model near its end, after the checks that can refuse it. Cancel matters only for a newly placed
 * object, which it takes out of the model again.
 */
#include "mechanics/dialogs/moving_object_editor.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "mechanics/dialogs/dialog_pieces.h"
#include "mechanics/files/lesson_texts.h"
#include "mechanics/files/picture_budget.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/picture_kind.h"
#include "platform/io/files.h"
#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech {

namespace {
constexpr double kPi = 3.14159265358979323846;

std::string Num(double v) { return text::FloatToStr(v); }

// The picture's bytes as the file stores them: a bitmap file, and the GIF's
// own bytes beside it.
ObjectPicture HeldPictureBytes(const gfx::Bitmap& bitmap, const gfx::GifImage* gif) {
  // Without a GIF the second part is an empty byte vector, which stands for "no animation" beside
  // the bitmap.
  return {bitmap.ToBmpBytes(), gif ? gif->Bytes() : std::vector<uint8_t>{}};
}

// Whether the scene picture `p` is another than the one the object `o` shows
// (`bitmap`, `gif`): only then do the media take it, and a picture that is
// kept is not written again.
bool NewPicture(const ScenePicture& p, const S_OBJ& o, const gfx::Bitmap& bitmap, const gfx::GifImage* gif) {
  // A requested GIF replacement counts only if there is a GIF before or after it; replacing none
  // with none is no change. The path and the pixels are compared separately, so the same image
  // loaded from another file still counts as new.
  return (p.replace_gif && (p.gif || gif)) || (p.set_file && p.picture_file != o.picture_file) ||
         !p.bitmap.SamePixelsAs(bitmap);
}

// The size edit of the kinds whose picture is cut to their size.
const char* SizeEdit(int kind) {
  // A slope points to its height edit, because its width is not typed but worked out from the
  // height and the angle.
  switch (kind) {
    case kSlider: return "Edit16";
    case kPlate: return "Edit19";
    case kSlope: return "Edit23";
    default: return "";
  }
}

// A finite number, or false.
bool Parse(const std::string& s, double& out) {
  // The out value is written only on success, so a refused entry leaves the caller's earlier
  // number in place. The finite test keeps infinities and NaN out of the record even if the text
  // conversion yields them.
  double v = 0;
  if (!text::TryStrToFloat(s, v) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// The velocity or force pair of the form and the record.
struct Pair {
  // All members are references, so SwitchPair changes the form's texts, its mode flag and edit_obj
  // directly. The Pair is a temporary that lives only for that call.
  std::string& x;
  std::string& y;
  std::string& magnitude;
  std::string& degrees;
  bool& cartesian;
  double& fx;
  double& fy;
};

// Moves a vector between its two notations and empties the texts of the one it leaves. The mode
// flag is set before anything is parsed, so after a refusal the form is already in the new mode
// while its texts are still the old ones. A null message makes the refusal silent.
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
  // The polar entries go to locals first, so a bad magnitude or angle leaves the components in the
  // record untouched; they are replaced only when both have parsed.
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

// Only sets up the editor; the form stays at its defaults until Load runs. The texture callback
// captures this, so it must not be called after the editor is gone.
MovingObjectEditor::MovingObjectEditor(Model& model, RenderSurfaces& surfaces, int current_element, bool new_element)
    : model_(model),
      surfaces_(surfaces),
      i_(current_element),
      new_element_(new_element),
      ball_preview_(kBallPreviewWidth, kBallPreviewHeight) {
  // The textures the scene editor holds, so that a confirmed plate looks as
  // it did while it was dragged; else the files beside the program.
  textures = [this, files = ProgramTextures(io::ProgramFolder())](const std::string& name) {
    // Each name other than the slider's texture is served from wood_bitmap1. A missing or empty
    // bitmap falls through to the file lookup, which may itself come back without a picture.
    const auto& held = name == kSliderTexture ? surfaces_.wood_bitmap2 : surfaces_.wood_bitmap1;
    if (held && !held->Empty()) return std::optional<gfx::Bitmap>(*held);
    return files(name);
  };
}

void MovingObjectEditor::Load() {
  // This copy is what the handlers edit. Code that needs the object as it stands in the scene
  // reads model_.objects[i_] instead.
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
  // One field fills the edits of several kinds, as only one kind's group applies to an object.
  // Apply later reads just the edits that belong to the object's kind.
  f.Edit16 = f.Edit19 = Num(o.width);
  f.Edit17 = f.Edit20 = f.Edit23 = Num(o.height);
  // The slider's resistance is its ground friction field, loaded and stored alike.
  f.Edit18 = f.Edit21 = f.Edit25 = Num(o.ground_u);
  f.Edit22 = f.Edit26 = Num(o.slider_u);
  // Any side value but 1 is treated as the left side, and the single angle edit shows the angle of
  // the chosen side only.
  f.RadioButton5 = o.side != 1;
  f.Edit24 = Num(o.side == 1 ? o.right_deg : o.left_deg);
  f.CheckBox3 = o.fixed == 1;
  f.CheckBox46 = o.enable == 1;
  f.CheckBox47 = o.visible == 1;
  // A newly placed ball ignores the colour and trail in its record and starts at 100, 255, 100
  // with the trail on; other new kinds load what they have.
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
  // The speed bar runs 0..20 and takes no 0 (its change handler makes it 1).
  f.TrackBar1 = std::clamp(std::isfinite(o.anim_speed) ? text::TruncToInt(std::clamp(o.anim_speed, -1.0, 21.0)) : 10,
                           0, 20);
  // The inner clamp comes before truncation, so a huge speed cannot overflow the int. A stored
  // 35.7 is held to 21 and then 20, 0.6 truncates to 0 and becomes 1 here, and a value that is not
  // finite starts at 10.
  if (f.TrackBar1 == 0) f.TrackBar1 = 1;
  // An unknown mode becomes -1, which Apply reads as "leave the stored gif_mode alone".
  f.anim_mode = o.gif_mode >= 0 && o.gif_mode <= 2 ? o.gif_mode : -1;
  // The scan gives an index into the measurements for each quantity; a negative one means there is
  // no custom variable, and its text stays empty.
  const auto custom = ScanCustomMeasurements(model_, o.name);
  for (int k = 0; k < kCustomQuantities; ++k)
    if (custom[k] >= 0) f.custom[k] = model_.measurements[custom[k]].var_name;
  // The form must be in place before LoadAppearance, which takes the speed from form.TrackBar1 to
  // set the preview timer.
  form = f;
  picture.picture_page = o.has_picture == 1;
  picture.picture_file = o.picture_file;
  picture.rect = {o.pic_left, o.pic_top, o.pic_right, o.pic_bottom};
  picture.pic_transparent = o.transparent;
  picture.key_color = static_cast<gfx::Color>(o.pic_back_color);
  LoadAppearance();
  loaded_ = true;
}

// Clears the preview of any earlier object first, so an object without a picture ends with empty
// bitmaps, zero sizes and the animation controls hidden.
void MovingObjectEditor::LoadAppearance() {
  preview_gif.reset();
  preview_bitmap = gfx::Bitmap();
  gif_frame = 0;
  speed_shown = modes_shown = false;
  pic_width = pic_height = 0;
  if (edit_obj.has_picture != 1) return;
  // The slot's content decides: a GIF is previewed from its frames.
  const auto& gif = surfaces_.obj_gif[i_];
  // The preview gets its own copy of the GIF, so choosing another file later does not disturb the
  // one the scene is showing. A GIF with a single frame leaves timer_interval as it was, since
  // there is nothing to step through.
  if (gif && gif->FrameCount() > 0) {
    preview_gif = std::make_unique<gfx::GifImage>(*gif);
    preview_bitmap = gif->Frame(0);
    if (gif->FrameCount() > 1) timer_interval = GifPreviewInterval(gif->FirstDelay(), form.TrackBar1);
    speed_shown = modes_shown = true;
  } else {
    preview_bitmap = surfaces_.obj_bitmap[i_];
  }
  pic_width = preview_bitmap.Width();
  pic_height = preview_bitmap.Height();
}

// Starts from the defaults, which serve the ball and any kind not named here, and switches off
// what does not apply to the others.
MovingObjectLayout MovingObjectEditor::Layout() const {
  MovingObjectLayout l;
  const int kind = edit_obj.kind;
  l.caption = sys::Tr(117, "运动对象设置");
  if (kind == kSlider) {
    l.caption = sys::Tr(118, "木块对象设置");
    l.group = 7;
    l.appearance_pages = false;
    l.radius = false;
    // The support is an index and may be out of range when nothing carries the slider, so it is
    // checked before use. On a slope the fixed switch and the polar velocity are withdrawn.
    const int c = edit_obj.support;
    const bool on_slope = c >= 0 && c < kMaxMovingObjects && model_.objects[c].kind == kSlope;
    l.fixed_switch = !on_slope;
    l.polar_velocity = !on_slope;
  } else if (kind == kPlate || kind == kSlope) {
    l.caption = kind == kPlate ? sys::Tr(119, "平板对象设置") : sys::Tr(120, "斜面对象设置");
    l.group = kind == kPlate ? 6 : 5;
    l.appearance_pages = false;
    l.radius = l.charge = l.elasticity = false;
    l.force_vectors = false;
  }
  return l;
}

// With strobing off every switch is disabled. With it on, only numbers 37 to 45 depend on the
// kind, being limited to balls and sliders.
bool MovingObjectEditor::StrobeSwitchEnabled(int n) const {
  if (!form.CheckBox2) return false;
  if (n >= 37 && n <= 45) {
    const int kind = model_.objects[i_].kind;
    return kind == kBall || kind == kSlider;
  }
  return true;
}

std::vector<std::array<std::string, 2>> MovingObjectEditor::VariableRows() const {
  return VariableGridRows(kMovingObject, form.Edit10);
}

// ---- the appearance tab -------------------------------------------------------

void MovingObjectEditor::LoadBallPreview(gfx::Bitmap& image1) const {
  // A new object or an empty surface gets a ball drawn from the current colour bars; otherwise the
  // existing picture is centred, unscaled, on the scene's background colour.
  const gfx::Bitmap& own = surfaces_.obj_bitmap[i_];
  if (new_element_ || own.Empty()) {
    DrawBall(image1);
    return;
  }
  if (image1.Empty()) image1.SetSize(kBallPreviewWidth, kBallPreviewHeight);
  image1.Fill(static_cast<gfx::Color>(model_.settings.back_color));
  image1.Canvas().Draw(image1.Width() / 2 - own.Width() / 2, image1.Height() / 2 - own.Height() / 2, own);
}

void MovingObjectEditor::DrawBall(gfx::Bitmap& image1) const {
  // Sizes the image only if it is empty, so a caller's own dimensions are kept. The colour bars
  // are masked to one byte each, as in Apply, so that preview and result agree.
  if (image1.Empty()) image1.SetSize(kBallPreviewWidth, kBallPreviewHeight);
  DrawBallPreview(image1, edit_obj.r, model_.settings.scale, form.ScrollBar1 & 0xFF, form.ScrollBar2 & 0xFF,
                  form.ScrollBar3 & 0xFF, static_cast<gfx::Color>(model_.settings.back_color));
}

void MovingObjectEditor::DrawBitImage(gfx::Bitmap& image2) const {
  if (image2.Empty()) image2.SetSize(kPicturePreviewWidth, kPicturePreviewHeight);
  const int w = image2.Width(), h = image2.Height();
  image2.Fill(static_cast<gfx::Color>(model_.settings.back_color));
  // An empty path is how ClearPicture hides the picture, even though preview_bitmap still holds
  // its pixels; the background has been painted by then, so the old image disappears.
  if (edit_obj.picture_file.empty() || preview_bitmap.Empty()) return;
  // Drawn from a copy, so the transparency settings chosen in the dialog are not written into
  // preview_bitmap, which Apply hands on.
  gfx::Bitmap shown = preview_bitmap;
  shown.transparent = picture.pic_transparent != 0;
  shown.transparent_color = picture.key_color;
  gfx::Canvas& c = image2.Canvas();
  c.Draw(w / 2 - shown.Width() / 2, h / 2 - shown.Height() / 2, shown);
  // The object's outline about the point of the picture placed on it.
  const double r = edit_obj.r / model_.settings.scale;
  // Undoes the arithmetic of PlaceCentre, so the outline lands where the user clicked. With w 200,
  // a picture 80 wide and left -60, cx is 100 - (40 - 60) = 120; with the centred left of -40 it
  // is 100.
  const double cx = w / 2 - (pic_width / 2 + picture.rect.left);
  const double cy = h / 2 - (pic_height / 2 + picture.rect.top);
  // Tested before the casts below, since converting an infinite or huge double to int is
  // undefined. A zero scale would bring such a radius about.
  if (!std::isfinite(r) || std::abs(r) > 1e6) return;
  // The canvas belongs to the caller's image, so its pen and brush are put back after the outline
  // is drawn.
  const gfx::Pen kept = c.pen;
  const gfx::Brush kept_brush = c.brush;
  // White in Xor mode inverts the pixels beneath, so the outline shows on light and dark pictures
  // alike, and the clear brush keeps the picture visible inside it.
  c.pen.color = gfx::clWhite;
  c.pen.mode = gfx::PenMode::Xor;
  c.brush.style = gfx::BrushStyle::Clear;
  c.Ellipse(static_cast<int>(cx - r), static_cast<int>(cy - r), static_cast<int>(cx + r), static_cast<int>(cy + r));
  c.pen = kept;
  c.brush = kept_brush;
}

// Takes the middle part of the larger preview. The halves are integer divisions, so an odd target
// width of 45 asks for 22 pixels on either side, a source 44 wide.
void MovingObjectEditor::SmallPreview(const gfx::Bitmap& from, gfx::Bitmap& image3) {
  if (image3.Empty()) image3.SetSize(kSmallPreviewWidth, kSmallPreviewHeight);
  const int w1 = from.Width(), h1 = from.Height(), w3 = image3.Width(), h3 = image3.Height();
  gfx::Bitmap source = from;
  image3.Canvas().CopyRect({0, 0, w3, h3}, source.Canvas(),
                           {w1 / 2 - w3 / 2, h1 / 2 - h3 / 2, w1 / 2 + w3 / 2, h1 / 2 + h3 / 2});
}

PicturesCheck MovingObjectEditor::PicturesFitWith(const S_OBJ& record, std::span<const uint8_t> bitmap,
                                                  std::span<const uint8_t> gif, const std::string& what) const {
  // Without media there are no stored pictures to weigh against, so the default result is returned
  // and nothing is compared.
  if (!media) return {};
  return ObjectPicturesFit(model_, *media, i_, record, bitmap, gif, what);
}

// The checks run from cheap to costly: the path, the file, its headers, the room left in the
// lesson, and only then the decode. A refusal at any of them leaves the preview and the working
// copies as they were. Success changes only the editor; the scene and the media wait for Apply.
bool MovingObjectEditor::LoadPicture(const std::string& path, EditorMessage& m) {
  const auto refuse = [&](const std::string& why) {
    m = {0, PictureFileRefusal("无法使用这个图片文件", path, why), false, "", true};
    return false;
  };
  // The lesson keeps the picture's path beside its bytes.
  if (auto unkept = UnkeptTextRefusal("文件的路径", path, "请把图片改个名字或放到别的文件夹，再加载。"))
    return refuse(*unkept);
  const ChosenPictureFile file = ReadChosenPictureFile(path);
  if (!file.refusal.empty()) return refuse(file.refusal);
  if (const std::string too_large = DecodeRefusal(file.bytes, "这个图片"); !too_large.empty()) return refuse(too_large);
  if (media) {
    // The budget is weighed with the record as it would read with this picture, on a copy, so a
    // refusal leaves no trace in the model.
    S_OBJ shown = model_.objects[i_];
    shown.has_picture = 1;
    shown.picture_file = path;
    // Weighed by its headers before anything of it is decoded, as the
    // decode was: stored as a bitmap file, the picture weighs the pixels of
    // the bitmap it makes.
    PictureChange change;
    change.object = i_;
    change.record = &shown;
    change.bitmap_pixels = gfx::FirstFramePixels(file.bytes);
    // A GIF counts twice, as its first frame in bitmap form and as its own bytes, because
    // HeldPictureBytes stores both.
    if (file.type == gfx::PictureType::Gif) change.gif = file.bytes;
    const PicturesCheck check = CheckChangedPictures(model_, *media, change, "这个图片");
    if (!check.fits) return refuse(check.Words());
  }
  ChosenPicture read = DecodeObjectPicture(file);
  if (!read.error.empty()) return refuse(read.error);
  speed_shown = false;
  if (read.gif) {
    preview_gif = std::move(read.gif);
    gif_frame = 0;
    if (preview_gif->FrameCount() > 1)
      timer_interval = GifPreviewInterval(preview_gif->FirstDelay(), form.TrackBar1);
    form.anim_mode = 2;  // 始终动画
    speed_shown = true;
  } else {
    preview_gif.reset();
  }
  // 背景透明 and 背景色 as the picture itself has them.
  picture.pic_transparent = read.bitmap.transparent ? 1 : 0;
  picture.key_color = read.bitmap.TransparentKey();
  const int w = read.bitmap.Width(), h = read.bitmap.Height();
  picture.picture_file = path;
  // Puts the picture's middle on the object: 80 by 60 gives -40, -30, 40, 30. The halves are
  // truncated, so odd sizes lose a pixel in the rectangle but not in pic_width and pic_height.
  picture.rect = {-(w / 2), -(h / 2), w / 2, h / 2};
  // The same values go into both copies because they have different readers: the preview and the
  // GIF timer test edit_obj, while Apply builds the scene picture from picture.
  edit_obj.picture_file = path;
  edit_obj.has_picture = 1;
  edit_obj.pic_left = picture.rect.left;
  edit_obj.pic_top = picture.rect.top;
  edit_obj.pic_right = picture.rect.right;
  edit_obj.pic_bottom = picture.rect.bottom;
  edit_obj.transparent = picture.pic_transparent;
  edit_obj.pic_back_color = static_cast<int32_t>(picture.key_color);
  pic_width = w;
  pic_height = h;
  // Moved last, after the size, transparency and key colour have been read from it.
  preview_bitmap = std::move(read.bitmap);
  return true;
}

void MovingObjectEditor::ClearPicture() {
  // Only the path is emptied; has_picture and the preview stay. DrawBitImage and GifTick both stop
  // at an empty path.
  edit_obj.picture_file.clear();
  picture.picture_file.clear();
  speed_shown = false;
}

void MovingObjectEditor::SetTransparent(bool on) {
  picture.pic_transparent = on ? 1 : 0;
  edit_obj.transparent = picture.pic_transparent;
}

void MovingObjectEditor::SetKeyColor(gfx::Color color) {
  picture.key_color = color;
  edit_obj.pic_back_color = static_cast<int32_t>(color);
}

// Places the picture so that the clicked point falls on the object's centre; pic_mouse_x and
// pic_mouse_y must be set beforehand. In an image 200 wide, a click at 120 on a picture 80 wide
// gives left 100 - 120 - 40 = -60 and right 20.
void MovingObjectEditor::PlaceCentre(int width, int height) {
  PictureRect& r = picture.rect;
  r.left = width / 2 - pic_mouse_x - pic_width / 2;
  r.right = r.left + pic_width;
  r.top = height / 2 - pic_mouse_y - pic_height / 2;
  r.bottom = r.top + pic_height;
  edit_obj.pic_left = r.left;
  edit_obj.pic_top = r.top;
  edit_obj.pic_right = r.right;
  edit_obj.pic_bottom = r.bottom;
}

// True tells the caller that preview_bitmap holds a frame to draw. Mode 0 holds the first frame;
// every other mode, including the unknown -1, runs the animation.
bool MovingObjectEditor::GifTick(bool tab_shows_it) {
  if (!tab_shows_it || edit_obj.has_picture != 1 || edit_obj.picture_file.empty() || !IsGif()) return false;
  if (form.anim_mode == 0) {
    preview_bitmap = preview_gif->Frame(0);
  } else {
    // The wrap is tested before use, not after the increment, so the index is also valid when a
    // shorter GIF has replaced the former one. Three frames run 0, 1, 2, and the stored 3 turns
    // back to 0.
    if (gif_frame >= preview_gif->FrameCount()) gif_frame = 0;
    preview_bitmap = preview_gif->Frame(gif_frame);
    ++gif_frame;
  }
  return !preview_bitmap.Empty();
}

void MovingObjectEditor::SetSpeed(int position) {
  form.TrackBar1 = position == 0 ? 1 : position;
  // A move of the bar before Load has finished only changes the form; the interval is worked out
  // once there is a GIF whose first delay can be read.
  if (loaded_ && edit_obj.has_picture == 1 && IsGif())
    timer_interval = GifPreviewInterval(preview_gif->FirstDelay(), form.TrackBar1);
}

bool MovingObjectEditor::RadiusEdited(const std::string& text, EditorMessage& m) {
  const double s = model_.settings.scale;
  // The text is kept in the form even when it is refused, so the user can go on typing. Only a
  // radius that is too large replaces it, with 0.
  form.Edit2 = text;
  const RadiusResult r = CheckRadius(text, s);
  switch (r.check) {
    case RadiusCheck::NotANumber:
      return Fail(m, 121, sys::Tr(121, "这是一个无效的数据! 运动对象的半径不能小于零!"), false, "Edit2");
    case RadiusCheck::TooLarge:
      edit_obj.r = 0;
      form.Edit2 = "0";
      return Fail(m, 304, RadiusLimitMessage(s), false, "Edit2");
    case RadiusCheck::Negative:
      // Unlike Apply, this keeps the negative radius in the working copy while reporting it; a
      // text that is no number leaves the earlier radius.
      edit_obj.r = r.radius;
      return Fail(m, 123, sys::Tr(123, "运动对象的半径不能小于零!"), false, "Edit2");
    case RadiusCheck::Accepted:
      break;
  }
  edit_obj.r = r.radius;
  return true;
}

bool MovingObjectEditor::SetVelocityPolar(bool polar, EditorMessage* message) {
  // RadioButton1 is the flag for component form, so passing polar as true clears it.
  return SwitchPair({form.Edit6, form.Edit7, form.Edit11, form.Edit12, form.RadioButton1, edit_obj.vx0, edit_obj.vy0},
                    polar, message);
}

bool MovingObjectEditor::SetForcePolar(bool polar, EditorMessage* message) {
  return SwitchPair(
      {form.Edit8, form.Edit9, form.Edit13, form.Edit14, form.RadioButton3, edit_obj.apply_fx, edit_obj.apply_fy},
      polar, message);
}

// Assigns the whole message, so no field of an earlier one survives, and returns false so that a
// check can report and leave in one statement.
bool MovingObjectEditor::Fail(EditorMessage& m, int key, const std::string& text, bool plain, const char* focus) {
  m = {key, text, plain, focus};
  return false;
}

// Checks the form in a fixed order and stops at the first refusal, with the message and the edit
// to focus in m. Values accepted before that point stay in edit_obj, but the object in the model
// is not written until all checks have passed.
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
  // The result is ignored: if the polar texts cannot be read, the component edits stay as they are
  // and step 5 judges them.
  if (!form.RadioButton3) SetForcePolar(false, nullptr);
  // 2. Name.
  if (form.Edit10.empty()) return Fail(m, 125, sys::Tr(125, "请输入运动对象的名称。"), true, "Edit10");
  const int n = model_.FindObjectIndex(1, form.Edit10);
  // The search may find this very object under its unchanged name, so only a match at another
  // index is a clash.
  if (n != -1 && n != i_)
    return Fail(m, 126, sys::Tr(126, "已经有同名的运动对象，请输入其它的名称。"), true, "Edit10");
  if (auto unkept = UnkeptTextRefusal("运动对象的名称", form.Edit10)) return Fail(m, 0, *unkept, true, "Edit10");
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
  // The edit holds the complement of the stored value, as in Load: typing 0.2 stores 0.8, and
  // reopening shows 0.2 again.
  e.elastic = 1 - k;
  if (!number(form.Edit4, e.x0, "Edit4") || !number(form.Edit5, e.y0, "Edit5") ||
      !number(form.Edit6, e.vx0, "Edit6") || !number(form.Edit7, e.vy0, "Edit7") ||
      !number(form.Edit8, e.apply_fx, "Edit8") || !number(form.Edit9, e.apply_fy, "Edit9"))
    return false;
  if (!Parse(form.Edit15, e.strobe_period)) return Fail(m, 128, sys::Tr(128, "请输入一个实数。"), false, "Edit15");
  // 6, 7.
  if (e.m0 <= 0) return Fail(m, 129, sys::Tr(129, "运动对象的质量必须大于零！"), false, "Edit1");
  // The period must be a number even with strobing off, but it is compared with the time step only
  // when strobing is on; a period equal to dt passes.
  if (form.CheckBox2 && e.strobe_period < model_.settings.dt)
    return Fail(m, 130, sys::Tr(130, "闪照周期必须大于最小扫描时间。"), false, "Edit15");
  // 8. The sub-kind's entries.
  const char* kSliderLimit = "在当前的比例下,木块的长度必须大于0且小于";
  const char* kPlateLimit = "在当前的比例下,平板的高度必须大于0且小于";
  if (e.kind == kSlider) {
    if (!number(form.Edit16, e.width, "Edit16")) return false;
    // The scale is world units per pixel, so the limit is 400 pixels at the current zoom. At a
    // scale of 0.5 a width of 200 is accepted and 200.5 is refused.
    if (e.width <= 0 || e.width > 400 * s) return Fail(m, 306, limit(306, kSliderLimit, 400 * s), true, "Edit16");
    if (!number(form.Edit17, e.height, "Edit17")) return false;
    if (e.height <= 0 || e.height > 300 * s) return Fail(m, 306, limit(306, kSliderLimit, 300 * s), true, "Edit17");
    double resistance = 0;
    if (!number(form.Edit18, resistance, "Edit18")) return false;
    if (resistance < 0) return Fail(m, 131, sys::Tr(131, "运动对象在其中受到的阻力不能是负数。"), true, "Edit18");
    e.ground_u = resistance;
    e.fixed = form.CheckBox3 ? 1 : 0;
    const int c = e.support;
    // A slider carried by a slope takes over the slope's side and both angles, so that it tilts
    // with it.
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
      // Both ends are excluded because the width below divides by the tangent: at 0 it would be
      // infinite, and at 90 the slope would have no length.
      if (a <= 0 || a >= 90) return Fail(m, 134, sys::Tr(134, "斜面的倾斜角度必须大于0且小于90度。"), true, "Edit24");
      // The base follows from the height: 3 high at 45 degrees is about 3 wide, while 1 high at 1
      // degree is already about 57 wide, hence the separate size check.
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
  // The record began as a copy of the live one, so fields the dialog does not edit, such as the
  // support, carry over unchanged.
  next.anim_speed = form.TrackBar1;
  next.enable = form.CheckBox46 ? 1 : 0;
  next.visible = form.CheckBox47 ? 1 : 0;
  next.red = form.ScrollBar1;
  next.green = form.ScrollBar2;
  next.blue = form.ScrollBar3;
  // Red sits in the low byte: 100, 255, 100 gives 100 + 65280 + 6553600 = 6618980.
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
  // Only a slider with a valid support index has a carrier; otherwise the pointer is null.
  const S_OBJ* carrier = next.kind == kSlider && c >= 0 && c < kMaxMovingObjects ? &model_.objects[c] : nullptr;
  // The inputs borrow pointers to the editor's own previews, which stay put during the call. Those
  // already set in picture take precedence.
  ScenePictureInputs in = picture;
  in.ball_preview = &ball_preview_;
  if (!in.preview_bitmap && !preview_bitmap.Empty()) in.preview_bitmap = &preview_bitmap;
  if (!in.preview_gif && IsGif()) in.preview_gif = preview_gif.get();
  auto made = MakeScenePicture(next, carrier, surfaces_.obj_bitmap[i_], model_.settings, in, textures);
  if (!made) {
    const char* texture = next.kind == kSlider ? kSliderTexture : kPlateTexture;
    return Fail(m, 0, std::string("无法读取贴图文件 ") + texture, true, "");
  }
  // A picture cut to a size grows with it and with the zoom: it is weighed
  // as the file will store it before anything is written.
  std::optional<ObjectPicture> taken;
  if (media && made->change) {
    // The picture's fields are applied to a copy for weighing; the real record receives them only
    // at the commit.
    S_OBJ shown = next;
    ApplyScenePictureFields(*made, shown);
    const gfx::GifImage* gif_now = surfaces_.obj_gif[i_].get();
    if (shown.has_picture == 1 && NewPicture(*made, model_.objects[i_], surfaces_.obj_bitmap[i_], gif_now))
      taken = HeldPictureBytes(made->bitmap, made->replace_gif ? made->gif.get() : gif_now);
    // An unchanged picture is weighed by the bytes already stored, without encoding it again.
    const ObjectPicture& held = taken ? *taken : media->objects[i_];
    if (const PicturesCheck check = PicturesFitWith(shown, held.bitmap, held.gif, "这个运动对象的贴图");
        !check.fits) {
      m = {0, "这个运动对象的贴图太大了," + check.Words(), false, SizeEdit(next.kind), true};
      return false;
    }
  }
  // 9. Custom variables, all or nothing.
  for (const std::string& name : form.custom)
    if (auto unkept = UnkeptTextRefusal("变量名称", name)) return Fail(m, 0, *unkept, true, "");
  // This changes the model's measurements, so it comes after the picture checks; run earlier, a
  // refused picture would leave new variables behind.
  const CustomVariablesOutcome vars = ApplyCustomVariables(model_, i_, form.custom);
  if (!vars.ok) return Fail(m, vars.message_key, vars.message, true, "");

  // From here nothing can fail.
  const std::string old_name = model_.objects[i_].name;
  // The new record still carries the old name here. The measurements are renamed from old to new
  // before the object itself takes its new name.
  model_.objects[i_] = next;
  SeatSliderOnCarrier(model_, i_);
  if (old_name != e.name) model_.RenameMeasuredObject(old_name, e.name);
  S_OBJ& o = model_.objects[i_];
  o.name = e.name;
  // Computed after the slider has been seated, from the position the record holds by then.
  o.screen_x = PixelPositionX(model_.settings, o.x0);
  o.screen_y = PixelPositionY(model_.settings, o.y0);
  // Uses up the made picture, so the bytes for the media had to be encoded from it beforehand.
  ApplyScenePicture(std::move(*made), o, surfaces_.obj_bitmap[i_], surfaces_.obj_gif[i_]);
  if (taken) media->objects[i_] = std::move(*taken);
  return true;
}

void MovingObjectEditor::Cancel() {
  // Cancelling an existing object needs no undo, as its record was never touched.
  if (!new_element_) return;
  S_OBJ& o = model_.objects[i_];
  // Kind 0 marks the slot as free for the compaction that follows. Other objects may move down
  // into it, so the editor's index should not be used afterwards.
  o.kind = 0;
  o.m0 = 0;
  model_.edit.selected_kind = 0;
  model_.CompactMovingObjects();
  model_.CompactMeasurements();
  // Gives back the number the new object took for its name, without letting the counter fall below
  // zero.
  if (model_.object_name_counter > 0) --model_.object_name_counter;
}

}  // namespace mech
