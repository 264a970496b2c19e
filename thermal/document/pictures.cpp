#include "thermal/document/pictures.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/text/conversion_message.h"
#include "platform/io/tool_messages.h"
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

std::optional<DeferredPicture> PictureSource::FromFile(const std::string& path, int64_t pixels_left) const {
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

namespace {

constexpr const char* kKinds[] = {"quota", "Cylinder", "GlassWare"};
constexpr const char* kFolders[] = {"resource", "resource/Cylinder", "user_data"};

std::string Label(PictureSource::Kind kind, const std::string& name) {
  return std::string(kKinds[static_cast<size_t>(kind)]) + ":" + name + ".bmp";
}

// Whether anything is there by that name: a file, or something that is no
// file (a folder, a FIFO) or cannot be reached (behind a folder that may
// not be entered), which is said for what it is, not drawn over.
bool Present(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

}  // namespace

std::string PictureSource::Relative(Kind kind, const std::string& name) {
  return std::string(kFolders[static_cast<size_t>(kind)]) + "/" + name + ".bmp";
}

const std::string* PictureSource::Given(Kind kind, const std::string& name) const {
  if (given_ == nullptr) return nullptr;
  const auto it = given_->find(Label(kind, name));
  return it == given_->end() ? nullptr : &it->second;
}

std::string PictureSource::FilePath(Kind kind, const std::string& name) const {
  if (in_place_)
    if (const std::string* given = Given(kind, name)) return *given;
  return root_.empty() ? "" : io::JoinPath(root_, Relative(kind, name));
}

template <class Builtin>
std::optional<DeferredPicture> PictureSource::Take(Kind kind, const std::string& name, int64_t pixels_left,
                                                   const Builtin& builtin) const {
  if (!IsPlainPictureName(name)) return std::nullopt;
  if (asked_) asked_->insert(Relative(kind, name));
  if (const std::string path = FoundPath(kind, name); !path.empty()) return FromFile(path, pixels_left);
  if (!builtin_) return std::nullopt;
  return builtin();
}

std::optional<DeferredPicture> PictureSource::Stock(const std::string& name, int64_t pixels_left) const {
  return Take(Kind::kStock, name, pixels_left, [&]() -> std::optional<DeferredPicture> {
    // A few hundred pixels each, drawn once for every piston of every document.
    std::optional<gfx::Bitmap> drawn = BuiltinStockPicture(name);
    if (!drawn) return std::nullopt;
    return DeferredPicture(std::move(*drawn));
  });
}

std::optional<DeferredPicture> PictureSource::Cylinder(const std::string& name, int x1, int y1, int x2, int y2,
                                                       int64_t pixels_left) const {
  return Take(Kind::kCylinder, name, pixels_left,
              [&] { return BuiltinCylinderPictureDeferred(name, x1, y1, x2, y2); });
}

std::optional<DeferredPicture> PictureSource::Glass(const std::string& name, const std::vector<Slice>& outline,
                                                    int64_t pixels_left) const {
  return Take(Kind::kGlass, name, pixels_left, [&] { return BuiltinGlassPictureDeferred(name, outline); });
}

const char* PictureSource::MissingMessage(Kind kind, const std::string& name) const {
  if (in_place_) return Given(kind, name) ? kMsgCannotBind : kMsgPictureMissing;
  return given_ != nullptr ? kMsgCannotBind : kMsgPictureMissing;
}

std::string PictureSource::WhyMissing(Kind kind, const std::string& name) const {
  const std::string label = QuotedName(Label(kind, name));
  if (!IsPlainPictureName(name)) return "图片名" + label + "不是单纯的文件名";
  if (FileLabel(kind, name).empty()) return "找不到图片" + label;
  // The file read: the one given in place, or the one in the folders (in
  // bind's check, the copy of the file given).
  const io::FileReader file(FilePath(kind, name));
  const std::string* given = Given(kind, name);
  if (!file.IsOpen()) {
    const std::string why = file.UnreadableReason();
    return given ? tool_messages::CannotRead(*given, why) : "无法读取图片" + label + "（" + why + "）";
  }
  if (given) return file.Size() == 0 ? tool_messages::EmptyNotABitmap(*given) : tool_messages::NotABitmap(*given);
  return "图片" + label + (file.Size() == 0 ? "是空文件，不是有效的 BMP 图片" : "不是有效的 BMP 图片");
}

bool PictureSource::MayHave(Kind kind, const std::string& name) const {
  return (builtin_ && IsPlainPictureName(name)) || !FileLabel(kind, name).empty();
}

std::string PictureSource::FoundPath(Kind kind, const std::string& name) const {
  const std::string path = FilePath(kind, name);
  return !path.empty() && Present(path) ? path : "";
}

std::string PictureSource::FileLabel(Kind kind, const std::string& name) const {
  if (!IsPlainPictureName(name)) return "";
  return FoundPath(kind, name).empty() ? "" : Label(kind, name);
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
