#include "circuit/frames/frame_cache.h"

#include <algorithm>

#include "circuit/catalogue/catalogue.h"
#include "circuit/frames/builtin_frames.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/text/number.h"
#include "platform/text/pixel_words.h"
#include "platform/io/tool_messages.h"

namespace circuit {

namespace {

int IndexOf(const FrameCache& cache, ComponentType code) {
  const auto it = std::find(cache.loadedTypes.begin(), cache.loadedTypes.end(), code);
  return it == cache.loadedTypes.end() ? -1 : static_cast<int>(it - cache.loadedTypes.begin());
}

std::vector<const gfx::Bitmap*> Range(const std::vector<std::unique_ptr<gfx::Bitmap>>& frames, int first, int end) {
  std::vector<const gfx::Bitmap*> out;
  for (int i = std::max(first, 0); i < end && i < static_cast<int>(frames.size()); ++i) {
    out.push_back(frames[static_cast<size_t>(i)].get());
  }
  return out;
}

// The refusal of `what` (a frame, or a component's copies of its type's
// frames), naming it with what it takes and what the pictures before it
// already take, as the other labs' refusals do.
[[noreturn]] void TooLarge(const std::string& what, int64_t pixels, int64_t others) {
  const auto words = [](int64_t n) {
    return text::PixelPartWords(uint64_t(std::max<int64_t>(n, 0)), uint64_t(kMaxFramePixels));
  };
  throw FrameLoadError(std::string(kMsgPicturesTooLarge) + "（" + what + " " + words(pixels) + "，其他图片已有 " +
                       words(others) + "）");
}

// Adds a frame of `width` x `height` named `file` to `pixels`, what the
// frames read so far take, or refuses it when the sum would pass the bound.
void AddFramePixelsWithinBound(const std::string& file, int width, int height, int64_t& pixels) {
  const int64_t frame = int64_t{width} * height;
  if (pixels + frame > kMaxFramePixels) TooLarge("“" + file + "”", frame, pixels);
  pixels += frame;
}

// A frame is named as the payload names it ("电阻.bmp"), not by where it
// was unpacked: the private folder is gone when the reader sees the words.
std::string CannotOpenFrame(const std::string& name, const std::string& why) {
  return "无法打开图片“" + name + ".bmp”（" + why + "）。";
}
std::string NotAFrameBitmap(const std::string& name) { return "图片" + tool_messages::NotABitmap(name + ".bmp"); }

// One frame, weighed by the size its file claims before it is decoded;
// `pixels` is what the frames read so far take.
std::unique_ptr<gfx::Bitmap> ReadFrame(const FrameSource& source, const std::string& name, int64_t& pixels) {
  if (source.folder.empty()) {
    std::optional<gfx::Bitmap> built_in = BuiltInFrame(name);
    if (!built_in) throw FrameLoadError(CannotOpenFrame(name, "没有这张内置图片"));
    AddFramePixelsWithinBound(name + ".bmp", built_in->Width(), built_in->Height(), pixels);
    return std::make_unique<gfx::Bitmap>(std::move(*built_in));
  }
  const std::string path = io::JoinPath(source.folder, name + ".bmp");
  const io::FileReader file(path);
  if (!file.IsOpen()) throw FrameLoadError(CannotOpenFrame(name, file.UnreadableReason()));
  const std::optional<std::vector<uint8_t>> bytes = file.Read(0, file.Size());
  if (!bytes) throw FrameLoadError(CannotOpenFrame(name, file.ReadFailure()));
  const std::optional<gfx::BmpExtent> extent = gfx::BmpFileExtent(*bytes);
  if (!extent) throw FrameLoadError(NotAFrameBitmap(name));
  AddFramePixelsWithinBound(name + ".bmp", extent->width, extent->height, pixels);
  auto frame = std::make_unique<gfx::Bitmap>();
  if (!frame->LoadFromBmpBytes(*bytes)) throw FrameLoadError(NotAFrameBitmap(name));
  return frame;
}

int64_t PixelsOf(const std::vector<const gfx::Bitmap*>& frames) {
  int64_t pixels = 0;
  for (const gfx::Bitmap* f : frames) pixels += int64_t{f->Width()} * f->Height();
  return pixels;
}

// A count line of the resource; nothing that is not a count, or that runs
// past the lines that follow it, is trusted.
int CountAt(const text::StringList& lines, size_t i) {
  if (i >= lines.Count()) return 0;
  const int n = text::StrToIntDef(lines[i], 0);
  const auto left = static_cast<int64_t>(lines.Count() - i - 1);
  return static_cast<int>(std::clamp<int64_t>(n, 0, left));
}

}  // namespace

bool FrameCache::IsLoaded(ComponentType code) const { return IndexOf(*this, code) >= 0; }

std::vector<const gfx::Bitmap*> FrameCache::PictureRange(ComponentType code) const {
  const int i = IndexOf(*this, code);
  if (i < 0) return {};
  return Range(pictureFrames, pictureFirst[static_cast<size_t>(i)], pictureEnd[static_cast<size_t>(i)]);
}

std::vector<const gfx::Bitmap*> FrameCache::SymbolRange(ComponentType code) const {
  const int i = IndexOf(*this, code);
  if (i < 0) return {};
  return Range(symbolFrames, symbolFirst[static_cast<size_t>(i)], symbolEnd[static_cast<size_t>(i)]);
}

TypeFrameNames FrameNamesOf(const text::StringList& data_info, const std::string& type_name) {
  TypeFrameNames names;
  for (size_t i = 0; i < data_info.Count(); ++i) {
    if (data_info[i] != type_name) continue;
    ++i;
    const int n = CountAt(data_info, i);
    for (int k = 0; k < n; ++k) names.picture.push_back(data_info[++i]);
    ++i;
    const int m = CountAt(data_info, i);
    for (int k = 0; k < m; ++k) names.symbol.push_back(data_info[++i]);
    break;
  }
  return names;
}

void LoadTypeFrames(FrameCache& cache, const text::StringList& data_info, const FrameSource& source,
                    ComponentType code, const std::string& type_name) {
  if (cache.IsLoaded(code)) return;
  // Everything is read before the cache changes, so a missing frame leaves
  // the five range lists in step.
  const TypeFrameNames names = FrameNamesOf(data_info, type_name);
  std::vector<std::unique_ptr<gfx::Bitmap>> pictures, symbols;
  int64_t pixels = cache.frame_pixels + cache.copy_pixels;
  for (const std::string& name : names.picture) pictures.push_back(ReadFrame(source, name, pixels));
  for (const std::string& name : names.symbol) symbols.push_back(ReadFrame(source, name, pixels));
  cache.frame_pixels = pixels - cache.copy_pixels;
  cache.pictureFirst.push_back(static_cast<int>(cache.pictureFrames.size()));
  for (auto& f : pictures) cache.pictureFrames.push_back(std::move(f));
  cache.pictureEnd.push_back(static_cast<int>(cache.pictureFrames.size()));
  cache.symbolFirst.push_back(static_cast<int>(cache.symbolFrames.size()));
  for (auto& f : symbols) cache.symbolFrames.push_back(std::move(f));
  cache.symbolEnd.push_back(static_cast<int>(cache.symbolFrames.size()));
  cache.loadedTypes.push_back(code);
}

bool IsFrameBitmap(std::span<const uint8_t> bytes) {
  const std::optional<gfx::BmpExtent> extent = gfx::BmpFileExtent(bytes);
  if (!extent) return false;
  if (int64_t{extent->width} * extent->height > kMaxFramePixels) return true;
  return gfx::Bitmap().LoadFromBmpBytes(bytes);
}

void ChargeFrameCopies(FrameCache& cache, ComponentType code, double zoom) {
  const double scale = std::max(zoom, 1.0);
  const double copies = double(PixelsOf(cache.PictureRange(code)) + PixelsOf(cache.SymbolRange(code))) * scale * scale;
  const int64_t others = cache.frame_pixels + cache.copy_pixels;
  if (double(others) + copies > double(kMaxFramePixels)) {
    const CatalogueEntry* entry = FindCatalogueEntry(code);
    TooLarge("一个" + std::string(entry ? entry->display_name : "器件") + "的图片副本", int64_t(std::min(copies, 1e18)),
             others);
  }
  cache.copy_pixels += static_cast<int64_t>(copies);
}

}  // namespace circuit
