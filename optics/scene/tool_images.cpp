/*
 * Paints the run and stop glyphs and gathers them, behind the imaging system's own picture, in one
 * image list that all callers share.
 */
#include "optics/scene/tool_images.h"

#include "optics/scene/imaging_system.h"
#include "platform/gfx/canvas.h"

namespace optics {

namespace {

// A green triangle (run) or a red square (stop) on the button face.
gfx::Bitmap Glyph(bool run) {
  gfx::Bitmap b(kToolImageSide, kToolImageSide);
  b.Fill(gfx::clSilver);
  gfx::Canvas& c = b.Canvas();
  c.pen.color = run ? gfx::clGreen : gfx::clMaroon;
  c.brush.color = run ? gfx::clLime : gfx::clRed;
  if (run) {
    const gfx::Point tri[] = {{6, 3}, {20, 12}, {6, 21}};
    c.Polygon(std::span<const gfx::Point>(tri));
  } else {
    c.Rectangle(5, 5, 19, 19);
  }
  return b;
}

gfx::ImageList MakeToolImages() {
  gfx::ImageList list(kToolImageSide, kToolImageSide);
  // Callers pick pictures by position, so these calls must keep the header's numbering.
  list.Add(ImagingObjectPicture());
  list.Add(Glyph(true));
  list.Add(Glyph(false));
  return list;
}

}  // namespace

const gfx::ImageList& ToolImages() {
  // Built on the first call and kept until exit, so the returned reference stays valid.
  static const gfx::ImageList images = MakeToolImages();
  return images;
}

}  // namespace optics
