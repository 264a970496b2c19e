#pragma once
// The frame bitmaps of the component types, loaded once per type and shared
// by every picture of the type (and by their copies): picture-view frames
// and symbol-view frames of all loaded types, type after type, with the
// range of each type in them. The main window owns the cache; the scene
// manager borrows it.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "circuit/engine/circuit_impl.h"
#include "platform/gfx/bitmap.h"
#include "platform/text/string_list.h"

namespace circuit {

struct FrameCache {
  std::vector<std::unique_ptr<gfx::Bitmap>> pictureFrames;
  std::vector<std::unique_ptr<gfx::Bitmap>> symbolFrames;
  std::vector<int> pictureFirst;  // per loaded type: its first picture frame
  std::vector<int> pictureEnd;    // one past its last
  std::vector<int> symbolFirst;
  std::vector<int> symbolEnd;
  std::vector<ComponentType> loadedTypes;
  // What the frames and the components' own copies of them take, held
  // against kMaxFramePixels: a few hundred kilobytes of run-length bitmap
  // can claim a gigabyte of pixels, and every component of a type copies
  // all of the type's frames.
  int64_t frame_pixels = 0;
  int64_t copy_pixels = 0;

  bool IsLoaded(ComponentType code) const;
  // The frames of a loaded type in order (empty when it is not loaded).
  std::vector<const gfx::Bitmap*> PictureRange(ComponentType code) const;
  std::vector<const gfx::Bitmap*> SymbolRange(ComponentType code) const;
};

// Where frame bitmaps are read from: the folder a bound experiment's
// pictures were unpacked into (each frame is "<name>.bmp" there), or, with
// no folder, the player's built-in pictures.
struct FrameSource {
  std::string folder;
};

// A frame bitmap that is missing or unreadable, or passes the budget.
class FrameLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int64_t kMaxFramePixels = 16'000'000;
inline constexpr const char* kMsgPicturesTooLarge = "实验的图片太大：合计超过 1600 万像素";

// Whether `bytes` are a bitmap the player reads as a frame: its header and
// its pixels. One whose header claims more pixels than all frames may take
// is not decoded: the budget refuses it, naming it, as the frames are read.
bool IsFrameBitmap(std::span<const uint8_t> bytes);

// Takes the pixels of one component's copies of its type's frames (at its
// zoom) from the budget; throws FrameLoadError, taking nothing, when they
// do not fit.
void ChargeFrameCopies(FrameCache& cache, ComponentType code, double zoom);

// The frame names of a type in `data_info` (laid out as the DATA_IMFO
// resource): its picture-view frames, then its symbol-view frames. Counts
// that are no counts, or run past the lines, are not trusted.
struct TypeFrameNames {
  std::vector<std::string> picture;
  std::vector<std::string> symbol;
};
TypeFrameNames FrameNamesOf(const text::StringList& data_info, const std::string& type_name);

// Makes sure the type's frames are in the cache, reading them the first
// time the type is asked for, in the order `data_info` (laid out as the
// DATA_IMFO resource) lists them. A frame that cannot be read throws
// FrameLoadError and leaves the cache as it was before the call.
void LoadTypeFrames(FrameCache& cache, const text::StringList& data_info, const FrameSource& source,
                    ComponentType code, const std::string& type_name);

}  // namespace circuit
