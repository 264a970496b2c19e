#include "thermal/document/pictures.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/text/conversion_message.h"
#include "platform/text/tool_messages.h"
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

namespace {

// What of a BMP file its decoder can use, for the pixels its headers claim:
// the headers, a palette and masks, and at most four bytes a pixel with
// each row's padding. A file longer than this holds nothing a picture of
// that size is made from: a header claiming a few pixels in front of a
// gigabyte costs no more than those pixels.
uint64_t BmpBytesFor(uint64_t pixels) {
  constexpr uint64_t kHeaders = 64 * 1024;
  return pixels > (UINT64_MAX - kHeaders) / 8 ? UINT64_MAX : kHeaders + 8 * pixels;
}

}  // namespace

std::optional<DeferredPicture> PictureSource::FromFile(const char* folder, const std::string& name,
                                                       int64_t pixels_left) const {
  if (!IsPlainPictureName(name) || root_.empty()) return std::nullopt;
  const std::string path = io::JoinPath(io::JoinPath(root_, folder), name + ".bmp");
  if (asked_) asked_->insert(path);
  // The headers are weighed before the rest is read, and the rest is read
  // once, into the bytes the decoder takes.
  const io::FileReader file(path);
  if (!file.IsOpen()) return std::nullopt;
  const std::optional<std::vector<uint8_t>> head = file.Read(0, std::min(file.Size(), kPictureHeadBytes));
  if (!head) return std::nullopt;
  const uint64_t claimed = gfx::BmpHeaderPixels(*head);
  if (claimed > static_cast<uint64_t>(std::max<int64_t>(pixels_left, 0))) throw PictureTooLarge{claimed};
  if (weighing_) {
    const std::optional<gfx::BmpExtent> extent = gfx::BmpFileExtent(*head, file.Size());
    if (!extent) return std::nullopt;
    return DeferredPicture(extent->width, extent->height, nullptr);
  }
  const std::optional<std::vector<uint8_t>> bytes = file.Read(0, std::min(file.Size(), BmpBytesFor(claimed)));
  if (!bytes) return std::nullopt;
  gfx::Bitmap b;
  if (!b.LoadFromBmpBytes(*bytes) || b.Empty()) return std::nullopt;
  return DeferredPicture(std::move(b));
}

std::optional<DeferredPicture> PictureSource::Stock(const std::string& name, int64_t pixels_left) const {
  if (auto b = FromFile("resource", name, pixels_left)) return b;
  if (!builtin_ || !IsPlainPictureName(name)) return std::nullopt;
  // A few hundred pixels each, drawn once for every piston of every document.
  std::optional<gfx::Bitmap> drawn = BuiltinStockPicture(name);
  if (!drawn) return std::nullopt;
  return DeferredPicture(std::move(*drawn));
}

std::optional<DeferredPicture> PictureSource::Cylinder(const std::string& name, int x1, int y1, int x2, int y2,
                                                       int64_t pixels_left) const {
  if (auto b = FromFile("resource/Cylinder", name, pixels_left)) return b;
  return builtin_ && IsPlainPictureName(name) ? BuiltinCylinderPictureDeferred(name, x1, y1, x2, y2) : std::nullopt;
}

std::optional<DeferredPicture> PictureSource::Glass(const std::string& name, const std::vector<Slice>& outline,
                                                    int64_t pixels_left) const {
  if (auto b = FromFile("user_data", name, pixels_left)) return b;
  return builtin_ && IsPlainPictureName(name) ? BuiltinGlassPictureDeferred(name, outline) : std::nullopt;
}

namespace {

constexpr const char* kKinds[] = {"quota", "Cylinder", "GlassWare"};
constexpr const char* kFolders[] = {"resource", "resource/Cylinder", "user_data"};

std::string Label(PictureSource::Kind kind, const std::string& name) {
  return std::string(kKinds[static_cast<size_t>(kind)]) + ":" + name + ".bmp";
}

}  // namespace

const char* PictureSource::MissingMessage() const {
  return given_ != nullptr ? kMsgCannotBind : kMsgPictureMissing;
}

std::string PictureSource::WhyMissing(Kind kind, const std::string& name) const {
  const std::string label = QuotedName(Label(kind, name));
  if (!IsPlainPictureName(name)) return "图片名" + label + "不是单纯的文件名";
  const std::string file = FileLabel(kind, name);
  if (file.empty()) return "找不到图片" + label;
  if (given_ == nullptr || !given_->contains(file)) return "图片" + label + "不是有效的 BMP 图片";
  // The copy of the file given.
  std::error_code error;
  const bool empty = std::filesystem::file_size(FilePath(kind, name), error) == 0 && !error;
  return empty ? tool_messages::EmptyNotABitmap(given_->at(file))
               : tool_messages::NotABitmap(given_->at(file));
}

bool PictureSource::MayHave(Kind kind, const std::string& name) const {
  return (builtin_ && IsPlainPictureName(name)) || !FileLabel(kind, name).empty();
}

std::string PictureSource::FileLabel(Kind kind, const std::string& name) const {
  if (!IsPlainPictureName(name) || root_.empty()) return "";
  return io::FileExists(FilePath(kind, name)) ? Label(kind, name) : "";
}

std::string PictureSource::FilePath(Kind kind, const std::string& name) const {
  return io::JoinPath(io::JoinPath(root_, kFolders[static_cast<size_t>(kind)]), name + ".bmp");
}

std::vector<std::string> PictureSource::Files() const {
  std::vector<std::string> files;
  if (root_.empty()) return files;
  for (const char* folder : kFolders) {
    const std::string dir = io::JoinPath(root_, folder);
    std::error_code error;
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (name.size() > 4 && name.ends_with(".bmp")) files.push_back(io::JoinPath(dir, name));
    }
  }
  return files;
}

}  // namespace thermal
