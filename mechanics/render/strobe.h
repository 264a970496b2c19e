#pragma once
// Strobe images: an object's picture blended into the static layer at one
// instant, with its arrows and data labels, and six lines of data appended
// to the strobe-time data text. The pictures cost nothing that lasts: each is
// blended straight into the static layer, which keeps its size however many
// images a run takes. A stamp costs what the layer shows of it, not the
// picture's size: a teacher's photo of thousands of pixels a side blends only
// the part inside the scene, and the same photo stamped again where it had
// already settled (a program strobing on every line) costs only the pixels
// drawn over it since.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mechanics/model/model.h"
#include "mechanics/render/scene_view.h"
#include "platform/gfx/bitmap.h"

namespace mech {

// Pixels of a bitmap kept as one span of columns per row: the hull of what
// was added to that row.
struct RowHulls {
  std::vector<int> lo, hi;  // row y: columns [lo[y], hi[y]); nothing there when lo >= hi
  int top = 0, bottom = 0;  // the rows that hold any: [top, bottom)
  // Nothing, on a bitmap of `height` rows.
  void Reset(int height);
  bool Empty() const { return top >= bottom; }
  void Add(int y, int x0, int x1);
  void Add(const gfx::Rect& r);
  void Add(const RowHulls& other);
};

class Strobe {
 public:
  Strobe(Model& model, RenderSurfaces& surfaces) : model_(model), surfaces_(surfaces) {}

  // The strobe-time data text: the lines of the strobe-data window's memo.
  // Every image appends six; the run commands clear them. A run records the
  // data of its first kMaxRecordedImages images, then the notice that says
  // so, and nothing more: an event program that strobes on every line of
  // every tick would otherwise fill the memory in minutes. The images
  // themselves go on being drawn. 10,000 images is over half an hour of one
  // object strobed five times a second, and the window shows them at once.
  std::vector<std::string> data_lines;
  static constexpr size_t kMaxRecordedImages = 10000;
  static constexpr size_t kLinesPerImage = 6;
  // A blank line and the notice, in lines short enough for the window.
  static const std::vector<std::string>& FullRecordNotice();

  // Draws hanging string `slot` onto the canvas as the frame drawing does,
  // pen in copy mode, whatever its visibility switch (the scene renderer
  // supplies it). Without it named strings are not drawn.
  std::function<void(gfx::Canvas& run_background, int slot)> draw_hanging_string;

  // The automatic images that are due: every object whose strobe switch is
  // on and whose next strobe time is within 0.001 dt of t, or every such
  // object at t = 0. Once per run frame, before the frame is composed.
  void draw_flash();
  // An image of every moving object called `name`, then every hanging string
  // of that name drawn onto the static layer.
  void program_flash(const std::string& name);

  // Picture pixels the stamps have blended so far: at most the layer's
  // pixels for each stamp, and only those drawn over since for a stamp that
  // repeats the last one of its object.
  uint64_t BlendedPixels() const { return blended_pixels_; }

 private:
  void TakeImage(int i);
  void StampPicture(int i, int X, int Y);
  void DrawLabels(int i, int X, int Y);
  void DrawForces(int i, int X, int Y, const std::function<void(int, int, int, int)>& segment);
  void AppendData(const S_OBJ& o);

  Model& model_;
  RenderSurfaces& surfaces_;

  // What a stamp depends on besides the layer's pixels.
  struct StampParams {
    int64_t picture = 0;  // the picture's content key
    gfx::Rect drawn;      // where the frame draws it
    gfx::Rect clip;
    bool transparent = false;
    gfx::Color key = 0;
    bool operator==(const StampParams&) const = default;
  };

  // Blending the same picture at the same place again changes only pixels
  // that changed since, or that lie right of or below such a pixel (the
  // copy under a picture of odd size reaches one pixel back). Each object
  // keeps the rows and columns that may have changed since its last stamp,
  // as long as only the strobe drew on the layer; its next stamp blends
  // those alone. Repeated stamps settle within a few rounds (each takes a
  // pixel more than half way to the picture), so a program strobing one
  // object on all its lines pays for those rounds and then for what its
  // labels and arrows draw over the picture.
  //
  // Objects strobed in turn over one another (a program naming two bodies
  // on alternate lines) change each other's pixels at every stamp for good:
  // each settles on its own blend of the other's. So an object also keeps
  // what its last repeated stamp left on the pixels it blended, and whether
  // that was what the stamp before had left there (it had settled). When
  // every stamp in between was one of another object that had settled, each
  // once and in the order of the round before, with nothing else drawn, the
  // layer under it is what it was at its last stamp, and the stamp puts back
  // what it kept instead of blending it again.
  struct Between {
    int object = 0;
    bool settled = false;
    bool operator==(const Between&) const = default;
  };
  struct StampMemo {
    bool valid = false;
    StampParams params;
    RowHulls pending;
    bool settled = false;
    // The stamps of other objects since this one's last, and in the round
    // before; `broken` when anything else was drawn or one came twice.
    std::vector<Between> since, before;
    bool since_broken = true, before_broken = true;
    // The layer's bytes on `kept` (spans of rows, in row order) as the last
    // repeated stamp left them, and the pixels that stamp changed.
    RowHulls kept;
    std::vector<uint8_t> kept_bytes;
    RowHulls last_changed;
  };
  void Forget(StampMemo& memo);
  // Whether the repeated stamp whose pixels to blend are `region` can put
  // back what its memo kept instead.
  static bool CanPutBack(const StampMemo& memo, const RowHulls& region);
  // After a repeated stamp blended `region`: whether it left there what its
  // memo kept, and the memo keeps what it left (within the memos' bytes).
  void KeepRegion(StampMemo& memo, const RowHulls& region);
  // Object i's stamp is done: the memos of the others note it.
  void NoteStamp(int i, bool wrote);

  gfx::Bitmap& Layer();
  // Anything but the strobe that drew on the layer since it last looked
  // leaves no memo standing.
  void CheckLayer();
  // The strobe changed the layer within `changed`: every memo takes note.
  void NoteDrawn(const RowHulls& changed);
  // A segment and a text the strobe draws on the layer, noted in drawn_.
  void LayerSegment(int x1, int y1, int x2, int y2);
  void LayerText(int x, int y, const std::string& text);

  std::array<StampMemo, kMaxMovingObjects> memos_;
  int64_t layer_key_ = 0;  // the layer's content key when the memos were last brought up to date
  RowHulls drawn_, changed_, region_;
  uint64_t blended_pixels_ = 0;
  // Bytes the memos keep, all together: at most a few layers' worth.
  size_t kept_bytes_ = 0;
};

// The data labels of object i's strobe image: each line's offset from the
// image's screen y and its text (a line none of whose switches is on is left
// out and leaves no gap).
struct StrobeLabel {
  int dy = 0;
  std::string text;
};
std::vector<StrobeLabel> StrobeLabels(const Model& model, int i);

// Blends `picture` over `under` in place: every pixel that is not of the
// picture's transparent colour (when its transparency switch is on) becomes
// trunc((1 - factor) * under + factor * picture) in blue, green and red; the
// fourth byte stays. Both bitmaps end up at 32 bits per pixel. Pixels whose
// counterpart (row + dy, column + dx) lies outside `under` are left alone,
// and a factor that is no finite number changes nothing. Returns 0.
int TouMing(int dx, int dy, double factor, gfx::Bitmap& picture, gfx::Bitmap& under);

}  // namespace mech
