#include "thermal/document/pictures.h"

#include <algorithm>
#include <utility>

#include "platform/io/files.h"
#include "platform/text/conversion_message.h"
#include "thermal/document/builtin_pictures.h"

namespace thermal {

bool IsPlainPictureName(std::string_view name) {
  if (!io::SafeName(name)) return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == ':' || c == '/' || c == '\\') return false;
  }
  return true;
}

std::string QuotedName(std::string_view name) {
  const std::string quoted = text::QuotedValue(name);
  return "“" + quoted.substr(1, quoted.size() - 2) + "”";
}

std::optional<gfx::Bitmap> PictureSource::FromFile(const char* folder, const std::string& name,
                                                   int64_t pixels_left) const {
  if (!IsPlainPictureName(name) || root_.empty()) return std::nullopt;
  const std::string path = io::JoinPath(io::JoinPath(root_, folder), name + ".bmp");
  if (!io::FileExists(path)) return std::nullopt;
  const std::optional<std::vector<uint8_t>> bytes = io::ReadFile(path);
  if (!bytes) return std::nullopt;
  if (gfx::BmpHeaderPixels(*bytes) > static_cast<uint64_t>(std::max<int64_t>(pixels_left, 0))) {
    throw PictureTooLarge{};
  }
  gfx::Bitmap b;
  if (!b.LoadFromBmpBytes(*bytes) || b.Empty()) return std::nullopt;
  return b;
}

std::optional<gfx::Bitmap> PictureSource::Stock(const std::string& name, int64_t pixels_left) const {
  if (auto b = FromFile("resource", name, pixels_left)) return b;
  return builtin_ && IsPlainPictureName(name) ? BuiltinStockPicture(name) : std::nullopt;
}

std::optional<gfx::Bitmap> PictureSource::Cylinder(const std::string& name, int x1, int y1, int x2, int y2,
                                                   int64_t pixels_left) const {
  if (auto b = FromFile("resource/Cylinder", name, pixels_left)) return b;
  return builtin_ && IsPlainPictureName(name) ? BuiltinCylinderPicture(name, x1, y1, x2, y2) : std::nullopt;
}

std::optional<DeferredPicture> PictureSource::Glass(const std::string& name, const std::vector<Slice>& outline,
                                                    int64_t pixels_left) const {
  if (auto b = FromFile("user_data", name, pixels_left)) return DeferredPicture(std::move(*b));
  return builtin_ && IsPlainPictureName(name) ? BuiltinGlassPictureDeferred(name, outline) : std::nullopt;
}

std::string PictureSource::WhyMissing(Kind kind, const std::string& name) const {
  static constexpr const char* kKinds[] = {"quota", "Cylinder", "GlassWare"};
  static constexpr const char* kFolders[] = {"resource", "resource/Cylinder", "user_data"};
  const auto k = static_cast<size_t>(kind);
  const std::string label = QuotedName(std::string(kKinds[k]) + ":" + name + ".bmp");
  if (!IsPlainPictureName(name)) return "图片名" + label + "不是单纯的文件名";
  if (!root_.empty() && io::FileExists(io::JoinPath(io::JoinPath(root_, kFolders[k]), name + ".bmp")))
    return "图片" + label + "不是有效的 BMP 图片";
  return "找不到图片" + label;
}

}  // namespace thermal
