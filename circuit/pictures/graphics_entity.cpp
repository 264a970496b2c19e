/*
 * Holds the picture of one circuit component and draws it with its label, terminals and leads. Two
 * lists of frame pointers serve the picture view and the symbol view; the current frame of the
 * shown view is scaled, then turned, into the work image that Draw puts on the canvas. The frames
 * are neither copied nor freed by these lists, so they must outlive the entity. Rendering starts
 * from the original frames, so repeated zooming does not wear the pixels down. Changing the frame
 * or the view starts again from zoom 1 and applies the old zoom and quarter turns anew.
 */
#include "circuit/pictures/graphics_entity.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "circuit/engine/circuit_impl.h"
#include "circuit/engine/device_values.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/pictures/drawing.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/geometry.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

// Above this the element has been blown by an overload (Blown resistance).
constexpr double kOutOfOrderResistance = 1e16;
constexpr const char* kOutOfOrderText = "该器件不能工作";

// The frame after or before `current` in `frames`, wrapping; `current` when
// it is not in the list.
const gfx::Bitmap* StepFrame(const std::vector<const gfx::Bitmap*>& frames, const gfx::Bitmap* current, int step) {
  if (frames.empty()) return current;
  auto it = std::find(frames.begin(), frames.end(), current);
  // A frame that is not listed leads to the first one, whichever way the step goes; only an empty
  // list gives `current` back.
  if (it == frames.end()) return frames.front();
  const auto n = static_cast<long>(frames.size());
  long i = it - frames.begin();
  // Only the sign of the step counts, and 0 steps back like a negative one. Adding n - 1 avoids a
  // negative remainder: from 0 among 3 frames, (0 + 2) % 3 gives 2.
  i = step > 0 ? (i + 1) % n : (i + n - 1) % n;
  return frames[static_cast<size_t>(i)];
}

// Index of `frame` in `frames`; 0 when it is not there.
size_t IndexOf(const std::vector<const gfx::Bitmap*>& frames, const gfx::Bitmap* frame) {
  auto it = std::find(frames.begin(), frames.end(), frame);
  return it == frames.end() ? 0 : static_cast<size_t>(it - frames.begin());
}

// With painting off (the tools' info and solve) no picture's pixels are
// ever shown, and what RenderImage makes would only hold white: a fresh
// bitmap is white, a stretch draws nothing into it, and a white picture
// turns into a white one. Only the sizes count then, for the terminals, the
// leads and the wires on them: every white picture of one size and depth
// shares the pixels of one made here.
using WhitePictures = std::map<std::tuple<int, int, int>, gfx::Bitmap>;
// The map lives until the program ends and drops nothing. Its nodes do not move, so a reference
// from WhitePicture stays valid while other sizes are added.
WhitePictures& MadeWhitePictures() {
  static WhitePictures made;
  return made;
}

const gfx::Bitmap& WhitePicture(int width, int height, int bits) {
  // try_emplace builds a bitmap only for a new key, so the depth needs setting only that first
  // time.
  auto [at, fresh] = MadeWhitePictures().try_emplace({width, height, bits}, width, height);
  if (fresh) at->second.SetPixelFormat(bits);
  return at->second;
}

// Whether the picture still shares its pixels with the white picture of its
// size and depth.
bool SharesWhitePixels(const gfx::Bitmap& picture) {
  if (picture.Empty()) return false;
  const WhitePictures& made = MadeWhitePictures();
  const auto at = made.find({picture.Width(), picture.Height(), picture.PixelFormat()});
  // Equal addresses of the first row show that the storage is shared, without looking at a single
  // pixel.
  return at != made.end() && picture.ScanLine(0) == at->second.ScanLine(0);
}

// The frame stretched to trunc(width × zoom) by trunc(height × zoom).
gfx::Bitmap Scaled(const gfx::Bitmap& frame, double zoom) {
  // Fractions are dropped: a frame 33 wide at zoom 1.5 becomes 49 wide. A very small zoom can
  // reach 0, which is why the result is tested for being empty before the stretch.
  const int width = text::TruncToInt(frame.Width() * zoom), height = text::TruncToInt(frame.Height() * zoom);
  if (gfx::PaintingOff()) return WhitePicture(width, height, frame.PixelFormat());
  gfx::Bitmap out(width, height);
  out.SetPixelFormat(frame.PixelFormat());
  // White is the colour Draw treats as see-through, so whatever the stretch leaves uncovered does
  // not hide the board.
  out.Fill(gfx::clWhite);
  if (out.Empty() || frame.Empty()) return out;
  if (frame.transparent) {
    // The frame is const and may serve other pictures, so the transparency switch is cleared on a
    // copy. The stretch then treats the frame as opaque.
    gfx::Bitmap opaque = frame;
    opaque.transparent = false;
    out.Canvas().StretchDraw({0, 0, out.Width(), out.Height()}, opaque);
  } else {
    out.Canvas().StretchDraw({0, 0, out.Width(), out.Height()}, frame);
  }
  return out;
}

}  // namespace

gfx::Bitmap TurnBitmap(const gfx::Bitmap& source, int q) {
  // Brings any count of quarter turns, negative ones too, into 0 to 3: -1 becomes 3.
  q = ((q % 4) + 4) % 4;
  if (q == 0 || source.Empty()) return source;
  const int w = source.Width(), h = source.Height();
  // A white picture needs no pixel work, only its sides exchanged on odd turns. Taking the result
  // from the shared ones lets a later turn use this short way again.
  if (SharesWhitePixels(source)) {
    gfx::Bitmap out = WhitePicture(q == 2 ? w : h, q == 2 ? h : w, source.PixelFormat());
    out.transparent = source.transparent;
    out.transparent_color = source.transparent_color;
    return out;
  }
  gfx::Bitmap out(q == 2 ? w : h, q == 2 ? h : w);
  out.SetPixelFormat(source.PixelFormat());
  out.transparent = source.transparent;
  out.transparent_color = source.transparent_color;
  // Pixels are moved as whole bytes, so the depth has to be a multiple of 8 bits.
  const int bytes = source.PixelFormat() / 8;
  for (int y = 0; y < h; ++y) {
    const uint8_t* in = source.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      int nx = 0, ny = 0;
      switch (q) {
        case 1:  // clockwise on the screen
          // In a 3 by 2 source the top left pixel (0, 0) goes to (1, 0), the top right of the 2 by
          // 3 result. The default case sends it to (0, 2), the bottom left.
          nx = h - 1 - y;
          ny = x;
          break;
        case 2:
          nx = w - 1 - x;
          ny = h - 1 - y;
          break;
        default:
          nx = y;
          ny = w - 1 - x;
          break;
      }
      std::memcpy(out.ScanLine(ny) + nx * bytes, in + x * bytes, static_cast<size_t>(bytes));
    }
  }
  return out;
}

Graphics_Entity::Graphics_Entity() = default;
Graphics_Entity::~Graphics_Entity() = default;

void Graphics_Entity::AddPictureFrame(const gfx::Bitmap* frame) {
  // Null frames are kept out here, and RenderImage relies on that when it dereferences the listed
  // pointers.
  if (frame == nullptr) return;
  picture_frames_.push_back(frame);
  // Only the first frame becomes the current one and sets the work image and size; later ones are
  // just there to step to.
  if (picture_frames_.size() == 1) {
    current_picture_ = frame;
    work_ = *frame;
    width_ = work_.Width();
    height_ = work_.Height();
  }
}

void Graphics_Entity::AddSymbolFrame(const gfx::Bitmap* frame) {
  if (frame == nullptr) return;
  symbol_frames_.push_back(frame);
  // Unlike the first picture frame, the first symbol frame leaves the work image and the size
  // alone.
  if (symbol_frames_.size() == 1) current_symbol_ = frame;
}

void Graphics_Entity::RenderImage() {
  if (!rendered_) {
    rendered_ = std::make_unique<gfx::Bitmap>();
    if (current_picture_ != nullptr) CopyBitmap(*current_picture_, *rendered_);
  }
  // The scaled lists are filled once, with plain copies. A frame added after that gets no scaled
  // entry, which is why the loops below check both sizes.
  if (scaled_picture_.empty()) {
    for (const gfx::Bitmap* f : picture_frames_) scaled_picture_.push_back(*f);
  }
  if (scaled_symbol_.empty()) {
    for (const gfx::Bitmap* f : symbol_frames_) scaled_symbol_.push_back(*f);
  }
  const int q = Turn();
  const gfx::Bitmap* shown = CurrentFrame();
  const std::vector<const gfx::Bitmap*>& frames = symbol_view_ ? symbol_frames_ : picture_frames_;
  // Only the shown view's list is rescaled; the other keeps its earlier images until a render with
  // that view showing.
  std::vector<gfx::Bitmap>& scaled = symbol_view_ ? scaled_symbol_ : scaled_picture_;
  if (shown != nullptr) {
    *rendered_ = Scaled(*shown, zoom_);
  } else {
    *rendered_ = gfx::Bitmap();
  }
  width_ = rendered_->Width();
  height_ = rendered_->Height();
  for (size_t k = 0; k < frames.size() && k < scaled.size(); ++k) scaled[k] = Scaled(*frames[k], zoom_);
  // rendered_ stays unturned and only work_ receives the turn.
  work_ = *rendered_;
  if (q != 0) {
    for (size_t k = 0; k < frames.size() && k < scaled.size(); ++k) scaled[k] = TurnBitmap(scaled[k], q);
    work_ = TurnBitmap(*rendered_, q);
    // An odd number of quarter turns exchanges the sides, so the size is taken again from the
    // turned image.
    width_ = work_.Width();
    height_ = work_.Height();
  }
}

void Graphics_Entity::Draw(gfx::Canvas& canvas) {
  // The size is read afresh from the work image, so the selection frame fits whatever that holds
  // now.
  width_ = work_.Width();
  height_ = work_.Height();
  work_.transparent = true;
  work_.transparent_color = gfx::clWhite;
  // The canvas is shared with other drawing, so its pen, brush and font are kept here and put back
  // at the end.
  const gfx::Pen pen = canvas.pen;
  const gfx::Brush brush = canvas.brush;
  const gfx::Font font = canvas.font;

  // Drawn where gfx draws everything, within its far bound: a picture a
  // text puts past it is drawn there, off the board as it is.
  const int x = gfx::Clip(x_), y = gfx::Clip(y_);
  if (selected_) {
    canvas.pen = {gfx::clRed, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    canvas.brush.style = gfx::BrushStyle::Clear;
    canvas.Rectangle(x - 3, y - 3, x + width_ + 3, y + height_ + 3);
    canvas.pen = pen;
    canvas.brush = brush;
  }
  canvas.Draw(x, y, work_);

  // The gap grows with the text: 28 pixels above the picture at zoom 1, 38 at zoom 2.
  const int text_y = text::TruncToInt(y - 18 - 10 * zoom_);
  const bool labelled = label_flag_ && model_ != nullptr && !texts_concealed_;
  if (labelled) {
    canvas.brush.style = gfx::BrushStyle::Clear;
    canvas.font.color = gfx::clBlue;
    canvas.font.style = 0;
    canvas.font.SetSize(text::TruncToInt(10 * zoom_));
    canvas.TextOut(x, text_y, LabelText());
  }
  // The notice does not depend on the label flag, so a blown element shows it even with labels
  // off; concealed texts hide both.
  if (model_ != nullptr && !texts_concealed_ && model_->ReadResistance() > kOutOfOrderResistance) {
    canvas.brush.style = gfx::BrushStyle::Clear;
    canvas.font.color = gfx::clRed;
    canvas.font.style = 0;
    canvas.font.SetSize(text::TruncToInt(10 * zoom_));
    // Above the picture, a line above its label when that shows, so the
    // notice and the name stay readable both.
    const int notice_y = labelled ? text_y - canvas.TextHeight(kOutOfOrderText) : text_y;
    canvas.TextOut(x, notice_y, kOutOfOrderText);
  }

  canvas.pen.color = gfx::clBlack;
  canvas.pen.style = gfx::PenStyle::Solid;
  canvas.pen.mode = gfx::PenMode::Copy;
  canvas.brush.style = gfx::BrushStyle::Solid;
  canvas.font.SetSize(text::TruncToInt(8 * zoom_ + 0.5));
  canvas.font.color = gfx::clBlack;
  // The terminal circles have a radius of 3 at zoom 1 and 5 at zoom 2.
  const double r = 2 * zoom_ + 1;
  // A lead a text stretches past the far bound ends there.
  auto at = [&](const gfx::Point& p) {
    // Terminal points are relative to the picture's corner. The sum is made in 64 bits and clipped
    // before it becomes an int.
    return gfx::Point{gfx::Clip(int64_t{p.x} + x), gfx::Clip(int64_t{p.y} + y)};
  };
  auto circle = [&](const gfx::Point& c) {
    const gfx::Point b = at(c);
    const double cx = b.x, cy = b.y;
    canvas.Ellipse(text::TruncToInt(cx - r), text::TruncToInt(cy - r), text::TruncToInt(cx + r),
                   text::TruncToInt(cy + r));
  };
  for (size_t k = 0; k < terminals_.size(); ++k) {
    const Terminal& t = terminals_[k];
    const gfx::Point end = at(t.end), start = at(t.start), tip = at(t.tip);
    // Leads thicken with the zoom, rounded to the nearest pixel: 1.4 gives 1 and 1.5 gives 2.
    canvas.pen.width = text::TruncToInt(zoom_ + 0.5);
    canvas.MoveTo(end.x, end.y);
    canvas.LineTo(start.x, start.y);
    canvas.MoveTo(end.x, end.y);
    canvas.LineTo(tip.x, tip.y);
    canvas.pen.width = 1;
    // Set for every terminal, because the number written for the one before leaves the brush
    // clear.
    canvas.brush.style = gfx::BrushStyle::Solid;
    canvas.brush.color = t.mark ? gfx::clRed : gfx::clYellow;
    // The circles come after the lines so that they cover the line ends.
    circle(t.end);
    circle(t.tip);
    canvas.brush.style = gfx::BrushStyle::Clear;
    if (number_flag_ && !texts_concealed_) {
      canvas.TextOut(text::TruncToInt(end.x - (8 * zoom_ + 0.5)), text::TruncToInt(end.y - (8 * zoom_ + 5.5)),
                     std::to_string(k + 1));
    }
  }
  canvas.pen = pen;
  canvas.brush = brush;
  canvas.font = font;
}

std::string Graphics_Entity::LabelText() const {
  if (model_ == nullptr) return "";
  std::string label = model_->GetName();
  std::string t1, t2;
  model_->GetLabelTexts(t1, t2);
  // A cell's E is negative when terminal 1 is its + pole, as the picture
  // marks it; the label says the voltage from + to - (negative only for a
  // cell the text turned round).
  if (const auto* cell = dynamic_cast<const Twain_Joint*>(model_);
      cell != nullptr && IsCellType(model_->TypeCode()) && cell->GetEmf() != 0) {
    // An E of -1.5 reads as 1.5 volts. An E of 0 keeps the text the model gave.
    t1 = SingleText(-cell->GetEmf()) + "伏";
  }
  if (!t1.empty() || !t2.empty()) label += "：";
  label += t1;
  // The second text is bracketed only when it follows a first one; alone it stands directly after
  // the colon. With neither text the label is the bare name.
  if (!t2.empty()) label += t1.empty() ? t2 : "【" + t2 + "】";
  return label;
}

void Graphics_Entity::NextFrame(int step) {
  if (symbol_view_) {
    current_symbol_ = StepFrame(symbol_frames_, current_symbol_, step);
  } else {
    current_picture_ = StepFrame(picture_frames_, current_picture_, step);
  }
  const double old_zoom = zoom_;
  // Undoes the present zoom before the new frame is scaled. The float factor need not cancel it
  // exactly, so zoom_ is then set to 1 outright and the error is not carried on.
  ZoomNoFollow(static_cast<float>(1.0 / zoom_));
  zoom_ = 1.0;
  Graphics_Entity::Zoom(static_cast<float>(old_zoom));
  const int q = Turn();
  if (q != 0) {
    // The remaining 4 - q turns complete the circle and bring the picture upright. The count is
    // then cleared, so the q turns that follow leave it at q again.
    for (int i = 0; i < 4 - q; ++i) Graphics_Entity::Rotate90();
    quarter_turns_ = 0;
    for (int i = 0; i < q; ++i) Graphics_Entity::Rotate90();
  }
}

void Graphics_Entity::ReapplyZoom() {
  const double old_zoom = zoom_;
  // Only the number is reset and nothing is scaled back, so the geometry must already be at zoom 1
  // when this is called.
  zoom_ = 1.0;
  Graphics_Entity::Zoom(static_cast<float>(old_zoom));
}

void Graphics_Entity::ToggleView() {
  // Each view needs its own terminal text; without both there is nothing to switch to and the call
  // does nothing.
  if (picture_text_.empty() || symbol_text_.empty()) return;
  symbol_view_ = !symbol_view_;
  if (symbol_view_) {
    // The frame's place carries over to the other view. If that view has fewer frames, its first
    // one is used: index 2 with a single symbol frame becomes 0.
    const size_t i = IndexOf(picture_frames_, current_picture_);
    current_symbol_ = symbol_frames_.empty() ? nullptr : symbol_frames_[i < symbol_frames_.size() ? i : 0];
  } else {
    const size_t i = IndexOf(symbol_frames_, current_symbol_);
    current_picture_ = picture_frames_.empty() ? nullptr : picture_frames_[i < picture_frames_.size() ? i : 0];
  }
  if (const gfx::Bitmap* shown = CurrentFrame()) {
    width_ = shown->Width();
    height_ = shown->Height();
  }
  // The terminals are read anew from the text, so zoom and turns can be reset by plain assignment
  // here, without the undoing NextFrame needs.
  LoadTerminals(symbol_view_ ? symbol_text_ : picture_text_);
  view_changed_ = true;
  const double old_zoom = zoom_;
  zoom_ = 1.0;
  Graphics_Entity::Zoom(static_cast<float>(old_zoom));
  const int q = Turn();
  quarter_turns_ = 0;
  for (int i = 0; i < q; ++i) Graphics_Entity::Rotate90();
  // Comes last, once zoom and turns have put the terminals in their new places.
  FollowTerminals();
}

// Expects a fresh entity, since frames are appended to whatever the copy already has. It is built
// in the picture view, then zoomed, turned and switched to the symbol view if needed; the order of
// the steps matters.
void Graphics_Entity::CopyInto(Graphics_Entity& copy) const {
  copy.SetModel(model_ != nullptr ? model_->Clone() : nullptr);
  for (const gfx::Bitmap* f : picture_frames_) copy.AddPictureFrame(f);
  for (const gfx::Bitmap* f : symbol_frames_) copy.AddSymbolFrame(f);
  // Has to follow the frames, because adding the first one makes it current.
  copy.SetCurrentPicture(current_picture_);
  copy.SetPosition(x_, y_);
  copy.number_flag_ = number_flag_;
  copy.label_flag_ = label_flag_;
  // ToggleView returns at once while either text is empty, so the texts must be in place before it
  // is called.
  copy.SetTerminalTexts(picture_text_, symbol_text_);
  copy.ParseTerminals(picture_text_);
  copy.Zoom(static_cast<float>(zoom_));
  for (int i = 0; i < Turn(); ++i) copy.Rotate90();
  if (symbol_view_) copy.ToggleView();
  std::vector<int> leads;
  for (int k = 1; k <= TerminalCount(); ++k) leads.push_back(LeadLength(k));
  // The lead lengths go in last, onto terminals that are already zoomed, turned and in the right
  // view.
  copy.OffsetTerminals(leads);
}

Graphics_Impl* Graphics_Entity::Clone() const {
  // The caller receives a bare pointer from new and has to take ownership of it.
  auto* copy = new Graphics_Entity();
  CopyInto(*copy);
  return copy;
}

void Graphics_Entity::SetTerminalTexts(const std::string& picture_text, const std::string& symbol_text) {
  // Only stores the texts; the terminals stay as they are until one of the texts is parsed.
  picture_text_ = picture_text;
  symbol_text_ = symbol_text;
}

void Graphics_Entity::ToggleLabels() {
  // Each flag is flipped on its own, so two flags that differ go on differing.
  label_flag_ = !label_flag_;
  number_flag_ = !number_flag_;
}

}  // namespace circuit
