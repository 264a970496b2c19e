/*
 * Gives scene objects their default behaviour, the common part of their stored record, and shared
 * pen, handle and point-moving helpers. The virtual operations here mostly do nothing, so a class
 * overrides just those it supports. A derived Draw starts with StartDraw, which sets up the shared
 * canvas pen and may veto the drawing; a derived Save or Load handles the base record first and
 * then its own fields. DragOrigin carries the mouse position from one drag step to the next.
 */
#include "optics/scene/draw_object_unit.h"

#include "platform/gfx/geometry.h"
#include "platform/io/stream.h"
#include "platform/text/cp936.h"

namespace optics {

// Copied into LineWidth by the constructor, so a change here does not by itself alter objects that
// already exist.
int32_t ToolLineWidth = 2;
bool HighQualitySwitch = false;
int32_t SourceGroupCounter = 0;

// Counts up before returning, so the first group is 1. After 2147483647 comes -2147483648, so a
// group number may be negative.
int32_t NextSourceGroup() {
  // Wraps rather than overflowing; groups are compared within one trace.
  SourceGroupCounter = static_cast<int32_t>(static_cast<uint32_t>(SourceGroupCounter) + 1u);
  return SourceGroupCounter;
}

// class_name must not be null, as a std::string is built from it. It is also the name stored in
// documents, so it has to match the factory's entry for the class.
DrawObjectUnit::DrawObjectUnit(gfx::Canvas* canvas, const char* class_name)
    : ClassName(class_name), Canvas(canvas), LineWidth(ToolLineWidth) {}

void DrawObjectUnit::SetDragOrigin(float x, float y) { DragOrigin = {x, y}; }
void DrawObjectUnit::Draw(int) {}
void DrawObjectUnit::DrawHandles() {}
void DrawObjectUnit::SetCanvas(gfx::Canvas* canvas) { Canvas = canvas; }
int DrawObjectUnit::HitTest(int, int) { return kHitNone; }
bool DrawObjectUnit::IntersectsRect(float, float, float, float) { return false; }
void DrawObjectUnit::CreateBegin(int, int) {}
void DrawObjectUnit::CreateDrag(int, int) {}
void DrawObjectUnit::CreateEnd(int, int) {}
void DrawObjectUnit::GetSurfaces(std::vector<DrawObjectLineDataStruct>&) {}
void DrawObjectUnit::GetRays(std::vector<DrawBaseRayDataStruct>&) {}
size_t DrawObjectUnit::GetRayCount() const { return 0; }
ObjectPtr DrawObjectUnit::Clone() const { return nullptr; }
ObjectPtr DrawObjectUnit::CloneOffset(int, int) { return nullptr; }
void DrawObjectUnit::MoveBy(int, int, int) {}
void DrawObjectUnit::ShowProperties(PropertyList&) {}

bool DrawObjectUnit::ApplyProperties(PropertyList&) { return true; }

void DrawObjectUnit::SetName(const std::string& suffix) { DisplayName = ClassName + suffix; }

bool DrawObjectUnit::Save(io::Writer& w) const {
  WriteClassName(w);
  SaveBase(w);
  return true;
}

// Does not read the class name that Save puts first: the reader must have consumed it already,
// since it decides which class to create.
bool DrawObjectUnit::Load(io::Reader& r) {
  LoadBase(r);
  return true;
}

// The order and widths here are the document format, and LoadBase has to mirror them. After the
// three texts come 31 bytes.
void DrawObjectUnit::SaveBase(io::Writer& w) const {
  w.WriteCountedText(DisplayName);
  w.WriteCountedText(SecondName);
  w.WriteCountedText(ThirdName);
  w.WriteByte(SpareFlag1);
  w.WriteColor(RubberColor);
  w.WriteColor(Color);
  w.WriteColor(FrameColor);
  w.WriteInt32(LineWidth);
  w.WriteByte(Filled);
  w.WriteColor(FillColor);
  w.WriteInt32(HandleSize);
  w.WriteColor(HandleColor);
  w.WriteByte(SpareFlag2);
}

std::string ReadName(io::Reader& r) {
  // Only what is kept is decoded: a name of the document's length is
  // passed over, never copied. A character its first bytes cut is cut off by
  // the truncation, as it would be from the whole name.
  const size_t at = r.Position();
  const int32_t n = r.ReadInt32();
  if (n < 0) {
    r.Seek(at);
    return r.ReadCountedText();  // refused as a counted text is
  }
  const std::span<const uint8_t> bytes = r.ReadView(static_cast<size_t>(n));
  // Taking one byte more than is kept lets the size test notice a longer name: of 300 ASCII bytes
  // 256 are decoded, then cut to 255, while a name of exactly 255 stays whole.
  std::string name = text::FromCp936(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), kMaxNameBytes + 1)));
  if (name.size() > kMaxNameBytes) name = text::TruncateCp936(name, kMaxNameBytes);
  return name;
}

void DrawObjectUnit::LoadBase(io::Reader& r) {
  DisplayName = ReadName(r);
  SecondName = ReadName(r);
  ThirdName = ReadName(r);
  SpareFlag1 = r.ReadByte();
  RubberColor = r.ReadColor();
  Color = r.ReadColor();
  FrameColor = r.ReadColor();
  LineWidth = r.ReadInt32();
  Filled = r.ReadByte();
  FillColor = r.ReadColor();
  HandleSize = r.ReadInt32();
  HandleColor = r.ReadColor();
  SpareFlag2 = r.ReadByte();
}

void DrawObjectUnit::WriteClassName(io::Writer& w) const { w.WriteCountedText(ClassName); }

void DrawObjectUnit::SetDrawPen(int mode) {
  Canvas->pen.width = LineWidth;
  Canvas->pen.style = gfx::PenStyle::Solid;
  if (mode == 1) {
    Canvas->pen.mode = gfx::PenMode::Xor;
    Canvas->pen.color = RubberColor;
  } else {
    Canvas->pen.mode = gfx::PenMode::Copy;
    Canvas->pen.color = Color;
  }
}

// The flag belongs to the derived object and works once: set to 1, it makes the first call return
// false and the next return true. The pen is set even when the drawing is skipped.
bool DrawObjectUnit::StartDraw(int mode, uint8_t& skip_next_draw) {
  SetDrawPen(mode);
  if (skip_next_draw == 0) return true;
  skip_next_draw = 0;
  return false;
}

// Leaves the canvas pen and brush changed, so later drawing must set its own. With HandleSize 10,
// a handle at (100, 50) spans 95 to 105 across and 45 to 55 down.
void DrawObjectUnit::DrawHandleSquare(const BaseDataStruct& p) {
  const int h = HandleSize / 2;
  Canvas->pen.mode = gfx::PenMode::Copy;
  Canvas->pen.color = HandleColor;
  Canvas->pen.width = 1;
  Canvas->pen.style = gfx::PenStyle::Solid;
  Canvas->brush.style = gfx::BrushStyle::Solid;
  Canvas->brush.color = gfx::clWhite;
  Canvas->Rectangle(Trunc(p.x - h), Trunc(p.y - h), Trunc(p.x + h), Trunc(p.y + h));
}

void DrawObjectUnit::DrawDot(const BaseDataStruct& p, int r) {
  // A point far off the picture (a document may put it anywhere) is drawn
  // where the circle's corners are still numbers.
  const int x = gfx::Clip(Trunc(p.x)), y = gfx::Clip(Trunc(p.y));
  Canvas->Ellipse(x - r, y - r, x + r, y + r);
}


bool DrawObjectUnit::DragPoints(std::span<BaseDataStruct> points, int x, int y) {
  const int dx = Trunc(x - DragOrigin.x), dy = Trunc(y - DragOrigin.y);
  if (dx == 0 && dy == 0) return false;
  // Moving the origin on keeps the next step from adding the same travel again. It stays put when
  // both truncated steps are 0, so travel of less than a pixel is not lost.
  DragOrigin = {static_cast<float>(x), static_cast<float>(y)};
  OffsetPoints(points, dx, dy);
  return true;
}

void DrawObjectUnit::OffsetPoints(std::span<BaseDataStruct> points, int dx, int dy) {
  for (BaseDataStruct& p : points) {
    p.x += dx;
    p.y += dy;
  }
}

// The block is kept as raw bytes and written back by WriteReserved, so its content survives
// loading and saving.
void DrawObjectUnit::ReadReserved(io::Reader& r) {
  const std::vector<uint8_t> bytes = r.ReadBytes(kReservedBlockSize);
  std::copy(bytes.begin(), bytes.end(), ReservedBlock.begin());
}

void DrawObjectUnit::WriteReserved(io::Writer& w) const { w.WriteBytes(ReservedBlock); }

// The object itself is moved for a moment, which is why it is not const; its MoveBy must treat
// mode 3 as a relative move for the second call to undo the first. Returns null if the class does
// not override Clone.
ObjectPtr CloneDisplaced(DrawObjectUnit& object, int dx, int dy) {
  object.MoveBy(3, dx, dy);
  ObjectPtr copy = object.Clone();
  object.MoveBy(3, -dx, -dy);
  return copy;
}

}  // namespace optics
