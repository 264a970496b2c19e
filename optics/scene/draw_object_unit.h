#pragma once
// The base of every optics scene object: the members every class shares,
// the common record that begins each object's record in a document, and the
// operations the window, the mouse tools, the reader and the tracer call.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "optics/geometry/geometry.h"
#include "optics/properties/property_list.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/color.h"

namespace io {
class Reader;
class Writer;
}  // namespace io

namespace optics {

// Pen width of new objects; the page property sheet changes it.
extern int32_t ToolLineWidth;
// The widest pen, in pixels, a ray or an object is drawn with. Every
// stroke of a trace and every outline costs in proportion to its width, and
// a classroom picture needs nothing near it; some outlines are drawn three
// times as wide, which stays far from overflowing.
inline constexpr int32_t kMaxPenWidth = 64;
// Draw objects smoothly (mode 2). One flag for the whole process: the page
// property sheet sets it, every class reads it.
extern bool HighQualitySwitch;
// Stamped into the rays of one collection of a labelled source, so the
// tracer can group them; never reset.
extern int32_t SourceGroupCounter;
int32_t NextSourceGroup();

// A record whose content passes a bound of the document: what() is the
// message the user sees, `detail` what in the record passes it.
class RecordRefused : public std::runtime_error {
 public:
  explicit RecordRefused(const std::string& message, std::string why = "")
      : std::runtime_error(message), detail(std::move(why)) {}
  std::string detail;
};

class DrawObjectUnit;
using ObjectPtr = std::unique_ptr<DrawObjectUnit>;

constexpr size_t kReservedBlockSize = 40;
// Stored width of the base record after its three texts.
constexpr size_t kBaseRecordFixedSize = 1 + 4 + 4 + 4 + 4 + 1 + 4 + 4 + 4 + 1;
static_assert(kBaseRecordFixedSize == 31);

enum HitResult : int { kHitNone = 0, kHitHandle = 1, kHitBody = 2 };

class DrawObjectUnit {
 public:
  DrawObjectUnit(gfx::Canvas* canvas, const char* class_name);
  virtual ~DrawObjectUnit() = default;

  BaseDataStruct DragOrigin;
  std::string DisplayName = "DrawObjectUnit";
  std::string ClassName = "DrawObjectUnit";
  std::string SecondName = "DrawObjectUnit";
  std::string ThirdName = "DrawObjectUnit";
  uint8_t SpareFlag1 = 1;
  gfx::Canvas* Canvas = nullptr;
  gfx::Color RubberColor = 0x0000FF;
  gfx::Color Color = 0x0080FF;
  gfx::Color FrameColor = 0x0000FF;
  int32_t LineWidth = 2;
  uint8_t Filled = 0;
  gfx::Color FillColor = 0xFF0000;
  int32_t HandleSize = 10;
  gfx::Color HandleColor = 0xFF0000;
  uint8_t SpareFlag2 = 0;
  int32_t GrabbedHandle = -1;
  int32_t PointCount = 0;
  bool Visible = true;
  std::array<uint8_t, kReservedBlockSize> ReservedBlock{};
  // The axis origin of the scene the object belongs to (property sheets
  // convert through it; the axes object moves it).
  AxisOrigin* Axes = nullptr;

  virtual void SetDragOrigin(float x, float y);
  // Mode 2 draws normally, mode 1 as a rubber figure in XOR.
  virtual void Draw(int mode);
  virtual void DrawHandles();
  virtual void SetCanvas(gfx::Canvas* canvas);
  // 0 miss, 1 a handle (GrabbedHandle says which), 2 the body.
  virtual int HitTest(int x, int y);
  virtual bool IntersectsRect(float x1, float y1, float x2, float y2);
  virtual void CreateBegin(int x, int y);
  virtual void CreateDrag(int x, int y);
  virtual void CreateEnd(int x, int y);
  // Appends the object's optical surfaces / emitted rays.
  virtual void GetSurfaces(std::vector<DrawObjectLineDataStruct>& out);
  virtual void GetRays(std::vector<DrawBaseRayDataStruct>& out);
  // How many rays GetRays gives, without making them.
  virtual size_t GetRayCount() const;
  virtual ObjectPtr Clone() const;
  virtual ObjectPtr CloneOffset(int dx, int dy);
  // Mode 1 moves the grabbed handle to (x, y), mode 2 drags by the mouse's
  // travel since DragOrigin, mode 3 moves by (x, y).
  virtual void MoveBy(int mode, int x, int y);
  // Fills the property sheet (rows top to bottom as the class shows them);
  // the dialog shows it.
  virtual void ShowProperties(PropertyList& list);
  // Reads the sheet back; false keeps the dialog open.
  virtual bool ApplyProperties(PropertyList& list);
  virtual void SetName(const std::string& suffix);
  virtual bool Save(io::Writer& w) const;
  virtual bool Load(io::Reader& r);
  virtual void SaveBase(io::Writer& w) const;
  virtual void LoadBase(io::Reader& r);
  virtual void WriteClassName(io::Writer& w) const;

 protected:
  DrawObjectUnit(const DrawObjectUnit&) = default;
  DrawObjectUnit& operator=(const DrawObjectUnit&) = default;

  // Helpers the classes share.
  // The pen of Draw: width LineWidth, solid; mode 1 XOR in RubberColor,
  // mode 2 copy in Color.
  void SetDrawPen(int mode);
  // SetDrawPen, then false (and the flag cleared) when the object skips
  // this drawing.
  bool StartDraw(int mode, uint8_t& skip_next_draw);
  // A white handle square of side HandleSize centred on p, outlined in
  // HandleColor with a one-pixel pen.
  void DrawHandleSquare(const BaseDataStruct& p);
  // The circle of radius r around p (an arc's centre, a source's dot) in
  // the canvas's current pen and brush.
  void DrawDot(const BaseDataStruct& p, int r);
  // Drag by the mouse's travel since DragOrigin (mode 2 of MoveBy) over the
  // given points; true when they moved.
  bool DragPoints(std::span<BaseDataStruct> points, int x, int y);
  static void OffsetPoints(std::span<BaseDataStruct> points, int dx, int dy);
  void ReadReserved(io::Reader& r);
  void WriteReserved(io::Writer& w) const;
};

// A copy made by moving the object by (dx, dy), cloning and moving it back.
ObjectPtr CloneDisplaced(DrawObjectUnit& object, int dx, int dy);

// An object's names and a source's label are kept up to their first 255
// bytes (as stored): a label is drawn at every repaint and copied into every
// ray of every generation, and every drag copies them all for its undo
// snapshot.
inline constexpr size_t kMaxNameBytes = 255;
std::string ReadName(io::Reader& r);

}  // namespace optics
