#pragma once
// Where a document's pictures come from: the folders "resource/",
// "resource/Cylinder/" and "user_data/" under a root (where a payload was
// unpacked, or beside a bare document), and the built-in set for a name
// that no file answers.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "thermal/partitions/compart.h"
#include "thermal/partitions/deferred_picture.h"

namespace thermal {

// A picture name that names one plain file: not empty, not "." or "..", no
// separator ("/", "\"), no drive or stream (":"), no control character.
bool IsPlainPictureName(std::string_view name);

class PictureSource {
 public:
  // Without the built-in set only the folders answer: a bound player that
  // carries pictures of its own must carry every one its document names,
  // or a scene of the author's pictures would be finished in ours.
  explicit PictureSource(std::string root, bool builtin = true) : root_(std::move(root)), builtin_(builtin) {}
  const std::string& Root() const { return root_; }

  // "resource/" + name + ".bmp": pistons, arrows, rods.
  std::optional<gfx::Bitmap> Stock(const std::string& name) const;
  // "resource/Cylinder/" + name + ".bmp"; the ends size a built-in picture.
  std::optional<gfx::Bitmap> Cylinder(const std::string& name, int x1, int y1, int x2, int y2) const;
  // "user_data/" + name + ".bmp" (a mask is asked for as "M" + name); the
  // outline sizes a built-in picture.
  // A built-in one is drawn when first looked at.
  std::optional<DeferredPicture> Glass(const std::string& name, const std::vector<Slice>& outline) const;

 private:
  std::optional<gfx::Bitmap> FromFile(const char* folder, const std::string& name) const;
  std::string root_;
  bool builtin_ = true;
};

}  // namespace thermal
