#pragma once
// A glass tube of any shape drawn from a user picture, holding mercury
// columns. Its outline is a list of slices across the tube, relative to the
// vessel's position (the top-left corner of its picture); both ends are that
// position.
#include <optional>
#include <string>
#include <vector>

#include "thermal/partitions/cmpnt.h"
#include "thermal/partitions/deferred_picture.h"
#include "thermal/partitions/shown_picture.h"

namespace thermal {

// Outlines longer than this are not taken: the vessel then has neither
// outline nor region.
inline constexpr size_t kMaxOutlineLines = 2000;

// One outline line "xa,ya-xb,yb"; nothing when it is not four integers in
// that form.
std::optional<Slice> ParseOutlineLine(const std::string& line);

class GlassWare : public Cmpnt {
 public:
  // The lines must parse (ParseOutlineLine) unless there are more than
  // kMaxOutlineLines of them; a line that does not is left out.
  GlassWare(const gfx::Bitmap& picture, const std::vector<std::string>& outline_lines, int x, int y);
  GlassWare(DeferredPicture picture, const std::vector<std::string>& outline_lines, int x, int y);

  DeferredPicture picture;  // 24 bits, white drawn transparent, once drawn
  // The part of the picture on the page, kept for the next drawing.
  ShownPicture shown;
  std::vector<Slice> outline;

  void Draw(gfx::Canvas& canvas) override;
  void BuildOutline() override;
  const gfx::Bitmap* GetPicture() const override { return &Picture(); }
  const std::vector<Slice>* GetOutline() const override { return &outline; }
  void Rebuild() override;
  void ApplyForce(const PistonForce&) override {}
  std::unique_ptr<Cmpnt> Clone() const override;
  // Column i lies between gas entries i and i + 1 (an empty entry is an open
  // side); neighbours are linked from the third column on.
  void LinkPartitions() override;
  // The polygon of the outline's slices first..last (first walls forward,
  // second walls back), in scene pixels.
  std::vector<gfx::Point> SlicePolygon(size_t first, size_t last) const;

 private:
  // The picture as drawn: 24 bits, white transparent.
  const gfx::Bitmap& Picture() const;
};

}  // namespace thermal
