#include "classic/circuit/pictures/bitmap_picture.h"

#include "platform/gfx/canvas.h"

namespace volt {

void BitmapPicture::MakeTransparent(int32_t colour) {
  bitmap.transparent = true;
  bitmap.transparent_color = colour == kAutomaticTransparentColour ? gfx::clDefault : gfx::Color(colour);
}

gfx::Bitmap* BitmapOf(Picture* picture) {
  auto* b = dynamic_cast<BitmapPicture*>(picture);
  return b ? &b->bitmap : nullptr;
}

const gfx::Bitmap* BitmapOf(const Picture* picture) {
  const auto* b = dynamic_cast<const BitmapPicture*>(picture);
  return b ? &b->bitmap : nullptr;
}

PicturePtr BitmapPictureMaker::FromBmp(std::span<const uint8_t> bytes) {
  gfx::Bitmap b;
  if (bytes.empty() || !b.LoadFromBmpBytes(bytes)) return nullptr;
  return std::make_unique<BitmapPicture>(std::move(b));
}

PicturePtr BitmapPictureMaker::Blank(int width, int height) {
  return std::make_unique<BitmapPicture>(gfx::Bitmap(std::max(width, 0), std::max(height, 0)));
}

PicturePtr BitmapPictureMaker::BuiltIn(int slot) {
  gfx::Bitmap b = BuiltInSlotPicture(slot);
  if (b.Empty()) return nullptr;
  return std::make_unique<BitmapPicture>(std::move(b));
}

namespace {

struct SlotSize {
  int first, last, width, height;
};

// Sizes follow the components' boxes, so pictures and terminals agree.
constexpr SlotSize kSlotSizes[] = {
    {2, 2, 58, 20},     // resistor
    {3, 4, 130, 50},    // rheostat
    {5, 5, 70, 22},     // resistance wire
    {6, 6, 86, 64},     // resistance box
    {7, 7, 84, 26},     // dry cell
    {8, 8, 80, 76},     // accumulator
    {9, 9, 94, 36},     // dry-cell pack
    {10, 10, 100, 98},  // accumulator pack
    {11, 11, 40, 80},   // 9 V battery
    {12, 12, 82, 72},   // power supply
    {13, 16, 90, 110},  // dual-range voltmeter and ammeter
    {17, 18, 120, 108}, // galvanometer
    {19, 23, 72, 70},   // voltmeter, ammeter, ohmmeter
    {24, 24, 312, 320}, // multimeter
    {25, 25, 72, 70},   // milliammeter
    {26, 27, 94, 56},   // switch
    {28, 30, 104, 60},  // double-throw switch
    {32, 33, 82, 38},   // signal lamp
    {34, 35, 86, 90},   // bell
    {36, 37, 68, 14},   // fuse
    {38, 38, 66, 16},   // diode
    {39, 40, 90, 60},   // relay
    {41, 41, 84, 12},   // lead-out line
    {42, 43, 104, 144}, // water-level gauge
    {44, 44, 106, 276}, // thermometer
    {45, 48, 90, 88},   // coil and magnet
    {49, 51, 270, 88},  // rod on rails
    {52, 53, 166, 114}, // generators and motor
};

}  // namespace

gfx::Bitmap BuiltInSlotPicture(int slot) {
  for (const SlotSize& s : kSlotSizes) {
    if (slot < s.first || slot > s.last) continue;
    gfx::Bitmap b(s.width, s.height);
    b.Fill(gfx::clWhite);
    gfx::Canvas& c = b.Canvas();
    c.pen.color = gfx::clGray;
    c.brush.style = gfx::BrushStyle::Clear;
    c.Rectangle(1, 1, s.width - 1, s.height - 1);
    return b;
  }
  return gfx::Bitmap();
}

std::vector<uint8_t> BuiltInSlotBmp(int slot) {
  const gfx::Bitmap b = BuiltInSlotPicture(slot);
  return b.Empty() ? std::vector<uint8_t>() : b.ToBmpBytes();
}

}  // namespace volt
