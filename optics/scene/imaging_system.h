#pragma once
// The imaging system: inside a frame an object arrow (a candle), a convex
// lens, a screen, the principal axis with marks at whole focal lengths and
// the construction rays meeting in the image arrow; beside it an object
// panel with the candle and an image panel showing what the screen catches:
// the inverted candle scaled by the magnification and blurred by how far the
// screen stands from the image. Object, lens and screen move on their own
// paths (lens and screen sideways only). It gives the tracer nothing.
#include <string>

#include "optics/scene/draw_object_unit.h"
#include "platform/gfx/bitmap.h"

namespace optics {

// The 368 x 212 resource picture: frames k = 0 … 6 of 46 x 212 (at x = 46k)
// show the candle upside down, blurred more with k; frame 7 (x = 322) shows
// it upright. Made once per process.
const gfx::Bitmap& ImagingResourcePicture();
constexpr int kCandleFrameWidth = 46, kCandleFrameHeight = 212;
// Frame k of the resource picture, sharing its pixels with every other copy.
gfx::Bitmap CandleFrame(int k);
// The 24 x 24 object picture the reader hands a new imaging system.
gfx::Bitmap ImagingObjectPicture();

class ImagingSystem : public DrawObjectUnit {
 public:
  explicit ImagingSystem(gfx::Canvas* canvas);

  // Frame corners P0 … P3 (top left, top right, bottom right, bottom left),
  // object ends P4 (A, the tip) and P5 (B), lens ends P6 (top) and P7, screen
  // ends P8 (top) and P9.
  BaseDataStruct P[10] = {{100, 20}, {700, 20}, {700, 420}, {100, 420}, {150, 150},
                          {150, 290}, {400, 50}, {400, 390}, {600, 50}, {600, 380}};
  BaseDataStruct SparePoint{0, 0};
  BaseDataStruct ObjectPanelOrigin{20, 150};
  BaseDataStruct ImagePanelOrigin{620, 20};
  BaseDataStruct ImageA{0, 0}, ImageB{0, 0};
  gfx::Bitmap ObjectPicture;   // drawn at the middle of the object arrow; empty until the creator supplies it
  gfx::Bitmap PanelPicture;    // the upright candle of the object panel
  uint8_t SpareFlag = 0;
  uint8_t Linked = 1;          // "是否关联物体": panels drawn and hit
  bool ShowFrame = true;       // "是否显示边框" (not stored)
  float FocalLength = 100.0f;
  // −1 none, 0 the whole system, 1 object, 2 lens, 3 screen, 4 object panel,
  // 5 image panel (a float in the record, compared exactly).
  float SelectedPart = -1.0f;
  uint8_t ShowRays = 1;
  int32_t ObjectPanelWidth = 46, ObjectPanelHeight = 212;
  int32_t ImagePanelWidth = 100, ImagePanelHeight = 350;
  uint8_t SkipNextDraw = 0;

  // What the image panel shows, from the image points: the blur frame k
  // (nothing when the image is virtual or k > 6), the magnification and
  // where the scaled picture goes.
  struct PanelImage {
    bool shown = false;
    int frame = 0;
    float magnification = 0;
    gfx::Rect rect;  // left, top, right, bottom of the scaled picture
  };
  PanelImage ImageOnPanel() const;
  // The construction's image points of A and B ((0, 0) when the lines are
  // parallel), as normal drawing computes and stores them.
  void ComputeImage(BaseDataStruct& a, BaseDataStruct& b) const;
  // The focal marks of the axis: x positions and labels ("" at the lens),
  // at most kMaxFocalMarks to each side.
  struct Mark {
    int x;
    std::string label;
  };
  std::vector<Mark> FocalMarks() const;
  // How many there are, without making them.
  int FocalMarkCount() const;
  static constexpr int kMaxFocalMarks = 10000;

  void Draw(int mode) override;
  void DrawHandles() override;
  int HitTest(int x, int y) override;
  bool IntersectsRect(float x1, float y1, float x2, float y2) override;
  ObjectPtr Clone() const override;
  ObjectPtr CloneOffset(int dx, int dy) override;
  void MoveBy(int mode, int x, int y) override;
  void ShowProperties(PropertyList& list) override;
  bool ApplyProperties(PropertyList& list) override;
  bool Save(io::Writer& w) const override;
  bool Load(io::Reader& r) override;

 private:
  // Calls visit(x, k) for each focal mark, as FocalMarks lists them.
  template <class Visit>
  void ForEachFocalMark(Visit visit) const;
  void DrawNormal();
  void DrawRubber();
  void DrawObjectArrow();
  void DrawLens();
  void DrawScreen();
  void DrawConstruction();
  void DrawPanels();
  void MoveCorner(int x, int y);
  void DragPart(int x, int y);
};

}  // namespace optics
